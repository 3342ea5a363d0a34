/*
 * Checks that a Config writes its variables to a '.ini' file and reads them back, using a real
 * file in a temporary folder owned by the fixture. Make and IniPath point every config at the same
 * 'settings/Game.ini', so a config made after another one has saved reads that file. Owner stands
 * for game code that registers its variables after Load has run. The tests check three things:
 * lines read from the file wait for that registration, the written text has a fixed form, and a
 * save that fails or is cut short leaves the old file in place with nothing left beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "tests/support/SaveCut.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::Config;
using Halvorn::MessageManager;
using TestSupport::TempDir;
using TestSupport::W;

// The variables a game registers after the engine has loaded the ".ini" file.
struct Owner {
    std::int32_t* count = nullptr;
    float* volume = nullptr;
    bool* subtitles = nullptr;
    std::string* key = nullptr;
    // Registers one variable of each value type. These defaults hold only when no line kept from a
    // loaded file names the variable.
    void Register(Config& config) {
        config.RegisterInt(&count, "1", "g_count", true);
        config.RegisterFloat(&volume, "1.0", "g_volume");
        // The last argument makes g_subtitles watched, so a later test can ask IsChanged about it.
        config.RegisterBool(&subtitles, "0", "g_subtitles", true, true);
        config.RegisterString(&key, "ui_console_key");
    }
};

class ConfigFileTest : public ::testing::Test {
protected:
    // The trailing arguments turn off the video-mode and full-screen resets that Load would
    // otherwise apply.
    Config Make() const { return Config(W(m_dir / "settings"), L"Game", false, "", false, false); }
    std::string IniPath() const { return m_dir / "settings/Game.ini"; }

    // A fresh temporary folder for each test, so every test starts with no settings file.
    TempDir m_dir;
};

TEST_F(ConfigFileTest, SavedFileLoadsIntoAFreshConfigWithEveryType) {
    {
        // The block ends the original config before the file is read, so the checks see only what
        // Save left on disk.
        Config original = Make();
        Owner owner;
        owner.Register(original);
        *owner.count = -7;
        *owner.volume = 0.25f;
        *owner.subtitles = true;
        *owner.key = "F11";
        // Gamma is set by text and full screen through the engine block's pointer; both paths must
        // reach the file.
        original.SetValue("v_gamma", "1.5");
        *original.GetEngineVariables()->fullScreen = true;
        original.Save();
    }
    const std::string saved = TempDir::Read(IniPath());
    EXPECT_EQ(saved.substr(0, 18), "c_invert_mouse 0\r\n");  // no byte-order mark, sorted by name
    EXPECT_NE(saved.find("\r\ng_volume 0.250000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\nui_console_key F11\r\n"), std::string::npos);
    // A finished save leaves no '.tmp' file beside the '.ini'.
    EXPECT_FALSE(std::filesystem::exists(IniPath() + ".tmp"));

    // Engine variables take their saved values at Load; the owner's variables take theirs only
    // when registered below.
    Config restored = Make();
    restored.Load();
    EXPECT_FLOAT_EQ(*restored.GetEngineVariables()->gamma, 1.5f);
    EXPECT_TRUE(*restored.GetEngineVariables()->fullScreen);
    Owner later;
    later.Register(restored);
    EXPECT_EQ(*later.count, -7);
    EXPECT_FLOAT_EQ(*later.volume, 0.25f);
    EXPECT_TRUE(*later.subtitles);
    EXPECT_EQ(*later.key, "F11");
}

TEST_F(ConfigFileTest, KeptLinesApplyAtRegistrationAndUnknownOnesAreNotSavedAgain) {
    // The file names g_count twice, names a variable nobody registers, and has no final line
    // break.
    m_dir.Write("settings/Game.ini", "g_count 5\r\ng_count 9\r\ng_never 1\r\nv_contrast 0.5");
    Config config = Make();
    config.Load();
    EXPECT_FLOAT_EQ(*config.GetEngineVariables()->contrast, 0.5f);
    std::int32_t* count = nullptr;
    config.RegisterInt(&count, "1", "g_count", true);
    EXPECT_EQ(*count, 5);  // the first of the two lines

    // g_count is saved with its applied value 5, while the kept line for the never-registered
    // g_never is dropped.
    config.Save();
    const std::string saved = TempDir::Read(IniPath());
    EXPECT_NE(saved.find("g_count 5\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("g_never"), std::string::npos);
}

TEST_F(ConfigFileTest, AWatchedVariableSetByAKeptLineIsNotReportedAgain) {
    m_dir.Write("settings/Game.ini", "g_subtitles 1");
    Config config = Make();
    config.Load();
    Owner owner;
    owner.Register(config);
    EXPECT_TRUE(*owner.subtitles);
    // Registration reports the watched variable as changed. Clearing that report and running one
    // Update shows that the value from the file counts as the starting value, not as a later
    // change.
    config.ClearChangedFlags();
    config.Update();
    EXPECT_FALSE(config.IsChanged("g_subtitles"));
}

TEST_F(ConfigFileTest, FilesWithByteOrderMarksAreRead) {
    // A UTF-16 little-endian file: the two-byte mark, then each character followed by a zero byte.
    // The explicit length 24 (2 + 16 + 6) keeps the zeros at which a C string would stop.
    const std::string utf16(
        "\xff\xfe"
        "v\0_\0g\0a\0m\0m\0a\0 \0"
        "2\0\r\0\n\0",
        24);
    // The second file is UTF-8 with its three-byte mark; both forms must give v_gamma 2.
    for (const std::string& bytes : {utf16, std::string("\xef\xbb\xbfv_gamma 2\r\n")}) {
        m_dir.Write("settings/Game.ini", bytes);
        Config config = Make();
        config.Load();
        EXPECT_FLOAT_EQ(*config.GetEngineVariables()->gamma, 2.0f);
    }
}

TEST_F(ConfigFileTest, MissingFileOrFolderLeavesTheDefaults) {
    Config config = Make();
    // Gamma is moved off its default first, so the check shows that Load reset it even with no
    // file to read.
    config.SetValue("v_gamma", "3");
    config.Load();
    EXPECT_FLOAT_EQ(*config.GetEngineVariables()->gamma, 1.0f);

    // A folder stands where the file should be; Load must still reset to the defaults.
    std::filesystem::create_directories(IniPath());
    config.SetValue("v_gamma", "3");
    config.Load();
    EXPECT_FLOAT_EQ(*config.GetEngineVariables()->gamma, 1.0f);
}

TEST_F(ConfigFileTest, FailedSaveKeepsTheOldFileAndIsLogged) {
    // A fresh log, so the last message is the one this save produced.
    MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
    m_dir.Write("settings/Game.ini", "v_gamma 2\r\n");
    // The file written beside the old one cannot be created.
    std::filesystem::create_directories(IniPath() + ".tmp");
    Config config = Make();
    config.Save();
    EXPECT_EQ(TempDir::Read(IniPath()), "v_gamma 2\r\n");
    const auto& messages = MessageManager::Instance()->GetMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()->kind, MessageManager::KindError);
    EXPECT_NE(messages.back()->text.find(L"Can't create file '" + W(m_dir / "settings") + L"/Game.ini.tmp'"),
              std::wstring::npos);

    // Once the blocking folder is gone, the same config saves its own values. Gamma is back at 1
    // because this config never loaded the file.
    std::filesystem::remove(IniPath() + ".tmp");
    config.Save();
    EXPECT_NE(TempDir::Read(IniPath()).find("v_gamma 1.000000\r\n"), std::string::npos);
}

TEST_F(ConfigFileTest, ASaveCutShortKeepsTheOldFile) {
    MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
    m_dir.Write("settings/Game.ini", "v_gamma 2\r\ng_count 5\r\n");
    const std::string old = TempDir::Read(IniPath());
    Config config = Make();
    config.Load();
    Owner owner;
    owner.Register(config);
    *owner.count = 9;
    *owner.key = std::string(100, 'k');
    config.SetValue("v_gamma", "1.5");
    // The whole file the save writes, measured in another folder.
    Config measured(W(m_dir / "measure"), L"Game", false, "", false, false);
    // measured gets the same registrations and values as config, so its file holds exactly the
    // bytes that config's save will write.
    Owner measuredOwner;
    measuredOwner.Register(measured);
    *measuredOwner.count = 9;
    *measuredOwner.key = std::string(100, 'k');
    measured.SetValue("v_gamma", "1.5");
    measured.Save();
    const std::string newBytes = TempDir::Read(m_dir / "measure/Game.ini");

    // The second lambda checks the state a cut save must leave: the old bytes unchanged, no '.tmp'
    // file, and a fresh config still loading gamma 2.
    TestSupport::CheckSaveCuts(
        newBytes.size(), [&] { config.Save(); },
        [&](std::uint64_t) {
            EXPECT_EQ(TempDir::Read(IniPath()), old);
            EXPECT_FALSE(std::filesystem::exists(IniPath() + ".tmp"));
            Config restored = Make();
            restored.Load();
            EXPECT_FLOAT_EQ(*restored.GetEngineVariables()->gamma, 2.0f);
        });

    // An uncut save then writes exactly the measured bytes.
    config.Save();
    EXPECT_EQ(TempDir::Read(IniPath()), newBytes);
}

}  // namespace
