/*
 * Sets up the shared HUD test world and runs its frames. After the text fixture is up, SetUp
 * installs the scene-script functions for Lua, puts a recording fake in as the sound back end with
 * a fresh sound manager over it, writes an audio catalogue of the two book sounds and loads a
 * sound library from it. HudFrame wraps the interface's step between a library update and a
 * manager update. TakeStartedSounds and TakeNotes drain what the back end and the "log" variable
 * have collected, so each returns only what is new. TearDown takes things down in the reverse
 * order.
 */
#include "tests/game/ui/HudWindowFixture.h"

#include "engine/gui_sound/sound/SoundManager.h"
#include "gametools/script/LuaScript.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {

void HudWindowFixture::SetUp() {
    InterfaceTextFixture::SetUp();
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
    m_soundSystem = new SoundTest::FakeSoundSystem();
    // The fixture keeps its own pointer to the fake, so TakeStartedSounds can read and empty its
    // record later.
    Halvorn::SoundSystem::Instance(m_soundSystem);
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    WriteData("data\\audio\\audio.xml",
              "<audio><sounds><ui><book_open file_name='open.wav'/><book_close file_name='close.wav'/></ui>"
              "</sounds></audio>");
    // The library is built only after audio.xml is written, because Load reads that catalogue; a
    // derived fixture that rewrites the file has to build and load a new library.
    m_sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    m_sounds->Load();
}

void HudWindowFixture::TearDown() {
    DestroyPlayers();
    m_sounds.reset();
    // The sounds go while their back end is still there; the next test finds an empty manager.
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    GameTools::LuaScript::SetSceneScriptBindings(nullptr);
    InterfaceTextFixture::TearDown();
}

void WriteHudSceneFile(const DataWriter& write, const std::string& file, const std::string& name,
                       const std::vector<XmlElement>& layers, const std::string& script,
                       const std::vector<XmlElement>& maps, const std::vector<XmlElement>& animations) {
    XmlElement root{name, {}, {XmlElement{"layers", {}, layers}}};
    if (!script.empty()) {
        root.children.push_back(XmlElement{"scripts", {}, {ScenePlayerTest::Script("hud.lua")}});
        write(file.substr(0, file.rfind('\\') + 1) + "hud.lua", kNoteFunction + script);
    }
    // The maps element is always written, even when empty, while animations appear only when some
    // are given.
    root.children.push_back(XmlElement{"maps", {}, maps});
    if (!animations.empty()) root.children.push_back(XmlElement{"animations", {}, animations});
    write(file, TestSupport::BuildXml(root));
}

void HudWindowFixture::WriteHudScene(const std::string& file, const std::string& name,
                                     const std::vector<XmlElement>& layers, const std::string& script,
                                     const std::vector<XmlElement>& maps, const std::vector<XmlElement>& animations) {
    WriteHudSceneFile([this](const std::string& data, const std::string& bytes) { WriteData(data, bytes); }, file, name,
                      layers, script, maps, animations);
}

void HudWindowFixture::HudFrame(const std::function<void()>& update, bool click) {
    m_sounds->Update();
    Step(update, click);
    // The manager runs after the step, so sounds queued during this frame's update start in this
    // same frame.
    Halvorn::SoundManager::Instance()->Update(true);
}

void HudWindowFixture::PointAt(int x, int y) { MoveMouse(x, y); }

std::vector<std::string> HudWindowFixture::TakeStartedSounds() {
    // Flushing the manager first counts sounds that were queued but not yet started.
    Halvorn::SoundManager::Instance()->Update(true);
    std::vector<std::string> started;
    // Swapping with an empty vector clears the record, so the next call returns only later starts.
    started.swap(m_soundSystem->started);
    return started;
}

std::vector<std::string> HudWindowFixture::TakeNotes() { return TakeNotes(m_variables); }

std::vector<std::string> HudWindowFixture::TakeNotes(SceneTools::SceneVariableManager& variables) {
    std::vector<std::string> notes;
    const std::string* value = variables.GetVariable("log");
    const std::string log = value ? *value : std::string();
    std::size_t start = 0;
    // Only text followed by ';' becomes a note, and any unterminated tail is dropped: "hint
    // 1;skip;" gives {"hint 1", "skip"}. A missing "log" variable reads as empty and gives no
    // notes.
    for (std::size_t end = log.find(';'); end != std::string::npos; end = log.find(';', start)) {
        notes.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    // Clearing the log means a second call without new notes returns nothing.
    variables.SetVariable("log", "");
    return notes;
}

}  // namespace GameUiTest
