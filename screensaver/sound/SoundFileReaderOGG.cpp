/*
 * Reads Ogg Vorbis sound files through vorbisfile, whose read, seek, close and tell callbacks are
 * routed to the engine's FileBinary. Each constructor calls Describe, which opens the decoder once
 * to take the channel count, the rate and the total PCM byte count, then closes it again. Open,
 * Rewind, Read and Seek open the decoder on demand while it is closed. Read asks vorbisfile for
 * signed 16-bit little-endian samples, and it ends the stream through m_ended after
 * kFailuresInARow decode errors in a row; a rewind or a successful seek clears m_ended.
 */
#include "screensaver/sound/SoundFileReaderOGG.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace ScenePlayer {

namespace {

using Halvorn::FileBinary;

std::wstring IncorrectFormat(const std::string& name) {
    return L"Failed to load '" + Halvorn::ToWide(name) + L"' sound file - incorrect format";
}

// vorbisfile is C: nothing may be thrown through it, so every callback reads only what remains
// and turns an engine error into a short count or a failure.
size_t OggRead(void* buffer, size_t size, size_t count, void* source) {
    auto* file = static_cast<FileBinary*>(source);
    if (size == 0 || count == 0) return 0;
    try {
        // The product size x count is capped at UINT32_MAX when it would not fit in 32 bits; for
        // example, size 4 with count 0x50000000 exceeds UINT32_MAX / 4, so wanted becomes
        // UINT32_MAX before the cap by BytesLeft.
        const std::uint64_t wanted = count > UINT32_MAX / size ? UINT32_MAX : static_cast<std::uint64_t>(size) * count;
        const auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, file->BytesLeft()));
        std::uint32_t done = 0;
        if (bytes > 0) file->Read(buffer, 1, bytes, &done);
        // vorbisfile counts whole items, so a partial trailing item is dropped; for example, 10
        // bytes read with size 4 returns 2.
        return done / size;
    } catch (...) {
        return 0;
    }
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<FileBinary*>(source);
    try {
        std::int64_t base = 0;
        if (whence == SEEK_CUR)
            base = file->Tell();
        else if (whence == SEEK_END)
            base = file->GetSize();
        else if (whence != SEEK_SET)
            return -1;
        // Checked in 64 bits before the engine's 32-bit positions see it.
        if (offset < -(std::int64_t{1} << 40) || offset > (std::int64_t{1} << 40)) return -1;
        // For example, SEEK_END with offset -100 on a 1000-byte file gives 900; a target below
        // zero or past the file size is refused with -1 rather than passed to the file.
        const std::int64_t target = base + offset;
        if (target < 0 || target > static_cast<std::int64_t>(file->GetSize())) return -1;
        return file->Seek(0, static_cast<std::int32_t>(target)) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

// The file belongs to the reader, which closes it.
int OggClose(void* /*source*/) { return 0; }

long OggTell(void* source) {
    try {
        return static_cast<long>(static_cast<FileBinary*>(source)->Tell());
    } catch (...) {
        return -1;
    }
}

// The field order follows ov_callbacks: read, seek, close, tell.
const ov_callbacks kCallbacks = {&OggRead, &OggSeek, &OggClose, &OggTell};

}  // namespace

SoundFileReaderOGG::SoundFileReaderOGG(const std::string& name) : SoundFileReader(name) { Describe(); }

SoundFileReaderOGG::SoundFileReaderOGG(const std::string& name, std::unique_ptr<FileBinary> file)
    : SoundFileReader(name, std::move(file)) {
    Describe();
}

SoundFileReaderOGG::~SoundFileReaderOGG() { SoundFileReaderOGG::Close(); }

void SoundFileReaderOGG::Describe() {
    bitsPerSample = 16;
    Open();
    // Open leaves m_vorbis empty when there is no file or vorbisfile rejects the headers, so an
    // empty decoder here means the file is not a readable Ogg Vorbis stream.
    if (!m_vorbis) throw Halvorn::FileError(IncorrectFormat(fileName));
    const vorbis_info* info = ov_info(m_vorbis.get(), -1);
    // This is the sample count per channel for the whole stream; a negative result means it cannot
    // be known, and the check below rejects it.
    const ogg_int64_t samples = ov_pcm_total(m_vorbis.get(), -1);
    // The data size is a 32-bit count of bytes: a longer stream cannot be described.
    const bool fits =
        info && info->channels > 0 && info->rate > 0 && samples >= 0 &&
        static_cast<std::uint64_t>(samples) <= UINT32_MAX / 2 / static_cast<std::uint64_t>(info->channels);
    if (!fits) {
        Close();
        throw Halvorn::FileError(IncorrectFormat(fileName));
    }
    channels = static_cast<std::uint32_t>(info->channels);
    sampleRate = static_cast<std::uint32_t>(info->rate);
    // For example, 44100 samples in 2 channels give 44100 x 2 x 2 = 176400 bytes; the fits check
    // keeps this product within 32 bits.
    dataSize = static_cast<std::uint32_t>(static_cast<std::uint64_t>(samples) * channels * 2);
    // Closing keeps a reader that only describes its file holding nothing but the file, until data
    // is read.
    Close();
}

void SoundFileReaderOGG::Open() {
    if (m_vorbis) {
        Rewind();
        return;
    }
    if (!file) return;
    // The file is rewound before vorbisfile reads the headers, because a previous decoder may have
    // left its position elsewhere.
    file->Seek(0, 0);
    auto vorbis = std::make_unique<OggVorbis_File>();
    // A failed open clears the state itself.
    if (ov_open_callbacks(file.get(), vorbis.get(), nullptr, 0, kCallbacks) != 0) return;
    m_vorbis = std::move(vorbis);
    m_ended = false;
}

void SoundFileReaderOGG::Close() {
    if (!m_vorbis) return;
    ov_clear(m_vorbis.get());
    m_vorbis.reset();
}

void SoundFileReaderOGG::Rewind() {
    if (!m_vorbis) Open();
    if (!m_vorbis) return;
    // The result of the seek to sample 0 is not checked; m_ended is cleared either way.
    ov_pcm_seek(m_vorbis.get(), 0);
    m_ended = false;
}

void SoundFileReaderOGG::Read(void* destination, std::uint32_t count, std::uint32_t& delivered, bool& end) {
    // These defaults make every early return report nothing delivered and the end of the stream.
    delivered = 0;
    end = true;
    if (count == 0) return;
    if (!m_vorbis) Open();
    if (!m_vorbis || m_ended) return;
    auto* out = static_cast<char*>(destination);
    long result = 1;
    int failures = 0;
    while (delivered < count) {
        int section = 0;
        // ov_read takes an int length, so each request is capped at INT_MAX.
        const int ask = static_cast<int>(std::min<std::uint32_t>(count - delivered, INT_MAX));
        // The arguments ask for little-endian (0), 2-byte samples (2) that are signed (1), which
        // matches bitsPerSample 16.
        result = ov_read(m_vorbis.get(), out + delivered, ask, 0, 2, 1, &section);
        if (result > 0) {
            // Capping by ask keeps delivered from passing count, even if the decoder reported
            // more.
            delivered += static_cast<std::uint32_t>(std::min<long>(result, ask));
            failures = 0;
        } else if (result == 0) {
            break;
        } else if (++failures >= kFailuresInARow) {
            // A hole now and then is skipped; a decoder that never recovers would spin for ever.
            Halvorn::LogError(L"Failed to decode '" + Halvorn::ToWide(fileName) +
                              L"' sound file - the stream stays damaged");
            m_ended = true;
            result = 0;
            break;
        }
    }
    // End is reported only when the loop stopped on a zero result (the stream's end or a decoder
    // that gave up); a filled request leaves result positive and end false.
    end = result == 0;
}

bool SoundFileReaderOGG::Seek(float seconds) {
    if (!m_vorbis) Open();
    if (!m_vorbis) return false;
    // The negated comparison also refuses a NaN time, and it refuses any time when ov_time_total
    // reports an error as a negative value.
    if (!(seconds < ov_time_total(m_vorbis.get(), -1))) return false;
    if (ov_time_seek(m_vorbis.get(), seconds) != 0) return false;
    m_ended = false;
    return true;
}

float SoundFileReaderOGG::GetPosition() { return m_vorbis ? static_cast<float>(ov_time_tell(m_vorbis.get())) : 0.0f; }

std::unique_ptr<Halvorn::SoundFileReader> MakeSoundFileReaderOGG(const std::string& name) {
    return std::make_unique<SoundFileReaderOGG>(name);
}

void RegisterSoundReaders() { Halvorn::RegisterSoundFileReader("ogg", &MakeSoundFileReaderOGG); }

}  // namespace ScenePlayer
