/*
 * Checks SHGetFolderPathW for the application data, documents and desktop folders. The fixture
 * saves and clears HOME and the XDG variables, then points HOME at a folder that does not yet
 * exist. The defaults lie under HOME and are made only when CSIDL_FLAG_CREATE is passed. Absolute
 * XDG settings and the entries in user-dirs.dirs under XDG_CONFIG_HOME take precedence over the
 * defaults. One further test checks that a screen saver install request through ShellExecuteExW,
 * and the process calls, fail without acting.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/base/Win32Shell.h"
#include "platform/win32/base/Win32Toolhelp.h"
#include "platform/win32/files/Win32KnownFolders.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using TestSupport::TempDir;
using TestSupport::W;

// Points HOME and the XDG variables into a temporary folder for one test and restores them after.
class KnownFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            if (const char* value = getenv(name)) m_saved.emplace_back(name, value);
            unsetenv(name);
        }
        // HOME is pointed at "home", which is never created here, so every folder under it starts
        // out missing.
        setenv("HOME", Home().c_str(), 1);
    }
    void TearDown() override {
        // Every variable is cleared before the saved ones are put back, so a variable that was
        // unset before the test ends up unset again.
        for (const char* name : kVariables) unsetenv(name);
        for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    }

    std::string Home() const { return m_dir / "home"; }
    static std::wstring Query(int folder, HRESULT expected = S_OK) {
        // The buffer is prefilled so the test can see whether the call wrote into it.
        wchar_t path[MAX_PATH] = L"unchanged";
        EXPECT_EQ(SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path), expected) << folder;
        return path;
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    TempDir m_dir;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(KnownFoldersTest, DefaultsLieUnderTheHomeAndAreCreatedOnRequest) {
    const struct {
        int folder;
        const char* path;
    } cases[] = {
        {CSIDL_APPDATA, "/.local/share"},
        {CSIDL_PERSONAL, "/Documents"},
        {CSIDL_DESKTOPDIRECTORY, "/Desktop"},
    };
    for (const auto& c : cases) {
        // Without the create flag, a missing folder fails with E_FAIL and leaves the buffer empty.
        EXPECT_EQ(Query(c.folder, E_FAIL), L"");  // missing and not asked to create
        EXPECT_EQ(Query(c.folder | CSIDL_FLAG_CREATE), W(Home() + c.path));
        EXPECT_TRUE(std::filesystem::is_directory(Home() + c.path));
        EXPECT_EQ(Query(c.folder), W(Home() + c.path));
    }
    // The application data folder is made with owner-only permissions.
    EXPECT_EQ(std::filesystem::status(Home() + "/.local/share").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // An unknown folder number gives E_INVALIDARG.
    Query(0x1234, E_INVALIDARG);
}

TEST_F(KnownFoldersTest, XdgSettingsChooseTheFolders) {
    m_dir.Write("config/user-dirs.dirs",
                "# written by xdg-user-dirs-update\n"
                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                "XDG_DOCUMENTS_DIR=\"" +
                    (m_dir / "docs \\\"quoted\\\"") +
                    "\"\n"
                    "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    EXPECT_EQ(Query(CSIDL_APPDATA | CSIDL_FLAG_CREATE), W(m_dir / "data"));
    EXPECT_EQ(Query(CSIDL_PERSONAL | CSIDL_FLAG_CREATE), W(m_dir / "docs \"quoted\""));
    EXPECT_EQ(Query(CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE), W(Home() + "/Schreibtisch"));

    // Relative values are not XDG settings: the defaults apply.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(Query(CSIDL_APPDATA | CSIDL_FLAG_CREATE), W(Home() + "/.local/share"));
    EXPECT_EQ(Query(CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE), W(Home() + "/Desktop"));
}

TEST_F(KnownFoldersTest, PathsLongerThanTheBufferFail) {
    // The base folder plus MAX_PATH characters cannot fit into a buffer of MAX_PATH, so the call
    // fails both with a null buffer and with a real one.
    setenv("XDG_DATA_HOME", (m_dir / std::string(MAX_PATH, 'x')).c_str(), 1);
    EXPECT_TRUE(FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, nullptr)));
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path)));
}

TEST(Win32Shell, ScreenSaverInstallerRequestFailsWithoutStartingAnything) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = L"rundll32.exe";
    info.lpParameters = L"desk.cpl, InstallScreenSaver /tmp/x.scr";
    info.nShow = SW_SHOWNORMAL;
    info.hProcess = INVALID_HANDLE_VALUE;
    // The install request starts nothing and fails with ERROR_FILE_NOT_FOUND. The preset process
    // handle is cleared to null.
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(info.hProcess, nullptr);

    // Process snapshots, opening a process and ending a process all fail.
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 1), nullptr);
    EXPECT_FALSE(TerminateProcess(nullptr, 0));
}

}  // namespace
