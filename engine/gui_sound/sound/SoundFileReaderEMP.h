// Silence: eight bytes of 8-bit mono data at 22050 Hz, for a sound without a file name, of a type
// no reader knows, or whose file could not be read. It reads no file.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui_sound/sound/SoundFileReader.h"

namespace Halvorn {

class SoundFileReaderEMP : public SoundFileReader {
public:
    explicit SoundFileReaderEMP(const std::string& name);

    void Rewind() override;
    void Read(void* destination, std::uint32_t count, std::uint32_t& delivered, bool& end) override;

    std::uint32_t position = 0;  // bytes delivered
};

}  // namespace Halvorn
