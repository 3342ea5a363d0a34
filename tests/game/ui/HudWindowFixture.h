// The HUD's diary and map over the interface fixture's screen: scene scripts with the scene-script
// functions (a script notes what it saw with note(scene, text), kept in the variable "log"), the
// level's variables, a sound library of the book's two sounds over a back end that records which
// sound files start, and frames run as the game runs them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gametools/sound/SoundLibrary.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/gui_sound/FakeSoundSystem.h"
#include "tests/game/ui/InterfaceTextFixture.h"

namespace GameUiTest {

// Defines note(scene, text), which appends text and ";" to the variable "log".
inline constexpr const char* kNoteFunction =
    "function note(s, text) s:set_var('log', s:get_var('log') .. text .. ';') end\n";

// Writes a data file under a root; `name` is a data name.
using DataWriter = std::function<void(const std::string& name, const std::string& bytes)>;

// Writes the scene file `file` (a data name) with the layers and, when `script` is not empty,
// the script "<folder of file>\hud.lua" holding note() and `script`.
void WriteHudSceneFile(const DataWriter& write, const std::string& file, const std::string& name,
                       const std::vector<XmlElement>& layers, const std::string& script,
                       const std::vector<XmlElement>& maps = {}, const std::vector<XmlElement>& animations = {});

class HudWindowFixture : public InterfaceTextFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // WriteHudSceneFile under the fixture's root.
    void WriteHudScene(const std::string& file, const std::string& name, const std::vector<XmlElement>& layers,
                       const std::string& script, const std::vector<XmlElement>& maps = {},
                       const std::vector<XmlElement>& animations = {});
    // One frame: the sound library, the interface's step with `update` in it, the queued sounds.
    void HudFrame(const std::function<void()>& update, bool click = false);
    // The cursor at a GUI point, seen by the GUI from the next frame on.
    void PointAt(int x, int y);
    // The sound files started since the last call, in order.
    std::vector<std::string> TakeStartedSounds();
    // Takes the notes made so far (in the fixture's variables, or in those given).
    std::vector<std::string> TakeNotes();
    static std::vector<std::string> TakeNotes(SceneTools::SceneVariableManager& variables);
    std::string Variable(const std::string& name) const { return *m_variables.GetVariable(name); }

    SceneTools::SceneVariableManager m_variables;
    SoundTest::FakeSoundSystem* m_soundSystem = nullptr;
    std::unique_ptr<GameTools::SoundLibrary> m_sounds;
};

}  // namespace GameUiTest
