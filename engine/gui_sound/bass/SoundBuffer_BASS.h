// A buffer of the BASS back end only describes its file (format, size, length): BASS plays the
// sounds from their files itself, so the device operations do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui_sound/sound/SoundBuffer.h"

namespace Halvorn {

class SoundBuffer_BASS : public SoundBuffer {
public:
    SoundBuffer_BASS(const std::string& name, std::uint8_t* scratch, bool preload);
    SoundBuffer_BASS(const SoundBuffer& source, std::uint8_t* scratch);
    ~SoundBuffer_BASS() override;

    void CloseReader() override;
    void CreateDeviceBuffer(SoundBuffer* source) override;
    void ReleaseDeviceBuffer() override;
    bool WriteBlock(std::uint32_t block, std::uint32_t bytes) override;
    void QueueBlock(std::uint32_t block) override;
    void UnqueueProcessedBuffers(std::vector<std::uint32_t>& blocks) override;
    float GetQueuePosition() override;
};

}  // namespace Halvorn
