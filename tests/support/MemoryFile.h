// A read-only engine file over bytes held in memory, for readers that tests and fuzzers drive
// without a file on disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/files/File.h"
#include "engine/core/files/FileBinary.h"

namespace TestSupport {

// Serves reads from the held bytes; writes do nothing, and the position never leaves the range 0
// to the size.
class MemoryFile : public Halvorn::File {
public:
    explicit MemoryFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    void Read(void* buffer, std::uint32_t count, std::uint32_t* done) override {
        // Reads stop at the end, so a read past it copies fewer bytes and reports that count; at
        // the end it copies none.
        const std::uint32_t n = std::min(count, GetSize() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        if (done) *done = n;
    }
    void Write(const void*, std::uint32_t, std::uint32_t* done) override {
        if (done) *done = 0;
    }
    int Seek(int origin, std::int32_t offset) override {
        // Origin 0 counts from the start, origin 1 counts back from the end (the offset is
        // subtracted), and any other origin counts from the current position.
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? GetSize() : m_position;
        const std::int64_t target = origin == 1 ? base - offset : base + offset;
        // A target outside the bytes fails with -1 and leaves the position as it was; for example,
        // size 10, origin 1 and offset 3 give 7.
        if (target < 0 || target > GetSize()) return -1;
        m_position = static_cast<std::uint32_t>(target);
        return 0;
    }
    std::uint32_t Tell() override { return m_position; }
    std::uint32_t GetSize() override { return static_cast<std::uint32_t>(m_bytes.size()); }
    int GetOpenMode() override { return 0; }
    int GetFlushFlag() override { return 0; }
    // The whole buffer, which stays valid as long as the file does.
    const std::uint8_t* GetMappedData() override { return reinterpret_cast<const std::uint8_t*>(m_bytes.data()); }

private:
    std::string m_bytes;
    std::uint32_t m_position = 0;
};

// The engine's binary reader over a copy of the bytes.
inline std::unique_ptr<Halvorn::FileBinary> ReadFromMemory(std::string bytes) {
    return std::make_unique<Halvorn::FileBinary>(std::make_unique<MemoryFile>(std::move(bytes)));
}

}  // namespace TestSupport
