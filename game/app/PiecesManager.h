// The jigsaw puzzle's pieces and its panel. Collected pieces become available one by one; the panel
// beside the picture shows as many of them as it has slots. The player picks a panel piece up with
// a click, carries it and drops it with the next click: near its home it flies into place and the
// next available piece takes its slot, anywhere else it flies back to its slot.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class Sprite2D;
class SoundLibrary;
class TexturePack;
}  // namespace GameTools

namespace TheGame {

// One piece: its sprite under the picture area, a shadow under the sprite, its home and its flight.
class PuzzlePiece {
public:
    static constexpr float kEpsilon = 0.0001f;
    static constexpr float kSnapSpeed = 3.8f;
    static constexpr float kShadowScale = 1.02f;
    static constexpr float kLooseShadowScale = 1.04f;
    static constexpr float kPanelShadowAlpha = 0.7f;
    static constexpr float kLooseShadowAlpha = 0.4f;

    // The pack's layer "piece_" + index, hidden and still, at its laid-out home; `slotSize` gives
    // the scale it takes on the panel.
    PuzzlePiece(GameTools::TexturePack* pack, std::uint32_t index, Halvorn::GUIWindow* pictureArea,
                const Halvorn::Vector2& slotSize);
    ~PuzzlePiece();
    PuzzlePiece(const PuzzlePiece&) = delete;
    PuzzlePiece& operator=(const PuzzlePiece&) = delete;

    // One frame of flight and fade; true in the first frame in which neither moved.
    bool Step(float frameTime);
    void StartSnapHome();
    void StartMoveToSlot(const Halvorn::Vector2& slotCentre, float speed);
    void SetOnPanel(bool on);
    void FadeIn();
    void SetDepthLayer(std::int32_t layer);
    // The squared distance to home is below the squared radius.
    bool IsNearHome(float radius) const;
    bool IsUnderCursor(const Halvorn::Vector2& cursor) const;
    Halvorn::Vector2 Position() const;
    void MoveTo(const Halvorn::Vector2& point);

    std::unique_ptr<GameTools::Sprite2D> sprite;
    std::unique_ptr<GameTools::Sprite2D> shadow;
    Halvorn::Vector2 grabOffset;
    Halvorn::Vector2 home;
    Halvorn::Vector2 panelScale;
    bool placed = false;
    bool onPanel = false;
    Halvorn::Vector2 start;
    Halvorn::Vector2 end;
    float t = 1.0f;
    float speed = 0.0f;
    float targetAlpha = 0.0f;
    float alphaSpeed = 0.0f;

private:
    Halvorn::Vector2 m_shadowOffset;
};

class PiecesManager {
public:
    static constexpr float kPanelSpeed = 100.0f;
    static constexpr float kReturnSpeed = 4.0f;
    static constexpr float kFadeSpeed = 3.0f;
    static constexpr float kSoundFade = 0.2f;
    static constexpr std::int32_t kPanelDepth = 2;
    static constexpr std::int32_t kCompletedPickDepth = 6;
    static constexpr std::int32_t kReturnDepth = 20;
    static constexpr std::int32_t kDraggedDepth = 21;
    static constexpr const char* kPickSound = "sounds/mini_games/ho_puzzle/pick";
    static constexpr const char* kApplySound = "sounds/mini_games/ho_puzzle/apply";

    // The pieces are the pack's layers "piece_0", "piece_1", ... up to the first gap. The panel's
    // `panelSize` slots divide the panel area from its bottom up.
    PiecesManager(GameTools::SoundLibrary* sounds, GameTools::TexturePack* pack, Halvorn::GUIWindow* panelArea,
                  Halvorn::GUIWindow* pictureArea, std::uint32_t panelSize, float radius);
    ~PiecesManager();
    PiecesManager(const PiecesManager&) = delete;
    PiecesManager& operator=(const PiecesManager&) = delete;

    // Makes the collected pieces available (indices past the pieces are skipped), fills the panel
    // and sends every piece to where the lists say it belongs.
    void SetCollectedPieces(const std::set<std::int32_t>& collected);
    // With `completed` a click neither picks a panel piece nor drops one.
    void Update(bool completed);
    // Every piece brought to the panel and placed.
    bool IsComplete() const;

    // The lists of a saved puzzle; false (nothing changes) when they do not fit these pieces.
    bool LoadLists(const std::vector<std::int32_t>& available, const std::vector<std::int32_t>& panelSequence,
                   const std::vector<std::int32_t>& placed, std::int32_t next);

    const std::vector<std::unique_ptr<PuzzlePiece>>& GetPieces() const { return m_pieces; }
    const std::vector<std::int32_t>& GetAvailable() const { return m_available; }
    const std::vector<std::int32_t>& GetPanelSequence() const { return m_panelSequence; }
    const std::vector<std::int32_t>& GetPlaced() const { return m_placed; }
    std::int32_t GetNext() const { return m_next; }
    const std::vector<Halvorn::Vector2>& GetSlotCentres() const { return m_slotCentres; }
    PuzzlePiece* GetDragged() const { return m_dragged; }
    const std::string& GetCursorName() const { return m_cursorName; }

private:
    void SetPieceOnPanel(std::uint32_t slot);
    void Animate(PuzzlePiece& piece);
    void Drop();
    void PlaySound(const char* name);

    GameTools::SoundLibrary* m_sounds;
    std::vector<std::unique_ptr<PuzzlePiece>> m_pieces;
    std::vector<PuzzlePiece*> m_animated;
    PuzzlePiece* m_dragged = nullptr;
    std::vector<PuzzlePiece*> m_panel;
    std::vector<Halvorn::Vector2> m_slotCentres;
    std::vector<std::int32_t> m_available;
    std::vector<std::int32_t> m_panelSequence;
    std::vector<std::int32_t> m_placed;
    std::int32_t m_next = 0;
    std::uint32_t m_panelSize;
    float m_radius;
    std::string m_cursorName = "default";
};

}  // namespace TheGame
