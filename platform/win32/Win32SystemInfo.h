// The system facts the engine asks for. The allocation granularity of mapped views is the page
// size here.
#pragma once

#include "Win32Base.h"

struct SYSTEM_INFO {
    DWORD dwPageSize;
    DWORD dwAllocationGranularity;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

void GetSystemInfo(LPSYSTEM_INFO info);
