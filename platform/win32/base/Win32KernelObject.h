// Kernel objects behind HANDLE values (files, file mappings, ...). Each kind derives from
// KernelObject; CloseHandle deletes whichever kind it is given.
#pragma once

#include "platform/win32/base/Win32Base.h"

namespace Platform {

class KernelObject {
public:
    KernelObject() = default;
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    HANDLE ToHandle() { return this; }
    // The object behind a handle, or null for the null and the invalid handle values.
    static KernelObject* FromHandle(HANDLE handle);
};

}  // namespace Platform

BOOL CloseHandle(HANDLE object);
