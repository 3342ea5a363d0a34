// The frame of the in-game interface around the scene: a scene of its own with a left part (the
// diary button and book), a right part (the hint and skip buttons), two side cuts that slide in from
// beyond the screen's sides, the comment box, the mini-game description, the rapid-click penalty
// video, the bonus points and the hint runes. It owns the hidden-object lists of the current scene
// and shows one of them.
//
// Level variables: "_ui_is_item_list_showed" ("1" once an item list was shown), "_click_on_map"
// (emptied every update), "_diary_record_count" (bound for the scripts). The panel scene's own:
// "_change_hint_button_mode" ("hint" or "skip"), "_SKIP_CHARGE_TIME", "_hint_used", "_skip_used"
// and "_ui_open_diary" (set by the scripts when the diary button is clicked).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "game/ui/RapidClickPenalty.h"
#include "scenetools/animations/SubAnimationContext.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class CommentBox;
class GroupsDisplayList;
class HintRunes;
class MiniGameDescription;

class UI {
public:
    static constexpr const char* kSceneFile = "data\\ingame_ui\\ui.xml";
    static constexpr const char* kLeftCutLayer = "left_cut_parent";
    static constexpr const char* kRightCutLayer = "right_cut_parent";
    static constexpr const char* kLeftPartLayer = "left_part_parent";
    static constexpr const char* kRightPartLayer = "right_part_parent";
    static constexpr const char* kCommentLayer = "comment_box_parent";
    static constexpr const char* kHintButtonLayer =
        "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button";
    static constexpr const char* kSkipButtonLayer =
        "right_part_parent/hint_skip_button_parent/skip_button_parent/skip_button";
    static constexpr const char* kDiarySelectionLayer = "left_part_parent/diary_ui_parent/book_selection";
    static constexpr const char* kBonusLayers[] = {"bonus_container/bonus_0/points", "bonus_container/bonus_1/points",
                                                   "bonus_container/bonus_2/points", "bonus_container/bonus_3/points",
                                                   "bonus_container/bonus_4/points"};

    static constexpr const char* kProfileNameLayer = "engene_profile_name";
    static constexpr const wchar_t* kProfileNameMark = L"%PROFILE_NAME%";

    static constexpr const char* kItemListShownVariable = "_ui_is_item_list_showed";
    static constexpr const char* kMapClickVariable = "_click_on_map";
    static constexpr const char* kDiaryRecordCountVariable = "_diary_record_count";
    static constexpr const char* kButtonModeVariable = "_change_hint_button_mode";
    static constexpr const char* kSkipChargeTimeVariable = "_SKIP_CHARGE_TIME";
    static constexpr const char* kHintUsedVariable = "_hint_used";
    static constexpr const char* kSkipUsedVariable = "_skip_used";
    static constexpr const char* kOpenDiaryVariable = "_ui_open_diary";

    enum ButtonMode : std::int32_t { kHintMode = 0, kSkipMode = 1, kNoMode = 2 };

    static constexpr std::int32_t kLayerDepth = 10;
    static constexpr std::int32_t kTopDepth = 2000;
    // Progress per second of the panel's slide, and how far its parts and cuts travel.
    static constexpr float kSlideSpeed = 1.5f;
    static constexpr float kPartTravel = 200.0f;
    static constexpr float kCutTravel = 256.0f;

    // Builds and starts the panel scene on the level's variables under `parent`; a missing bonus
    // layer is fatal. Nothing passed in is owned.
    UI(GUITools::GUITextTool* texts, Halvorn::GUIWindow* parent, GameTools::DataKeeper* gameData,
       GameTools::SoundLibrary* soundLibrary, SceneTools::SceneVariableManager* variables);
    virtual ~UI();
    UI(const UI&) = delete;
    UI& operator=(const UI&) = delete;

    // Once a frame. The panel stands still and takes no clicks while `paused`; hint effects hide
    // while any flag is set.
    void Update(bool paused, bool diaryOpen, bool mapOpen);

    // Every "%PROFILE_NAME%" in the text of a text label whose layer's name holds
    // "engene_profile_name" becomes the name, now and after every update of the panel's scene, so
    // that the name stays when the scene gives the labels their text, first or again.
    void ShowProfileName(const std::wstring& name);

    bool IsCursorOverPanel() const;
    void ShowItemList(bool show);
    // Shows the list at the index and hides the others, when the index is a new one.
    void SetSelectedIndex(std::uint32_t index);
    // Tells the panel's scripts whether the button serves hints or skips.
    void UpdateCharge(std::int32_t mode);
    // The button's click of this frame; false while the buttons are inactive or the panel paused. A
    // missing button layer, or one that is no button, is fatal.
    bool IsHintButtonPushed() const;
    bool IsSkipButtonPushed() const;
    // The scripts run the recharge.
    void OnHintUsed(float rechargeTime);
    void OnSkipUsed();
    // Runs a ring of runes around the point in `target` until it ends.
    void AddHintEffect(const Halvorn::Vector2& point, float radius, Halvorn::GUIWindow* target);
    void ClearHintEffects();
    void SetDiarySelection(bool on);
    // Whether the diary button asked for the diary since the last call.
    bool TakeOpenDiaryRequest();

    SceneTools::ScenePlayer& GetScene() const { return *m_scene; }
    Halvorn::GUIWindow* GetLeftCut() const { return m_leftCut; }
    Halvorn::GUIWindow* GetRightCut() const { return m_rightCut; }
    Halvorn::GUIWindow* GetLeftPart() const { return m_leftPart; }
    Halvorn::GUIWindow* GetRightPart() const { return m_rightPart; }
    Halvorn::GUIWindow& GetLayerA() const { return *m_layerA; }
    Halvorn::GUIWindow& GetLayerB() const { return *m_layerB; }
    Halvorn::GUIWindow& GetCommentParent() const { return *m_commentParent; }
    Halvorn::GUIWindow& GetTopWindow() const { return *m_topWindow; }
    Halvorn::GUIWindow& GetLeftArea() const { return *m_leftArea; }
    Halvorn::GUIWindow& GetRightArea() const { return *m_rightArea; }
    RapidClickPenalty& GetPenalty() const { return *m_penalty; }
    CommentBox& GetCommentBox() const { return *m_commentBox; }
    MiniGameDescription& GetMiniGameDescription() const { return *m_miniGameDescription; }
    const std::vector<std::unique_ptr<HintRunes>>& GetHintEffects() const { return m_hintEffects; }
    FadeList& GetBonusPoints() { return m_bonusPoints; }
    float GetPanelProgress() const { return m_panelProgress; }
    std::int32_t GetButtonMode() const { return m_buttonMode; }
    bool IsListShownFlag() const { return m_listShownFlag; }

    // The hidden-object lists of the current scene, replaced by the game logic with each scene.
    std::vector<std::unique_ptr<GroupsDisplayList>> lists;
    std::uint32_t currentList = 0;
    // The skip recharge of the profile's difficulty, given by the HUD.
    float skipChargeTime = 0.0f;
    // Set by the game logic every frame while the panel should be in view.
    bool panelShown = true;
    // The hint and skip buttons answer only while set.
    bool buttonsActive = true;

private:
    bool IsButtonPushed(const char* layerPath) const;
    Halvorn::GUIWindow* LayerWindow(const char* path) const;
    void PauseScene(bool paused);
    void UpdateHintEffects(bool hidden);
    void UpdateSlide();
    void ReplaceProfileName();

    GameTools::DataKeeper* m_gameData = nullptr;
    GUITools::GUITextTool* m_texts = nullptr;
    // Lives as long as the scene, whose animations keep its address.
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<SceneTools::ScenePlayer> m_scene;
    Halvorn::GUIWindow* m_parent = nullptr;
    Halvorn::GUIWindow* m_leftCut = nullptr;    // the scene's
    Halvorn::GUIWindow* m_rightCut = nullptr;   // the scene's
    Halvorn::GUIWindow* m_leftPart = nullptr;   // the scene's
    Halvorn::GUIWindow* m_rightPart = nullptr;  // the scene's
    // The windows below are owned through the GUI manager's window list, except a comment parent
    // taken from the scene.
    Halvorn::GUIWindow* m_layerA = nullptr;
    Halvorn::GUIWindow* m_layerB = nullptr;
    Halvorn::GUIWindow* m_commentParent = nullptr;
    bool m_ownsCommentParent = false;
    Halvorn::GUIWindow* m_topWindow = nullptr;
    SceneTools::SceneVariableManager* m_variables = nullptr;
    Halvorn::GUIWindow* m_leftArea = nullptr;
    Halvorn::GUIWindow* m_rightArea = nullptr;
    Halvorn::GUIWindow* m_penaltyWindow = nullptr;
    std::unique_ptr<RapidClickPenalty> m_penalty;
    std::unique_ptr<CommentBox> m_commentBox;
    std::int32_t m_buttonMode = kNoMode;
    std::unique_ptr<MiniGameDescription> m_miniGameDescription;
    GameTools::SoundLibrary* m_soundLibrary = nullptr;
    std::vector<std::unique_ptr<HintRunes>> m_hintEffects;
    const std::string* m_diaryRecordCount = nullptr;
    const std::string* m_mapClick = nullptr;
    FadeList m_bonusPoints;
    float m_panelProgress = 1.0f;
    bool m_listShownFlag = false;
    std::wstring m_profileName;
    // The scene's labels that show the profile's name.
    std::vector<Halvorn::GUITextLabel*> m_profileNameLabels;
};

}  // namespace TheGame
