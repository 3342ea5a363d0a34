// RIFF WAVE files: PCM, 8 or 16 bits, one or two channels, read from their "fmt " and "data"
// chunks. Damaged files are refused with FileError; the walk over the chunks never leaves the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui_sound/sound/SoundFileReader.h"

namespace Halvorn {

class SoundFileReaderWAV : public SoundFileReader {
public:
    explicit SoundFileReaderWAV(const std::string& name);
    // Reads a file opened by the caller (a sound in memory).
    SoundFileReaderWAV(const std::string& name, std::unique_ptr<FileBinary> file);

    void Rewind() override;
    void Read(void* destination, std::uint32_t count, std::uint32_t& delivered, bool& end) override;

    std::uint32_t dataOffset = 0;  // file position of the first PCM byte
    std::uint32_t remaining = 0;   // PCM bytes not yet delivered

private:
    void ReadHeader();
};

}  // namespace Halvorn
