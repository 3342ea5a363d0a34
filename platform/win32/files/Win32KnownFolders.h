// The user's special folders, with the meaning of the shell's folder query. They follow XDG here:
// application data is $XDG_DATA_HOME (default ~/.local/share); documents and desktop come from
// the XDG_DOCUMENTS_DIR and XDG_DESKTOP_DIR lines of $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), with ~/Documents and ~/Desktop when the file does not name them.
#pragma once

#include <string>

#include "platform/win32/base/Win32Base.h"

struct HWND__;
using HWND = HWND__*;

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// Writes the folder's path (at most MAX_PATH characters with the terminating zero) into `path`.
// With CSIDL_FLAG_CREATE a missing folder is created with its parents. S_OK on success; E_FAIL when
// the folder is missing (or cannot be created), E_INVALIDARG for a folder it does not know, and
// the filename-too-long error when the path does not fit.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

namespace Platform {

// An XDG base folder: the variable when it holds an absolute path, otherwise the home folder
// followed by `fallbackBelowHome` ("/.config"); empty when there is no home either.
std::string XdgBaseFolder(const char* variable, const char* fallbackBelowHome);

}  // namespace Platform
