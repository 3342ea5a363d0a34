#include "engine/gui_sound/sound/SoundFileReaderWAV.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

namespace {

constexpr std::uint64_t kFirstChunk = 12;
constexpr std::uint32_t kFormatSize = 16;

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | (static_cast<std::uint32_t>(Get16(p + 2)) << 16); }

// Reads `size` bytes at `offset`; false when the file holds fewer there.
bool ReadAt(FileBinary& file, std::uint64_t offset, void* out, std::uint32_t size) {
    if (offset + size > file.GetSize()) return false;
    SeekSoundFile(file, offset);
    std::uint32_t got = 0;
    file.Read(out, 1, size, &got);
    return got == size;
}

struct Chunk {
    std::uint64_t body = 0;  // position of its first byte
    std::uint32_t size = 0;  // its size, cut to what the file holds
};

// The first chunk with the id holding at least `minimumSize` bytes, walking from the first chunk.
// Positions are 64-bit and every chunk is bounded by what remains, so a size near 4 GB ends the walk
// instead of wrapping it back to the start.
std::optional<Chunk> FindChunk(FileBinary& file, const char* id, std::uint32_t minimumSize) {
    const std::uint64_t fileSize = file.GetSize();
    std::uint64_t position = kFirstChunk;
    std::uint8_t header[8];
    while (position + sizeof header <= fileSize) {
        if (!ReadAt(file, position, header, sizeof header)) break;
        const std::uint32_t declared = Get32(header + 4);
        const std::uint64_t body = position + sizeof header;
        const std::uint64_t size = std::min<std::uint64_t>(declared, fileSize - body);
        if (std::memcmp(header, id, 4) == 0 && size >= minimumSize)
            return Chunk{body, static_cast<std::uint32_t>(size)};
        // RIFF keeps chunks on even positions: an odd-sized chunk is followed by a pad byte.
        position = body + declared + (declared & 1u);
    }
    return std::nullopt;
}

}  // namespace

SoundFileReaderWAV::SoundFileReaderWAV(const std::string& name) : SoundFileReader(name) { ReadHeader(); }

SoundFileReaderWAV::SoundFileReaderWAV(const std::string& name, std::unique_ptr<FileBinary> file)
    : SoundFileReader(name, std::move(file)) {
    ReadHeader();
}

void SoundFileReaderWAV::ReadHeader() {
    auto refuse = [&](const wchar_t* what) {
        file.reset();
        return FileError(L"Failed to load '" + ToWide(fileName) + L"' sound file - " + what);
    };
    if (!file) throw refuse(L"no RIFF header");

    std::uint8_t riff[kFirstChunk];
    if (!ReadAt(*file, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || Get32(riff + 4) == 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        throw refuse(L"no RIFF header");

    const auto format = FindChunk(*file, "fmt ", kFormatSize);
    std::uint8_t fields[kFormatSize];
    if (!format || !ReadAt(*file, format->body, fields, sizeof fields)) throw refuse(L"no format chunk");
    const std::uint16_t tag = Get16(fields);
    channels = Get16(fields + 2);
    sampleRate = Get32(fields + 4);
    bitsPerSample = Get16(fields + 14);
    // Without a channel or a rate there is no sound to play, and the sizes derived from them divide by 0.
    if (tag != 1 || channels == 0 || channels > 2 || sampleRate == 0 || (bitsPerSample != 8 && bitsPerSample != 16))
        throw refuse(L"no format chunk");

    const auto data = FindChunk(*file, "data", 0);
    if (!data) throw refuse(L"no data chunk");
    dataOffset = static_cast<std::uint32_t>(data->body);
    dataSize = data->size;
}

void SoundFileReaderWAV::Rewind() {
    remaining = dataSize;
    if (file) SeekSoundFile(*file, dataOffset);
}

void SoundFileReaderWAV::Read(void* destination, std::uint32_t count, std::uint32_t& delivered, bool& end) {
    delivered = 0;
    if (count == 0) {
        end = true;
        return;
    }
    const std::uint32_t wanted = std::min(count, remaining);
    if (file && wanted) file->Read(destination, 1, wanted, &delivered);
    // A file shorter than its data chunk ends the data where it ends.
    remaining = delivered < wanted ? 0 : remaining - wanted;
    end = remaining == 0;
}

}  // namespace Halvorn
