/*
 * Implements the app fixture's helpers on top of the scene player fixture. SetUp and TearDown
 * install and remove the scene-script bindings around the base fixture's lifetime, and TearDown
 * drops the profile list and the players before the base is torn down. The other helpers write
 * data files (materials, XML, scene files, hint files), read state (widget and texture counts,
 * matching log errors) and feed pointer motion through the engine window.
 */
#include "tests/game/app/AppFixture.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureManager.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "gametools/script/LuaScript.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TestStrings.h"

namespace GameAppTest {

void AppFixture::SetUp() {
    PlayerFixture::SetUp();
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
}

void AppFixture::TearDown() {
    // The profile list and the players go first, while the base fixture's state is still there;
    // the bindings are then cleared so that no later test inherits them.
    m_profiles.reset();
    DestroyPlayers();
    GameTools::LuaScript::SetSceneScriptBindings(nullptr);
    PlayerFixture::TearDown();
}

void AppFixture::AddShader(const std::string& name, SpriteTest::Page colour) {
    std::string folder = name;
    for (char& c : folder)
        if (c == '/') c = '_';
    const std::string material = WritePages("shaders\\" + folder, {colour});
    Keeper().AddShader(
        name, Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
}

void AppFixture::WriteXml(const std::string& name, const XmlElement& root) {
    WriteData(name, TestSupport::BuildXml(root));
}

std::size_t AppFixture::WidgetCount() {
    Halvorn::GUIManager& gui = Gui();
    return gui.windows.Count() + gui.buttons.Count() + gui.checkBoxes.Count() + gui.textLabels.Count() +
           gui.editBoxes.Count() + gui.sliders.Count() + gui.scrollAreas.Count();
}

std::vector<std::wstring> AppFixture::Errors(const std::wstring& text) const {
    std::vector<std::wstring> found;
    for (const std::wstring& line : LogErrors())
        if (line.find(text) != std::wstring::npos) found.push_back(line);
    return found;
}

void AppFixture::PointerAt(int x, int y) {
    // The window's rows run down from 0 at the top of the 240-pixel screen, so GUI y 0 is row 239.
    PushMotion(Win().handle, x, 239 - y);
    Win().ProcessMessages();
}

void AppFixture::WriteSceneFile(const std::string& name, const SceneSetup& setup) {
    // Layers are always written, scripts and animations only when there are any, and maps whenever
    // withMaps is set, even if the list is empty.
    XmlElement root{setup.name, setup.rootAttributes, {XmlElement{"layers", {}, setup.layers}}};
    if (!setup.scripts.empty()) root.children.push_back(XmlElement{"scripts", {}, setup.scripts});
    if (setup.withMaps) root.children.push_back(XmlElement{"maps", {}, setup.maps});
    if (!setup.animations.empty()) root.children.push_back(XmlElement{"animations", {}, setup.animations});
    WriteXml(name, root);
}

TheGame::Profile& AppFixture::MakeProfile() {
    // Both gameplay levels get their quest, specialty quest and navigation files before the
    // profile manager is made.
    for (const std::string level : {"se", "ce"}) {
        WriteData("data\\hint_system\\quest_" + level + ".xml",
                  TestSupport::BuildQuestFile({"end", std::nullopt, {TestSupport::ClickRow("hall", "end", "door")}}));
        WriteData("data\\hint_system\\quest_specialty_" + level + ".xml",
                  TestSupport::BuildQuestFile({std::nullopt, "1", {TestSupport::ClickRow("hall", "spare", "box")}}));
        WriteData("data\\hint_system\\navigation_" + level + ".xml",
                  TestSupport::BuildNavigationFile({std::nullopt, {{"hall", std::nullopt, {}}}}));
    }
    m_profiles = std::make_unique<TheGame::ProfileManager>(TestSupport::W(m_dir / "save"));
    m_profiles->SetCurrentProfile(m_profiles->AddProfile(L"Anna"));
    return *m_profiles->GetCurrentGameProfile();
}

std::pair<std::size_t, std::size_t> AppFixture::TextureUses() {
    const Halvorn::TextureManager& textures = *Halvorn::ShaderManager::Instance()->textureManager;
    std::size_t uses = 0;
    // Sums useCount over the cache's entries, while the first value counts the names.
    for (const auto& [name, texture] : textures.textures) uses += texture->useCount;
    return {textures.textures.size(), uses};
}

}  // namespace GameAppTest
