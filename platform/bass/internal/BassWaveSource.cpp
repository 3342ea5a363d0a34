#include "platform/bass/internal/BassWaveSource.h"

#include <algorithm>
#include <cstring>

#include "platform/bass/Bass.h"
#include "platform/bass/internal/BassByteSource.h"

namespace Platform {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;

}  // namespace

BassWaveSource::BassWaveSource(std::unique_ptr<BassByteSource> file) : m_file(std::move(file)) {}

BassWaveSource::~BassWaveSource() = default;

int BassWaveSource::Open() {
    std::uint8_t header[16];
    if (!m_file->Seek(0) || m_file->Read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return BASS_ERROR_FILEFORM;

    const std::uint64_t fileLength = m_file->Length();
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t dataSize = 0;
    // Chunks are word-aligned; the walk ends at the first one that does not fit in the file.
    for (std::uint64_t at = 12; at + 8 <= fileLength && !(haveFormat && haveData);) {
        if (!m_file->Seek(at) || m_file->Read(header, 8) != 8) break;
        const std::uint32_t size = U32(header + 4);
        const std::uint64_t body = at + 8;
        if (!haveFormat && std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
            if (m_file->Read(header, 16) != 16) break;
            if (U16(header) != kFormatPcm) return BASS_ERROR_CODEC;
            m_format.channels = U16(header + 2);
            m_format.rate = U32(header + 4);
            m_format.bits = U16(header + 14);
            if (!m_format.Valid()) return BASS_ERROR_FORMAT;
            haveFormat = true;
        } else if (!haveData && std::memcmp(header, "data", 4) == 0) {
            // A data size beyond the file (a recording cut short) plays what is there.
            m_dataOffset = body;
            dataSize = std::min<std::uint64_t>(size, fileLength - body);
            haveData = true;
        }
        at = body + size + (size & 1u);
    }
    if (!haveFormat || !haveData) return BASS_ERROR_FILEFORM;
    m_frames = dataSize / m_format.BytesPerFrame();
    return Seek(0) ? BASS_OK : BASS_ERROR_FILEFORM;
}

std::size_t BassWaveSource::Read(void* out, std::size_t frames) {
    const std::uint32_t frameBytes = m_format.BytesPerFrame();
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, m_frames - m_frame));
    if (count == 0) return 0;
    const std::size_t got = m_file->Read(out, count * frameBytes) / frameBytes;
    m_frame += got;
    return got;
}

bool BassWaveSource::Seek(std::uint64_t frame) {
    if (frame > m_frames || !m_file->Seek(m_dataOffset + frame * m_format.BytesPerFrame())) return false;
    m_frame = frame;
    return true;
}

}  // namespace Platform
