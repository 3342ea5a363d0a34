// One playable sound of a back end: its state, volume, looping and play clock. The sound manager
// creates, drives and deletes every sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {

struct Timer;
class SoundBuffer;
class SoundBufferManager;

class Sound {
public:
    // Sound::GetState.
    static constexpr std::int32_t kPlaying = 0;
    static constexpr std::int32_t kPaused = 1;
    static constexpr std::int32_t kStopped = 2;

    // Gives the buffer back to the cache.
    virtual ~Sound();
    Sound& operator=(const Sound&) = delete;

    // Pauses a playing sound when the application loses its activity, and plays it again when the
    // activity returns; paused and stopped sounds stay as they are.
    virtual void Update(bool active);
    // False when the back end could not start the sound.
    virtual bool Play();
    virtual void Pause();
    virtual void Stop();
    virtual void SetLooped(bool looped);
    virtual void SetVolume(float volume);
    virtual void SetTempo(float tempo);
    virtual std::int32_t GetState() = 0;
    virtual float GetCurrentTime();
    virtual float GetLength();
    // Where the next play starts, in seconds.
    virtual void SetCurrentTime(float seconds);
    virtual float GetPlayTime();
    // Applies a start time set with SetCurrentTime; the sound manager calls it after every play.
    virtual void UpdatePosition();

    // Whether the last failed Play failed for want of a free channel of the back end, rather than for
    // a file that cannot be loaded: only then does freeing a channel help.
    bool FailedForChannel() const { return failedForChannel; }
    // A request carried out when the activity returns wins over the state saved when it went.
    void CancelResume() { savedState = kStopped; }

    Timer* clock = nullptr;  // the play clock
    std::string name;        // the sound file
    bool hasBuffer = false;
    SoundBufferManager* bufferManager = nullptr;
    SoundBuffer* buffer = nullptr;  // from the buffer cache
    bool looped = false;
    float volume = 1.0f;
    float tempo = 1.0f;
    bool wasActive = true;  // the application was active at the last Update
    std::int32_t savedState = kStopped;
    bool flagB = false;  // the back end's second creation flag

protected:
    Sound(const std::string& name, SoundBufferManager* bufferManager, bool flagB);
    // A new sound with the source's file and settings, its own play clock and its own buffer.
    explicit Sound(const Sound& source);

    void StartClock();
    void PauseClock();
    void SetClock(double seconds);
    double ReadClock();

    bool failedForChannel = false;

private:
    void MakeClock();

    std::unique_ptr<Timer> m_ownClock;  // only while no timer manager exists
};

}  // namespace Halvorn
