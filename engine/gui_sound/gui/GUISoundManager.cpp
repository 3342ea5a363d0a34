/*
 * Keeps named groups of sounds made through the sound manager: Play takes a group's sounds in
 * turn, and Clear hands them all back.
 */
#include "engine/gui_sound/gui/GUISoundManager.h"

#include "engine/gui_sound/sound/SoundManager.h"

namespace Halvorn {

GUISoundManager::~GUISoundManager() { Clear(); }

void GUISoundManager::AddSound(const std::string& group, const std::string& fileName, bool flag) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager || group.empty() || fileName.empty()) return;
    Sound* sound = manager->CreateSound(fileName, flag, false);
    if (!sound) return;
    // operator[] makes the entry on first use, and the group object is made with it.
    std::unique_ptr<GUISoundGroup>& entry = groups[group];
    if (!entry) entry = std::make_unique<GUISoundGroup>();
    entry->sounds.push_back(sound);
}

void GUISoundManager::Play(const std::string& group) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    const auto found = groups.find(group);
    if (found == groups.end()) return;
    GUISoundGroup& entry = *found->second;
    if (entry.sounds.empty()) return;
    // current starts at 0, so the first play takes the second sound. With three sounds the order
    // is 1, 2, 0, 1 and so on; a lone sound always plays.
    if (++entry.current >= static_cast<std::int32_t>(entry.sounds.size())) entry.current = 0;
    manager->Play(entry.sounds[entry.current], false);
}

void GUISoundManager::Clear() {
    if (SoundManager* manager = SoundManager::Instance()) {
        for (const auto& [name, group] : groups)
            for (Sound* sound : group->sounds) manager->ReleaseSound(sound);
    }
    // Without a sound manager the groups are still emptied.
    groups.clear();
}

}  // namespace Halvorn
