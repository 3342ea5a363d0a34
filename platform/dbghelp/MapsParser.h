// Reads the kernel's list of a process's memory mappings ("/proc/<pid>/maps") a piece at a time,
// with no heap, so that a fault handler can walk it. Each line is
// "start-end perms offset device inode   path".
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

struct MemoryMapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    bool readable = false;
    bool writable = false;
    bool executable = false;
    // The mapped file's path, cut to MapsParser::kMaxPath bytes and NUL-terminated; empty for
    // anonymous memory; the kernel's named areas read "[stack]", "[heap]" and the like.
    const char* path = "";
    std::size_t pathLength = 0;
};

class MapsParser {
public:
    static constexpr std::size_t kMaxPath = 4096;
    // Called for each well-formed line; returns false to stop the walk.
    using Visitor = bool (*)(const MemoryMapping& mapping, void* user);

    MapsParser(Visitor visitor, void* user) : m_visitor(visitor), m_user(user) {}

    // Takes the next bytes of the text; returns false once the visitor has stopped the walk.
    bool Feed(const char* bytes, std::size_t count);
    // Ends the text: a last line without a line feed still counts.
    bool Finish();

private:
    enum class Field { Start, End, Perms, Offset, Device, Inode, Gap, Path, Skip };

    void Take(char c);
    void EndLine();
    void Reset();
    // Adds a hex digit to the field's number; false for any other character or a 17th digit.
    bool AddHexDigit(std::uintptr_t& value, char c);

    Visitor m_visitor;
    void* m_user;
    bool m_stopped = false;
    Field m_field = Field::Start;
    MemoryMapping m_mapping;
    std::size_t m_digits = 0;
    std::size_t m_permIndex = 0;
    char m_path[kMaxPath + 1] = {};
};

// Walks this process's mappings in ascending address order; false when the list cannot be read.
bool ForEachMapping(MapsParser::Visitor visitor, void* user);

}  // namespace Platform
