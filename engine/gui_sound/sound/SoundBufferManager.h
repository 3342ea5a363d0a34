// The cache of sound buffers and of the one scratch memory they all decode into. Every request makes
// a new buffer; a file's buffer that fits the queue whole is cloned from the first one of that file,
// a streamed one is always made from the name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui_sound/sound/SoundBuffer.h"
#include "engine/gui_sound/sound/SoundHandleTable.h"

namespace Halvorn {

class SoundBufferManager {
public:
    SoundBufferManager();
    virtual ~SoundBufferManager();
    SoundBufferManager(const SoundBufferManager&) = delete;
    SoundBufferManager& operator=(const SoundBufferManager&) = delete;

    // Null while there is no sound system.
    SoundBuffer* Get(const std::string& name, bool preload);
    // Deletes a buffer of this cache; null or another pointer does nothing.
    void Release(SoundBuffer* buffer);
    // Every live buffer's per-frame update, in creation order.
    void Update();

    SoundHandleTable<SoundBuffer> buffers;
    std::unique_ptr<std::uint8_t[]> scratch;  // SoundBuffer::kQueueSize bytes
};

}  // namespace Halvorn
