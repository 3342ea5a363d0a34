#include "game/app/GameHandlerLogos.h"

#include <string>

#include "engine/core/files/FileManager.h"
#include "engine/core/input/Controls.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "game/app/ScreenModels.h"
#include "gametools/video/VideoPlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::GUIManager;

namespace {

// The cover lies at depth 100, and inside it the black window lies at depth 2.
constexpr std::int32_t kCoverDepthLayer = 100;
constexpr std::int32_t kBlackDepthLayer = 2;
// A fade ends once the alpha comes within this much of its target, and the alpha is then set
// exactly.
constexpr float kAlphaEpsilon = 0.0001f;
constexpr float kFadeSpeed = 2.0f;  // alpha per second: half a second per fade

}  // namespace

// Plays the start-up logos over a full-screen cover made in the GUI's front layer, with an opaque
// black child window that does the fading. The constructor finds up to `kLogoSlots` numbered
// logos, taking a ".jpg" picture over an ".ogv" video, and shows the first. Update then steps
// `state`: fade in, show, fade out to the next logo, and after the last one announce the main
// menu, clear the black over one second and destroy the windows. With SkipMenus the menu is
// announced and everything is torn down inside the constructor.
GameHandlerLogos::GameHandlerLogos(MainMenuModel* mainMenu, GameTools::SoundLibrary* soundLibrary)
    : mainMenu(mainMenu), soundLibrary(soundLibrary) {
    GUIManager& gui = *GUIManager::Instance();
    // The camera's orthographic extent, so both windows fill the screen.
    const Halvorn::Vector2 extent{gui.camera->orthoWidth, gui.camera->orthoHeight};
    // In the GUI's front layer, so that it lies over every screen of the game UI: the main menu
    // appears under it during the last fade.
    coverWindow = gui.CreateWindow(Halvorn::Vector2{}, extent, nullptr, nullptr, gui.frontLayer);
    coverWindow->SetDepthLayer(kCoverDepthLayer);
    // It takes the pointer for as long as it lies over the screen: a press that skips a logo, or
    // one made while the menu shows through the last fade, reaches no button of the menu beneath.
    gui.AddTopWindow(coverWindow);
    // An empty descriptor, so the black window is a plain coloured area.
    const Halvorn::ShaderDescriptor plain;
    blackWindow = gui.CreateWindow(Halvorn::Vector2{}, extent, nullptr, &plain, coverWindow);
    blackWindow->SetDepthLayer(kBlackDepthLayer);
    // Opaque at the start, so the first logo fades in from black.
    blackWindow->SetColor(Halvorn::Color{0.0f, 0.0f, 0.0f, 1.0f});

    // When skipping, state goes straight to `kDone` and Update never touches the destroyed
    // windows.
    if (mainMenu->SkipMenus()) {
        mainMenu->Variables().SetVariable("_activate_main_menu", "1");
        DestroyWindows();
        state = kDone;
        return;
    }

    Halvorn::FileManager& files = *Halvorn::FileManager::Instance();
    for (int i = 0; i < kLogoSlots; ++i) {
        const std::string number = std::to_string(i);
        // For slot 0 the files tried are "logos\0_logo_big.jpg", then ".ogv". Missing slots are
        // skipped, so only slots 0 and 3 give two logos.
        const std::string base = "logos\\" + number + "_logo_big";
        const std::string background = "logos/back" + number + "_logo_big";
        bool video = false;
        if (files.FileExists(base + ".jpg"))
            video = false;
        else if (files.FileExists(base + ".ogv"))
            video = true;
        else
            continue;
        // The background names the logo's music in the sound library.
        logos.push_back(std::make_unique<GameFramework::Logo>(base, video, coverWindow, soundLibrary, background));
    }
    // With no logos `currentLogo` stays null. The black still fades in for half a second, kShowing
    // passes on at once, it fades back out, and the menu is announced with no logo shown.
    if (!logos.empty()) ShowLogo(0);
}

GameHandlerLogos::~GameHandlerLogos() {
    // Cleared before the logos it points into are destroyed.
    currentLogo = nullptr;
    // The logos' windows are the cover's children: they go first.
    logos.clear();
    DestroyWindows();
}

void GameHandlerLogos::ShowLogo(std::uint32_t index) {
    logoIndex = index;
    // There is no bounds check; the callers pass 0 with a non-empty list or the index after one
    // they have already checked.
    currentLogo = logos[index].get();
    currentLogo->SetVisible(true);
}

bool GameHandlerLogos::NextLogo() {
    if (currentLogo) currentLogo->SetVisible(false);
    // Past the last logo the index is left at the list's size, and false tells Update to announce
    // the menu.
    if (logoIndex + 1 >= logos.size()) {
        logoIndex = static_cast<std::uint32_t>(logos.size());
        return false;
    }
    ShowLogo(logoIndex + 1);
    return true;
}

void GameHandlerLogos::DestroyWindows() {
    Halvorn::DestroyGUIWindow(blackWindow);
    Halvorn::DestroyGUIWindow(coverWindow);
}

void GameHandlerLogos::Update() {
    const float dt = Halvorn::TimerManager::Instance()->frameTime;
    if (currentLogo) {
        // Only the logo on screen gathers time; a picture's time is compared with
        // `kPictureSeconds` in kShowing.
        currentLogo->timeShown += dt;
        if (currentLogo->videoPlayer) currentLogo->videoPlayer->Update();
    }
    // Read every frame but used only in kShowing, so a click during a fade skips nothing.
    const bool clicked = Halvorn::Controls::Instance()->IsKeyPressed("MOUSE1");

    switch (state) {
        case kFadeIn:
            // At `kFadeSpeed` 2, with 60 frames a second, each frame takes off about 0.033 alpha,
            // so the fade lasts about 30 frames.
            if (blackWindow->ChangeAlpha(-kFadeSpeed * dt) < kAlphaEpsilon) {
                blackWindow->SetAlpha(0.0f);
                state = kShowing;
            }
            break;
        case kShowing: {
            bool goes = true;
            if (currentLogo) {
                const GameTools::VideoPlayer* video = currentLogo->videoPlayer.get();
                // A video runs while its player is playing; a picture runs for `kPictureSeconds`.
                const bool running = video ? video->state == GameTools::VideoPlayer::StatePlaying
                                           : currentLogo->timeShown <= kPictureSeconds;
                goes = !running || clicked;
            }
            if (goes) state = kFadeOut;
            break;
        }
        case kFadeOut:
            if (blackWindow->ChangeAlpha(kFadeSpeed * dt) > 1.0f - kAlphaEpsilon) {
                blackWindow->SetAlpha(1.0f);
                // The next logo is shown while the screen is fully black, so it is only seen
                // fading in.
                if (NextLogo()) {
                    state = kFadeIn;
                } else {
                    mainMenu->Variables().SetVariable("_activate_main_menu", "1");
                    state = kFinalFade;
                }
            }
            break;
        case kFinalFade:
            // The speed here is `dt` alone: one alpha per second, so the last fade takes one
            // second instead of half.
            if (blackWindow->ChangeAlpha(-dt) < kAlphaEpsilon) {
                blackWindow->SetAlpha(0.0f);
                currentLogo = nullptr;
                // The same teardown as the destructor's order: the logos first, then the windows
                // they are children of.
                logos.clear();
                DestroyWindows();
                state = kDone;
            }
            break;
        default:
            break;
    }
}

}  // namespace TheGame
