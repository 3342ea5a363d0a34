/*
 * Runs one full-screen video. Start checks the names and builds the player, Update fades it and
 * detects its end once a frame, and SaveState and RestoreState carry it through the scene's save.
 * CreatePlayer rebuilds the player from the stored names and placement, so those must be set
 * before it is called.
 */
#include "game/app/VideoManager.h"

#include <cmath>
#include <string_view>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "game/app/VideoManagerState.h"
#include "gametools/video/VideoPlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using GameTools::VideoPlayer;
using Halvorn::ToWide;
using Halvorn::Vector2;

namespace {

constexpr std::int32_t kVideoDepthLayer = 10;
// Alpha changes by this much per second, so a full fade from 0 to 1 takes half a second.
constexpr float kFadePerSecond = 2.0f;

// A non-finite position or height becomes zero instead of reaching the player.
float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// Video names come from scripts and saved files: they may only name data files.
bool IsDataName(const std::string& name) {
    // CheckDataName reports a refused name by throwing a FileError, which is logged here and
    // turned into a false result.
    try {
        Halvorn::FileManager::CheckDataName(name);
    } catch (const Halvorn::FileError& error) {
        Halvorn::LogError(L"VideoManager: " + error.GetText());
        return false;
    }
    // Each component between slashes or backslashes is compared with ".."; in "video\..\x" the
    // second component refuses the name. The loop stops once start passes the end, which also
    // checks the empty last component of a name ending in a separator.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (std::string_view(name).substr(start, end - start) == "..") {
            Halvorn::LogError(L"VideoManager: File name '" + ToWide(name) + L"' leaves the data folders");
            return false;
        }
        start = end + 1;
    }
    return true;
}

float GuiWidth() {
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    return gui && gui->camera ? gui->camera->orthoWidth : 0.0f;
}

}  // namespace

VideoManager::VideoManager(Halvorn::GUIWindow* parentWindow, GameTools::SoundLibrary* soundLibrary)
    : m_soundLibrary(soundLibrary), m_parentWindow(parentWindow) {}

VideoManager::~VideoManager() = default;

bool VideoManager::CreatePlayer(float alpha, bool loop) {
    if (!IsDataName(m_videoName)) return false;
    GameTools::VideoDescription description;
    description.diffuseFile = m_videoName;
    description.soundName = m_soundName;
    // The video spans the GUI's full width from x 0, at the stored vertical position and height.
    player = std::make_unique<VideoPlayer>(description, m_soundLibrary, Vector2{0.0f, FiniteOrZero(m_verticalPosition)},
                                           Vector2{GuiWidth(), FiniteOrZero(m_height)}, m_parentWindow);
    Halvorn::GUIWindow& window = *player->window;
    window.SetDepthLayer(kVideoDepthLayer);
    window.SetAlpha(alpha);
    player->visible = true;
    window.visible = true;
    window.UpdateVisible();
    player->loop = loop;
    player->Play();
    return true;
}

void VideoManager::Start(const std::string& videoName, const std::string& soundName,
                         const VideoStartParameters& parameters) {
    // The old player goes first, so a refused name leaves no video running.
    player.reset();
    // The per-scene save keeps both names as short strings.
    if (!Halvorn::FitsShortString(videoName, L"VideoManager: Video", L"is not played") ||
        !Halvorn::FitsShortString(soundName, L"VideoManager: Sound of a video", L"is not played"))
        return;
    m_videoName = videoName;
    m_soundName = soundName;
    m_height = parameters.height;
    m_verticalPosition = parameters.verticalPosition;
    // With a fade the video starts at alpha 0 and Update raises it; without one it shows at full
    // alpha at once.
    if (!CreatePlayer(parameters.fade ? 0.0f : 1.0f, parameters.loop)) return;
    m_framesNotPlaying = 0;
    fadingIn = true;
    m_secondFlag = false;
}

void VideoManager::Update() {
    if (!player) return;
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // Alpha moves by frameTime times 2 each frame; with no timer the fade stands still.
    const float step = (timers ? timers->frameTime : 0.0f) * kFadePerSecond;
    player->window->ChangeAlpha(fadingIn ? step : -step);
    player->Update();
    if (player->state == VideoPlayer::StatePlaying) return;
    // The frame in which the video ends still shows it; from the next one it is gone.
    if (++m_framesNotPlaying >= 2) {
        // Example: in the frame the player first stops, the counter becomes 1 and the video stays;
        // in the next frame it reaches 2 and the window is hidden at once.
        fadingIn = false;
        player->window->SetAlpha(0.0f);
    }
}

bool VideoManager::IsPlaying() const { return player && player->state == VideoPlayer::StatePlaying; }

void VideoManager::SaveState(VideoManagerState& state, SceneTools::SceneVariableManager& variables) {
    // The state variable is copied on every call, even when no record is made.
    m_stateText = *variables.GetVariable(kStateVariable);
    // A script may write "playing" when no video was started: the older record stays.
    if (m_stateText != kPlayingState || !player) return;
    state.fadingIn = fadingIn;
    state.secondFlag = m_secondFlag;
    state.framesNotPlaying = m_framesNotPlaying;
    state.stateText = m_stateText;
    state.videoName = m_videoName;
    state.soundName = m_soundName;
    state.height = m_height;
    state.verticalPosition = m_verticalPosition;
    if (player) player->SaveState(*state.playerState);
}

void VideoManager::RestoreState(const VideoManagerState& state, SceneTools::SceneVariableManager& variables) {
    if (state.stateText != kPlayingState) return;
    fadingIn = state.fadingIn;
    m_secondFlag = state.secondFlag;
    m_framesNotPlaying = state.framesNotPlaying;
    m_stateText = state.stateText;
    m_videoName = state.videoName;
    m_soundName = state.soundName;
    m_height = state.height;
    m_verticalPosition = state.verticalPosition;
    // The variable is set back to "playing" so scripts see the restored video as running.
    variables.SetVariable(kStateVariable, m_stateText);
    player.reset();
    if (!CreatePlayer(1.0f, false)) return;
    // The saved player state is loaded only after the player has been rebuilt from the restored
    // names and placement.
    player->LoadState(*state.playerState);
    // A restored cut-scene plays once to its end, whatever the saved player held.
    player->loop = false;
}

}  // namespace TheGame
