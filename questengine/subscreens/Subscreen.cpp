/*
 * Creates one subscreen's scene player through a players group and keeps it hidden and disabled
 * until it is opened. SetOpened only flips the opened flag and moves input away from the parent or
 * back to it. UpdateFade, called every frame, then moves the root window's alpha toward shown or
 * hidden and enables the window once it can be seen. IsCloseRequested reads the surround layer and
 * close button that the constructor looked up. FindScenePlayerByName is a separate lookup over two
 * parallel lists.
 */
#include "questengine/subscreens/Subscreen.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"

namespace QuestEngine {

using Halvorn::ToWide;

namespace {

constexpr char kCloseButton[] = "close_button";
constexpr char kSurround[] = "noctrel";

// A null window is ignored. Otherwise the flag is written and the window then applies it through
// UpdateEnabled.
void SetWindowEnabled(Halvorn::GUIWindow* window, bool enabled) {
    if (!window) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

}  // namespace

Subscreen::Subscreen(SceneTools::ScenePlayersGroup& group, const SceneCreationSettings& settings,
                     const std::string& name_, const std::string& scenePath, Subscreen* parent_,
                     std::int32_t depthLayer)
    : name(name_), parent(parent_) {
    player = group.CreatePlayer(name, scenePath, settings.parentWindow, settings.effectsFactory);
    Halvorn::GUIWindow* window = player->GetRootWindow();
    window->SetDepthLayer(depthLayer);
    // Starting at alpha 0 and disabled means that the first upward crossing in UpdateFade is what
    // enables the window.
    window->SetAlpha(0.0f);
    SetWindowEnabled(window, false);

    const SceneTools::SceneLayer* buttonLayer = player->GetLayer(kCloseButton);
    if (!buttonLayer) Halvorn::LogFatal(L"Subscreen '" + ToWide(name) + L"' does not contain close button");
    // The close button must be a GUIButton, because IsCloseRequested reads its clicked flag.
    closeButton = dynamic_cast<Halvorn::GUIButton*>(buttonLayer->GetWindow());
    if (!closeButton)
        Halvorn::LogFatal(L"Close button layer '" + ToWide(buttonLayer->GetName()) + L"' in subscreen '" +
                          ToWide(name) + L"' is not a GUIButton");
    surroundLayer = player->GetLayer(kSurround);
    if (!surroundLayer) Halvorn::LogFatal(L"Subscreen '" + ToWide(name) + L"' does not contain 'noctrel' layer");
}

Subscreen::~Subscreen() = default;

void Subscreen::UpdateFade() {
    Halvorn::GUIWindow* window = player->GetRootWindow();
    // Alpha changes by four per second. At a frame time of 1/60 s the step is about 0.067, so
    // going from 0 to 1 takes 15 frames.
    const float step = 4.0f * Halvorn::TimerManager::Instance()->frameTime;
    const bool wasSeen = window->alpha > Halvorn::GUIWindow::kAlphaEpsilon;
    window->ChangeAlpha(opened ? step : -step);
    const bool seen = window->alpha > Halvorn::GUIWindow::kAlphaEpsilon;
    // Only where the fade crosses the threshold: an open child keeps its parent's window disabled
    // while the parent stays fully shown.
    if (seen != wasSeen) SetWindowEnabled(window, seen);
}

bool Subscreen::IsCloseRequested() const {
    // While the scene takes no mouse input, no click counts, whether on the surround or on the
    // button.
    if (!player->GetLayers().mouseInputEnabled) return false;
    return player->IsClickedOnLayer(surroundLayer->GetFullPath()) || closeButton->clicked;
}

void Subscreen::SetControlsEnabled(bool enabled) {
    SetWindowEnabled(closeButton, enabled);
    surroundLayer->SetEnabled(enabled);
}

void Subscreen::SetOpened(bool value) {
    // Setting the current value again returns here, so the log line and the parent's input change
    // happen once per real change.
    if (value == opened) return;
    Halvorn::LogText((value ? L"Opening '" : L"Closing '") + ToWide(name) + L"' subscreen...");
    // An open child turns off its parent's controls and root window; closing the child turns them
    // back on. Only the direct parent is touched.
    if (parent) {
        parent->SetControlsEnabled(!value);
        SetWindowEnabled(parent->player->GetRootWindow(), !value);
    }
    opened = value;
}

SceneTools::ScenePlayer* FindScenePlayerByName(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                                               const std::vector<std::string>& names, const std::string& name) {
    // Entries past the shorter list are ignored, and the first name that matches wins.
    const std::size_t count = std::min(players.size(), names.size());
    for (std::size_t i = 0; i < count; ++i)
        if (names[i] == name) return players[i].get();
    return nullptr;
}

}  // namespace QuestEngine
