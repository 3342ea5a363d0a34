// A mini game played in place of a hidden-object scene's list search, and its saved state. The
// bases only fix the operations the game logic calls; the derived puzzle plays the game and writes
// its state file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class HoAlternativeMinigameState {
public:
    HoAlternativeMinigameState() = default;
    virtual ~HoAlternativeMinigameState();
    HoAlternativeMinigameState(const HoAlternativeMinigameState&) = delete;
    HoAlternativeMinigameState& operator=(const HoAlternativeMinigameState&) = delete;

    virtual void Save(const std::wstring& /*path*/) {}
    virtual void Load(const std::wstring& /*path*/) {}
};

// A hint area in GUI units.
struct HoAlternativeHintRect {
    float width = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// The five values the game logic hands the puzzle: the resource registry, the text table, the
// level's scene variables, the sound library and the location's node; the base only keeps them.
struct HoAlternativeCreation {
    GameTools::DataKeeper* resources = nullptr;
    GUITools::GUITextTool* texts = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    GameTools::XMLNode<char>* node = nullptr;
};

class HoAlternativeMinigame {
public:
    // Logs "HoAlternativeMinigame".
    explicit HoAlternativeMinigame(const HoAlternativeCreation& creation);
    // Logs "~HoAlternativeMinigame".
    virtual ~HoAlternativeMinigame();
    HoAlternativeMinigame(const HoAlternativeMinigame&) = delete;
    HoAlternativeMinigame& operator=(const HoAlternativeMinigame&) = delete;

    virtual void Update(bool /*paused*/) {}
    // Fills the areas to hint; true when there is something to hint.
    virtual bool GetHintData(std::vector<HoAlternativeHintRect>& /*areas*/) { return false; }
    virtual bool IsFinished() const { return false; }
    virtual bool IsPairShown() const { return false; }
    virtual void OnItemFound(float /*x*/, float /*y*/) {}
    virtual void SetPiecesInField(unsigned /*remaining*/) {}
    virtual void Complete() {}
    virtual std::unique_ptr<HoAlternativeMinigameState> CreateState() const;
    virtual void SaveState(HoAlternativeMinigameState& /*state*/) const {}
    virtual void LoadState(const HoAlternativeMinigameState& /*state*/) {}

    const std::string& GetCursorName() const { return m_cursorName; }

protected:
    HoAlternativeCreation m_values;
    bool m_flag = true;
    std::string m_cursorName = "default";
};

}  // namespace QuestEngine
