// The sounds that widgets play, in named groups: each play of a group takes its next sound in turn,
// so that repeated clicks do not always sound alike. The game fills the groups; the sounds belong to
// the sound manager.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn {

class Sound;

struct GUISoundGroup {
    std::int32_t current = 0;  // the sound played last
    std::vector<Sound*> sounds;
};

class GUISoundManager {
public:
    GUISoundManager() = default;
    // Gives every sound back to the sound manager.
    virtual ~GUISoundManager();
    GUISoundManager(const GUISoundManager&) = delete;
    GUISoundManager& operator=(const GUISoundManager&) = delete;

    // Appends a sound of the file to the group, creating the group with it. `flag` is the sound's
    // first creation flag. Nothing happens without a sound manager, a group name or a file name.
    void AddSound(const std::string& group, const std::string& fileName, bool flag);
    // The group's next sound starts at the sound manager's next update; an unknown group plays nothing.
    void Play(const std::string& group);
    void Clear();

    std::map<std::string, std::unique_ptr<GUISoundGroup>> groups;
};

}  // namespace Halvorn
