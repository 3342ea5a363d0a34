// COM start-up per thread, and the interface identifiers that the DirectX stand-ins share. Nothing
// on this system needs COM, so the calls only keep Windows' count: the first initialisation on a
// thread answers S_OK, every further one S_FALSE, and each is balanced by one uninitialisation.
#pragma once

#include "platform/win32/base/Win32Base.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using REFGUID = const GUID&;
using REFIID = const GUID&;
using LPCGUID = const GUID*;
bool operator==(const GUID& a, const GUID& b);

// Only ever passed as null here: no stand-in object is aggregated.
struct IUnknown;
using LPUNKNOWN = IUnknown*;
