/*
 * Holds the listener state and the program-wide list of back ends. The list is a function-local
 * static, so it is built on first use and not during static initialization.
 */
#include "engine/gui_sound/sound/SoundSystem.h"

#include <utility>

#include "engine/gui_sound/sound/Sound.h"
#include "engine/gui_sound/sound/SoundBuffer.h"

namespace Halvorn {

namespace {

std::vector<SoundSystemBackEnd>& BackEnds() {
    static std::vector<SoundSystemBackEnd> backEnds;
    return backEnds;
}

}  // namespace

SoundSystem::~SoundSystem() = default;

void SoundSystem::Refresh() {}

void SoundSystem::SetListenerPosition(const Vector3& position) { listenerPosition = position; }

void SoundSystem::SetListenerOrientation(const Vector3& front, const Vector3& up) {
    listenerFront = front;
    listenerUp = up;
}

// Goes through the virtual setters, so a back end's overrides of them also see the reset.
void SoundSystem::ResetListener() {
    SetListenerPosition(Vector3{0.0f, 0.0f, 0.0f});
    SetListenerOrientation(Vector3{0.0f, 0.0f, -1.0f}, Vector3{0.0f, 1.0f, 0.0f});
}

// Replaces the whole list rather than adding to it.
void SetSoundSystemBackEnds(std::vector<SoundSystemBackEnd> backEnds) { BackEnds() = std::move(backEnds); }

const std::vector<SoundSystemBackEnd>& GetSoundSystemBackEnds() { return BackEnds(); }

}  // namespace Halvorn
