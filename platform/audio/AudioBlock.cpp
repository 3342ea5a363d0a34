/*
 * Implements the shared PCM block and its per-channel readers. The block starts full of silence.
 * Write and Read check the range against the fixed size before taking the lock. Each
 * AudioBlockSource keeps a frame cursor that Read advances and Seek moves within the block.
 */
#include "platform/audio/AudioBlock.h"

#include <algorithm>
#include <cstring>

namespace Platform {

namespace {

// Silence differs by sample width: unsigned 8-bit samples rest at 0x80.
std::uint8_t SilentByte(const AudioFormat& format) { return format.bits == 8 ? 0x80 : 0x00; }

// Written as a subtraction so that offset + bytes cannot wrap. For example, offset 10 with bytes
// SIZE_MAX and size 100 fails the second test instead of passing as a small wrapped sum.
bool Within(std::size_t offset, std::size_t bytes, std::size_t size) {
    return offset <= size && bytes <= size - offset;
}

}  // namespace

AudioBlock::AudioBlock(AudioFormat format, std::size_t bytes)
    : m_format(format), m_size(bytes), m_bytes(bytes, SilentByte(format)) {}

bool AudioBlock::Write(std::size_t offset, const void* data, std::size_t bytes) {
    if (!Within(offset, bytes, m_size)) return false;
    if (bytes == 0) return true;
    std::lock_guard<std::mutex> lock(m_lock);
    std::memcpy(m_bytes.data() + offset, data, bytes);
    return true;
}

bool AudioBlock::Read(std::size_t offset, void* out, std::size_t bytes) const {
    if (!Within(offset, bytes, m_size)) return false;
    if (bytes == 0) return true;
    std::lock_guard<std::mutex> lock(m_lock);
    std::memcpy(out, m_bytes.data() + offset, bytes);
    return true;
}

std::size_t AudioBlockSource::Read(void* out, std::size_t frames) {
    const std::uint64_t total = m_block->Frames();
    // Clamped to the frames left, so a read at the end returns 0. A format with no bytes per frame
    // gives a block of 0 frames.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, total - m_frame));
    const std::size_t frameBytes = m_block->Format().BytesPerFrame();
    // The frames go in one call under the block's lock, so a concurrent write cannot land in the
    // middle of them.
    if (!m_block->Read(static_cast<std::size_t>(m_frame) * frameBytes, out, count * frameBytes)) return 0;
    m_frame += count;
    return count;
}

bool AudioBlockSource::Seek(std::uint64_t frame) {
    // Seeking to exactly the end is allowed; the next Read then returns 0.
    if (frame > m_block->Frames()) return false;
    m_frame = frame;
    return true;
}

}  // namespace Platform
