// COM start-up per thread. Nothing on this system needs COM, so the calls only keep Windows' count:
// the first initialisation on a thread answers S_OK, every further one S_FALSE, and each is
// balanced by one uninitialisation.
#pragma once

#include "platform/win32/base/Win32Base.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
