/*
 * Counts CoInitialize calls per thread, so only the first call on a thread answers S_OK; GUIDs
 * compare equal byte for byte.
 */
#include "platform/win32/base/Win32Com.h"

#include <cstring>

namespace {

thread_local int t_initialisations = 0;

}  // namespace

HRESULT CoInitialize(LPVOID) { return t_initialisations++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
    if (t_initialisations > 0) --t_initialisations;
}

bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
