// The scene state file: its layout, and how damaged or foreign files are refused without filling
// the state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "scenetools/state/SceneState.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/SaveCut.h"

namespace {

using SceneTools::SceneLayerState;
using SceneTools::SceneState;
using TestSupport::PutF32;
using TestSupport::PutU32;
using TestSupport::TempDir;
using TestSupport::W;

// Tests write under m_root and read logged messages through Errors(), both from the fixture.
class SceneStateTest : public SceneToolsTest::SceneToolsFixture {
protected:
    // A state for a scene with one layer "door" that fades and moves, as CreateState prepares it.
    static std::unique_ptr<SceneState> Made(const std::string& name = "intro", bool ownVariables = true) {
        // Load reads into the records a state already holds, so the state that reads a file must
        // be built with the same layer name and sub-animation slots as the one that wrote it.
        auto state = std::make_unique<SceneState>();
        state->sceneName = name;
        auto layer = std::make_unique<SceneLayerState>();
        layer->name = "door";
        for (std::uint32_t kind : {SceneTools::kSubAnimationFade, SceneTools::kSubAnimationMovement})
            layer->animation.subStates[kind] = SceneTools::CreateSubAnimationState(kind);
        state->layers->layers.push_back(std::move(layer));
        // Without a variables part, no variable block is written or expected.
        if (ownVariables) state->variables = std::make_unique<SceneTools::SceneVariableManagerState>();
        return state;
    }

    // A filled state: a moving layer, a timer, a variable, a looping sound and a muted group.
    static std::unique_ptr<SceneState> Filled(const std::string& name = "intro") {
        std::unique_ptr<SceneState> state = Made(name);
        SceneLayerState& layer = *state->layers->layers[0];
        layer.clock = 3.5f;
        layer.position = {120, 40};
        auto& movement = static_cast<SceneTools::SceneMovementSubAnimationState&>(*layer.animation.subStates[3]);
        // An active movement with three points and a target index makes the record carry its point
        // list, which the damaged-file offsets below rely on.
        movement.inactive = 0;
        movement.points = {{0, 0}, {100, 0}, {100, 100}};
        movement.to = 1;
        auto timer = std::make_unique<SceneTools::SceneTimerState>();
        timer->name = "blink";
        timer->duration = 2.0f;
        timer->elapsed = 0.5f;
        state->timers->timers.push_back(std::move(timer));
        state->variables->values = {"_door", "open"};
        state->sounds->sounds.push_back({"sounds/wind", 2, 1.25f});
        state->sounds->mutedGroups = {3};
        state->sceneTime = 7.5f;
        state->playState = 2;
        return state;
    }

    // The file is returned whole, so tests can compare exact layouts.
    std::string Save(SceneState& state, const std::string& name = "intro.scstf") {
        state.Save(W(m_root + "/" + name));
        return TempDir::Read(m_root + "/" + name);
    }
};

// The expected bytes are a 13-byte header (size, "SCSTF", the u32 114), a 6-byte name and a
// 21-byte tail. The tail is twelve zero bytes, one zero byte, then the f32 time and u32 play
// state.
TEST_F(SceneStateTest, AnEmptyPlayerWritesTheShortTail) {
    SceneState state;
    state.sceneName = "menu";
    state.sceneTime = 1.5f;
    state.playState = 1;
    std::string expected;
    // The first u32 is the whole file's length: 13 + 6 + 21 = 40.
    PutU32(expected, 13 + 6 + 21);
    expected += "SCSTF";
    PutU32(expected, 114);
    // The length byte 5 counts the four letters plus the terminating zero.
    expected += std::string("\x05menu\0", 6);
    PutU32(expected, 0);
    PutU32(expected, 0);
    PutU32(expected, 0);
    expected += std::string(1, '\0');
    PutF32(expected, 1.5f);
    PutU32(expected, 1);
    EXPECT_EQ(Save(state), expected);
}

// 254 letters plus the terminating zero give 255, the largest value the length byte at offset 13
// (right after the header) can hold.
TEST_F(SceneStateTest, ALongSceneNameGetsLengthByte255) {
    SceneState state;
    state.sceneName = std::string(254, 'n');
    const std::string bytes = Save(state);
    ASSERT_GT(bytes.size(), 13u);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[13]), 255);
}

// A filled state reads back into a freshly made one without errors and saves to the same bytes, so
// every field survives the round trip.
TEST_F(SceneStateTest, AFileReadsBackAndSavesTheSameBytes) {
    const std::string bytes = Save(*Filled());
    std::unique_ptr<SceneState> read = Made();
    read->Load(W(m_root + "/intro.scstf"));
    EXPECT_TRUE(Errors().empty());
    ASSERT_TRUE(read->filled);
    EXPECT_EQ(read->timers->timers.size(), 1u);
    EXPECT_EQ(read->variables->values.size(), 2u);
    EXPECT_EQ(read->layers->layers[0]->position.x, 120.0f);
    EXPECT_EQ(Save(*read, "again.scstf"), bytes);
}

// A file naming another scene is refused after one logged error. Nothing is taken from it: timers
// and sounds stay empty, and time and play state keep their zeros.
TEST_F(SceneStateTest, AnotherSceneNameIsLoggedAndNothingOfItIsTaken) {
    Save(*Filled("credits"));
    std::unique_ptr<SceneState> read = Made("intro");
    read->Load(W(m_root + "/intro.scstf"));
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"\nLoading scene state from file '" + W(m_root + "/intro.scstf") +
                                                  L"' filed: wrong scene name'credits', expected - 'intro'!"});
    EXPECT_FALSE(read->filled);
    EXPECT_TRUE(read->timers->timers.empty());
    EXPECT_TRUE(read->sounds->sounds.empty());
    EXPECT_EQ(read->sceneTime, 0.0f);
    EXPECT_EQ(read->playState, 0);
}

// The 4-byte difference is the empty variable block. A sharing state reads the shorter file back
// filled, with no error.
TEST_F(SceneStateTest, APlayerSharingItsVariablesWritesNoVariableBlock) {
    std::unique_ptr<SceneState> shared = Made("intro", false);
    std::unique_ptr<SceneState> owning = Made("intro", true);
    const std::string sharedBytes = Save(*shared, "shared.scstf");
    EXPECT_EQ(Save(*owning, "owning.scstf").size(), sharedBytes.size() + 4);
    std::unique_ptr<SceneState> read = Made("intro", false);
    read->Load(W(m_root + "/shared.scstf"));
    EXPECT_TRUE(read->filled);
    EXPECT_TRUE(Errors().empty());
}

// Every damaged file is one logged error and an unfilled state, which the player ignores.
TEST_F(SceneStateTest, DamagedFilesLeaveTheStateUnfilled) {
    // The bytes of one good file are damaged three ways and cut at several lengths. Each result
    // must log one error and leave the state unfilled.
    const std::string good = Save(*Filled());
    std::string kind3 = good;
    // Header, scene name, then the layer's fields before its first record.
    const std::size_t fade = 13 + 7 + 6 + 4 + 4 + 1 + 1 + 8 + 8 + 2 + 16 + 4 + 1 + 4 + 8 + 2;
    // The sum comes to 89, where the fade record begins. Writing kind 3 there puts a foreign kind
    // in the fade slot.
    std::memcpy(kind3.data() + fade, "\x03\x00\x00\x00", 4);
    std::string renamed = good;
    // Byte 20 is the layer name's length byte, so byte 21 is its first letter and the file now
    // names 'xoor'.
    renamed[20 + 1] = 'x';  // "door" -> "dxor"
    std::string huge = good;
    // The movement record follows the 25-byte fade record, and its point count sits 61 bytes into
    // it. 0x80000000 asks for 2^31 points.
    std::memcpy(huge.data() + fade + 25 + 61, "\x00\x00\x00\x80", 4);
    struct Case {
        std::string name;
        std::string bytes;
        std::wstring message;
    };
    std::vector<Case> cases = {{"kind 3 in the fade slot", kind3, L"Wrong sub animation type '3'!"},
                               {"renamed layer", renamed, L"Can't load layer 'door' state - wrong name 'xoor'"},
                               {"2^31 points", huge, L"too many points"}};
    // Each cut keeps a prefix. The first 4 bytes are rewritten to the cut length so the header
    // still agrees with the file and the failure comes from the body running out. Cuts under 4
    // bytes keep the raw prefix, and cut 0 is an empty file.
    for (std::size_t cut : {0u, 12u, 13u, 20u, 30u, 60u, 100u, 160u}) {
        std::string bytes = good.substr(0, std::min(cut, good.size()));
        if (bytes.size() >= 4) {  // a header that matches the cut, so the body's reader meets the end
            const auto size = static_cast<std::uint32_t>(bytes.size());
            std::memcpy(bytes.data(), &size, 4);
        }
        cases.push_back({"cut at " + std::to_string(cut), bytes, L""});
    }
    // Dropping the last byte leaves the final u32, the play state, incomplete.
    cases.push_back({"cut before the play state", good.substr(0, good.size() - 1), L""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir.Write("root/bad.scstf", c.bytes);
        std::unique_ptr<SceneState> read = Made();
        // The relative name reaches the file m_dir just wrote under root.
        read->Load(L"bad.scstf");
        EXPECT_FALSE(read->filled);
        ASSERT_EQ(Errors().size(), 1u);
        // Cut cases carry an empty message, which any error text contains.
        EXPECT_NE(Errors()[0].find(c.message), std::wstring::npos) << Errors()[0];
        // Messages are cleared so the next case again sees exactly one error.
        Halvorn::MessageManager::Instance()->ClearMessages();
    }
    // A missing file is one logged error and an unfilled state as well.
    std::unique_ptr<SceneState> missing = Made();
    missing->Load(L"missing.scstf");
    EXPECT_FALSE(missing->filled);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(SceneStateTest, AFailedSaveIsLoggedAndLeavesTheOldFileWhole) {
    const std::string old = Save(*Filled());
    std::filesystem::create_directories(m_root + "/intro.scstf.tmp");
    Save(*Made());
    EXPECT_EQ(TempDir::Read(m_root + "/intro.scstf"), old);
    // The first failed save of the run is also reported as such, then the state's own error.
    EXPECT_EQ(Errors().size(), 2u);
}

// The new file is longer than the old one and holds another time. A save cut at any point must
// leave the old file readable with time 7.5 and no temp file behind.
TEST_F(SceneStateTest, ASaveCutShortKeepsTheOldFile) {
    const std::string old = Save(*Filled());
    std::unique_ptr<SceneState> next = Filled();
    next->sceneTime = 99.0f;
    // A 200-character value lengthens the new file, giving the cuts more places to land.
    next->variables->values = {"_note", std::string(200, 'n')};
    const std::string newBytes = Save(*next, "next.scstf");

    const std::wstring path = W(m_root + "/intro.scstf");
    TestSupport::CheckSaveCuts(
        newBytes.size(), [&] { next->Save(path); },
        [&](std::uint64_t) {
            EXPECT_EQ(TempDir::Read(m_root + "/intro.scstf"), old);
            EXPECT_FALSE(std::filesystem::exists(m_root + "/intro.scstf.tmp"));
            std::unique_ptr<SceneState> read = Made();
            read->Load(path);
            EXPECT_TRUE(read->filled);
            EXPECT_EQ(read->sceneTime, 7.5f);
        });
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
