#include "engine/gui_sound/sound/SoundManager.h"

#include "engine/core/base/Error.h"
#include "engine/gui_sound/sound/SoundSystem.h"

namespace Halvorn {

SoundManager::SoundManager() {
    SoundSystem* system = SoundSystem::Instance();
    if (!system) throw Error();
    bufferManager = std::make_unique<SoundBufferManager>();
    system->bufferManager = bufferManager.get();
}

SoundManager::~SoundManager() {
    pendingCommands.clear();
    // Sounds give their buffers back to the cache, so they go first.
    sounds.Clear();
    if (SoundSystem* system = SoundSystem::Instance(); system && system->bufferManager == bufferManager.get())
        system->bufferManager = nullptr;
    bufferManager.reset();
}

Sound* SoundManager::CreateSound(const std::string& name, bool flagA, bool flagB) {
    SoundSystem* system = SoundSystem::Instance();
    if (!system) return nullptr;
    std::unique_ptr<Sound> sound = system->CreateSound(name, flagA, flagB);
    return sound ? sounds.Add(std::move(sound)) : nullptr;
}

void SoundManager::ReleaseSound(Sound* sound) {
    if (!sound) return;
    const auto pending = pendingCommands.find(sound);
    if (sounds.Remove(sound) && pending != pendingCommands.end()) pendingCommands.erase(pending);
}

void SoundManager::Play(Sound* sound, bool now) { Request(sound, kCommandPlay, now); }

void SoundManager::Pause(Sound* sound) { Request(sound, kCommandPause, true); }

void SoundManager::Stop(Sound* sound) { Request(sound, kCommandStop, true); }

void SoundManager::Request(Sound* sound, Command command, bool now) {
    if (!sound) return;
    if (now && active)
        Apply(*sound, command);
    else
        pendingCommands[sound] = command;
}

void SoundManager::Apply(Sound& sound, Command command) {
    if (command == kCommandPlay)
        PlayNow(sound);
    else if (command == kCommandPause)
        sound.Pause();
    else
        sound.Stop();
}

void SoundManager::PlayNow(Sound& sound) {
    // A file that cannot be loaded gains nothing from a free channel: only a sound that lacked one
    // takes the channel of the first other sound that sounds and does not loop (never the music).
    if (!sound.Play() && sound.FailedForChannel()) {
        Sound* victim = nullptr;
        sounds.ForEach([&](Sound& other) {
            if (!victim && &other != &sound && other.GetState() != Sound::kStopped && !other.looped) victim = &other;
        });
        if (victim) {
            victim->Stop();
            sound.Play();
        }
    }
    sound.UpdatePosition();
}

void SoundManager::Update(bool active) {
    this->active = active;
    if (active) {
        std::map<Sound*, Command> commands;
        commands.swap(pendingCommands);
        for (const auto& [sound, command] : commands) {
            Apply(*sound, command);
            // The request is the sound's last word: a sound that was playing when the activity went and
            // was then stopped or paused must not start again when its activity returns.
            sound->CancelResume();
        }
    }
    sounds.ForEach([&](Sound& sound) { sound.Update(active); });
    bufferManager->Update();
}

}  // namespace Halvorn
