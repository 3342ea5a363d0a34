/*
 * Keeps one credits roll alive while the game UI's credits window is open. The roll is made on the
 * first frame the window is seen open and advanced on every later frame. It is dropped as soon as
 * the window closes, so reopening starts a fresh roll.
 */
#include "game/app/GameHandlerGameCredits.h"

#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/CreditsRoll.h"
#include "game/app/GUIGameUI.h"

namespace TheGame {

GameHandlerGameCredits::GameHandlerGameCredits(GUIGameUI* gameUI, GameTools::DataKeeper* resources,
                                               GameTools::SoundLibrary* soundLibrary, ProfileManager* profileManager,
                                               GUITools::GUITextTool* textTool)
    : gameUI(gameUI),
      resources(resources),
      soundLibrary(soundLibrary),
      profileManager(profileManager),
      textTool(textTool) {}

GameHandlerGameCredits::~GameHandlerGameCredits() = default;

void GameHandlerGameCredits::Update() {
    if (!gameUI->IsInCreditsWindow()) {
        roll.reset();
        return;
    }
    if (!roll) {
        CreditsRollSettings settings;
        settings.final = gameUI->IsCreditsFinal();
        roll =
            std::make_unique<CreditsRoll>(settings, textTool, Halvorn::Vector2{kRollX, kRollY}, gameUI->windowCredits);
        closeRequested = false;
        return;
    }
    roll->Update();
    roll->window->visible = true;
    roll->window->UpdateVisible();
    // closeRequested limits CloseCredits to one call per roll, even if the window stays open for
    // further frames after the roll has finished.
    if (roll->finished && !closeRequested) {
        gameUI->CloseCredits();
        closeRequested = true;
    }
}

}  // namespace TheGame
