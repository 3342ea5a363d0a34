// The bonus jigsaw puzzle of the extras window, and the records the profile keeps for it: which of
// its pieces were collected during play, and the saved state of the puzzle itself.
//
// The window is a scene of its own ("data\extras_puzzle\ho_puzzle.xml") with its own variables:
// a picture area holding the picture and the pieces, a panel area, a black backdrop that closes the
// window when clicked, an instruction and a close button. States: 0 opening, 3 playing, 1
// completing (the whole picture fades in), 2 closing, 4 closed, 5 fading the picture out for a
// replay, 7 waiting to be rebuilt by the extras screen, 6 fading the rebuilt picture in.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scenetools/animations/SubAnimationContext.h"

namespace Halvorn {
class FileBinary;
class GUIButton;
class GUIWindow;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class PiecesManager;

class ExtrasPuzzle {
public:
    static constexpr std::uint32_t kPieceCount = 35;

    enum Phase : std::int32_t {
        kOpening = 0,
        kCompleting = 1,
        kClosing = 2,
        kPlaying = 3,
        kClosed = 4,
        kReplay = 5,
        kPictureReturns = 6,
        kWaitingForRebuild = 7
    };

    static constexpr const char* kSceneFile = "data\\extras_puzzle\\ho_puzzle.xml";
    static constexpr const char* kConfigFile = "data\\extras_puzzle\\config.xml";
    static constexpr const char* kLayoutName = "ce_01";
    static constexpr const char* kStateVariable = "_extras_puzzle_state_var";
    static constexpr const char* kCompleteFunction = "ON_PUZZLE_COMPLETE";
    static constexpr float kEpsilon = 0.0001f;
    static constexpr float kFadeSpeed = 3.0f;
    static constexpr float kPictureSpeed = 0.2f;
    static constexpr float kCompletedImageAlpha = 0.4f;

    // One flag per piece index, 1 when collected; a valid record holds kPieceCount entries.
    class CollectorState {
    public:
        virtual ~CollectorState() = default;

        // u32 count, then the count u32 flags. A count the bytes left cannot hold is a FileError.
        void Write(Halvorn::FileBinary& file) const;
        void Read(Halvorn::FileBinary& file);

        std::vector<std::uint32_t> pieces;
    };

    // The puzzle's saved parts: which pieces became available, which slot of the panel holds which
    // of them, which were placed, and how many available pieces were brought to the panel.
    class State {
    public:
        virtual ~State() = default;

        // u8 valid flag, the three lists (u32 count, then count i32 each), i32 next. A count the
        // bytes left cannot hold is a FileError.
        void Write(Halvorn::FileBinary& file) const;
        void Read(Halvorn::FileBinary& file);

        bool valid = false;
        std::vector<std::int32_t> available;
        std::vector<std::int32_t> panelSequence;
        std::vector<std::int32_t> placed;
        std::int32_t next = 0;
    };

    // Builds and starts the window's scene under the parent window with variables of its own; a
    // scene without one of its five layers, or a configuration or layout that cannot be read, is a
    // fatal report.
    ExtrasPuzzle(GameTools::DataKeeper* resources, GUITools::GUITextTool* textTool, GameTools::SoundLibrary* sounds,
                 Halvorn::GUIWindow* parentWindow);
    ~ExtrasPuzzle();
    ExtrasPuzzle(const ExtrasPuzzle&) = delete;
    ExtrasPuzzle& operator=(const ExtrasPuzzle&) = delete;

    // The picture, the pieces and the panel, made anew; a puzzle past opening fades its picture in.
    void Init();
    void Update();
    void SetCollectedPieces(const std::set<std::int32_t>& collected);
    void SaveState(State& state) const;
    // Only a valid record whose lists fit the pieces is taken; any other leaves a fresh puzzle.
    void LoadState(const State& state);

    std::int32_t GetState() const { return m_state; }
    bool IsCompleted() const { return m_completed; }
    bool IsInstructionClicked() const;
    bool IsCursorVisible() const { return m_cursorVisible; }
    const std::string& GetCursorName() const { return m_cursorName; }
    SceneTools::ScenePlayer& GetScene() const { return *m_scene; }
    PiecesManager& GetPieces() const { return *m_pieces; }
    GameTools::Sprite2D& GetImage() const { return *m_image; }
    GameTools::Sprite2D& GetSmooth() const { return *m_smooth; }

private:
    void Complete();
    void Play();

    Halvorn::GUIWindow* m_panelArea = nullptr;
    Halvorn::GUIWindow* m_pictureArea = nullptr;
    Halvorn::GUIWindow* m_closeArea = nullptr;
    Halvorn::GUIButton* m_instructionButton = nullptr;
    Halvorn::GUIButton* m_closeButton = nullptr;
    std::int32_t m_state = kOpening;
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<SceneTools::SceneVariableManager> m_variables;
    std::unique_ptr<SceneTools::ScenePlayer> m_scene;
    std::unique_ptr<GameTools::Sprite2D> m_image;
    std::unique_ptr<GameTools::Sprite2D> m_smooth;
    std::unique_ptr<PiecesManager> m_pieces;
    bool m_completed = false;
    std::string m_cursorName = "default";
    bool m_cursorVisible = true;
    GameTools::DataKeeper* m_resources;
    GameTools::SoundLibrary* m_sounds;
};

}  // namespace TheGame
