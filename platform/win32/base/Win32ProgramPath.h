// For tests: the program file GetModuleFileNameW names, so that a test can run the engine over a
// program file with data appended to it.
#pragma once

#include <string>

namespace Platform {

// The path GetModuleFileNameW gives for the running program in place of its own file; empty gives
// the program's own again.
void SetProgramPathForTest(const std::wstring& path);

}  // namespace Platform
