/*
 * Hands out eight bytes of unsigned 8-bit silence (0x80) without reading a file: Rewind zeroes the
 * delivered count, and Read returns what remains.
 */
#include "engine/gui_sound/sound/SoundFileReaderEMP.h"

#include <algorithm>
#include <cstring>

#include "engine/core/files/FileBinary.h"

namespace Halvorn {

SoundFileReaderEMP::SoundFileReaderEMP(const std::string& name) : SoundFileReader(name, nullptr) {
    dataSize = 8;
    channels = 1;
    bitsPerSample = 8;
    sampleRate = 22050;
}

void SoundFileReaderEMP::Rewind() { position = 0; }

void SoundFileReaderEMP::Read(void* destination, std::uint32_t count, std::uint32_t& delivered, bool& end) {
    if (count == 0) {
        delivered = 0;
        end = true;
        return;
    }
    // The inner min stops a position past the end from wrapping the subtraction; counts of 5 then
    // 5 deliver 5, then 3 with end set.
    delivered = std::min(count, dataSize - std::min(position, dataSize));
    std::memset(destination, 0x80, delivered);
    position += delivered;
    end = position >= dataSize;
}

}  // namespace Halvorn
