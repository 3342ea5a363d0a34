#include "platform/win32/base/Win32Com.h"

namespace {

thread_local int t_initialisations = 0;

}  // namespace

HRESULT CoInitialize(LPVOID) { return t_initialisations++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
    if (t_initialisations > 0) --t_initialisations;
}
