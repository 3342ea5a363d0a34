/*
 * Decodes Ogg Vorbis through vorbisfile, which reaches the file only through the callbacks below
 * that wrap a BassByteSource. Open must succeed before Read or Seek. It sets a 16-bit format from
 * the stream's info and takes the length when the stream is seekable. Read fills whole frames and
 * stops where a chained link changes channels or rate.
 */
#include "platform/bass/internal/BassVorbisSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/bass/Bass.h"
#include "platform/bass/internal/BassByteSource.h"

namespace Platform {

namespace {

std::size_t ReadBytes(void* out, std::size_t size, std::size_t count, void* file) {
    // A zero element size would divide by zero below.
    if (size == 0) return 0;
    const std::size_t got = static_cast<BassByteSource*>(file)->Read(out, size * count);
    // The decoder takes errno after a short read for a read error; the end of the file is none.
    errno = 0;
    // Counts whole elements only: 10 bytes of 4-byte elements count as 2.
    return got / size;
}

int SeekBytes(void* file, ogg_int64_t offset, int whence) {
    auto* source = static_cast<BassByteSource*>(file);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(source->Tell());
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(source->Length());
    ogg_int64_t target = 0;
    // The offset is relative to the start, the current position or the length. A sum that
    // overflows or falls below 0 fails with -1.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    return source->Seek(static_cast<std::uint64_t>(target)) ? 0 : -1;
}

long TellBytes(void* file) { return static_cast<long>(static_cast<BassByteSource*>(file)->Tell()); }

}  // namespace

BassVorbisSource::BassVorbisSource(std::unique_ptr<BassByteSource> file) : m_file(std::move(file)) {}

BassVorbisSource::~BassVorbisSource() {
    if (m_vorbis) ov_clear(m_vorbis.get());
}

int BassVorbisSource::Open() {
    if (!m_file->Seek(0)) return BASS_ERROR_FILEFORM;
    // There is no close callback: m_file keeps owning the file and releases it when this source is
    // destroyed.
    const ov_callbacks callbacks{&ReadBytes, &SeekBytes, nullptr, &TellBytes};
    auto vorbis = std::make_unique<OggVorbis_File>();
    // On failure the decoder has cleared its state already.
    if (ov_open_callbacks(m_file.get(), vorbis.get(), nullptr, 0, callbacks) < 0) return BASS_ERROR_FILEFORM;
    // Held from here on, so the destructor calls ov_clear even when a later check refuses the
    // file.
    m_vorbis = std::move(vorbis);
    const vorbis_info* info = ov_info(m_vorbis.get(), -1);
    if (!info || info->rate <= 0) return BASS_ERROR_FILEFORM;
    if (info->rate > static_cast<long>(AudioFormat::kMaxRate)) return BASS_ERROR_FORMAT;
    m_format.rate = static_cast<std::uint32_t>(info->rate);
    m_format.channels = static_cast<std::uint16_t>(std::clamp(info->channels, 0, 0xFFFF));
    m_format.bits = 16;
    if (!m_format.Valid()) return BASS_ERROR_FORMAT;
    if (ov_seekable(m_vorbis.get())) {
        const ogg_int64_t total = ov_pcm_total(m_vorbis.get(), -1);
        if (total >= 0) m_frames = static_cast<std::uint64_t>(total);
    }
    return BASS_OK;
}

std::size_t BassVorbisSource::Read(void* out, std::size_t frames) {
    const std::size_t frameBytes = m_format.BytesPerFrame();
    const std::size_t want = frames * frameBytes;
    auto* bytes = static_cast<char*>(out);
    std::size_t got = 0;
    while (got < want) {
        int link = -1;
        const long r = ov_read(m_vorbis.get(), bytes + got,
                               static_cast<int>(std::min<std::size_t>(want - got, 0x10000)), 0, 2, 1, &link);
        if (r == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (r <= 0) break;
        // A chained link in another layout is not ours to play.
        const vorbis_info* info = ov_info(m_vorbis.get(), link);
        if (!info || info->channels != m_format.channels || info->rate != static_cast<long>(m_format.rate)) break;
        got += static_cast<std::size_t>(r);
    }
    // Truncates to whole frames. With 4-byte stereo frames, 4098 bytes yield 1024 frames.
    return got / frameBytes;
}

bool BassVorbisSource::Seek(std::uint64_t frame) {
    // Frames past the known length are refused before the library is asked.
    if (frame > m_frames) return false;
    return ov_pcm_seek(m_vorbis.get(), static_cast<ogg_int64_t>(frame)) == 0;
}

}  // namespace Platform
