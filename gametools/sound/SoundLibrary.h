// The game's table of named sounds, read from "data\audio\audio.xml" and created through the engine's
// sound manager. Each sound belongs to a volume group; the four user groups follow their
// configuration variables, and every frame the library recomputes and applies every sound's volume
// (group level, group fade, the sound's own fade and the scene's factor). With no sound manager
// every operation does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn {
class Sound;
}

namespace GameTools {

template <class Char>
class XMLNode;

struct VolumeGroup {
    std::string name;
    float volume = 1.0f;  // the user's level
    float fadeFactor = 1.0f;
    float fadeFrom = 1.0f;
    float fadeTo = 1.0f;
    float fadeProgress = 1.0f;
    float fadeDuration = 1.0f;  // seconds
};

// One playable instance of a named sound: a sound of count 3 has three records of one name.
struct SoundRecord {
    std::string name;  // element names from the list's root down, joined by "/"
    std::int32_t group = 0;
    Halvorn::Sound* sound = nullptr;  // the sound manager's
    bool loop = false;
    bool fading = false;
    float fadeProgress = 0.0f;
    float fadeFrom = 1.0f;
    float fadeTo = 1.0f;
    float fadeDuration = 0.0f;
    float fadeVolume = 1.0f;
    bool stopAtFadeEnd = false;
    bool pauseAtFadeEnd = false;
    float sceneVolumeFactor = 1.0f;  // set by the scene player's sounds and scripts
    // Global-timer seconds of the last start. Double, because the burst guard compares it with the
    // clock to within 0.02 s, and the screensaver keeps a single run going for days.
    double lastStart = 0.0;
    // A play is queued until the sound manager's next active update; until it has been carried out
    // the sound's own state still says stopped, so the record answers "playing" itself.
    bool playQueued = false;
};

class SoundLibrary {
public:
    // Playing, paused, stopped, as GetSoundState answers.
    static constexpr std::int32_t kPlaying = 0;
    static constexpr std::int32_t kPaused = 1;
    static constexpr std::int32_t kStopped = 2;
    // A typo in the list must not create millions of sounds.
    static constexpr std::uint32_t kMaxCount = 64;

    // Registers the four volume variables with these defaults and makes the five groups.
    SoundLibrary(float musicDefault, float soundDefault, float voiceDefault, float environmentDefault);
    // Releases the sounds it made and locks the four volume variables at their values of now.
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // Takes in the sounds the sound manager already holds (the GUI sounds), then reads the list. A
    // missing or malformed list ends the program.
    void Load();
    // Once per frame.
    void Update();

    // The least recently started instance of the name; a paused one resumes. Calls within 0.02 s of
    // an instance's start are ignored, so a burst starts the sound once.
    void PlaySound(const std::string& name, bool fadeIn, float fadeTime);
    void PauseSound(const std::string& name, bool fadeOut, float fadeTime);
    void StopSound(const std::string& name, bool fadeOut, float fadeTime);
    // Of the first instance; 0 for a name the library doesn't hold.
    float GetSoundTime(const std::string& name);
    // Where the first instance's next play starts.
    void SetSoundTime(const std::string& name, float seconds);
    // kPlaying, kPaused or kStopped (also for a name the library doesn't hold).
    std::int32_t GetSoundState(const std::string& name);

    // Clamped to 0-1.
    void SetGroupVolume(const std::string& groupName, float level);
    // From the group's current fade factor to the target.
    void FadeGroupVolume(const std::string& groupName, float target, float duration);

    SoundRecord* FindSound(const std::string& name);
    // -1 when there is none.
    std::int32_t FindGroup(const std::string& name) const;

    // The configuration's values, for the options screen.
    float GetMusicVolume() const;
    float GetEnvironmentVolume() const;
    float GetEffectsVolume() const;
    float GetVoiceVolume() const;

    std::vector<std::unique_ptr<SoundRecord>> sounds;  // creation order
    std::vector<std::unique_ptr<VolumeGroup>> groups;
    float* environmentLevel = nullptr;  // the configuration's storage
    float* musicLevel = nullptr;
    float* soundLevel = nullptr;
    float* voiceLevel = nullptr;
    std::int32_t guiGroup = 0;

private:
    std::int32_t AddGroup(const std::string& name);
    void ReadNode(XMLNode<char>& element, const std::string& prefix);
    void AddSound(const std::string& name, const std::string& groupName, const std::string& path, bool loop,
                  bool memory, bool saveState, std::uint32_t count);
    void ApplyVolume(SoundRecord& record);
    // Whether the sound manager still holds the record's queued play.
    bool IsPlayQueued(SoundRecord& record);

    // Used only when there is no configuration to hold the levels.
    float m_ownLevels[4] = {};
};

}  // namespace GameTools
