// Turns a failed POSIX call's errno into the Windows error number the engine's messages show.
#pragma once

#include <string>

#include "platform/win32/base/Win32Base.h"

namespace Platform {

// Sets the thread's last error from `error` (an errno value). `path` is the native path the call
// used: a missing name whose folder is missing too is ERROR_PATH_NOT_FOUND, as on Windows.
// The errno is kept for LastErrorReason.
void SetLastErrorFromErrno(int error, const std::string& path);

// Sets the thread's last error and the errno that caused it.
void SetLastErrorWithCause(DWORD error, int cause);

}  // namespace Platform
