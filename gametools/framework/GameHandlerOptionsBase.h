// The base of the options window's handler: the values the window shows and edits (the four group
// volumes, custom cursors, full screen), read from the game's settings or reset to the defaults.
// Applying them is left to the derived window.
#pragma once

#include "gametools/framework/GameHandlerBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace GameFramework {

// Whether the game shows its own cursor pictures; written by the options handler, read by the game.
inline bool customCursorsEnabled = true;

class GameHandlerOptionsBase : public GameHandlerBase {
public:
    explicit GameHandlerOptionsBase(GameTools::SoundLibrary* soundLibrary);

    // Follows "ui_custom_cursors".
    void Update() override;
    // The values of now: the group volumes (0 for a group the library lacks), "v_fullscreen",
    // "ui_custom_cursors".
    virtual void ReadSettings();
    // The volumes' registered defaults, custom cursors and full screen on; always true.
    virtual bool ResetToDefaults();

    bool** fullScreenStorage = nullptr;  // the configuration's storage of "v_fullscreen"
    GameTools::SoundLibrary* soundLibrary = nullptr;
    float musicVolume = 0.0f;
    float environmentVolume = 0.0f;
    float soundsVolume = 0.0f;
    float voicesVolume = 0.0f;
    bool customCursors = false;
    bool fullScreen = false;

private:
    void ReadCustomCursors();
};

}  // namespace GameFramework
