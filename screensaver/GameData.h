// The screensaver's resource registry: the resource lists of its scene, loaded at once, and the two
// GUI windows the scene hangs under, made when loading ends.
#pragma once

#include "gametools/resources/DataKeeper.h"

namespace Halvorn {
class GUIWindow;
}

namespace ScenePlayer {

class GameData : public GameTools::DataKeeper {
public:
    // The step at which incremental loading ends.
    static constexpr int kFinalStep = 101;

    GameData();
    // The two windows go before the registry's resources.
    ~GameData() override;

    // At the final step, or for -1: makes the root window and the scene window under it, whose depth
    // becomes -250.1, and returns true. Otherwise false, and nothing is made.
    bool OnLoadStep(int step);

    Halvorn::GUIWindow* rootWindow = nullptr;   // owned through the GUI manager's window list
    Halvorn::GUIWindow* sceneWindow = nullptr;  // likewise, under rootWindow

private:
    void DestroyWindows();
};

}  // namespace ScenePlayer
