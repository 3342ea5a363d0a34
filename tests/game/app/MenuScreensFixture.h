// The main menu's profile and options windows over a menu scene written by the test: the four
// profile windows with list entries name_00 to name_03, the options window, a font of the letters
// a to z and A to Z (no space), the menu's texts, a level list with both start places and a sound
// library without sounds. Frames run as the game runs them: the GUI's input pass, the options and
// profiles handlers, then the menu's own update.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/app/GameHandlerOptions.h"
#include "game/app/GameHandlerProfiles.h"
#include "game/app/GameMainMenu.h"
#include "game/app/LevelManager.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/AppFixture.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameAppTest {

// The options window with the nine controls its handler looks up, as the menu's and the game UI's
// scenes hold it.
XmlElement OptionsWindowLayer();

// The menu scene's layers the profiles and options screens look up: the four profile windows with
// entries name_00 to name_03, the main menu's profile button and the options window.
std::vector<XmlElement> MenuScreenLayers();

class MenuScreensFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A profile list in the save folder with the profiles named, the first current.
    TheGame::ProfileManager& Profiles(const std::vector<std::wstring>& names);
    // The menu and the profiles handler (and the options handler with `options`) over the list.
    void Start(bool options = false);
    // One frame; with `typed` one character is typed into the box that listens.
    void Step(const std::string& typed = "");
    void Type(const std::string& text);
    void Set(const std::string& name, const std::string& value);
    std::string Get(const std::string& name) const;
    Halvorn::GUIWindow& Window(const std::string& path) const;
    template <class Widget>
    Widget& Control(const std::string& path) const {
        return dynamic_cast<Widget&>(Window(path));
    }
    // What the options windows read and write: "ui_custom_cursors" (on, in m_customCursors), the
    // video-mode command (idle) and a window that is not full screen.
    void RegisterOptionsSettings();
    // The sound library's group volume.
    float Volume(const char* group) const;
    bool VideoModeAsked() const;
    bool FullScreen() const;
    std::string IniText() const;
    // Shows only the window of the scene's top layers that is named.
    void ShowOnly(const std::string& window);
    std::wstring ShownName() const;

    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<TheGame::LevelManager> levels;
    std::unique_ptr<GameTools::SoundLibrary> library;
    std::unique_ptr<TheGame::GameMainMenu> menu;
    std::unique_ptr<TheGame::GameHandlerProfiles> profilesHandler;
    std::unique_ptr<TheGame::GameHandlerOptions> optionsHandler;
    // The test's own handlers, updated in every frame after the menu's.
    std::function<void()> moreHandlers;
    bool* m_customCursors = nullptr;
};

}  // namespace GameAppTest
