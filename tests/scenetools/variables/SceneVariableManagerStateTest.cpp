/*
 * Tests the saved form of a scene variable state and how saving and loading behave around it. The
 * helpers build the expected bytes by hand: a header of total length, the "SVMSF" tag and version
 * 100, then a pair count and each string as a long string. The fixture's Save writes a state
 * through SaveToFile and returns what landed on disk. The tests check exact bytes, a round trip
 * through SceneVariableManager, damaged bodies and headers thrown as FileError, and failed or cut
 * saves that leave the old file and no ".tmp" behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "scenetools/variables/SceneVariableManagerState.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/SaveCut.h"

namespace {

using Halvorn::FileError;
using SceneTools::SceneVariableManager;
using SceneTools::SceneVariableManagerState;
using TestSupport::PutU32;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// A long string as the file stores it: the length, the text and a zero byte.
std::string Long(const std::string& text) {
    std::string bytes;
    PutU32(bytes, static_cast<std::uint32_t>(text.size()));
    return bytes + text + std::string(1, '\0');
}

std::string WithHeader(const std::string& body) {
    std::string bytes;
    // The length counts the whole file, itself included: 4 length bytes, 5 tag bytes and 4 version
    // bytes make 13, so an empty state (body Count(0), 4 bytes) gives 17.
    PutU32(bytes, static_cast<std::uint32_t>(13 + body.size()));
    bytes += "SVMSF";
    PutU32(bytes, 100);
    return bytes + body;
}

// The number of name/value pairs, half the size of a state's values.
std::string Count(std::uint32_t pairs) {
    std::string bytes;
    PutU32(bytes, pairs);
    return bytes;
}

// Values hold names and values alternately: name, value, name, value.
SceneVariableManagerState State(std::vector<std::string> values) {
    SceneVariableManagerState state;
    state.values = std::move(values);
    return state;
}

class SceneVariableManagerStateTest : public SceneToolsTest::SceneToolsFixture {
protected:
    // Returns the file's bytes so a test can compare them with hand-built ones or with another
    // save.
    std::string Save(const SceneVariableManagerState& state, const std::string& name = "vars.svmsf") {
        SceneVariableManagerState::SaveToFile(W(m_root + "/" + name), state);
        return TempDir::Read(m_root + "/" + name);
    }
};

TEST_F(SceneVariableManagerStateTest, WritesTheFileByteForByte) {
    EXPECT_EQ(Save(State({})), WithHeader(Count(0)));

    const std::string longValue(300, 'v');
    // An empty value still takes its four length bytes and its zero byte.
    EXPECT_EQ(Save(State({"_long", longValue, "_empty", ""})),
              WithHeader(Count(2) + Long("_long") + Long(longValue) + Long("_empty") + Long("")));
    // The length is a full 32-bit number, not a byte.
    EXPECT_EQ(Long(longValue).substr(0, 4), std::string("\x2c\x01\0\0", 4));
    EXPECT_TRUE(Errors().empty());
    // A successful save leaves no temporary file beside the target.
    EXPECT_FALSE(std::filesystem::exists(m_root + "/vars.svmsf.tmp"));
}

TEST_F(SceneVariableManagerStateTest, WhatIsReadWritesTheSameBytes) {
    SceneVariableManager manager;
    manager.SetVariable("_engine_next", "menu");
    manager.SetVariable("_Engine_Next", "");
    manager.SetVariable("", std::string(1000, 'z'));
    SceneVariableManagerState saved;
    manager.SaveState(saved);
    const std::string first = Save(saved);

    // Read starts with a stale pair, so equality with saved shows the load replaces the values
    // instead of adding to them.
    SceneVariableManagerState read = State({"_stale", "gone"});
    SceneVariableManagerState::LoadFromFile(W(m_root + "/vars.svmsf"), read);
    EXPECT_EQ(read.values, saved.values);
    // Saving what was read, under another name, must give the very same bytes.
    EXPECT_EQ(Save(read, "again.svmsf"), first);

    SceneVariableManager loaded;
    loaded.LoadState(read);
    EXPECT_EQ(*loaded.GetVariable("_engine_next"), "menu");
    EXPECT_EQ(loaded.GetVariable("")->size(), 1000u);
}

TEST_F(SceneVariableManagerStateTest, DamagedFilesAreRefusedBeforeAnythingIsAllocated) {
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"a count far past the end", Count(0xFFFFFFFFu)},
        {"a count one pair past the end", Count(2) + Long("_a") + Long("1")},
        {"a name length past the end", Count(1) + Count(0xFFFFFFF0u) + "_a"},
        {"a value length past the end", Count(1) + Long("_a") + Count(5) + "12345"},
        {"the largest length", Count(1) + Long("_a") + Count(0xFFFFFFFFu)},
        {"no count at all", ""},
    };
    for (const auto& c : cases) {
        // Each body sits behind a valid header, so only the body's own lengths can make the load
        // fail.
        m_dir.Write("root/bad.svmsf", WithHeader(c.body));
        SceneVariableManagerState state = State({"_kept", "1"});
        // ThrownText gives "<no error>" when nothing is thrown, so any other text means a
        // FileError was raised.
        EXPECT_NE(ThrownText<FileError>([&] { SceneVariableManagerState::LoadFromFile(L"bad.svmsf", state); }),
                  L"<no error>")
            << c.what;
        // The preset pair must survive, so nothing is written into the state until the whole body
        // checks out.
        EXPECT_EQ(state.values, (std::vector<std::string>{"_kept", "1"})) << c.what;
    }
}

TEST_F(SceneVariableManagerStateTest, HeaderErrorsReachTheCaller) {
    SceneVariableManagerState state;
    EXPECT_NE(ThrownText<FileError>([&] { SceneVariableManagerState::LoadFromFile(L"missing.svmsf", state); }),
              L"<no error>");

    std::string wrongVersion = WithHeader(Count(0));
    // Offset 9 is the version's low byte, past 4 length bytes and 5 tag bytes; 101 makes the
    // version 101.
    wrongVersion[9] = 101;
    // The file goes under the fixture's root folder, where the bare name given to LoadFromFile is
    // found.
    m_dir.Write("root/version.svmsf", wrongVersion);
    EXPECT_EQ(ThrownText<FileError>([&] { SceneVariableManagerState::LoadFromFile(L"version.svmsf", state); }),
              L"Incorrect 'version.svmsf' format version (101), current is 100");
}

TEST_F(SceneVariableManagerStateTest, AFailedSaveIsLoggedAndLeavesTheOldFileWhole) {
    const std::string old = Save(State({"_old", "value"}));
    // A folder where the temporary file would go: the save cannot even begin.
    std::filesystem::create_directories(m_root + "/vars.svmsf.tmp");
    SceneVariableManagerState::SaveToFile(W(m_root + "/vars.svmsf"), State({"_new", "other"}));
    EXPECT_EQ(TempDir::Read(m_root + "/vars.svmsf"), old);
    // The first failed save of the run is also reported as such, then the state's own error.
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[1].find(L"vars.svmsf.tmp"), std::wstring::npos) << Errors()[1];
    // The failed save leaves the blocking folder where it was.
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/vars.svmsf.tmp"));

    // A name that leaves the root is refused the same way.
    SceneVariableManagerState::SaveToFile(L"..\\outside.svmsf", State({}));
    // The refused name adds one error, the third, and creates neither the file nor its temporary
    // file outside the root.
    EXPECT_EQ(Errors().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "outside.svmsf"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "outside.svmsf.tmp"));
}

TEST_F(SceneVariableManagerStateTest, ASaveCutShortKeepsTheOldFile) {
    const std::string old = Save(State({"_door", "open"}));
    const SceneVariableManagerState next = State({"_door", "closed", "_note", std::string(300, 'n')});
    // Saved under another name only to learn the exact size of the new file's bytes.
    const std::string newBytes = Save(next, "next.svmsf");

    const std::wstring path = W(m_root + "/vars.svmsf");
    // CheckSaveCuts is given that size and the save to repeat; after each cut the old file must
    // still be whole, with no temporary file, and must still load its old pair.
    TestSupport::CheckSaveCuts(
        newBytes.size(), [&] { SceneVariableManagerState::SaveToFile(path, next); },
        [&](std::uint64_t) {
            EXPECT_EQ(TempDir::Read(m_root + "/vars.svmsf"), old);
            EXPECT_FALSE(std::filesystem::exists(m_root + "/vars.svmsf.tmp"));
            SceneVariableManagerState read;
            EXPECT_EQ(ThrownText<FileError>([&] { SceneVariableManagerState::LoadFromFile(path, read); }),
                      L"<no error>");
            EXPECT_EQ(read.values, (std::vector<std::string>{"_door", "open"}));
        });
    // Cut saves log nothing as errors.
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
