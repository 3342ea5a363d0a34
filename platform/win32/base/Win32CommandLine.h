// The program's command line as one text, the way Windows hands it to a program.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/base/Win32Base.h"

// The arguments the process was started with, the program's name first, joined by spaces; an
// argument that is empty or holds a space, a tab or a quote is quoted so that Windows' splitting
// rules give it back unchanged. The text lives as long as the process.
LPWSTR GetCommandLineW();

namespace Platform {

// The joining GetCommandLineW does, for arguments given as UTF-8.
std::wstring JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace Platform
