/*
 * Captures a faulting thread's stack from inside its signal handler. It walks the stack with
 * backtrace and drops the frames that come before the faulting address.
 */
#include "platform/dbghelp/FaultStack.h"

#include <execinfo.h>

#include "platform/dbghelp/ProcessModules.h"

namespace Platform {

namespace {

// The handler's own frames and the signal frame come before the faulting one.
constexpr int kHandlerFrames = 32;
constexpr int kMostFrames = 64;

}  // namespace

void PrepareFaultStack() {
    void* frame[1];
    backtrace(frame, 1);
}

std::size_t CaptureFaultStack(std::uintptr_t faultAddress, std::uintptr_t* frames, std::size_t capacity) {
    if (capacity == 0) return 0;
    frames[0] = faultAddress;
    if (!IsExecutableAddress(faultAddress)) return 1;
    void* walk[kHandlerFrames + kMostFrames];
    const int count = backtrace(walk, kHandlerFrames + kMostFrames);
    int first = 0;
    while (first < count && reinterpret_cast<std::uintptr_t>(walk[first]) != faultAddress) ++first;
    if (first == count) return 1;
    std::size_t taken = 0;
    for (int i = first; i < count && taken < capacity; ++i) frames[taken++] = reinterpret_cast<std::uintptr_t>(walk[i]);
    return taken;
}

}  // namespace Platform
