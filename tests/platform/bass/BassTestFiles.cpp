/*
 * Builds little-endian RIFF/WAV files and chunks in memory, and serves a UserFile's bytes to BASS
 * through close, length, read and seek procedures. Those procedures update the UserFile's counters
 * and position from whichever thread calls them, and they flag any read made after a close. Render
 * hands a pre-filled stereo 16-bit buffer to Platform::BassRenderOffline. ZeroCrossings and Rms
 * measure only the left values of that buffer.
 */
#include "tests/platform/bass/BassTestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/bass/BassOffline.h"

namespace BassTest {

namespace {

// Low byte first, so 22 becomes 0x16, 0x00; Put32 writes its low half first.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void CALLBACK CloseProc(void* user) { ++static_cast<UserFile*>(user)->closes; }

QWORD CALLBACK LengthProc(void* user) { return static_cast<UserFile*>(user)->bytes.size(); }

DWORD CALLBACK ReadProc(void* buffer, DWORD length, void* user) {
    auto* file = static_cast<UserFile*>(user);
    ++file->reads;
    // Counting and flagging come before the hook, so a read whose hook sleeps is already counted.
    if (file->closes) file->readAfterClose = true;
    if (file->onRead) file->onRead();
    // Copies at most what is left: a 4-byte request at position 8 of a 10-byte file gives 2, and
    // at the end the result is 0.
    const std::size_t count = std::min<std::size_t>(length, file->bytes.size() - file->position);
    if (count) std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return static_cast<DWORD>(count);
}

BOOL CALLBACK SeekProc(QWORD offset, void* user) {
    auto* file = static_cast<UserFile*>(user);
    // An offset equal to the size is allowed; beyond it the position is clamped to the end and
    // FALSE is returned.
    const bool within = offset <= file->bytes.size();
    file->position = within ? static_cast<std::size_t>(offset) : file->bytes.size();
    return within ? TRUE : FALSE;
}

}  // namespace

std::vector<std::int16_t> OfflineBass::Render(std::size_t frames) {
    // The 0x5555 pre-fill makes any value the renderer leaves unwritten show up as nonzero.
    std::vector<std::int16_t> out(2 * frames, 0x5555);
    EXPECT_TRUE(Platform::BassRenderOffline(out.data(), frames));
    return out;
}

const BASS_FILEPROCS UserFile::kProcs = {&CloseProc, &LengthProc, &ReadProc, &SeekProc};

std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    // The size field is the unpadded body length and an odd body gets a pad byte, so LIST with abc
    // takes 4 + 4 + 3 + 1 = 12 bytes.
    if (body.size() & 1) out += '\0';
    return out;
}

std::string Extensible(std::uint16_t subFormat, std::uint16_t validBits, std::uint32_t speakers) {
    std::string extension;
    // 22 counts the bytes after this field: 2 + 4 + 2 + 14.
    Put16(extension, 22);
    Put16(extension, validBits);
    Put32(extension, speakers);
    Put16(extension, subFormat);
    extension += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return extension;
}

std::vector<std::uint8_t> Wav(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              const std::vector<int>& values, const std::string& chunksBeforeFormat,
                              const std::string& formatExtra) {
    std::string format;
    Put16(format, formatTag);
    Put16(format, channels);
    Put32(format, rate);
    // Byte rate and block align: 44100 Hz stereo 16-bit gives 176400 and 4.
    Put32(format, rate * channels * (bits / 8));
    Put16(format, static_cast<std::uint16_t>(channels * (bits / 8)));
    Put16(format, bits);
    format += formatExtra;
    std::string data;
    // Each value keeps its low bits/8 bytes, low first, so -1000 at 16 bits becomes 0x18, 0xFC.
    for (int v : values)
        for (int byte = 0; byte < bits / 8; ++byte) data += static_cast<char>((v >> (8 * byte)) & 0xFF);
    const std::string body = "WAVE" + chunksBeforeFormat + Chunk("fmt ", format) + Chunk("data", data);
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file += body;
    return std::vector<std::uint8_t>(file.begin(), file.end());
}

std::vector<std::uint8_t> CutShort(std::vector<std::uint8_t> file, std::size_t bytes) {
    file.resize(file.size() - bytes);
    return file;
}

int ZeroCrossings(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count) {
    int crossings = 0;
    // Zero counts as positive; count frames give count - 1 comparisons.
    for (std::size_t i = first + 1; i < first + count; ++i)
        if ((stereo[2 * i] >= 0) != (stereo[2 * (i - 1)] >= 0)) ++crossings;
    return crossings;
}

double Rms(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i) sum += double(stereo[2 * i]) * stereo[2 * i];
    // count must be positive.
    return std::sqrt(sum / static_cast<double>(count));
}

}  // namespace BassTest
