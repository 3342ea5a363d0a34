// What a hint draws. When the next step lies in another scene, an arrow shows the way out of the
// current one: it fades in, stays until 3.5 s after it was shown and fades out, and no other arrow
// shows before it has gone. When the step lies in the current scene, a ring of twenty runes closes
// in on the target in two seconds, holds for two and flies apart in one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace Halvorn {
class GUIWindow;
}

namespace TheGame {

class HintArrowsManager {
public:
    enum Direction : std::uint32_t {
        kLeft = 0,
        kRight,
        kRightDown,
        kUp,
        kDown,
        kLeftUp,
        kRightUp,
        kBack,
        kForward,
        kDirectionCount
    };

    static constexpr float kShowTime = 3.5f;
    // Alpha per second of the fades.
    static constexpr float kFadeSpeed = 2.0f;
    static constexpr std::int32_t kDepthLayer = 50;

    // The nine arrows hang nowhere until shown, visible at alpha 0. `parent` and the game data are
    // the caller's and outlive the manager.
    HintArrowsManager(Halvorn::GUIWindow* parent, GameTools::DataKeeper& gameData);
    virtual ~HintArrowsManager();
    HintArrowsManager(const HintArrowsManager&) = delete;
    HintArrowsManager& operator=(const HintArrowsManager&) = delete;

    // The arrow of the name centred on the point, or null while an arrow is still on screen or when
    // the name is no arrow's (logged, nothing changes).
    GameTools::Sprite2D* ShowArrow(const std::string& name, const Halvorn::Vector2& point);
    // Once a frame, with the timer manager's frame time.
    void Update();
    // The arrow on screen goes at once, without its fade; the next ShowArrow may show one.
    void HideArrow();

    // The arrow's sprite for a name, or kDirectionCount for a name that selects none.
    static Direction DirectionOfName(const std::string& name);

    GameTools::Sprite2D* GetCurrent() const { return m_current; }
    GameTools::Sprite2D& GetArrow(Direction direction) const { return *m_arrows[direction]; }
    float GetTimer() const { return m_timer; }
    bool IsShowing() const { return m_showing; }

private:
    Halvorn::GUIWindow* m_parent = nullptr;
    GameTools::Sprite2D* m_current = nullptr;
    std::array<std::unique_ptr<GameTools::Sprite2D>, kDirectionCount> m_arrows;
    float m_timer = 0.0f;
    bool m_showing = false;
};

class HintRunes {
public:
    static constexpr const char* kShaderName = "gameplay/ui/hint/hint_runes";
    static constexpr std::uint32_t kRuneCount = 20;
    static constexpr float kRuneSize = 64.0f;
    static constexpr float kMinRadius = 80.0f;
    static constexpr float kMaxRadius = 300.0f;
    static constexpr float kFarRadius = 400.0f;
    static constexpr float kSpinSpeed = 3.0f;
    static constexpr std::int32_t kDepthLayer = 10;

    enum Phase : std::int32_t { kClosingIn = 0, kHolding = 1, kFlyingApart = 2 };

    // The ring and its runes, alpha 0, under `parent` until started. The game data outlives it.
    HintRunes(Halvorn::GUIWindow* parent, GameTools::DataKeeper& gameData);
    ~HintRunes();
    HintRunes(const HintRunes&) = delete;
    HintRunes& operator=(const HintRunes&) = delete;

    // Moves the ring under `target` and runs the effect from the start around the point.
    void Start(const Halvorn::Vector2& centre, float radius, Halvorn::GUIWindow* target);
    // Once a frame while alive, with the timer manager's frame time.
    void Update();
    // Hides or shows the ring without touching the effect's time.
    void SetShown(bool shown);
    bool IsAlive() const { return m_alive; }

    // Where rune `index` stands: the circle's point at spin + 2 pi index / 20.
    Halvorn::Vector2 RuneCentre(std::uint32_t index) const;

    Halvorn::GUIWindow& GetRing() const { return *m_ring; }
    GameTools::Sprite2D& GetRune(std::uint32_t index) const { return *m_runes[index]; }
    Halvorn::Vector2 GetCentre() const { return m_centre; }
    float GetEndRadius() const { return m_endRadius; }
    float GetStartRadius() const { return m_startRadius; }
    float GetRadius() const { return m_radius; }
    float GetSpin() const { return m_spin; }
    float GetProgress() const { return m_progress; }
    std::int32_t GetPhase() const { return m_phase; }

private:
    // Runes at even places at a random time of their frame animation, the others at its end.
    void SetAnimationTimes();
    void PlaceRunes();

    GameTools::DataKeeper* m_gameData = nullptr;
    Halvorn::GUIWindow* m_parent = nullptr;
    Halvorn::GUIWindow* m_ring = nullptr;  // owned through the GUI manager's window list
    Halvorn::Vector2 m_centre;
    float m_endRadius = 0.0f;
    float m_startRadius = 512.0f;
    float m_spin = 0.0f;
    float m_radius = 0.0f;
    bool m_alive = false;
    float m_progress = 0.0f;
    std::int32_t m_phase = kClosingIn;
    std::vector<std::unique_ptr<GameTools::Sprite2D>> m_runes;
};

}  // namespace TheGame
