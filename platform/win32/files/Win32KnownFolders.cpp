/*
 * Resolves the user's special folders from the environment and XDG configuration. HomeFolder takes
 * $HOME when it is absolute and otherwise the password database. BaseFolder and UserDir build on
 * that home. SHGetFolderPathW picks one of them by folder id, checks or creates the folder, and
 * copies it out as a wide string. Every helper returns an empty string instead of failing, and
 * empty means not found.
 */
#include "platform/win32/files/Win32KnownFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/unicode/Unicode.h"

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    // The buffer holds 16384 bytes. If the entry does not fit, getpwuid_r fails and the home comes
    // back empty.
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return std::string();
}

std::string BaseFolder(const char* variable, const std::string& home, const char* fallback) {
    const char* value = std::getenv(variable);
    if (IsAbsolute(value)) return value;
    // Example: with XDG_DATA_HOME unset or relative and home "/home/u", the fallback
    // "/.local/share" gives "/home/u/.local/share".
    return home.empty() ? std::string() : home + fallback;
}

// The value of `key` in user-dirs.dirs: a quoted "$HOME/..." or absolute path; anything else is
// ignored, as the file's own readers ignore it.
std::string UserDir(const std::string& home, const std::string& key) {
    const std::string config = BaseFolder("XDG_CONFIG_HOME", home, "/.config");
    if (config.empty()) return std::string();
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // Leading blanks are skipped, and the key must be followed directly by "=". The first such
        // line with a usable value wins.
        if (start == std::string::npos || line.compare(start, key.size() + 1, key + "=") != 0) continue;
        const std::string value = line.substr(start + key.size() + 1);
        if (value.empty() || value.front() != '"') continue;
        // The quoted value ends at the first quote that no backslash escapes.
        std::string unescaped;
        bool closed = false;
        for (std::size_t i = 1; i < value.size() && !closed; ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                unescaped += value[++i];
            else if (value[i] == '"')
                closed = true;
            else
                unescaped += value[i];
        }
        if (!closed) continue;
        // Example: "$HOME/Docs" with home "/home/u" gives "/home/u/Docs". "$HOMEX" is not
        // substituted and, since it is not absolute, is skipped.
        if (unescaped.compare(0, 5, "$HOME") == 0 && (unescaped.size() == 5 || unescaped[5] == '/'))
            return home.empty() ? std::string() : home + unescaped.substr(5);
        if (IsAbsolute(unescaped.c_str())) return unescaped;
    }
    return std::string();
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates each prefix that ends before a "/", then the whole path: "/a/b" tries "/a" and then
// "/a/b". Every level created gets `mode`, reduced by the umask.
bool CreateFolderWithParents(const std::string& path, mode_t mode) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        // A failed mkdir still counts as success when the folder exists afterwards, for example
        // when something else created it meanwhile.
        if (!IsFolder(part) && mkdir(part.c_str(), mode) != 0 && !IsFolder(part)) return false;
    }
    return true;
}

}  // namespace

namespace Platform {

std::string XdgBaseFolder(const char* variable, const char* fallbackBelowHome) {
    return BaseFolder(variable, HomeFolder(), fallbackBelowHome);
}

}  // namespace Platform

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    // The buffer is cleared first, so every later failure leaves an empty string in the caller's
    // buffer.
    path[0] = 0;
    const std::string home = HomeFolder();
    std::string found;
    // Application data is private to the user, as XDG asks of its base folders.
    mode_t mode = 0755;
    // The low byte is the folder id, and CSIDL_FLAG_CREATE lies above it. For example, 0x801a
    // selects CSIDL_APPDATA with creation.
    switch (folder & 0xFF) {
        case CSIDL_APPDATA:
            found = BaseFolder("XDG_DATA_HOME", home, "/.local/share");
            mode = 0700;
            break;
        case CSIDL_PERSONAL:
            found = UserDir(home, "XDG_DOCUMENTS_DIR");
            if (found.empty() && !home.empty()) found = home + "/Documents";
            break;
        case CSIDL_DESKTOPDIRECTORY:
            found = UserDir(home, "XDG_DESKTOP_DIR");
            if (found.empty() && !home.empty()) found = home + "/Desktop";
            break;
        default:
            return E_INVALIDARG;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    if (found.empty()) return E_FAIL;
    if (!IsFolder(found) && !((folder & CSIDL_FLAG_CREATE) && CreateFolderWithParents(found, mode))) return E_FAIL;

    std::wstring wide;
    Platform::Utf8ToWide(wide, found);
    // HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE).
    if (wide.size() >= static_cast<std::size_t>(MAX_PATH))
        return static_cast<HRESULT>(0x80070000u | ERROR_FILENAME_EXCED_RANGE);
    wide.copy(path, wide.size());
    path[wide.size()] = 0;
    return S_OK;
}
