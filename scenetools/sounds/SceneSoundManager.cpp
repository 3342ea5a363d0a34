/*
 * Tracks the sounds a scene starts through the sound library, together with the scene's own
 * numbered groups. PlaySound, StopSound and PauseSound forward to the library and keep one entry
 * per name in m_sounds. Update then polls the library to turn its reported states into each
 * entry's playing, active and completed flags. Group mute and volume settings live in m_groups and
 * are pushed onto the library records of that group's entries. SaveState keeps the active,
 * uncompleted sounds that loop or have flagB set, and LoadState replays them through PlaySound.
 */
#include "scenetools/sounds/SceneSoundManager.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/sound/Sound.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/sounds/SceneSoundManagerState.h"

namespace SceneTools {

using GameTools::SoundLibrary;

namespace {

constexpr float kCloseFade = 1.2f;
// Used for the pauses made by SetPaused and by muting a group.
constexpr float kGroupFade = 0.5f;

}  // namespace

SceneSoundManager::SceneSoundManager(SoundLibrary* library) : m_library(library) {}

SceneSoundManager::~SceneSoundManager() {
    if (!m_library) return;
    // Every name in the table is stopped, including ones the library already stopped and ones the
    // scene only ever stopped or paused.
    for (const auto& [name, entry] : m_sounds) m_library->StopSound(name, true, kCloseFade);
}

void SceneSoundManager::PlaySound(const std::string& name, std::int32_t group) {
    // A call made while the scene is paused is dropped, not remembered for when it resumes.
    if (!m_library || m_paused) return;
    // The scene state file holds the name as a short string.
    if (!Halvorn::FitsShortString(name, L"Sound", L"is not played")) return;
    const auto found = m_groups.find(group);
    if (found != m_groups.end() && found->second.muted) return;
    m_library->PlaySound(name, false, 0.0f);
    // Only a group that has been muted, unmuted or scaled has an entry; for any other group the
    // record's sceneVolumeFactor is left as it was.
    if (found != m_groups.end())
        if (GameTools::SoundRecord* record = m_library->FindSound(name))
            record->sceneVolumeFactor = found->second.volumeMultiplier;
    // try_emplace keeps an existing entry, so replaying a name under another group leaves its
    // first group in place.
    const auto [entry, created] = m_sounds.try_emplace(name);
    if (created) entry->second.group = group;
    entry->second.active = true;
    // Clearing completed lets a sound that stopped earlier count as running again from this call.
    entry->second.completed = false;
}

void SceneSoundManager::StopSound(const std::string& name, float fadeTime) {
    if (!m_library || m_paused) return;
    m_library->StopSound(name, true, fadeTime);
    // operator[] adds an entry with group 0 for a name the scene never played, and Update,
    // SaveState and the destructor then visit it.
    SoundEntry& entry = m_sounds[name];
    entry.active = false;
    entry.completed = true;
}

void SceneSoundManager::PauseSound(const std::string& name, float fadeTime) {
    if (!m_library || m_paused) return;
    m_library->PauseSound(name, true, fadeTime);
    SoundEntry& entry = m_sounds[name];
    // Marked exactly as a stop, so SaveState skips a sound paused this way.
    entry.active = false;
    entry.completed = true;
}

void SceneSoundManager::Update() {
    if (!m_library) return;
    for (auto& [name, entry] : m_sounds) {
        const std::int32_t state = m_library->GetSoundState(name);
        if (state == SoundLibrary::kPlaying) entry.active = true;
        if (state == SoundLibrary::kStopped) entry.active = false;
        // Example for a played sound: PlaySound sets active, and the first update that sees
        // kPlaying sets playing. When the library later reports kStopped, active drops while
        // playing is still true, so completed becomes true. On the next update playing is false,
        // so completed is cleared again. Any other state, such as kPaused, leaves active as it
        // was.
        if (entry.playing && !entry.active)
            entry.completed = true;
        else if (!entry.playing && !entry.active && entry.completed)
            entry.completed = false;
        // Updated last so the checks above compare against the previous update's report.
        entry.playing = state == SoundLibrary::kPlaying;
    }
}

void SceneSoundManager::SetPaused(bool paused) {
    if (!m_library || paused == m_paused) return;
    m_paused = paused;
    for (const auto& [name, entry] : m_sounds) {
        const std::int32_t state = m_library->GetSoundState(name);
        // Only sounds the library reports playing are paused, and on resume only those it reports
        // paused are restarted. Entries keep their flags, so SaveState still saves a sound paused
        // this way.
        if (paused && state == SoundLibrary::kPlaying)
            m_library->PauseSound(name, false, kGroupFade);
        else if (!paused && state == SoundLibrary::kPaused)
            m_library->PlaySound(name, false, 0.0f);
    }
}

void SceneSoundManager::SetGroupMuted(std::int32_t group, bool muted) {
    if (!m_library) return;
    // Stored before the sounds are visited, so a later PlaySound in this group sees the setting.
    m_groups[group].muted = muted;
    for (const auto& [name, entry] : m_sounds) {
        if (entry.group != group) continue;
        const std::int32_t state = m_library->GetSoundState(name);
        if (muted && state == SoundLibrary::kPlaying)
            m_library->PauseSound(name, true, kGroupFade);
        else if (!muted && state == SoundLibrary::kPaused)
            m_library->PlaySound(name, false, 0.0f);
    }
}

void SceneSoundManager::SetGroupVolumeMultiplier(std::int32_t group, float multiplier) {
    if (!m_library) return;
    // Stored for sounds played later; the loop below reaches the sounds already in the table.
    m_groups[group].volumeMultiplier = multiplier;
    for (const auto& [name, entry] : m_sounds)
        if (entry.group == group)
            if (GameTools::SoundRecord* record = m_library->FindSound(name)) record->sceneVolumeFactor = multiplier;
}

void SceneSoundManager::SaveState(SceneSoundManagerState& state) {
    if (!m_library) return;
    state.sounds.clear();
    for (const auto& [name, entry] : m_sounds) {
        // Skips sounds the scene stopped or paused and those Update has just marked completed.
        if (!entry.active || entry.completed) continue;
        const GameTools::SoundRecord* record = m_library->FindSound(name);
        if (!record) continue;
        const bool keepsPosition = record->sound && record->sound->flagB;
        // A one-shot sound without flagB is not saved; a looping one without flagB is saved with
        // time 0.
        if (!record->loop && !keepsPosition) continue;
        const float time = keepsPosition ? m_library->GetSoundTime(name) : 0.0f;
        // The library's current state is checked too, since it may have stopped the sound after
        // the last Update.
        if (m_library->GetSoundState(name) != SoundLibrary::kStopped) state.sounds.push_back({name, entry.group, time});
    }
    state.mutedGroups.clear();
    // m_groups is a std::map, so muted groups come out in ascending order.
    for (const auto& [group, entry] : m_groups)
        if (entry.muted) state.mutedGroups.push_back(group);
}

void SceneSoundManager::LoadState(const SceneSoundManagerState& state) {
    if (!m_library) return;
    // The table is rebuilt only from the saved list. PlaySound gives each sound its saved group
    // and still applies its own checks, so nothing is replayed while paused.
    m_sounds.clear();
    for (const SceneSavedSound& saved : state.sounds) {
        PlaySound(saved.name, saved.group);
        const GameTools::SoundRecord* record = m_library->FindSound(saved.name);
        // Only flagB sounds are moved to their saved time; the others start from the beginning.
        if (record && record->sound && record->sound->flagB) m_library->SetSoundTime(saved.name, saved.time);
    }
    m_groups.clear();
    // Groups are cleared and re-muted after the replay, so multipliers are lost. SetGroupMuted
    // then pauses any replayed sound of a muted group that the library reports playing.
    for (const std::int32_t group : state.mutedGroups) SetGroupMuted(group, true);
}

}  // namespace SceneTools
