/*
 * Saves and loads a scene player's whole state as one file. Save writes through FileFormat's
 * replacing write and logs a FileError instead of throwing. Load opens the file and checks the
 * scene name. Each count is checked against the bytes left before anything is sized. Timers,
 * sounds, scene time and play state are read into locals and assigned only once the whole body has
 * read.
 */
#include "scenetools/state/SceneState.h"

#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/files/FileFormat.h"

namespace SceneTools {

using Halvorn::FileBinary;
using Halvorn::FileError;

namespace {

// The smallest timer and sound entries: an empty name (length byte and zero) and two numbers.
constexpr std::uint64_t kMinEntryBytes = 2 + 4 + 4;

// The same format, magic and version serve both Save and Load.
GameTools::FileFormat MakeFormat() { return GameTools::FileFormat("SCSTF", SceneState::kFileVersion, false); }

// Refuses a count whose entries cannot fit in what is left of the file.
void CheckCount(FileBinary& file, std::uint32_t count, std::uint64_t minBytes, const wchar_t* what) {
    // minBytes is 64-bit, so the product cannot wrap: 1,000,000 timers need at least 10,000,000
    // bytes left. The check runs before any vector is sized, so a damaged count throws instead of
    // allocating.
    if (count * minBytes > file.BytesLeft())
        throw FileError(L"Failed to read " + Halvorn::UIntToWString(count) + L" " + what + L" from '" + file.GetName() +
                        L"' file");
}

}  // namespace

// variables stays null here; a player that owns its variables must set it before Save or Load for
// that block to be written or read.
SceneState::SceneState()
    : layers(std::make_unique<SceneLayerContainerState>()),
      timers(std::make_unique<SceneTimerManagerState>()),
      sounds(std::make_unique<SceneSoundManagerState>()) {}

SceneState::~SceneState() = default;

void SceneState::WriteBody(FileBinary& file) const {
    Halvorn::WriteShortString(file, sceneName);
    layers->Save(file);
    const auto timerCount = static_cast<std::uint32_t>(timers->timers.size());
    file.Write(&timerCount, 4, 1);
    for (const auto& timer : timers->timers) {
        Halvorn::WriteShortString(file, timer->name);
        file.Write(&timer->elapsed, 4, 1);
        file.Write(&timer->duration, 4, 1);
    }
    if (variables) variables->WriteBody(file);
    const auto soundCount = static_cast<std::uint32_t>(sounds->sounds.size());
    file.Write(&soundCount, 4, 1);
    for (const SceneSavedSound& sound : sounds->sounds) {
        Halvorn::WriteShortString(file, sound.name);
        file.Write(&sound.group, 4, 1);
        file.Write(&sound.time, 4, 1);
    }
    const auto mutedCount = static_cast<std::uint32_t>(sounds->mutedGroups.size());
    file.Write(&mutedCount, 4, 1);
    if (mutedCount) file.Write(sounds->mutedGroups.data(), 4, mutedCount);
    // Written as 0 whatever sounds->closing holds.
    const std::uint8_t closing = 0;
    file.Write(&closing, 1, 1);
    file.Write(&sceneTime, 4, 1);
    file.Write(&playState, 4, 1);
}

void SceneState::Save(const std::wstring& path) {
    try {
        MakeFormat().WriteReplacing(path, [this](FileBinary& file) { WriteBody(file); });
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
    }
}

bool SceneState::ReadBody(FileBinary& file, const std::wstring& path) {
    std::string readName;
    Halvorn::ReadShortString(file, readName);
    // Another scene's layers, timers and variables would land on this scene's by position: the
    // scene starts fresh instead.
    if (readName != sceneName) {
        Halvorn::LogError(L"Loading scene state from file '" + path + L"' filed: wrong scene name'" +
                          Halvorn::ToWide(readName) + L"', expected - '" + Halvorn::ToWide(sceneName) + L"'");
        // Returns before anything else is read, leaving every field of the state as it was.
        return false;
    }
    // Layers and variables are read straight into place, so a throw after them leaves them partly
    // loaded while filled stays false.
    layers->Load(file);

    std::uint32_t timerCount = 0;
    file.Read(&timerCount, 4, 1);
    CheckCount(file, timerCount, kMinEntryBytes, L"timers");
    std::vector<std::unique_ptr<SceneTimerState>> readTimers;
    readTimers.reserve(timerCount);
    for (std::uint32_t i = 0; i < timerCount; ++i) {
        auto timer = std::make_unique<SceneTimerState>();
        Halvorn::ReadShortString(file, timer->name);
        file.Read(&timer->elapsed, 4, 1);
        file.Read(&timer->duration, 4, 1);
        readTimers.push_back(std::move(timer));
    }
    if (variables) variables->ReadBody(file);

    std::uint32_t soundCount = 0;
    file.Read(&soundCount, 4, 1);
    CheckCount(file, soundCount, kMinEntryBytes, L"sounds");
    std::vector<SceneSavedSound> readSounds(soundCount);
    for (SceneSavedSound& sound : readSounds) {
        Halvorn::ReadShortString(file, sound.name);
        file.Read(&sound.group, 4, 1);
        file.Read(&sound.time, 4, 1);
    }
    std::uint32_t mutedCount = 0;
    file.Read(&mutedCount, 4, 1);
    CheckCount(file, mutedCount, 4, L"muted groups");
    std::vector<std::int32_t> readMuted(mutedCount);
    if (mutedCount) file.Read(readMuted.data(), 4, mutedCount);
    std::uint8_t closing = 0;
    // Read only to move past it; its value is discarded.
    file.Read(&closing, 1, 1);
    float readTime = 0.0f;
    file.Read(&readTime, 4, 1);
    std::int32_t readPlayState = 0;
    file.Read(&readPlayState, 4, 1);

    // Assigned only here, after every read has succeeded, so a failed read leaves timers, sounds,
    // time and play state as before.
    timers->timers = std::move(readTimers);
    sounds->sounds = std::move(readSounds);
    sounds->mutedGroups = std::move(readMuted);
    sceneTime = readTime;
    playState = readPlayState;
    return true;
}

void SceneState::Load(const std::wstring& path) {
    // Reset first so that a failed open, a read error or another scene's file all leave it false.
    filled = false;
    try {
        GameTools::FileFormat format = MakeFormat();
        std::unique_ptr<FileBinary> file = format.Open(path, 0);
        filled = ReadBody(*file, path);
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
    }
}

}  // namespace SceneTools
