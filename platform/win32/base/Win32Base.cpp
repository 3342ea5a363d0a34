#include "platform/win32/base/Win32Base.h"

#include <string.h>

#include "platform/win32/base/internal/Win32Errno.h"

namespace {

thread_local DWORD t_lastError = 0;
// The errno behind t_lastError, 0 when no system call set it.
thread_local int t_lastErrno = 0;

// strerror_r comes in two forms, chosen by the C library's feature macros: the GNU one returns the
// text, the POSIX one fills the buffer.
[[maybe_unused]] const char* ErrorText(const char* text, const char*) { return text; }
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) { return result == 0 ? buffer : ""; }

}  // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) {
    t_lastError = error;
    t_lastErrno = 0;
}

namespace Platform {

void SetLastErrorWithCause(DWORD error, int cause) {
    t_lastError = error;
    t_lastErrno = cause;
}

std::string LastErrorReason() {
    if (t_lastErrno == 0) return std::string();
    char buffer[256] = {};
    return ErrorText(strerror_r(t_lastErrno, buffer, sizeof buffer), buffer);
}

}  // namespace Platform
