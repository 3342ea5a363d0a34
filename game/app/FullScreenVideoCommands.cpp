/*
 * Turns text commands that scripts leave in the video state variable into starts and stops of the
 * main menu's full-screen video, and writes the video's state back into the same variable.
 * RunFullScreenVideoCommands applies the command, updates the manager, hides the menu window while
 * the video fully covers it, and reports an ended video as stopped.
 */
#include "game/app/FullScreenVideoCommands.h"

#include <cmath>
#include <string>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/GameMainMenu.h"
#include "game/app/VideoManager.h"
#include "gametools/video/VideoPlayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr const char* kFileNameVariable = "_full_screen_video_file_name";
constexpr const char* kSoundNameVariable = "_full_screen_video_sound_name";
constexpr const char* kSizeVariable = "_full_screen_video_size";
constexpr const char* kPositionVariable = "_full_screen_video_position";
// From this alpha on the video covers everything beneath it.
constexpr float kOpaqueAlpha = 0.9999f;

// Commands are matched as substrings, so "start fade loop" and "loop start fade" mean the same.
bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Empty takes the default; text that is no finite number counts as 0.
float Number(const std::string& text, float empty) {
    if (text.empty()) return empty;
    const double value = Halvorn::CAtof(text.c_str());
    // A parse giving NaN or infinity becomes 0.
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

}  // namespace

void ApplyFullScreenVideoCommand(VideoManager& videos, SceneTools::SceneVariableManager& variables) {
    // A copy, since the same variable is rewritten below.
    const std::string command = *variables.GetVariable(VideoManager::kStateVariable);
    // Start is tested first, so a command holding both "start" and "stop" starts.
    if (Holds(command, "start")) {
        VideoStartParameters parameters;
        parameters.fade = Holds(command, "fade");
        parameters.loop = Holds(command, "loop");
        parameters.height = Number(*variables.GetVariable(kSizeVariable), parameters.height);
        parameters.verticalPosition = Number(*variables.GetVariable(kPositionVariable), parameters.verticalPosition);
        videos.Start(*variables.GetVariable(kFileNameVariable), *variables.GetVariable(kSoundNameVariable), parameters);
        variables.SetVariable(VideoManager::kStateVariable, VideoManager::kPlayingState);
    } else if (Holds(command, "stop") && command != VideoManager::kStoppedState) {
        videos.fadingIn = false;
        // Without "fade" the video's window goes clear at once; with it, only the fade-in is
        // cancelled.
        if (!Holds(command, "fade") && videos.player) videos.player->window->SetAlpha(0.0f);
        variables.SetVariable(VideoManager::kStateVariable, VideoManager::kStoppedState);
    }
}

bool IsVideoCoveringScreen(const VideoManager& videos) {
    return videos.player && videos.player->window->alpha >= kOpaqueAlpha;
}

void RunFullScreenVideoCommands(VideoManager& videos, SceneTools::SceneVariableManager& variables,
                                Halvorn::GUIWindow* menuWindow) {
    ApplyFullScreenVideoCommand(videos, variables);
    videos.Update();
    if (menuWindow) {
        // The menu is hidden only from alpha 0.9999 on, so it shows through any fade.
        menuWindow->visible = !IsVideoCoveringScreen(videos);
        menuWindow->UpdateVisible();
    }

    if (videos.IsPlaying()) return;
    // A video that ended by itself, or was stopped, turns "playing" into "stopped"; any other
    // command is left for scripts.
    if (Holds(*variables.GetVariable(VideoManager::kStateVariable), VideoManager::kPlayingState))
        variables.SetVariable(VideoManager::kStateVariable, VideoManager::kStoppedState);
}

void RunFullScreenVideoCommands(GameMainMenu& menu) {
    if (!menu.GetVideoManager()) return;
    SceneTools::ScenePlayer* scene = menu.GetScene();
    RunFullScreenVideoCommands(*menu.GetVideoManager(), *menu.GetVariables(), scene ? scene->GetRootWindow() : nullptr);
}

}  // namespace TheGame
