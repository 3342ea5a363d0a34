// A sound file handed over in memory. The bytes are not copied: the file lives only while the
// caller's memory does (BASS_SampleLoad decodes it before returning).
#pragma once

#include "platform/bass/internal/BassByteSource.h"

namespace Platform {

class BassMemoryFile : public BassByteSource {
public:
    BassMemoryFile(const void* data, std::size_t size) : m_data(static_cast<const std::uint8_t*>(data)), m_size(size) {}

    std::size_t Read(void* out, std::size_t size) override;
    bool Seek(std::uint64_t offset) override;
    std::uint64_t Length() override { return m_size; }
    std::uint64_t Tell() const override { return m_position; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

}  // namespace Platform
