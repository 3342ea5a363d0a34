/*
 * The part of a sound that needs no back end: a play clock standing for playback time, one buffer
 * from the cache, and pausing and resuming as the application's activity comes and goes. The clock
 * comes from the timer manager when one exists, otherwise the sound owns it; either way it starts
 * paused at zero. Play, Pause and Stop here only drive that clock, and GetState comes from the
 * back end, which Update reads when the activity goes.
 */
#include "engine/gui_sound/sound/Sound.h"

#include <algorithm>

#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/sound/SoundBuffer.h"
#include "engine/gui_sound/sound/SoundBufferManager.h"

namespace Halvorn {

Sound::Sound(const std::string& name, SoundBufferManager* bufferManager, bool flagB)
    : name(name), bufferManager(bufferManager), flagB(flagB) {
    MakeClock();
}

Sound::Sound(const Sound& source)
    : name(source.name),
      hasBuffer(source.hasBuffer),
      bufferManager(source.bufferManager),
      looped(source.looped),
      volume(source.volume),
      tempo(source.tempo),
      flagB(source.flagB) {
    // A copy asks the cache for a buffer of its own rather than sharing the source's, so each
    // sound gives back exactly one buffer in its destructor.
    if (hasBuffer && bufferManager) buffer = bufferManager->Get(name, true);
    MakeClock();
}

Sound::~Sound() {
    if (buffer && bufferManager) bufferManager->Release(buffer);
    // The timer manager owns the clock; giving it back keeps sounds made and released all through a
    // long session from piling up timers.
    if (TimerManager* timers = TimerManager::Instance(); timers && !m_ownClock) timers->DeleteTimer(clock);
}

void Sound::MakeClock() {
    if (TimerManager* timers = TimerManager::Instance()) {
        clock = timers->CreateTimer(false, 0.0);
    } else {
        m_ownClock = std::make_unique<Timer>();
        clock = m_ownClock.get();
    }
    clock->time = 0.0;
    clock->paused = true;
}

void Sound::StartClock() {
    clock->Update();
    clock->paused = false;
}

void Sound::PauseClock() {
    clock->Update();
    clock->paused = true;
}

void Sound::SetClock(double seconds) {
    clock->Update();
    clock->time = seconds;
}

double Sound::ReadClock() {
    clock->Update();
    return clock->time;
}

void Sound::Update(bool active) {
    if (active) {
        // Resumes only when the state saved as the activity went was playing; repeated active
        // calls do nothing because wasActive is already true, and CancelResume turns the saved
        // state into stopped.
        if (!wasActive && savedState == kPlaying) Play();
        wasActive = true;
    } else if (wasActive) {
        // The state is saved before Pause, which would otherwise turn a playing state into a
        // paused one.
        savedState = GetState();
        if (savedState == kPlaying) Pause();
        wasActive = false;
    }
}

bool Sound::Play() {
    StartClock();
    // Clears the channel failure of an earlier Play, so FailedForChannel only speaks of the latest
    // one.
    failedForChannel = false;
    return true;
}

void Sound::Pause() { PauseClock(); }

void Sound::Stop() {
    SetClock(0.0);
    PauseClock();
}

void Sound::SetLooped(bool looped) {
    this->looped = looped;
    // Only a streamed buffer wraps its reading itself, so only its flag follows the sound's.
    if (buffer && buffer->streamed) buffer->looped = looped;
}

void Sound::SetVolume(float volume) { this->volume = volume; }

void Sound::SetTempo(float tempo) { this->tempo = tempo; }

float Sound::GetCurrentTime() {
    if (!buffer) return 0.0f;
    // Clamped to the length: with a length of 10, a played time of 9.5 and a queue position of
    // 0.8, the result is 10 rather than 10.3.
    return std::min(buffer->length, buffer->playedTime + buffer->queuePosition);
}

float Sound::GetLength() { return buffer ? buffer->length : 0.0f; }

void Sound::SetCurrentTime(float seconds) {
    // The buffer seeks at the next UpdatePosition; the clock jumps at once.
    if (buffer) buffer->startTime = seconds;
    SetClock(seconds);
}

float Sound::GetPlayTime() { return static_cast<float>(ReadClock()); }

void Sound::UpdatePosition() {
    // SeekToStart is true when no start time is pending, so this acts only on a failed seek: the
    // clock goes back to zero and a sound that does not loop stops.
    if (buffer && !buffer->SeekToStart()) {
        SetClock(0.0);
        if (!looped) Stop();
    }
}

}  // namespace Halvorn
