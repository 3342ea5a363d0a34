// The screensaver's Ogg Vorbis reader over arbitrary bytes: the description, every decoded byte,
// a rewind and a seek into the middle, as the sound buffers use it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/base/Error.h"
#include "screensaver/sound/SoundFileReaderOGG.h"
#include "tests/support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ScenePlayer::SoundFileReaderOGG reader(
            "fuzz.ogg", TestSupport::ReadFromMemory(std::string(reinterpret_cast<const char*>(data), size)));
        std::uint8_t block[4096];
        std::uint32_t delivered = 0;
        bool end = false;
        for (int reads = 0; !end && reads < (1 << 16); ++reads) reader.Read(block, sizeof block, delivered, end);
        reader.Rewind();
        reader.Read(block, 1, delivered, end);
        const float length =
            reader.sampleRate && reader.channels ? reader.dataSize / 2.0f / reader.channels / reader.sampleRate : 0.0f;
        if (reader.Seek(length / 2)) reader.Read(block, sizeof block, delivered, end);
        reader.GetPosition();
    } catch (const Halvorn::FileError&) {
        // Refused at the header: the sound buffer logs it and plays silence.
    }
    return 0;
}
