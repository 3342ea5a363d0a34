/*
 * Holds the three GUI sound names a data-built control plays, starting from built-in default names
 * that Read can replace one attribute at a time.
 */
#include "gametools/sprites/GUIControlSounds.h"

#include "gametools/xml/XMLAttributeReaders.h"

namespace GameTools {

// These defaults hold until Read runs, so a sprite node without sound attributes still gets named
// sounds.
GUIControlSounds::GUIControlSounds()
    : button_click_sound("gui_default_button_click"),
      button_select_sound("gui_default_button_select"),
      editbox_print_sound("gui_default_edit_box_print") {}

GUIControlSounds::~GUIControlSounds() = default;

void GUIControlSounds::Read(XMLNode<char>& node) {
    ReadStringAttribute(node, "button_click_sound", button_click_sound);
    ReadStringAttribute(node, "button_select_sound", button_select_sound);
    ReadStringAttribute(node, "editbox_print_sound", editbox_print_sound);
}

}  // namespace GameTools
