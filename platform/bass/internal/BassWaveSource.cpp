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
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// An extensible format chunk: the 16 bytes of the plain one, the extension's size (at least 22),
// the valid bits, the speaker mask and the subformat GUID.
constexpr std::uint32_t kExtensibleSize = 40;
constexpr std::uint16_t kExtensionSize = 22;
// The subformat GUID is a plain format tag in its first two bytes followed by this fixed tail;
// anything else names a format of its own.
constexpr std::uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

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
            std::uint8_t format[kExtensibleSize];
            const std::size_t known = std::min<std::uint32_t>(size, kExtensibleSize);
            if (m_file->Read(format, known) != known) break;
            std::uint16_t tag = U16(format);
            const std::uint16_t bits = U16(format + 14);
            if (tag == kFormatExtensible) {
                if (size < kExtensibleSize || U16(format + 16) < kExtensionSize ||
                    std::uint64_t{18} + U16(format + 16) > size)
                    return BASS_ERROR_FILEFORM;
                if (std::memcmp(format + 26, kSubFormatTail, sizeof kSubFormatTail) != 0) return BASS_ERROR_CODEC;
                tag = U16(format + 24);
                // The valid bits lie at the top of each sample's container, so the container
                // alone says how to read it.
                if (U16(format + 18) > bits) return BASS_ERROR_FORMAT;
            }
            if (tag != kFormatPcm) return BASS_ERROR_CODEC;
            m_format.channels = U16(format + 2);
            m_format.rate = U32(format + 4);
            // 24-bit samples are played as 16 bits: the low byte of each is dropped.
            m_fileBits = bits;
            m_format.bits = bits == 24 ? 16 : bits;
            if (!m_format.Valid()) return BASS_ERROR_FORMAT;
            m_fileFrameBytes = std::uint32_t{m_format.channels} * (m_fileBits / 8u);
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
    m_frames = dataSize / m_fileFrameBytes;
    return Seek(0) ? BASS_OK : BASS_ERROR_FILEFORM;
}

std::size_t BassWaveSource::Read(void* out, std::size_t frames) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, m_frames - m_frame));
    if (count == 0) return 0;
    if (m_fileBits != 24) {
        const std::size_t got = m_file->Read(out, count * m_fileFrameBytes) / m_fileFrameBytes;
        m_frame += got;
        return got;
    }
    auto* samples = static_cast<std::uint8_t*>(out);
    const std::size_t perRead = m_packed.size() / m_fileFrameBytes;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t ask = std::min(count - done, perRead);
        const std::size_t got = m_file->Read(m_packed.data(), ask * m_fileFrameBytes) / m_fileFrameBytes;
        // The upper two bytes of a little-endian 24-bit sample are the 16-bit sample, truncated.
        std::uint8_t* to = samples + done * m_format.BytesPerFrame();
        for (std::size_t i = 0; i < got * m_format.channels; ++i) {
            to[2 * i] = m_packed[3 * i + 1];
            to[2 * i + 1] = m_packed[3 * i + 2];
        }
        done += got;
        if (got < ask) break;
    }
    m_frame += done;
    return done;
}

bool BassWaveSource::Seek(std::uint64_t frame) {
    if (frame > m_frames || !m_file->Seek(m_dataOffset + frame * m_fileFrameBytes)) return false;
    m_frame = frame;
    return true;
}

}  // namespace Platform
