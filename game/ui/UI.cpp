/*
 * Builds the in-game interface from a scene file and owns its parts: the penalty video, comment
 * box, mini-game description, hint rune effects, item lists and a fade list of bonus layers. Scene
 * variables carry signals both ways. The UI writes the item-list flag, button mode, skip charge
 * and hint or skip use, and reads and clears the diary request, while the map click and diary
 * record count are bound to members. Update runs once a frame: it pauses the scene first, then
 * advances the scene, lists, effects, penalty, comment box, description, panel slide and fade list
 * in that order. The destructor tears the parts down before the scene and the windows they hang
 * in.
 */
#include "game/ui/UI.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "game/ui/CommentBox.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HintArrows.h"
#include "game/ui/MiniGameDescription.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::GUIManager;
using Halvorn::GUIWindow;
using Halvorn::Vector2;

namespace {

// Containers made here are destroyed by the destructor; the comment parent is destroyed only when
// the UI made it.
GUIWindow* MakeContainer(GUIWindow* parent, std::int32_t depthLayer) {
    GUIWindow* window = GUIManager::Instance()->CreateContainerWindow(parent);
    window->SetDepthLayer(depthLayer);
    return window;
}

// UpdateEnabled is skipped when nothing changes, so PauseScene can call this every frame.
void SetEnabled(GUIWindow& window, bool enabled) {
    if (window.enabled == enabled) return;
    window.enabled = enabled;
    window.UpdateEnabled();
}

}  // namespace

UI::UI(GUITools::GUITextTool* texts, GUIWindow* parent, GameTools::DataKeeper* gameData,
       GameTools::SoundLibrary* soundLibrary, SceneTools::SceneVariableManager* variables)
    : m_gameData(gameData), m_texts(texts), m_parent(parent), m_variables(variables), m_soundLibrary(soundLibrary) {
    // The item list flag starts cleared; ShowItemList sets it on the first show.
    m_variables->SetVariable(kItemListShownVariable, "");
    m_variables->BindVariable(kMapClickVariable, m_mapClick);
    m_variables->BindVariable(kDiaryRecordCountVariable, m_diaryRecordCount);

    m_animationContext.textTool = texts;
    m_animationContext.resources = gameData;
    m_animationContext.variables = variables;
    // The scene keeps the address of m_animationContext, a member, so the context lives as long as
    // the scene.
    m_scene = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, gameData, parent, &m_animationContext, soundLibrary,
                                                        variables, nullptr, nullptr, false);
    m_scene->Start();

    // Any of these layers may be absent. LayerWindow then returns null, and UpdateSlide skips that
    // window.
    m_leftCut = LayerWindow(kLeftCutLayer);
    m_rightCut = LayerWindow(kRightCutLayer);
    m_leftPart = LayerWindow(kLeftPartLayer);
    m_rightPart = LayerWindow(kRightPartLayer);
    // Two containers sit at the same depth: A holds the mini-game description and B the hint rune
    // effects.
    m_layerA = MakeContainer(parent, kLayerDepth);
    m_layerB = MakeContainer(parent, kLayerDepth);
    m_commentParent = LayerWindow(kCommentLayer);
    // Without a comment layer in the scene, the comment box gets a container of its own, which the
    // UI then owns and destroys.
    if (!m_commentParent) {
        m_commentParent = MakeContainer(parent, kLayerDepth);
        m_ownsCommentParent = true;
    }
    m_topWindow = MakeContainer(parent, kTopDepth);

    GUIManager* gui = GUIManager::Instance();
    // These fixed-size areas are children of the left and right parts, so they slide with them.
    m_leftArea = gui->CreateWindow({0.0f, 0.0f}, {155.0f, 165.0f}, nullptr, nullptr, m_leftPart);
    m_rightArea = gui->CreateWindow({67.0f, 0.0f}, {123.0f, 210.0f}, nullptr, nullptr, m_rightPart);
    // The penalty video gets its own container directly under the parent window.
    m_penaltyWindow = gui->CreateContainerWindow(parent);
    m_penalty = std::make_unique<RapidClickPenalty>(m_penaltyWindow, soundLibrary);
    m_commentBox = std::make_unique<CommentBox>(*gameData, m_commentParent);
    m_miniGameDescription = std::make_unique<MiniGameDescription>(m_layerA, gameData, texts, variables, soundLibrary);

    std::vector<SceneTools::SceneLayer*> bonusLayers;
    // Every bonus layer is required, and the fade list keeps them in kBonusLayers order.
    for (const char* path : kBonusLayers) {
        SceneTools::SceneLayer* layer = m_scene->GetLayer(path);
        if (!layer) Halvorn::LogFatal(L"UI ctor. can't find layer: " + Halvorn::ToWide(path));
        bonusLayers.push_back(layer);
    }
    BuildFadeList(m_bonusPoints, bonusLayers);
}

UI::~UI() {
    // The item list flag is cleared in the variable manager, which was passed in rather than
    // owned.
    m_variables->SetVariable(kItemListShownVariable, "");
    // The parts first: their windows and sprites hang in the scene's windows and in ours (a rune
    // ring even under another owner's window).
    lists.clear();
    m_miniGameDescription.reset();
    m_hintEffects.clear();
    m_commentBox.reset();
    m_penalty.reset();
    ClearFadeList(m_bonusPoints);
    // The scene goes after every part that uses its layers, and before the windows created outside
    // it.
    m_scene.reset();
    Halvorn::DestroyGUIWindow(m_leftArea);
    Halvorn::DestroyGUIWindow(m_rightArea);
    Halvorn::DestroyGUIWindow(m_penaltyWindow);
    Halvorn::DestroyGUIWindow(m_topWindow);
    // Only a comment parent made by the constructor is destroyed here; a scene layer's window went
    // with the scene.
    if (m_ownsCommentParent) Halvorn::DestroyGUIWindow(m_commentParent);
    Halvorn::DestroyGUIWindow(m_layerB);
    Halvorn::DestroyGUIWindow(m_layerA);
}

GUIWindow* UI::LayerWindow(const char* path) const {
    const SceneTools::SceneLayer* layer = m_scene->GetLayer(path);
    return layer ? layer->GetWindow() : nullptr;
}

void UI::Update(bool paused, bool diaryOpen, bool mapOpen) {
    // The map click variable is emptied before the scene runs, so a value from an earlier frame
    // does not carry into this one.
    m_variables->SetVariable(kMapClickVariable, "");
    // Pausing comes first, so the scene update and later button checks see this frame's paused
    // state.
    PauseScene(paused);
    m_scene->Update();
    // This is repeated every frame after the scene update, so a mark that reappears in a label's
    // text is replaced again.
    ReplaceProfileName();
    for (const auto& list : lists) list->Update(paused);
    // Rune effects are hidden and frozen while paused, and while the diary or map is open.
    UpdateHintEffects(paused || diaryOpen || mapOpen);
    m_penalty->Update();
    m_commentBox->Update();
    m_miniGameDescription->Update();
    UpdateSlide();
    UpdateFadeList(m_bonusPoints);
}

// A paused scene also gets a disabled root window and no mouse input; IsButtonPushed checks the
// latter.
void UI::PauseScene(bool paused) {
    m_scene->SetPaused(paused);
    if (GUIWindow* root = m_scene->GetRootWindow()) SetEnabled(*root, !paused);
    m_scene->GetLayers().mouseInputEnabled = !paused;
}

void UI::UpdateHintEffects(bool hidden) {
    for (const auto& effect : m_hintEffects) {
        effect->SetShown(!hidden);
        if (!hidden) effect->Update();
    }
    // Dead effects are removed after the loop, so removal never disturbs the iteration. Hidden
    // effects are not updated but are still removed once dead.
    m_hintEffects.erase(std::remove_if(m_hintEffects.begin(), m_hintEffects.end(),
                                       [](const std::unique_ptr<HintRunes>& effect) { return !effect->IsAlive(); }),
                        m_hintEffects.end());
}

void UI::UpdateSlide() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    const float dt = timers ? timers->frameTime : 0.0f;
    // Progress rises toward 1 while panelShown is set and falls toward 0 otherwise, clamped to
    // that range. With no timer manager, dt is 0 and nothing moves.
    m_panelProgress = std::clamp(m_panelProgress + (panelShown ? kSlideSpeed : -kSlideSpeed) * dt, 0.0f, 1.0f);
    // At progress 1, away is 0 and every part sits in place. At 0.25, away is 0.75: the left part
    // sits at (-0.75 * kPartTravel, -0.75 * kPartTravel), the right part at (0.75 * kPartTravel,
    // -0.75 * kPartTravel), and each cut 0.75 * kCutTravel beyond its GUI edge.
    const float away = 1.0f - m_panelProgress;
    if (m_leftPart) m_leftPart->SetPosition({-kPartTravel * away, -kPartTravel * away});
    if (m_rightPart) m_rightPart->SetPosition({kPartTravel * away, -kPartTravel * away});
    const GUIManager* gui = GUIManager::Instance();
    if (m_leftCut) m_leftCut->SetPosition({gui->GetGUILeft() - kCutTravel * away, 0.0f});
    if (m_rightCut) m_rightCut->SetPosition({gui->GetGUIRight() + kCutTravel * away, 0.0f});
}

void UI::ShowProfileName(const std::wstring& name) {
    m_profileName = name;
    m_profileNameLabels.clear();
    for (const auto& layer : m_scene->GetLayers().GetLayers()) {
        // Any layer whose name contains the profile name layer string is taken; those whose window
        // is not a label are skipped.
        if (layer->GetName().find(kProfileNameLayer) == std::string::npos) continue;
        if (auto* label = dynamic_cast<Halvorn::GUITextLabel*>(layer->GetWindow()))
            m_profileNameLabels.push_back(label);
    }
    ReplaceProfileName();
}

void UI::ReplaceProfileName() {
    for (Halvorn::GUITextLabel* label : m_profileNameLabels) {
        // Only labels still holding the mark are rewritten, so SetText runs only when the mark is
        // present.
        if (label->text.find(kProfileNameMark) == std::wstring::npos) continue;
        std::wstring text = label->text;
        Halvorn::ReplaceAll(text, kProfileNameMark, m_profileName);
        label->SetText(text);
    }
}

bool UI::IsCursorOverPanel() const {
    if (m_scene->GetLayers().IsAnyLayerHovered()) return true;
    // The current list counts only when its index is in range; an out-of-range index means no
    // list.
    return currentList < lists.size() && lists[currentList]->IsCursorOverList();
}

void UI::ShowItemList(bool show) {
    if (!lists.empty()) {
        if (currentList < lists.size()) lists[currentList]->visible = show;
        // The variable is set to 1 once, on the first show after it was cleared.
        if (show && !m_listShownFlag) {
            m_variables->SetVariable(kItemListShownVariable, "1");
            m_listShownFlag = true;
        }
    } else if (m_listShownFlag && !show) {
        m_variables->SetVariable(kItemListShownVariable, "");
        m_listShownFlag = false;
    }
}

void UI::SetSelectedIndex(std::uint32_t index) {
    // Setting the same index changes nothing. Any other index shows just that list, and an index
    // past the end hides them all.
    if (index == currentList) return;
    currentList = index;
    for (std::size_t i = 0; i < lists.size(); ++i) lists[i]->visible = i == index;
}

void UI::UpdateCharge(std::int32_t mode) {
    // The mode is cached so variables change only on a mode switch. Modes other than hint and skip
    // are cached but write nothing.
    if (mode == m_buttonMode) return;
    m_buttonMode = mode;
    SceneTools::SceneVariableManager& variables = *m_scene->GetVariables();
    if (mode == kHintMode) {
        variables.SetVariable(kButtonModeVariable, "hint");
    } else if (mode == kSkipMode) {
        variables.SetVariable(kButtonModeVariable, "skip");
        // The skip charge time is written, with six decimals, only when skip mode is entered;
        // later changes to skipChargeTime wait for the next switch into skip mode.
        variables.SetVariable(kSkipChargeTimeVariable, Halvorn::FloatToString(skipChargeTime, 6));
    }
}

bool UI::IsButtonPushed(const char* layerPath) const {
    // Any button reads as not pushed while buttons are off, the scene is paused or mouse input is
    // off, before the layer is even looked up.
    if (!buttonsActive || m_scene->playState == SceneTools::ScenePlayer::kPaused ||
        !m_scene->GetLayers().mouseInputEnabled)
        return false;
    const std::wstring scene = L"Scene '" + Halvorn::ToWide(m_scene->GetName()) + L"'. Function IsButtonPushed(): ";
    const SceneTools::SceneLayer* layer = m_scene->GetLayer(layerPath);
    // A missing layer, or a window that is not a button, is a fatal report naming the scene and
    // the layer path.
    if (!layer) Halvorn::LogFatal(scene + L"Can't find button '" + Halvorn::ToWide(layerPath) + L"' in scene!");
    const auto* button = dynamic_cast<const Halvorn::GUIButton*>(layer->GetWindow());
    if (!button) Halvorn::LogFatal(scene + L"Layer '" + Halvorn::ToWide(layerPath) + L"' is not a button!");
    return button->clicked;
}

bool UI::IsHintButtonPushed() const { return IsButtonPushed(kHintButtonLayer); }

bool UI::IsSkipButtonPushed() const { return IsButtonPushed(kSkipButtonLayer); }

void UI::OnHintUsed(float rechargeTime) {
    // The recharge time goes to the scene as text with six decimals.
    m_scene->GetVariables()->SetVariable(kHintUsedVariable, Halvorn::FloatToString(rechargeTime, 6));
}

void UI::OnSkipUsed() { m_scene->GetVariables()->SetVariable(kSkipUsedVariable, "1"); }

void UI::AddHintEffect(const Vector2& point, float radius, GUIWindow* target) {
    // Each rune effect lives in container B and is kept until UpdateHintEffects finds it no longer
    // alive.
    auto effect = std::make_unique<HintRunes>(m_layerB, *m_gameData);
    effect->Start(point, radius, target);
    m_hintEffects.push_back(std::move(effect));
}

void UI::ClearHintEffects() { m_hintEffects.clear(); }

void UI::SetDiarySelection(bool on) {
    // A missing diary selection layer is ignored.
    if (GUIWindow* window = LayerWindow(kDiarySelectionLayer)) SetEnabled(*window, on);
}

bool UI::TakeOpenDiaryRequest() {
    SceneTools::SceneVariableManager& variables = *m_scene->GetVariables();
    // Reading clears the variable, so each request is reported only once.
    const bool requested = !variables.GetVariable(kOpenDiaryVariable)->empty();
    variables.SetVariable(kOpenDiaryVariable, "");
    return requested;
}

}  // namespace TheGame
