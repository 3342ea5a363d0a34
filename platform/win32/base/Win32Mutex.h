// Named mutexes, as the single-instance guard uses them: a system-wide marker that one process
// holds. A named mutex is an exclusive flock on "<runtime folder>/<name>.lock" ($XDG_RUNTIME_DIR,
// else $TMPDIR, else /tmp; a "/" in the name becomes "_"). The lock goes with the handle
// (CloseHandle), or with the process however it ends. Creating a mutex that is held, by another
// process or by another handle of this one, still gives a handle, with ERROR_ALREADY_EXISTS; that
// handle holds nothing.
//
// Registered window messages are numbered per process here, so the holder also binds the datagram
// socket "<name>.sock" beside the lock: a broadcast of a registered message by a process that found
// the mutex held reaches the holder's top-level windows through it (see PostMessageW).
#pragma once

#include "platform/win32/base/Win32Base.h"

struct SECURITY_ATTRIBUTES;

// Ownership and waiting are not kept: the mutex serves only as a marker. A null name gives a
// handle that nothing else can find.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* security, BOOL initialOwner, LPCWSTR name);
