// A profile's difficulty: hint and skip recharge times, rapid-click limits and the other difficulty
// values, published to scripts as the "_difficulty_level_" variables. The HUD and the game logic
// read copies.
#pragma once

#include <cstdint>
#include <string>

namespace Halvorn {
class FileBinary;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

struct DifficultySettings {
    // Bytes of the record in a profile file.
    static constexpr std::uint32_t kFileSize = 45;

    std::int32_t mode = -1;  // the difficulty chosen in the menu; -1 for none
    bool hintEnabled = true;
    float hintRecharge = 30.0f;  // seconds
    // The recharge started when an adventure-scene hint uses the hint up.
    float usedHintRecharge = 30.0f;
    float valueE = 5.0f;
    bool skipEnabled = true;
    float skipRecharge = 30.0f;
    bool hiddenObjectPenalty = false;
    float rapidClickWindow = 1.2f;  // seconds
    std::int32_t rapidClickCount = 5;
    bool sceneSparklesEnabled = true;  // the scene glints run only when set
    float valueH = 6.0f;
    float sceneSparklesValue = 9.0f;
    float valueI = 5.0f;
    bool hiddenObjectSparkles = true;

    // In the file's own order, which is not this one.
    void Write(Halvorn::FileBinary& file) const;
    void Read(Halvorn::FileBinary& file);
};

// Writes "_difficulty_level_hos_penatly", "_difficulty_level_sparkles_hidden_object",
// "_difficulty_level_hint", "_difficulty_level_skip" and "_difficulty_level_sparkles_scenes"
// (spelled so: scripts use the names). Times have six decimals and a "." in every locale.
void ApplyDifficultySettings(SceneTools::SceneVariableManager& variables, const DifficultySettings& settings);
// The reverse, from the defaults: the mode, the words "on" and "off", and the hint and skip times
// read as integers (text that is no number gives 0).
void ReadDifficultyFromVariables(DifficultySettings& settings, const SceneTools::SceneVariableManager& variables);

}  // namespace TheGame
