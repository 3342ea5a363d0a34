// A save cut short, by a full disk or by the process ending, must never cost the player the last
// good save. The saving runs in a child process so that its files can be limited and it can be killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "tests/gametools/framework/ProfileFixtures.h"
#include "tests/support/SaveCut.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

namespace fs = std::filesystem;
using Halvorn::FileManager;
using Halvorn::MessageManager;
using ProfileFixtures::TestProfile;
using ProfileFixtures::TestProfileManager;
using TestSupport::TempDir;
using TestSupport::W;

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = TempDir::Read(entry.path().string());
    return files;
}

class ProfileCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
        FileManager::Instance(new FileManager(W(m_dir / "root"), W(m_dir / "write"), false, W(m_dir / "none")));
        fs::create_directories(m_save);
        TestProfileManager manager(m_saveW);
        manager.LoadProfiles(true);
        TestProfile* profile = manager.Add(L"Fay");
        profile->state = "gen-0";
        ASSERT_TRUE(profile->Save());
        m_fileName = profile->GetFileName();
    }

    // The state that the next start finds; empty when the profile was lost. The state file and
    // the profile file must come from the same save.
    std::string StateAtNextStart() {
        TestProfileManager manager(m_saveW);
        manager.LoadProfiles(true);
        EXPECT_FALSE(manager.firstLostFlag);
        TestProfile* profile = manager.Find(L"Fay");
        if (!profile) return std::string();
        EXPECT_EQ(profile->state.substr(0, 20), profile->stateInProfile.substr(0, 20));
        return profile->state;
    }

    TempDir m_dir;
    std::string m_save = m_dir / "save";
    std::wstring m_saveW = W(m_save);
    std::wstring m_fileName;
};

TEST_F(ProfileCrashTest, ASaveThatRunsOutOfRoomKeepsTheBackupAndTheNextStartRestoresIt) {
    const std::string profileFile = m_save + "/profiles/" + std::string(m_fileName.begin(), m_fileName.end());
    const auto limit = static_cast<rlim_t>(fs::file_size(profileFile) - 10);
    const std::map<std::string, std::string> backup = Snapshot(m_save + "/profiles_copy");
    ASSERT_EQ(backup.size(), 3u);  // profile file, state file, lock

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit files = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &files) != 0) _exit(3);
        try {
            TestProfile profile(m_saveW, 0, m_fileName, false);
            profile.Load();
            profile.state = "gen-1";
            std::wstring error;
            const bool saved = profile.Save(&error);
            _exit(saved ? 1 : error.find(L"Failed to write") == std::wstring::npos ? 4 : 0);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: threw, 3: no limit, 4: another error";

    EXPECT_EQ(Snapshot(m_save + "/profiles_copy"), backup);
    // The lock still says the save began and never ended.
    const std::string lock =
        TempDir::Read(m_save + "/profiles/" + std::string(m_fileName.begin(), m_fileName.end() - 4) + "/.lock");
    ASSERT_EQ(lock.size(), 8u);
    EXPECT_NE(lock.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(lock.substr(4), std::string(4, '\0'));

    MessageManager::Instance()->ClearMessages();
    EXPECT_EQ(StateAtNextStart(), "gen-0");
    EXPECT_FALSE(MessageManager::Instance()->GetMessages().empty());
}

TEST_F(ProfileCrashTest, EverySaveCutShortComesBackAsTheLastGoodSave) {
    // The profile file is written in place and covered by the lock and the backup: whatever the
    // cut leaves in the profiles folder, the next start finds the last whole save.
    const std::string next = "gen-1:" + std::string(400, 'x');
    // The largest file the save writes is the profile file: its 25-byte header, the state as a long
    // string (length, text, zero) and the base part (the name "Fay" as a wide short string, two
    // counters, two flags, the data block and the folder checksum).
    const std::uint64_t profileSize = 25 + (4 + next.size() + 1) + (1 + 2 * 4) + 4 + 4 + 1 + 32 + 1 + 4;
    TestSupport::CheckSaveCuts(
        profileSize,
        [&] {
            TestProfile profile(m_saveW, 0, m_fileName, false);
            profile.Load();
            profile.state = next;
            profile.Save();
        },
        [&](std::uint64_t) {
            MessageManager::Instance()->ClearMessages();
            EXPECT_EQ(StateAtNextStart(), "gen-0");
        });

    TestProfile profile(m_saveW, 0, m_fileName, false);
    ASSERT_TRUE(profile.Load());
    profile.state = next;
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(fs::file_size(m_save + "/profiles/" + std::string(m_fileName.begin(), m_fileName.end())), profileSize);
    EXPECT_EQ(StateAtNextStart(), next);
}

TEST_F(ProfileCrashTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewState) {
    std::mt19937 random(20260614);
    int generation = 0;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            try {
                TestProfile profile(m_saveW, 0, m_fileName, false);
                profile.Load();
                bool told = false;
                for (int next = std::stoi(profile.state.substr(4)) + 1;; ++next) {
                    // Large enough that the state file takes a while to write.
                    profile.state = "gen-" + std::to_string(next) + ":" + std::string(300000, 'x');
                    if (!profile.Save()) _exit(4);
                    // The parent's clock starts once a save has completed, so that the kills fall
                    // among later saves however slowly a loaded machine runs this child.
                    if (!told && write(ready[1], "r", 1) != 1) _exit(3);
                    told = true;
                }
            } catch (...) {
                _exit(2);
            }
        }
        close(ready[1]);
        char byte = 0;
        const bool loaded = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        // A save takes some tens of milliseconds in the test build: most kills land inside one.
        if (loaded) std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        ASSERT_TRUE(loaded);

        const std::string state = StateAtNextStart();
        ASSERT_EQ(state.rfind("gen-", 0), 0u) << state;
        const int found = std::stoi(state.substr(4));
        EXPECT_GE(found, generation);
        generation = found;
    }
    // The children did save, so the kills fell among saves and not all before them.
    EXPECT_GT(generation, 0);
}

}  // namespace
