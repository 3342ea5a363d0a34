/*
 * Each method updates the base Sound first and then mirrors the change onto the SoundBuffer_DS8
 * that Init finds by a dynamic_cast of the base's buffer; without that buffer the sound keeps only
 * its state. Update is the per-frame step: it pauses the sound when the application loses activity
 * and plays it again when activity returns, restores a lost DirectSound buffer and stops a sound
 * whose buffer no longer reports playing. For streamed buffers, stop and restart reset playedTime
 * and queueState, and pause also pauses the stream timer.
 */
#include "screensaver/sound/Sound_DS8.h"

#include "engine/gui_sound/sound/SoundBufferManager.h"
#include "screensaver/sound/SoundBuffer_DS8.h"
#include "screensaver/sound/SoundSystem_DS8.h"

namespace ScenePlayer {

Sound_DS8::Sound_DS8(const std::string& name, Halvorn::SoundBufferManager* bufferManager, bool flagA, bool flagB)
    : Sound(name, bufferManager, flagB) {
    hasBuffer = true;
    // Without a manager, the buffer stays as the base constructor left it, and Init may find none.
    if (bufferManager) buffer = bufferManager->Get(name, flagA);
    Init();
}

Sound_DS8::Sound_DS8(const Halvorn::Sound& source) : Sound(source) { Init(); }

Sound_DS8::~Sound_DS8() {
    if (ds8Buffer) ds8Buffer->Stop();
}

void Sound_DS8::Init() {
    // The cast gives null for a buffer of another type or for none at all, which makes every later
    // method touch only the state.
    ds8Buffer = dynamic_cast<SoundBuffer_DS8*>(buffer);
    if (!ds8Buffer) return;
    ds8Buffer->volume = volume;
    ds8Buffer->SetVolume();
    ds8Buffer->SetTempo(tempo);
}

bool Sound_DS8::Streamed() const { return ds8Buffer && ds8Buffer->streamed; }

void Sound_DS8::Update(bool active) {
    if (!active && wasActive) {
        // The state is remembered at the moment activity is lost, so regaining activity plays
        // again only a sound that was playing then; a paused sound stays paused.
        savedState = state;
        if (state == kPlaying) Pause();
    } else if (active && !wasActive && savedState == kPlaying) {
        Play();
    }
    wasActive = active;
    if (!ds8Buffer) {
        // Without a buffer, a playing state cannot be backed by sound, so the sound is stopped.
        if (state == kPlaying) Stop();
        return;
    }

    if (ds8Buffer->dsBuffer) {
        DWORD status = 0;
        const HRESULT result = ds8Buffer->dsBuffer->GetStatus(&status);
        if (FAILED(result)) {
            SoundSystem_DS8::ReportError("SoundBuffer_DS8::IsLost", result);
        } else if ((status & DSBSTATUS_BUFFERLOST) && SUCCEEDED(ds8Buffer->dsBuffer->Restore())) {
            // The device took the buffer's memory away: a static buffer is filled again from its
            // file, a stream starts again in the state the sound was in.
            if (!ds8Buffer->streamed) {
                ds8Buffer->Reopen(nullptr);
            } else {
                // Stop resets the stream, Play restarts it, and the Pause that follows returns a
                // sound that was paused to a paused state at the stream's start.
                const std::int32_t was = state;
                Stop();
                if (was == kPlaying || was == kPaused) Play();
                if (was == kPaused) Pause();
            }
        }
    }

    // A sound that played out (or lost its buffer) is over.
    if (state == kPlaying && !ds8Buffer->IsPlaying("SoundBuffer_DS8::IsPlaying")) Stop();
}

bool Sound_DS8::Play() {
    Sound::Play();
    if (ds8Buffer) {
        // A buffer that is already playing is stopped first (and its stream reset) so that Play
        // starts it again from the beginning.
        if (ds8Buffer->IsPlaying("SoundBuffer_DS8::Play")) {
            ds8Buffer->Stop();
            if (ds8Buffer->streamed) {
                ds8Buffer->playedTime = 0.0f;
                ds8Buffer->queueState = 0;
            }
        }
        ds8Buffer->Play(looped);
    }
    // The state becomes playing even if the buffer failed to play; the next Update stops the sound
    // when the buffer does not report playing.
    state = kPlaying;
    return true;
}

void Sound_DS8::Pause() {
    Sound::Pause();
    if (ds8Buffer) {
        if (ds8Buffer->dsBuffer) {
            // Pausing stops the DirectSound buffer directly, without the rewind that
            // SoundBuffer_DS8::Stop performs, so a later Play can go on from the same place.
            const HRESULT result = ds8Buffer->dsBuffer->Stop();
            if (FAILED(result)) SoundSystem_DS8::ReportError("SoundBuffer_DS8::Pause", result);
        }
        if (ds8Buffer->streamed) {
            ds8Buffer->PauseStreamTimer();
            ds8Buffer->queueState = 1;
        }
    }
    state = kPaused;
}

void Sound_DS8::Stop() {
    Sound::Stop();
    if (ds8Buffer) {
        ds8Buffer->Stop();
        if (ds8Buffer->streamed) {
            ds8Buffer->playedTime = 0.0f;
            ds8Buffer->queueState = 0;
        }
    }
    state = kStopped;
}

void Sound_DS8::SetLooped(bool value) {
    looped = value;
    if (!ds8Buffer) return;
    if (ds8Buffer->streamed) {
        ds8Buffer->looped = value;
    } else if (ds8Buffer->dsBuffer && ds8Buffer->IsPlaying("SoundBuffer_DS8::IsPlaying")) {
        // Goes on from where it is, with the new looping.
        ds8Buffer->Play(value);
    }
}

void Sound_DS8::SetVolume(float value) {
    volume = value;
    if (!ds8Buffer) return;
    ds8Buffer->volume = value;
    // SoundBuffer_DS8::SetVolume applies its volume field, so the field must be set before the
    // call.
    ds8Buffer->SetVolume();
}

void Sound_DS8::SetTempo(float value) {
    tempo = value;
    if (ds8Buffer) ds8Buffer->SetTempo(value);
}

}  // namespace ScenePlayer
