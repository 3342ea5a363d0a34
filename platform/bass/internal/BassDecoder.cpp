/*
 * Picks a decoder from the first twelve bytes of a sound file and decodes a whole source into one
 * PCM buffer for samples. OpenBassDecoder hands the file to the wave or Vorbis source, whose Open
 * reads the headers. DecodeBassSample then pulls frames from the opened source until a read comes
 * back short.
 */
#include "platform/bass/internal/BassDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/audio/AudioPcm.h"
#include "platform/bass/Bass.h"
#include "platform/bass/internal/BassByteSource.h"
#include "platform/bass/internal/BassVorbisSource.h"
#include "platform/bass/internal/BassWaveSource.h"

namespace Platform {

namespace {

// Frames asked for per read. The buffer grows by this many frames' bytes each round and is cut
// back to the frames that came.
constexpr std::size_t kDecodeFrames = 16384;
// Caps the up-front reserve at 64 MiB (64 << 20 bytes). Longer sounds still decode in full; the
// buffer just grows as it goes.
constexpr std::uint64_t kMostReserved = 64u << 20;  // a length read from the file is only a hint

template <typename Source>
std::unique_ptr<AudioSource> OpenAs(std::unique_ptr<BassByteSource> file, int& error) {
    auto source = std::make_unique<Source>(std::move(file));
    error = source->Open();
    if (error != BASS_OK) return nullptr;
    return source;
}

}  // namespace

std::unique_ptr<AudioSource> OpenBassDecoder(std::unique_ptr<BassByteSource> file, int& error) {
    std::uint8_t magic[12] = {};
    // A failed seek or a read short of 12 bytes leaves `whole` false, so a tiny file is refused
    // with BASS_ERROR_FILEFORM.
    const bool whole = file->Seek(0) && file->Read(magic, sizeof magic) == sizeof magic;
    if (whole && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
        return OpenAs<BassWaveSource>(std::move(file), error);
    if (whole && std::memcmp(magic, "OggS", 4) == 0) return OpenAs<BassVorbisSource>(std::move(file), error);
    error = BASS_ERROR_FILEFORM;
    return nullptr;
}

std::shared_ptr<AudioPcm> DecodeBassSample(AudioSource& source, int& error) {
    try {
        auto pcm = std::make_shared<AudioPcm>();
        pcm->format = source.Format();
        const std::size_t frameBytes = pcm->format.BytesPerFrame();
        const std::uint64_t length = source.LengthFrames();
        if (length != AudioSource::kUnknownLength)
            pcm->bytes.reserve(static_cast<std::size_t>(std::min(length * frameBytes, kMostReserved)));
        for (;;) {
            const std::size_t at = pcm->bytes.size();
            pcm->bytes.resize(at + kDecodeFrames * frameBytes);
            // The clamp keeps the count within the frames the buffer was just grown for, even if a
            // source reports more.
            const std::size_t got = std::min(source.Read(pcm->bytes.data() + at, kDecodeFrames), kDecodeFrames);
            pcm->bytes.resize(at + got * frameBytes);
            // A short read ends the decode. A source of exactly 16384 frames takes one more round,
            // which returns 0 and adds nothing.
            if (got < kDecodeFrames) break;
        }
        pcm->bytes.shrink_to_fit();
        error = BASS_OK;
        return pcm;
    } catch (const std::bad_alloc&) {
        error = BASS_ERROR_MEM;
        return nullptr;
    }
}

}  // namespace Platform
