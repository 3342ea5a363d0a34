/*
 * A sound buffer whose device side does nothing. No device buffer is made or released, every block
 * write reports failure, nothing is queued, no processed blocks come back and the queue position
 * is 0. Closing only resets the reader.
 */
#include "engine/gui_sound/bass/SoundBuffer_BASS.h"

#include "engine/gui_sound/sound/SoundFileReader.h"

namespace Halvorn {

SoundBuffer_BASS::SoundBuffer_BASS(const std::string& name, std::uint8_t* scratch, bool preload)
    : SoundBuffer(name, scratch, preload) {}

SoundBuffer_BASS::SoundBuffer_BASS(const SoundBuffer& source, std::uint8_t* scratch) : SoundBuffer(source, scratch) {}

// Called qualified, so the destructor runs this class's CloseReader directly.
SoundBuffer_BASS::~SoundBuffer_BASS() { SoundBuffer_BASS::CloseReader(); }

void SoundBuffer_BASS::CloseReader() {
    reader.reset();
    ReleaseDeviceBuffer();
}

void SoundBuffer_BASS::CreateDeviceBuffer(SoundBuffer* /*source*/) {}

void SoundBuffer_BASS::ReleaseDeviceBuffer() {}

bool SoundBuffer_BASS::WriteBlock(std::uint32_t /*block*/, std::uint32_t /*bytes*/) { return false; }

void SoundBuffer_BASS::QueueBlock(std::uint32_t /*block*/) {}

// Cleared so the caller sees no processed blocks.
void SoundBuffer_BASS::UnqueueProcessedBuffers(std::vector<std::uint32_t>& blocks) { blocks.clear(); }

float SoundBuffer_BASS::GetQueuePosition() { return 0.0f; }

}  // namespace Halvorn
