// The triangle puzzle: a hidden-object location played by matching pairs of triangle pieces instead
// of searching the list. The board is a scene of its own whose scripts carry the rules; the game's
// side fades the board in and out, lights a wing light for each piece picked, sends a firefly per
// piece to the list entry of each credited item, answers hint requests with the two pieces of a
// pair, closes and completes the puzzle and keeps whether a pair waits to be credited.
//
// Scripts and game talk through the level's variables: the scripts count the pieces picked in
// "_ho_alternative_minigame_counter" and answer a hint request
// ("_ho_alternative_minigame_puzzle_get_hint_data") with the layer paths of a pair's pieces; the
// game tells them how many pieces are in play and which layout to show.
//
// States: 0 fading in, 3 playing, 1 completed (closing next), 2 fading out, 4 closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/logic/HoTrianglePuzzleFirefly.h"
#include "game/logic/HoTrianglePuzzleWingLight.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "scenetools/animations/SubAnimationContext.h"

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame::HoTrianglePuzzle {

class Puzzle : public QuestEngine::HoAlternativeMinigame {
public:
    enum State : std::uint32_t { kFadingIn = 0, kCompleted = 1, kFadingOut = 2, kPlaying = 3, kClosed = 4 };

    static constexpr const char* kSceneFile = "data\\ho_triangle_puzzle\\ho_triangle_puzzle.xml";
    static constexpr const char* kLayoutAttribute = "ho_triangle_puzzle_layout";
    static constexpr const char* kDefaultLayout = "1";
    // Pieces per pair; also the number of wing lights and of fireflies.
    static constexpr std::uint32_t kPairSize = 2;
    // Root alpha per second while fading.
    static constexpr float kFadeSpeed = 3.0f;
    static constexpr float kEpsilon = 0.0001f;
    static constexpr float kSoundFade = 0.2f;

    static constexpr const char* kLightsLayer = "parent_lights";
    static constexpr const char* kFirefliesLayer = "parent_fireflies";
    static constexpr const char* kCloseLayer = "noctrel";
    static constexpr const char* kInstructionButton = "button_instruction";
    static constexpr const char* kCloseButton = "close_button";

    static constexpr const char* kTutorVariable = "tutor_puzzle_state";
    static constexpr const char* kActiveVariable = "_ho_alternative_minigame_active";
    static constexpr const char* kLayoutVariable = "_ho_alternative_minigame_layout";
    static constexpr const char* kCursorVariable = "_ho_alternative_minigame_cursor_name";
    static constexpr const char* kCounterVariable = "_ho_alternative_minigame_counter";
    static constexpr const char* kCompleteVariable = "_ho_alternative_minigame_puzzle_complete";
    static constexpr const char* kPiecesVariable = "_ho_alternative_minigame_pieces_in_field";
    static constexpr const char* kHintRequestVariable = "_ho_alternative_minigame_puzzle_get_hint_data";
    static constexpr const char* kFirstPieceVariable = "_ho_alternative_minigame_puzzle_piece_index_1";
    static constexpr const char* kSecondPieceVariable = "_ho_alternative_minigame_puzzle_piece_index_2";

    static constexpr const char* kCollectSound = "sounds/mini_games/ho_puzzle/collect";
    static constexpr const char* kCompleteSound = "sounds/mini_games/ho_puzzle/complete";

    // Builds and starts the board under no window with the creation's registry, variables and
    // sound library; the layout comes from the location node's "ho_triangle_puzzle_layout" (the
    // node may be null). A board without one of the five layers is a fatal report.
    explicit Puzzle(const QuestEngine::HoAlternativeCreation& creation);
    // Empties "_ho_alternative_minigame_active".
    ~Puzzle() override;

    void Update(bool paused) override;
    // Asks the board's scripts for a pair, then reads the answer as it stands: two areas, the first
    // piece's first; false and the list untouched when there is no first piece.
    bool GetHintData(std::vector<QuestEngine::HoAlternativeHintRect>& areas) override;
    bool IsFinished() const override { return m_state == kClosed; }
    // A pair is picked and its last light is fully lit.
    bool IsPairShown() const override;
    // Credits the shown pair: the lights go out and the fireflies fly to (x, y) in GUI units.
    void OnItemFound(float x, float y) override;
    void SetPiecesInField(unsigned remaining) override;
    void Complete() override;
    std::unique_ptr<QuestEngine::HoAlternativeMinigameState> CreateState() const override;
    void SaveState(QuestEngine::HoAlternativeMinigameState& state) const override;
    void LoadState(const QuestEngine::HoAlternativeMinigameState& state) override;

    std::uint32_t GetState() const { return m_state; }
    bool GetPairShownFlag() const { return m_pairShown; }
    SceneTools::ScenePlayer& GetScene() const { return *m_scene; }
    const std::vector<std::unique_ptr<WingLight>>& GetWingLights() const { return m_wingLights; }
    const std::vector<std::unique_ptr<Firefly>>& GetFireflies() const { return m_fireflies; }

private:
    // Step e's reading: not an unsigned decimal (empty included) is 0.
    std::uint32_t ReadCounter() const;
    const std::string& Variable(const char* name) const;
    void SetVariable(const char* name, const std::string& value);
    void Play();
    // Whether the player asks to close the board this frame.
    bool CloseRequested();
    void UpdateLightsAndFireflies(float frameTime);
    void LightAll();

    std::uint32_t m_state = kFadingIn;
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<SceneTools::ScenePlayer> m_scene;
    bool m_pairShown = false;
    const std::string* m_tutorState = nullptr;  // the level variables'
    std::vector<std::unique_ptr<WingLight>> m_wingLights;
    std::vector<std::unique_ptr<Firefly>> m_fireflies;
    // The board's.
    Halvorn::GUIWindow* m_lightsWindow = nullptr;
    Halvorn::GUIWindow* m_firefliesWindow = nullptr;
    Halvorn::GUIWindow* m_closeWindow = nullptr;
    Halvorn::GUIWindow* m_instructionButton = nullptr;
    Halvorn::GUIWindow* m_closeButton = nullptr;
};

}  // namespace TheGame::HoTrianglePuzzle
