/*
 * Writes the main-menu scene and the data that the profile and options screens need, then drives
 * them frame by frame. SetUp writes a white DXT1 texture and a font covering only a–z and A–Z, and
 * loads that font as "main" at size 10. It also fills the three menu texts, writes a two-stage
 * level list with start places and empty resource lists, and writes the menu scene from
 * MenuScreenLayers. Start builds the level manager, the menu and the handlers over the profile
 * list, making the list first if the test has not. Step then types at most one character and runs
 * one frame in the game's order. TearDown frees the handlers before the objects they point to.
 */
#include "tests/game/app/MenuScreensFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/input/Controls.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "gametools/sprites/SpriteManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"

namespace GameAppTest {

namespace {

// Labels and edit boxes name the "main" font loaded in SetUp, so their text can lay out; buttons
// need no font.
const ScenePlayerTest::Attributes kMenuText{{"type", "text_label"}, {"font", "main"}};
const ScenePlayerTest::Attributes kMenuEdit{{"type", "edit_box"}, {"font", "main"}};
const ScenePlayerTest::Attributes kMenuButton{{"type", "button"}};

// Every window's controls sit in a full-screen "controls" box. That box is the middle step of
// paths such as "window_main_menu/controls/button_profile".
XmlElement Controls(std::vector<XmlElement> children) {
    return Box("controls", "0 0", "320 240", {}, std::move(children));
}

// The name is "name_0" plus a single digit character, so only indices 0 to 9 give valid names.
// Rows run 40 apart downward from y = 150; for example, index 2 gives "name_02" at y = 150 - 80 =
// 70. Each button carries a "title" label of its own size.
XmlElement Entry(int index) {
    const std::string name = std::string("name_0") + static_cast<char>('0' + index);
    const std::string y = std::to_string(150 - 40 * index);
    return Box(name, "0 " + y, "200 30", kMenuButton, {Box("title", "0 0", "200 30", kMenuText)});
}

// A full-screen window named `name` whose only child is the controls box holding `controls`.
XmlElement MenuWindow(const std::string& name, std::vector<XmlElement> controls) {
    return Box(name, "0 0", "320 240", {}, {Controls(std::move(controls))});
}

XmlElement LevelElement(const std::string& place) {
    return XmlElement{"level", {{"scene_folder", "scenes\\" + place}, {"place", place}}, {}};
}

}  // namespace

// Four sliders sit 20 apart from y = 0, then two 10 x 10 check boxes at y = 80 and y = 100. Three
// 20 x 10 buttons share the row y = 120 at x = 0, 30 and 60.
XmlElement OptionsWindowLayer() {
    const ScenePlayerTest::Attributes slider{{"type", "slider"}};
    const ScenePlayerTest::Attributes checkBox{{"type", "check_box"}};
    return MenuWindow(
        "window_options",
        {Box("slider_music", "0 0", "100 10", slider), Box("slider_environment", "0 20", "100 10", slider),
         Box("slider_sound", "0 40", "100 10", slider), Box("slider_voice", "0 60", "100 10", slider),
         Box("fullscreen_check_box", "0 80", "10 10", checkBox),
         Box("custom_cursor_check_box", "0 100", "10 10", checkBox), Box("button_0", "0 120", "20 10", kMenuButton),
         Box("button_1", "30 120", "20 10", kMenuButton), Box("button_2", "60 120", "20 10", kMenuButton)});
}

// The six windows here are the ones ShowOnly toggles. In the profiles window the four user entries
// sit inside "window_users" within a scroll area, beside a separate button.
std::vector<XmlElement> MenuScreenLayers() {
    return {
        MenuWindow("window_welcome", {Box("edit_box", "0 0", "200 20", {}, {Box("text", "0 0", "200 20", kMenuEdit)})}),
        MenuWindow("window_create_profile",
                   {Box("edit_box", "0 0", "200 20", {}, {Box("text", "0 0", "200 20", kMenuEdit)}),
                    Box("button_0", "0 100", "40 20", kMenuButton), Box("button_1", "60 100", "40 20", kMenuButton)}),
        MenuWindow("window_delete_profile", {Box("text", "0 0", "300 20", kMenuText)}),
        MenuWindow("window_main_menu", {Box("button_profile", "0 200", "300 30", kMenuButton,
                                            {Box("profile_name_text", "0 0", "300 30", kMenuText)})}),
        MenuWindow("window_profiles",
                   {Box("button_0", "250 0", "40 20", kMenuButton),
                    Box("scroll", "0 0", "200 200", {{"type", "scroll_area"}},
                        {Box("window_users", "0 0", "200 200", {}, {Entry(0), Entry(1), Entry(2), Entry(3)})})}),
        OptionsWindowLayer()};
}

void MenuScreensFixture::SetUp() {
    AppFixture::SetUp();
    // An 8 x 8 texture made by repeating one solid DXT1 block. The font's material layer below
    // names this file's path without its extension.
    WriteData("data\\font\\white.dds",
              TestSupport::BuildCompressedDds({8, 8, "DXT1"},
                                              TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
    TestSupport::FontFileContent content;
    content.version = 250;
    // Glyphs exist only for the two letter ranges, so spaces, digits and other characters have
    // none. Each glyph spans the whole texture (du and dv 1) at a width ratio of 0.8.
    for (const auto& [first, last] : {std::pair{L'a', L'z'}, std::pair{L'A', L'Z'}})
        for (wchar_t code = first; code <= last; ++code) {
            TestSupport::FontGlyph glyph;
            glyph.code = static_cast<std::uint16_t>(code);
            glyph.du = 1.0f;
            glyph.dv = 1.0f;
            glyph.widthRatio = 0.8f;
            content.glyphs.push_back(glyph);
        }
    WriteData("main.fnt", TestSupport::BuildFontFile(content));
    Halvorn::ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\font\\white", false, true);
    Halvorn::GUIFont* font = Gui().fontManager->LoadFont(false, "main", "main.fnt", descriptor);
    // A fatal assertion here ends SetUp early, and gtest then skips the test body instead of
    // running it on half-written data.
    ASSERT_NE(font, nullptr);
    font->size = 10.0f;

    texts = std::make_unique<GUITools::GUITextTool>();
    texts->texts["main_menu/welcome/player"] = L"Player";
    // Two of the texts carry the %PROFILE_NAME% placeholder, so the tests can see which profile's
    // name the menu put in.
    texts->texts["main_menu/profile_name"] = L"Hello %PROFILE_NAME%";
    texts->texts["main_menu/delete_profile/text"] = L"Delete %PROFILE_NAME% for good";

    // Each stage has a start place: "yard" is level 1 of stage 0, and "tower" is level 0 of stage
    // 1. A start level can therefore be found for both gameplays.
    WriteXml(TheGame::LevelManager::kLevelListFile,
             XmlElement{"levels",
                        {},
                        {XmlElement{"stage", {{"start_place", "yard"}}, {LevelElement("hall"), LevelElement("yard")}},
                         XmlElement{"stage", {{"start_place", "tower"}}, {LevelElement("tower")}}}});

    // Empty resource lists under the names the menu and the common scene load, so those loads find
    // a file but load nothing.
    WriteData("data\\ui\\main_menu_resources_loaded.xml", TestSupport::BuildResourceList({}));
    WriteData("data\\ui\\main_menu_resources_loaded_ce.xml", TestSupport::BuildResourceList({}));
    WriteData("data\\scenes\\common\\resources.xml", TestSupport::BuildResourceList({}));
    WriteSceneFile(TheGame::GameMainMenu::kSceneFile, {.name = "main_menu", .layers = MenuScreenLayers()});
}

void MenuScreensFixture::TearDown() {
    // Handlers go first because they were built over raw pointers to the menu, library, levels and
    // texts. The menu goes before the texts it was given, and the base fixture goes last.
    optionsHandler.reset();
    profilesHandler.reset();
    menu.reset();
    library.reset();
    levels.reset();
    texts.reset();
    AppFixture::TearDown();
}

// MakeProfile comes first. A profile named Anna is then deleted unless "Anna" is among the names.
// With no names no profile is current. The list is saved so that a later load reads the same
// state.
TheGame::ProfileManager& MenuScreensFixture::Profiles(const std::vector<std::wstring>& names) {
    MakeProfile();
    for (const std::wstring& name : names) m_profiles->AddProfile(name);
    if (std::find(names.begin(), names.end(), L"Anna") == names.end()) m_profiles->DeleteProfile(L"Anna");
    m_profiles->SetCurrentProfile(names.empty() ? nullptr : m_profiles->FindProfile(names.front()));
    m_profiles->SaveProfileList();
    return *m_profiles;
}

void MenuScreensFixture::Start(bool options) {
    // Without an earlier call to Profiles, an empty name list is used, which leaves no current
    // profile.
    if (!m_profiles) Profiles({});
    levels = std::make_unique<TheGame::LevelManager>();
    levels->Load();
    menu =
        std::make_unique<TheGame::GameMainMenu>(texts.get(), &variables, nullptr, m_profiles.get(), Gui().middleLayer);
    // The sound library and the options handler exist only when `options` is set; Step checks both
    // for null before updating them.
    if (options) {
        library = std::make_unique<GameTools::SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
        optionsHandler = std::make_unique<TheGame::GameHandlerOptions>(library.get(), menu.get());
    }
    profilesHandler =
        std::make_unique<TheGame::GameHandlerProfiles>(levels.get(), texts.get(), m_profiles.get(), menu.get());
}

// Only the first character picks the key. A letter maps to its key code and scancode by its offset
// from 'a', ignoring case, so 'C' gives offset 2 and SDLK_a + 2. Any other character sends the
// minus key. The text event carries the whole string, and ProcessMessages delivers both events
// before the frame runs.
void MenuScreensFixture::Step(const std::string& typed) {
    if (!typed.empty()) {
        const char c = typed.front();
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        const int offset = letter ? std::tolower(static_cast<unsigned char>(c)) - 'a' : 0;
        PushKey(Win().handle, letter ? SDLK_a + offset : SDLK_MINUS,
                letter ? static_cast<SDL_Scancode>(SDL_SCANCODE_A + offset) : SDL_SCANCODE_MINUS, true);
        PushText(Win().handle, typed.c_str());
        Win().ProcessMessages();
    }
    // One frame in the game's order: the clock, the cameras, the GUI input pass, the hit tests and
    // the manager. Next come the library, the options and profiles handlers, the menu, and the
    // test's own handlers. Visuals update last, and pressed flags are cleared at the end so a key
    // counts in one frame only.
    Tick(ScenePlayerTest::kFrame);
    Halvorn::CameraManager::Instance()->Update();
    Gui().Update();
    Manager().UpdateHitTests();
    Manager().Update();
    if (library) library->Update();
    if (optionsHandler) optionsHandler->Update();
    profilesHandler->Update();
    menu->Update();
    if (moreHandlers) moreHandlers();
    Gui().UpdateVisuals();
    Input().ResetPressed();
}

// Registers the bool bound to m_customCursors with default "1", and registers the video-mode
// command as idle, so VideoModeAsked stays false until something un-idles it. The engine's
// full-screen flag starts false.
void MenuScreensFixture::RegisterOptionsSettings() {
    Halvorn::Config& config = *Halvorn::Config::Instance();
    config.RegisterBool(&m_customCursors, "1", "ui_custom_cursors", true, false);
    config.RegisterCommand("g_update_video_mode");
    config.SetCommandIdle("g_update_video_mode", true);
    *config.GetEngineVariables()->fullScreen = false;
}

// Needs Start(true), since it reads `library`. The group index that FindGroup returns is used
// directly as an index into the groups.
float MenuScreensFixture::Volume(const char* group) const {
    return library->groups[static_cast<std::size_t>(library->FindGroup(group))]->volume;
}

bool MenuScreensFixture::VideoModeAsked() const {
    return !Halvorn::Config::Instance()->IsCommandIdle("g_update_video_mode");
}

bool MenuScreensFixture::FullScreen() const { return *Halvorn::Config::Instance()->GetEngineVariables()->fullScreen; }

// Reads the whole ini file at the full path the file manager gives for the config's ini path, as
// one string.
std::string MenuScreensFixture::IniText() const {
    const Halvorn::Config& config = *Halvorn::Config::Instance();
    std::ifstream in(std::filesystem::path(Halvorn::FileManager::Instance()->GetFullPath(config.GetIniPath())));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each character is its own Step, and so its own frame with one key event.
void MenuScreensFixture::Type(const std::string& text) {
    for (char c : text) Step(std::string(1, c));
}

void MenuScreensFixture::Set(const std::string& name, const std::string& value) { variables.SetVariable(name, value); }

std::string MenuScreensFixture::Get(const std::string& name) const { return *variables.GetVariable(name); }

// Paths are layer paths within the menu's scene, for example
// "window_main_menu/controls/button_profile/profile_name_text". On a miss the expectation message
// names the path.
Halvorn::GUIWindow& MenuScreensFixture::Window(const std::string& path) const {
    SceneTools::SceneLayer* layer = menu->GetScene()->GetLayer(path);
    EXPECT_NE(layer, nullptr) << path;
    return *layer->GetWindow();
}

// Each of the six top windows is set visible only when its name equals `window`, then updated. A
// name outside the list hides all six.
void MenuScreensFixture::ShowOnly(const std::string& window) {
    for (const char* name : {"window_welcome", "window_create_profile", "window_delete_profile", "window_main_menu",
                             "window_profiles", "window_options"}) {
        Halvorn::GUIWindow& shown = Window(name);
        shown.visible = window == name;
        shown.UpdateVisible();
    }
}

// Reads the label in the main menu's profile button, where the menu shows the profile name.
std::wstring MenuScreensFixture::ShownName() const {
    return Control<Halvorn::GUITextLabel>("window_main_menu/controls/button_profile/profile_name_text").text;
}

}  // namespace GameAppTest
