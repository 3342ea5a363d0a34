/*
 * Keeps the buffers in a handle table and allocates at construction the one scratch block of
 * kQueueSize bytes that every buffer is given. Get scans for the first buffer of the name, and the
 * sound system either clones it or creates a new one.
 */
#include "engine/gui_sound/sound/SoundBufferManager.h"

#include "engine/gui_sound/sound/SoundSystem.h"

namespace Halvorn {

SoundBufferManager::SoundBufferManager() : scratch(new std::uint8_t[SoundBuffer::kQueueSize]) {}

// The scratch member is destroyed before the table, so the buffers, which point into it, are
// cleared here first.
SoundBufferManager::~SoundBufferManager() { buffers.Clear(); }

SoundBuffer* SoundBufferManager::Get(const std::string& name, bool preload) {
    SoundSystem* system = SoundSystem::Instance();
    if (!system) return nullptr;
    SoundBuffer* first = nullptr;
    buffers.ForEach([&](SoundBuffer& buffer) {
        if (!first && buffer.name == name) first = &buffer;
    });
    std::unique_ptr<SoundBuffer> buffer = first && !first->streamed
                                              ? system->CloneBuffer(*first, scratch.get())
                                              : system->CreateBuffer(name, scratch.get(), preload);
    return buffer ? buffers.Add(std::move(buffer)) : nullptr;
}

void SoundBufferManager::Release(SoundBuffer* buffer) { buffers.Remove(buffer); }

void SoundBufferManager::Update() {
    buffers.ForEach([](SoundBuffer& buffer) { buffer.Update(); });
}

}  // namespace Halvorn
