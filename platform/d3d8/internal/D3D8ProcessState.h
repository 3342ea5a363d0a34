// Everything the stand-in keeps for the whole process, in one place so that tests can reset it.
#pragma once

#include <unordered_set>

#include "platform/win32/base/Win32Handles.h"

struct D3D8ProcessState {
    // One device per window: two devices would each trust their own record of the shared context.
    std::unordered_set<HWND> windowsInUse;

    void Reset() { windowsInUse.clear(); }
};

D3D8ProcessState& D3D8Process();
