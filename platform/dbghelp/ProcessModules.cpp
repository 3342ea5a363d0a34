#include "platform/dbghelp/ProcessModules.h"

#include <cstring>

namespace Platform {

namespace {

bool IsFile(const MemoryMapping& mapping) { return mapping.pathLength > 0 && mapping.path[0] == '/'; }

bool SamePath(const MemoryMapping& mapping, const ModuleInfo& module) {
    return mapping.pathLength == module.pathLength && std::memcmp(mapping.path, module.path, module.pathLength) == 0;
}

struct ModuleSearch {
    std::uintptr_t address;
    ModuleInfo* module;
    bool found = false;
};

// A module is a run of mappings of one file (its headers, code, read-only data and data); anonymous
// mappings between them (the zero-filled data) belong to none.
bool VisitForModule(const MemoryMapping& mapping, void* user) {
    auto& search = *static_cast<ModuleSearch*>(user);
    ModuleInfo& module = *search.module;
    if (IsFile(mapping)) {
        if (module.pathLength > 0 && SamePath(mapping, module)) {
            module.end = mapping.end;
        } else {
            module.base = mapping.start;
            module.end = mapping.end;
            std::memcpy(module.path, mapping.path, mapping.pathLength + 1);
            module.pathLength = mapping.pathLength;
        }
    }
    if (search.address < mapping.start || search.address >= mapping.end) return true;
    search.found = IsFile(mapping);
    return false;
}

struct ReadableRun {
    std::uintptr_t next;
    std::uintptr_t last;  // one past the wanted range
};

bool VisitForReadable(const MemoryMapping& mapping, void* user) {
    auto& run = *static_cast<ReadableRun*>(user);
    if (mapping.end <= run.next) return true;
    if (mapping.start > run.next || !mapping.readable) return false;
    run.next = mapping.end < run.last ? mapping.end : run.last;
    return run.next < run.last;
}

struct ExecutableProbe {
    std::uintptr_t address;
    bool executable = false;
};

bool VisitForExecutable(const MemoryMapping& mapping, void* user) {
    auto& probe = *static_cast<ExecutableProbe*>(user);
    if (probe.address < mapping.start || probe.address >= mapping.end) return true;
    probe.executable = mapping.executable;
    return false;
}

// The bytes may lie anywhere the mapping list calls readable, also in memory the address sanitizer
// marks as out of bounds.
__attribute__((no_sanitize("address"))) void CopyBytes(std::uintptr_t address, unsigned char* out, std::size_t count) {
    const volatile unsigned char* source = reinterpret_cast<const volatile unsigned char*>(address);
    for (std::size_t i = 0; i < count; ++i) out[i] = source[i];
}

}  // namespace

bool FindModule(std::uintptr_t address, ModuleInfo& module) {
    // Cleared in place: the record is large for the fault handler's stack.
    module.base = module.end = 0;
    module.path[0] = 0;
    module.pathLength = 0;
    ModuleSearch search{address, &module};
    if (ForEachMapping(VisitForModule, &search) && search.found) return true;
    module.base = module.end = 0;
    module.path[0] = 0;
    module.pathLength = 0;
    return false;
}

std::size_t CopyReadableBytes(std::uintptr_t address, unsigned char* out, std::size_t count) {
    if (count == 0 || address > UINTPTR_MAX - count) return 0;
    ReadableRun run{address, address + count};
    ForEachMapping(VisitForReadable, &run);
    const std::size_t readable = run.next - address;
    CopyBytes(address, out, readable);
    return readable;
}

bool IsExecutableAddress(std::uintptr_t address) {
    ExecutableProbe probe{address};
    ForEachMapping(VisitForExecutable, &probe);
    return probe.executable;
}

}  // namespace Platform
