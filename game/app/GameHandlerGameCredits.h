// Runs a credits roll while the game UI's credits window is open: made when the window opens,
// moved every frame, deleted when it closes. A roll that has run out asks the scene, once, to close
// the window.
#pragma once

#include <memory>

#include "gametools/framework/GameHandlerBase.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class CreditsRoll;
class GUIGameUI;
class ProfileManager;

class GameHandlerGameCredits : public GameFramework::GameHandlerBase {
public:
    // Where the roll's window sits in the credits container.
    static constexpr float kRollX = 560.0f;
    static constexpr float kRollY = 30.0f;

    // None is owned; the text table is handed to each roll.
    GameHandlerGameCredits(GUIGameUI* gameUI, GameTools::DataKeeper* resources, GameTools::SoundLibrary* soundLibrary,
                           ProfileManager* profileManager, GUITools::GUITextTool* textTool);
    ~GameHandlerGameCredits() override;

    void Update() override;
    const char* GetName() const override { return "GameHandlerGameCredits"; }

    GUIGameUI* gameUI;
    GameTools::DataKeeper* resources;
    GameTools::SoundLibrary* soundLibrary;
    ProfileManager* profileManager;
    GUITools::GUITextTool* textTool;
    std::unique_ptr<CreditsRoll> roll;
    bool closeRequested = false;
};

}  // namespace TheGame
