/*
 * Reports sysconf's page size, or 4096 when it fails, as both page size and allocation
 * granularity.
 */
#include "Win32SystemInfo.h"

#include <unistd.h>

void GetSystemInfo(LPSYSTEM_INFO info) {
    if (!info) return;
    const long page = sysconf(_SC_PAGESIZE);
    info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096u;
    info->dwAllocationGranularity = info->dwPageSize;
}
