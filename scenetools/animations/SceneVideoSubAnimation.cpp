/*
 * Controls the VideoPlayer of a video layer's sprite. Change sends play, pause or stop commands,
 * turns "loop" and "count" into the player's loop flag plus this object's counted, count and
 * playsDone through ApplyLoopRule, and sets the speed. When counting is on, Update treats a stop
 * seen while playing as one finished play and restarts the video until count plays are done.
 * Saving and loading go to the player's own state.
 */
#include "scenetools/animations/SceneVideoSubAnimation.h"

#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/video/VideoPlayer.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/animations/SubAnimationFrameRules.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

using GameTools::VideoPlayer;

SceneVideoSubAnimation::SceneVideoSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {}

SceneVideoSubAnimation::~SceneVideoSubAnimation() = default;

VideoPlayer* SceneVideoSubAnimation::GetPlayer() const { return m_sprite->video_player; }

void SceneVideoSubAnimation::SetPaused(bool value) {
    // The player brings its clock up to date before it stops or resumes it.
    if (VideoPlayer* player = GetPlayer()) player->SetPaused(value);
}

void SceneVideoSubAnimation::Change(Node& node, float, float, float, bool) {
    BeginChange();
    VideoPlayer* player = GetPlayer();
    if (!player) Halvorn::LogFatal(L"SceneVideoSubAnimation::Change: Layer is not a video layer.");
    std::string state;
    if (ReadText(node, "video_state", state)) {
        // Any other state text is ignored.
        if (state == "play")
            player->Play();
        else if (state == "pause")
            player->Pause();
        else if (state == "stop")
            player->Stop();
    }
    // The loop is read as written; the count may name a variable.
    std::optional<bool> loop;
    if (const char* text = node.GetAttribute("loop")) loop = Halvorn::CAtoi(text) != 0;
    std::optional<std::uint32_t> plays;
    std::uint32_t value = 0;
    // With loop on and count 3, the plays are counted and the player's own loop is turned off.
    // With loop on and no count, the player loops for ever. A count of 0 changes nothing.
    if (ReadUnsigned(node, "count", value)) plays = value;
    ApplyLoopRule(loop, plays, player->loop, {counted, count, playsDone});
    ReadNumber(node, "speed_multiplier", player->speed);
    // playing follows the player's state right after the commands, so a "stop" leaves it at 0.
    playing = player->state == VideoPlayer::StatePlaying ? 1 : 0;
}

void SceneVideoSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    VideoPlayer* player = GetPlayer();
    if (!player) {
        playing = 0;
        return;
    }
    const bool running = player->state == VideoPlayer::StatePlaying;
    // Without counting, playing just mirrors whether the player runs.
    if (!counted) {
        playing = running ? 1 : 0;
        return;
    }
    // With count 3, the video restarts after the first and second stops and playing drops to 0 at
    // the third.
    if (playing && !running) {
        ++playsDone;
        if (playsDone < count)
            player->Play();
        else
            playing = 0;
    }
    // lastClock is updated only while counting, because the uncounted path returns earlier.
    lastClock = layerClock;
}

void SceneVideoSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    GameTools::VideoPlayer* player = GetPlayer();
    if (!player) Halvorn::LogFatal(L"SceneVideoSubAnimation::SaveState: Layer is not a video layer.");
    auto& record = static_cast<SceneVideoSubAnimationState&>(state);
    // Player state is written only when the record's hasPlayer is set.
    if (record.hasPlayer) player->SaveState(record.player);
}

void SceneVideoSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    GameTools::VideoPlayer* player = GetPlayer();
    if (!player) Halvorn::LogFatal(L"SceneVideoSubAnimation::LoadState: Layer is not a video layer.");
    const auto& record = static_cast<const SceneVideoSubAnimationState&>(state);
    if (!record.hasPlayer) return;
    // A player that opens its video now gives the window its display size again; the size the
    // layer's state has just restored holds.
    const Halvorn::Vector2 size = m_sprite->window->size;
    player->LoadState(record.player);
    m_sprite->window->SetSize(size);
}

}  // namespace SceneTools
