/*
 * Turns handles back into kernel objects and closes them. CloseHandle deletes through the virtual
 * destructor, so each derived kind's own cleanup runs.
 */
#include "platform/win32/base/Win32KernelObject.h"

namespace Platform {

KernelObject* KernelObject::FromHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    return static_cast<KernelObject*>(handle);
}

}  // namespace Platform

BOOL CloseHandle(HANDLE object) {
    Platform::KernelObject* kernelObject = Platform::KernelObject::FromHandle(object);
    if (!kernelObject) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete kernelObject;
    return TRUE;
}
