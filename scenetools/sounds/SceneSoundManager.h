// Plays a scene's sounds through the game's sound library and keeps, per scene, which sounds it
// started, which of its groups are muted, each group's volume multiplier and whether the scene's
// sounds are paused. The scene's groups are numbers its scripts choose, not the library's volume
// groups. Without a library every operation does nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace GameTools {
class SoundLibrary;
}

namespace SceneTools {

class SceneSoundManagerState;

class SceneSoundManager {
public:
    struct SoundEntry {
        std::int32_t group = 0;  // as first played
        bool playing = false;    // the library reported it playing at the last update
        bool active = false;     // played by the scene and not stopped since
        // For the one update after the sound stopped, and after a stop or pause by the scene.
        bool completed = false;
    };

    struct GroupEntry {
        bool muted = false;
        float volumeMultiplier = 1.0f;
    };

    // The library is not owned and may be null.
    explicit SceneSoundManager(GameTools::SoundLibrary* library);
    // Stops every sound of the table with a fade of 1.2 seconds.
    virtual ~SceneSoundManager();
    SceneSoundManager(const SceneSoundManager&) = delete;
    SceneSoundManager& operator=(const SceneSoundManager&) = delete;

    // Nothing while paused or when the group is muted: such a sound is not recorded either. A name
    // longer than a short string holds is refused with a logged error.
    void PlaySound(const std::string& name, std::int32_t group);
    void StopSound(const std::string& name, float fadeTime);
    void PauseSound(const std::string& name, float fadeTime);
    void SetPaused(bool paused);
    void SetGroupMuted(std::int32_t group, bool muted);
    void SetGroupVolumeMultiplier(std::int32_t group, float multiplier);
    // At the start of every scene update: follows what the library reports.
    void Update();

    // The active looping and save-state sounds, and the muted groups.
    void SaveState(SceneSoundManagerState& state);
    // Plays the saved sounds again and mutes the saved groups; multipliers return to 1.
    void LoadState(const SceneSoundManagerState& state);

    const std::map<std::string, SoundEntry>& GetSounds() const { return m_sounds; }
    const std::map<std::int32_t, GroupEntry>& GetGroups() const { return m_groups; }
    bool IsPaused() const { return m_paused; }

private:
    std::map<std::string, SoundEntry> m_sounds;
    std::map<std::int32_t, GroupEntry> m_groups;
    GameTools::SoundLibrary* m_library;
    bool m_paused = false;
};

}  // namespace SceneTools
