/*
 * Fills the options handler's fields from the sound library's group volumes, the engine's
 * full-screen variable and the "ui_custom_cursors" setting, or from the registered defaults.
 * Update re-reads only the cursor setting each frame, so the shared customCursorsEnabled follows
 * the configuration. The volumes and full screen change only when ReadSettings or ResetToDefaults
 * is called.
 */
#include "gametools/framework/GameHandlerOptionsBase.h"

#include <cstdlib>
#include <string>

#include "engine/core/config/Config.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/sound/SoundLibrary.h"

namespace GameFramework {

using Halvorn::Config;

namespace {

float GroupVolume(const GameTools::SoundLibrary* library, const char* group) {
    if (!library) return 0.0f;
    const std::int32_t index = library->FindGroup(group);
    // A missing library or a group it lacks both give 0, so the window still opens.
    return index < 0 ? 0.0f : library->groups[static_cast<std::size_t>(index)]->volume;
}

// The registered default is stored as text and converted to a float.
float DefaultVolume(const char* name) { return Halvorn::ToFloat(Config::Instance()->GetDefaultText(name)); }

}  // namespace

GameHandlerOptionsBase::GameHandlerOptionsBase(GameTools::SoundLibrary* soundLibrary)
    : fullScreenStorage(&Config::Instance()->GetEngineVariables()->fullScreen), soundLibrary(soundLibrary) {}

void GameHandlerOptionsBase::Update() { ReadCustomCursors(); }

void GameHandlerOptionsBase::ReadSettings() {
    musicVolume = GroupVolume(soundLibrary, "music");
    environmentVolume = GroupVolume(soundLibrary, "environment");
    soundsVolume = GroupVolume(soundLibrary, "sounds");
    voicesVolume = GroupVolume(soundLibrary, "voices");
    fullScreen = **fullScreenStorage;
    ReadCustomCursors();
}

bool GameHandlerOptionsBase::ResetToDefaults() {
    musicVolume = DefaultVolume("g_music_volume");
    environmentVolume = DefaultVolume("g_environment_volume");
    soundsVolume = DefaultVolume("g_sound_volume");
    voicesVolume = DefaultVolume("g_voice_volume");
    // Only the handler's values and the shared flag change; nothing is written back to the
    // configuration.
    customCursors = true;
    fullScreen = true;
    customCursorsEnabled = true;
    return true;
}

void GameHandlerOptionsBase::ReadCustomCursors() {
    // Text that is not a number converts to 0, which turns custom cursors off.
    customCursors = std::atoi(Config::Instance()->GetValueText("ui_custom_cursors").c_str()) != 0;
    customCursorsEnabled = customCursors;
}

}  // namespace GameFramework
