// What a fault handler may learn of the process's memory: which loaded file holds an address, and
// whether bytes can be read. Everything here reads the kernel's mapping list with plain system
// calls, takes no lock and allocates nothing, so it is safe inside a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dbghelp/MapsParser.h"

namespace Platform {

// A loaded file: the program or a shared library, from its first mapping to its last.
struct ModuleInfo {
    std::uintptr_t base = 0;
    std::uintptr_t end = 0;
    // UTF-8, NUL-terminated, cut to MapsParser::kMaxPath bytes.
    char path[MapsParser::kMaxPath + 1] = {};
    std::size_t pathLength = 0;
};

// The module whose mappings hold the address; false for anonymous memory, the kernel's named areas
// and unmapped addresses.
bool FindModule(std::uintptr_t address, ModuleInfo& module);

// Copies the bytes at the address up to the first one that is unmapped or unreadable; returns how
// many were copied.
std::size_t CopyReadableBytes(std::uintptr_t address, unsigned char* out, std::size_t count);

// True when the address lies in a mapping that may be executed.
bool IsExecutableAddress(std::uintptr_t address);

}  // namespace Platform
