/*
 * Moves a profile's difficulty record between a binary profile file and the scene variables that
 * scripts read. Write and Read walk the same fixed field order, so the two must change together.
 * ApplyDifficultySettings publishes part of the record as text. ReadDifficultyFromVariables
 * rebuilds a record from those texts, starting from the defaults so that an empty variable keeps
 * its field's default.
 */
#include "game/app/DifficultySettings.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "game/app/BodyFields.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::FileBinary;
using namespace BodyFields;

namespace {

// Scripts look these names up as written; ApplyDifficultySettings writes all but the mode, which
// only ReadDifficultyFromVariables reads.
constexpr const char* kModeVariable = "_difficulty_level_mode";
constexpr const char* kPenaltyVariable = "_difficulty_level_hos_penatly";
constexpr const char* kHiddenObjectSparklesVariable = "_difficulty_level_sparkles_hidden_object";
constexpr const char* kHintVariable = "_difficulty_level_hint";
constexpr const char* kSkipVariable = "_difficulty_level_skip";
constexpr const char* kSceneSparklesVariable = "_difficulty_level_sparkles_scenes";
// What "on" in the scene sparkles variable stands for.
constexpr float kSceneSparklesOn = 6.0f;
// Numbers in variables.
constexpr int kDecimals = 6;

const char* OnOff(bool value) { return value ? "on" : "off"; }

// "on" and "off" set the flag; anything else leaves it.
void ReadOnOff(const std::string& text, bool& flag) {
    if (text == "on")
        flag = true;
    else if (text == "off")
        flag = false;
}

}  // namespace

// Two i32, eight floats and five bools; with one byte per bool that is 8 + 32 + 5 = 45 bytes,
// kFileSize. Read takes the fields back in exactly this order, so a field moved here must move
// there too.
void DifficultySettings::Write(FileBinary& file) const {
    WriteI32(file, mode);
    WriteFloat(file, hintRecharge);
    Halvorn::WriteBool(file, hintEnabled);
    WriteFloat(file, valueE);
    WriteFloat(file, usedHintRecharge);
    Halvorn::WriteBool(file, skipEnabled);
    WriteFloat(file, skipRecharge);
    Halvorn::WriteBool(file, hiddenObjectPenalty);
    WriteFloat(file, rapidClickWindow);
    WriteI32(file, rapidClickCount);
    Halvorn::WriteBool(file, sceneSparklesEnabled);
    WriteFloat(file, valueI);
    WriteFloat(file, sceneSparklesValue);
    WriteFloat(file, valueH);
    Halvorn::WriteBool(file, hiddenObjectSparkles);
}

void DifficultySettings::Read(FileBinary& file) {
    mode = ReadI32(file);
    hintRecharge = ReadFloat(file);
    hintEnabled = ReadBool(file);
    valueE = ReadFloat(file);
    usedHintRecharge = ReadFloat(file);
    skipEnabled = ReadBool(file);
    skipRecharge = ReadFloat(file);
    hiddenObjectPenalty = ReadBool(file);
    rapidClickWindow = ReadFloat(file);
    rapidClickCount = ReadI32(file);
    sceneSparklesEnabled = ReadBool(file);
    valueI = ReadFloat(file);
    sceneSparklesValue = ReadFloat(file);
    valueH = ReadFloat(file);
    hiddenObjectSparkles = ReadBool(file);
}

void ApplyDifficultySettings(SceneTools::SceneVariableManager& variables, const DifficultySettings& settings) {
    variables.SetVariable(kPenaltyVariable, OnOff(settings.hiddenObjectPenalty));
    variables.SetVariable(kHiddenObjectSparklesVariable, OnOff(settings.hiddenObjectSparkles));
    // With six decimals a 30-second recharge becomes "30.000000"; reading it back takes only the
    // integer part, 30, so fractions of a second do not survive the round trip.
    variables.SetVariable(kHintVariable, Halvorn::FloatToString(settings.hintRecharge, kDecimals));
    variables.SetVariable(kSkipVariable, Halvorn::FloatToString(settings.skipRecharge, kDecimals));
    // Only whether the value is above zero is published: the default 9 gives "on", which
    // ReadDifficultyFromVariables turns into 6, not 9.
    variables.SetVariable(kSceneSparklesVariable, OnOff(settings.sceneSparklesValue > 0.0f));
}

void ReadDifficultyFromVariables(DifficultySettings& settings, const SceneTools::SceneVariableManager& variables) {
    // Starting from a fresh record means fields the variables do not carry, such as
    // usedHintRecharge or the rapid-click limits, always come back as their defaults.
    settings = DifficultySettings();
    const std::string& mode = *variables.GetVariable(kModeVariable);
    if (!mode.empty()) settings.mode = Halvorn::CAtoi(mode.c_str());
    ReadOnOff(*variables.GetVariable(kPenaltyVariable), settings.hiddenObjectPenalty);
    ReadOnOff(*variables.GetVariable(kHiddenObjectSparklesVariable), settings.hiddenObjectSparkles);
    const std::string& hint = *variables.GetVariable(kHintVariable);
    if (!hint.empty()) {
        // A time of 0 or below turns the hint off; e.g. "0" gives hintRecharge 0 and hintEnabled
        // false.
        const int seconds = Halvorn::CAtoi(hint.c_str());
        settings.hintRecharge = static_cast<float>(seconds);
        settings.hintEnabled = seconds > 0;
    }
    const std::string& skip = *variables.GetVariable(kSkipVariable);
    if (!skip.empty()) {
        const int seconds = Halvorn::CAtoi(skip.c_str());
        settings.skipRecharge = static_cast<float>(seconds);
        settings.skipEnabled = seconds > 0;
    }
    const std::string& sparkles = *variables.GetVariable(kSceneSparklesVariable);
    if (!sparkles.empty()) {
        // Only "on" gives sparkles; the variable holds "on" or "off".
        const float value = sparkles == "on" ? kSceneSparklesOn : 0.0f;
        settings.sceneSparklesValue = value;
        settings.sceneSparklesEnabled = value > 0.0f;
    }
}

}  // namespace TheGame
