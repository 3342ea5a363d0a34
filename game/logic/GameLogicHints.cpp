// The hint and skip buttons of the in-game panel.
#include <cmath>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/DifficultySettings.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/CommentBox.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/ho_hints/HiddenObjectsHintManager.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/quests/HintTarget.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

using Halvorn::Vector2;

// Handles the panel's skip and hint buttons once per frame. UpdateHintsAndSkips reads the skip
// button first, and only for an unfinished skippable mini-game; otherwise it reads the hint button
// and refuses with a comment when the difficulty disables hints. Adventure scenes ask the hint
// system for a target. Each layer the target names gets a ring, and inventory items and inventory
// subscreens are marked on the bar through ShowInventoryHint. Hidden-object scenes ring the
// alternative mini-game's areas or the points of a randomly selected hint, and every path records
// scene variables that scripts can read.
constexpr const char* kSkipUnavailableText = "gameplay/ui/skip_unavailable";
constexpr const char* kHintUnavailableText = "gameplay/ui/hint_unavailable";
// Beyond the layer's half diagonal, so that the runes ring the layer rather than cover it.
constexpr float kLayerHintMargin = 8.0f;
// The inventory hint is a ring of fixed radius at a fixed height, placed on HUD layer window 2;
// only its x comes from the item's slot.
constexpr float kInventoryHintRadius = 30.0f;
constexpr float kInventoryHintY = 45.0f;
// Passed as the slide delay when a hint opens the bar.
constexpr float kInventoryHintSlideDelay = 3.0f;

// Radius of the circle through the corners of a width by height box: a 60 by 80 box gives
// sqrt(3600 + 6400) / 2 = 50.
float HalfDiagonal(float width, float height) { return std::sqrt(width * width + height * height) / 2.0f; }

}  // namespace

// Refusals and misuse texts all go through this method, so they share the comment box and the
// kCommentTime duration.
void GameLogic::ShowSkippableComment(const std::wstring& text) {
    m_services.hud->GetUI()->GetCommentBox().Show(text, kCommentTime, true);
}

// While paused, neither button is read. The skip branch returns even when skipping is refused, so
// a skip push never also triggers a hint in the same frame.
void GameLogic::UpdateHintsAndSkips() {
    if (m_paused) return;
    HUDManager& hud = *m_services.hud;
    UI& panel = *hud.GetUI();
    const DifficultySettings& difficulty = *hud.GetDifficulty();

    QuestEngine::MiniGameBase* game = m_currentMiniGame;
    // A skip push while no unfinished skippable mini-game is running falls through to the hint
    // check below.
    if (game && !game->IsComplete() && game->IsSkippable() && panel.IsSkipButtonPushed()) {
        if (difficulty.skipEnabled) {
            SetVariable("_mini_game_skipped", "1");
            game->Complete(true);
            // The skip is recorded in a scene variable before the game is completed, and the
            // charge is spent only when skipping is enabled.
            panel.OnSkipUsed();
            if (m_hintSystem) m_hintSystem->OnMiniGameCompleted(game->GetName());
        } else {
            ShowSkippableComment(m_services.texts->GetText(kSkipUnavailableText));
        }
        return;
    }

    if (!panel.IsHintButtonPushed()) return;
    // The cases are checked in order: hints disabled gives a refusal, an adventure scene gives an
    // adventure hint, and a hidden-object scene with objects left gives a hidden-object hint. In a
    // finished hidden-object scene the push does nothing.
    if (!difficulty.hintEnabled)
        ShowSkippableComment(m_services.texts->GetText(kHintUnavailableText));
    else if (!m_hoScene)
        ShowAdventureHint();
    else if (!m_hiddenObjectsDone)
        ShowHiddenObjectHint();
}

void GameLogic::ShowAdventureHint() {
    HUDManager& hud = *m_services.hud;
    UI& panel = *hud.GetUI();
    QuestEngine::HintTarget target;
    if (m_hintSystem) m_hintSystem->FindHint(m_currentSceneName, target);
    // Both variables are set even when the target names nothing that can be shown.
    SetVariable("_hint_used_on_quest_scene", "1");
    SetVariable("_hint_used_on_quest_scene_name", m_currentSceneName);

    const bool subscreenOpen = IsSubscreenOpen();
    std::vector<std::string> paths;
    // target.layers holds paths separated by '|'. For example, "a|b" gives two paths, and each is
    // handled on its own by the loop below.
    Halvorn::Split(target.layers, '|', paths);
    bool first = true;
    for (const std::string& path : paths) {
        SceneTools::SceneLayer* layer = m_currentPlayer ? m_currentPlayer->GetLayer(path) : nullptr;
        if (layer) {
            if (!layer->GetWindow() || !layer->GetSprite()) continue;  // a bare container: nothing to ring
            const Vector2 size = layer->GetWindow()->size;
            Vector2 point = layer->GetSprite()->GetAbsolutePosition();
            point.x += size.x / 2.0f;
            point.y += size.y / 2.0f;
            // The ring is centred on the layer and clears its corners: a 40 by 30 layer at (100,
            // 200) gives the centre (120, 215) and radius 25 + 8 = 33.
            float radius = HalfDiagonal(size.x, size.y) + kLayerHintMargin;
            // A layer with a cursor attribute also shows that hint arrow at the centre, and the
            // ring then takes the arrow window's half diagonal instead of the layer's.
            if (layer->GetElement()->HasAttribute("cursor")) {
                std::string arrowName;
                GameTools::ReadStringAttribute(*layer->GetElement(), "cursor", arrowName);
                const GameTools::Sprite2D* arrow = hud.GetHintArrows()->ShowArrow(arrowName, point);
                if (arrow && arrow->window) radius = HalfDiagonal(arrow->window->size.x, arrow->window->size.y);
            }
            // With a subscreen open, the ring is attached to the subscreen's root window so that
            // it sits over the subscreen rather than the location.
            Halvorn::GUIWindow* parent = subscreenOpen ? m_currentPlayer->GetRootWindow() : hud.GetLayerWindow(2);
            // A hint that costs its charge shows every step; a free one only the last.
            if (target.wastesHint) {
                // OnHintUsed runs once for each ringed layer of a charged hint, not once per push.
                panel.OnHintUsed(hud.GetDifficulty()->usedHintRecharge);
                if (first) panel.ClearHintEffects();
            } else {
                panel.ClearHintEffects();
            }
            first = false;
            panel.AddHintEffect(point, radius, parent);
            // The inventory item is pointed at again for every layer that is found.
            if (!target.inventoryItem.empty()) ShowInventoryHint(target.inventoryItem);
        } else if (m_inventorySubscreens && m_inventorySubscreens->FindSubscreen(path)) {
            // A path that is an inventory subscreen points at the item on the bar: a path made of
            // kInventorySubscreenPrefix followed by "key" shows the hint for "key". A path without
            // the prefix is used as the item name unchanged.
            const bool prefixed = path.starts_with(kInventorySubscreenPrefix);
            ShowInventoryHint(prefixed ? path.substr(std::char_traits<char>::length(kInventorySubscreenPrefix)) : path);
        } else {
            // The missing path is logged and the loop goes on with the next path.
            Halvorn::LogError(L"Revide: Cannot find layer '" + Halvorn::ToWide(path) + L"' to highlight!");
        }
    }
}

// Reveals the item's slot and opens the bar, then rings the slot.
void GameLogic::ShowInventoryHint(const std::string& item) {
    HUDManager& hud = *m_services.hud;
    Inventory& bar = *hud.GetInventory();
    bar.ShowItemSlot(item);
    SetBarSlide(true, kInventoryHintSlideDelay);
    hud.GetUI()->AddHintEffect({bar.GetItemCentre(item).x, kInventoryHintY}, kInventoryHintRadius,
                               hud.GetLayerWindow(2));
}

void GameLogic::ShowHiddenObjectHint() {
    HUDManager& hud = *m_services.hud;
    UI& panel = *hud.GetUI();
    const float recharge = hud.GetDifficulty()->hintRecharge;
    // An alternative mini-game gets one ring per hint area. It always costs one charge, whether it
    // has one area, several or none.
    if (m_alternativeGame) {
        std::vector<QuestEngine::HoAlternativeHintRect> areas;
        m_alternativeGame->GetHintData(areas);
        for (const QuestEngine::HoAlternativeHintRect& area : areas)
            panel.AddHintEffect({area.x + area.width / 2.0f, area.y + area.height / 2.0f},
                                HalfDiagonal(area.width, area.height), hud.GetLayerWindow(2));
        panel.OnHintUsed(recharge);
    } else if (QuestEngine::HiddenObjectHint* hint =
                   m_hoHints ? m_hoHints->SelectRandomHint(m_currentSceneName) : nullptr) {
        // Rings from earlier hints are cleared, so only this hint's points are shown. The charge
        // is spent only when the hint is marked as wasting one; if no hint is found, nothing is
        // shown or charged.
        panel.ClearHintEffects();
        for (const QuestEngine::HiddenObjectHintPoint& point : hint->points)
            panel.AddHintEffect({point.x, point.y}, point.radius, m_currentPlayer->GetRootWindow());
        if (hint->wastesHint) panel.OnHintUsed(recharge);
    }
    // Counted even when nothing was found to show: the player asked for help in this scene.
    SetVariable("_hint_used_on-" + m_place, "1");
}

}  // namespace TheGame
