// The names of the GUI sounds that a button, a check box or an edit box built from data plays.
#pragma once

#include <string>

#include "gametools/xml/XMLNode.h"

namespace GameTools {

struct GUIControlSounds {
    GUIControlSounds();
    ~GUIControlSounds();
    GUIControlSounds(const GUIControlSounds&) = default;
    GUIControlSounds& operator=(const GUIControlSounds&) = default;

    // Each name the node gives replaces the one held; a missing attribute leaves it.
    void Read(XMLNode<char>& node);

    std::string button_click_sound;
    std::string button_select_sound;
    std::string editbox_print_sound;
};

}  // namespace GameTools
