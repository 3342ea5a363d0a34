// The call stack of a thread that faulted, read inside the fault handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

// Loads the unwinder; the first walk of a process allocates, so the fault guard walks once when
// it is set up.
void PrepareFaultStack();

// Fills `frames` with the faulting instruction's address and then the return addresses of its
// callers, at most `capacity`; returns how many. Called from the fault handler: the walk passes
// the handler's own frames and starts at the faulting one. When the faulting instruction does not
// lie in executable memory (a jump to a wild address), or it is not found on the walk, only it is
// given: the unwinder would read the code at a wild address and fault again.
std::size_t CaptureFaultStack(std::uintptr_t faultAddress, std::uintptr_t* frames, std::size_t capacity);

}  // namespace Platform
