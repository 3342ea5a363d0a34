// PCM in one writable block that several channels play at once, each from its own place: the
// memory of a sound card's buffer. Writers and the renderer meet only under the block's short
// lock, so a write never tears a frame the renderer is copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSource.h"

namespace Platform {

class AudioBlock {
public:
    // `bytes` long and silent; the frames are the whole ones among them.
    AudioBlock(AudioFormat format, std::size_t bytes);

    const AudioFormat& Format() const { return m_format; }
    std::size_t Size() const { return m_size; }
    std::uint64_t Frames() const { return m_format.BytesPerFrame() ? m_size / m_format.BytesPerFrame() : 0; }

    // Both copy whole ranges; false (and nothing copied) for a range beyond the end.
    bool Write(std::size_t offset, const void* data, std::size_t bytes);
    bool Read(std::size_t offset, void* out, std::size_t bytes) const;

private:
    const AudioFormat m_format;
    const std::size_t m_size;
    mutable std::mutex m_lock;
    std::vector<std::uint8_t> m_bytes;
};

// One channel's reader of a block, with a cursor of its own. Reading stops at the block's end;
// the mixer's looping takes it back to the start.
class AudioBlockSource : public AudioSource {
public:
    explicit AudioBlockSource(std::shared_ptr<const AudioBlock> block) : m_block(std::move(block)) {}

    AudioFormat Format() const override { return m_block->Format(); }
    std::uint64_t LengthFrames() const override { return m_block->Frames(); }
    std::size_t Read(void* out, std::size_t frames) override;
    bool Seek(std::uint64_t frame) override;

private:
    std::shared_ptr<const AudioBlock> m_block;
    std::uint64_t m_frame = 0;
};

}  // namespace Platform
