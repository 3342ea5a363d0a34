// Hidden-object list entries and item flights over the game's scene fixture: groups built in the
// test with a text table of their titles, an entry area under the GUI's front layer, the materials
// and the trail the entries and flights ask the registry for, and a sound back end that records
// which sound files start. A frame runs the sound library, the game frame, the test's own step, the
// materials' animations and the sound manager, as the game does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "questengine/hidden_objects/Group.h"
#include "tests/engine/gui_sound/FakeSoundSystem.h"
#include "tests/game/logic/GameScriptFixture.h"

namespace GameUiTest {

class HoListFixture : public GameLogicTest::GameScriptFixture {
protected:
    static constexpr const char* kList = "list";

    void SetUp() override;
    void TearDown() override;

    // The group `name` of `count` items ("<name>0", ...), the first `found` of them found; its title
    // texts are "<name> x<remaining>" for 1 and 2 remaining items.
    QuestEngine::Group& MakeGroup(const std::string& name, int count, int found);
    // One frame of the game with `step` as the game's own work; the clock moves by 20 ms.
    void UiFrame(const std::function<void()>& step = {});
    // Moves the clock by `seconds` without a game frame (at most 0.2 s, or the timers count 1/30 s).
    void Step(double seconds) { Tick(seconds); }
    // The sound files started since the last call, in order.
    std::vector<std::string> TakeStartedSounds();

    std::unique_ptr<GUITools::GUITextTool> m_texts;  // reads the (absent) text files when made
    std::vector<std::unique_ptr<QuestEngine::Group>> m_groups;
    Halvorn::GUIWindow* m_entryArea = nullptr;
    SoundTest::FakeSoundSystem* m_soundSystem = nullptr;
    std::unique_ptr<GameTools::SoundLibrary> m_sounds;
};

}  // namespace GameUiTest
