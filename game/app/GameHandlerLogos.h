// The start-up logos: each fades in from black, shows (a picture for five seconds, a video to its
// end, either until a click) and fades out; after the last one the main menu is announced through
// "_activate_main_menu" and the black clears over one second. Until then the logos' cover is the
// GUI's top window, so the menu beneath takes no press.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gametools/framework/GameHandlerLogosBase.h"
#include "gametools/framework/Logo.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
}

namespace TheGame {

class MainMenuModel;

class GameHandlerLogos : public GameFramework::GameHandlerLogosBase {
public:
    enum State : std::int32_t { kFadeIn = 0, kShowing = 1, kFadeOut = 2, kFinalFade = 3, kDone = 4 };

    static constexpr int kLogoSlots = 10;
    static constexpr float kPictureSeconds = 5.0f;

    GameHandlerLogos(MainMenuModel* mainMenu, GameTools::SoundLibrary* soundLibrary);
    ~GameHandlerLogos() override;

    void Update() override;
    const char* GetName() const override { return "GameHandlerLogos"; }

    MainMenuModel* mainMenu;
    GameTools::SoundLibrary* soundLibrary;
    Halvorn::GUIWindow* coverWindow = nullptr;  // owned through the GUI manager's list
    std::int32_t state = kFadeIn;
    Halvorn::GUIWindow* blackWindow = nullptr;  // owned through the GUI manager's list; the cover's child
    std::vector<std::unique_ptr<GameFramework::Logo>> logos;
    GameFramework::Logo* currentLogo = nullptr;
    std::uint32_t logoIndex = 0;

private:
    // Hides the current logo and shows the next; false after the last.
    bool NextLogo();
    void ShowLogo(std::uint32_t index);
    void DestroyWindows();
};

}  // namespace TheGame
