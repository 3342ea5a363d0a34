/*
 * Drives two hint effects over GUI windows. HintArrowsManager builds one sprite per direction up
 * front and lets at most one of them be current. ShowArrow places and attaches it, Update counts
 * its show time and fades it in and then out, and the current pointer is dropped once its alpha is
 * near zero, which is what lets the next ShowArrow through; HideArrow drops it at once. HintRunes
 * keeps a container window of rune sprites that Start reparents and resets; each Update advances a
 * three-phase timeline, sets the circle's radius and spin, and PlaceRunes positions, turns and
 * fades every rune from them. Both read the timer manager's frame time, so neither moves without
 * it.
 */
#include "game/ui/HintArrows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Alpha below this counts as faded out.
constexpr float kFadedOut = 0.0001f;
// Progress at which a phase of the runes counts as done.
constexpr float kPhaseDone = 0.9999f;

// One arrow's shader path, window size in GUI units and whether its texture is flipped
// horizontally; kRight and kRightUp reuse the left-pointing shaders, flipped.
struct ArrowLook {
    const char* shader;
    Vector2 size;
    bool mirrored;
};

// By direction, in the order of HintArrowsManager::Direction.
const ArrowLook kArrowLooks[HintArrowsManager::kDirectionCount] = {
    {"gameplay/ui/hint/arrow_left", {128.0f, 64.0f}, false},
    {"gameplay/ui/hint/arrow_left", {128.0f, 64.0f}, true},
    {"gameplay/ui/hint/arrow_right_down", {128.0f, 128.0f}, false},
    {"gameplay/ui/hint/arrow_up", {48.0f, 192.0f}, false},
    {"gameplay/ui/hint/arrow_down", {48.0f, 192.0f}, false},
    {"gameplay/ui/hint/arrow_left_up", {128.0f, 128.0f}, false},
    {"gameplay/ui/hint/arrow_left_up", {128.0f, 128.0f}, true},
    {"gameplay/ui/hint/arrow_back", {96.0f, 192.0f}, false},
    {"gameplay/ui/hint/arrow_forward", {48.0f, 96.0f}, false},
};

// The names a hinted layer's "cursor" may give; "arrow_into" points up.
const std::pair<const char*, HintArrowsManager::Direction> kArrowNames[] = {
    {"arrow_left", HintArrowsManager::kLeft},
    {"arrow_right", HintArrowsManager::kRight},
    {"arrow_up", HintArrowsManager::kUp},
    {"arrow_down", HintArrowsManager::kDown},
    {"arrow_into", HintArrowsManager::kUp},
    {"arrow_forward", HintArrowsManager::kForward},
    {"arrow_back", HintArrowsManager::kBack},
    {"arrow_right_up", HintArrowsManager::kRightUp},
    {"arrow_right_down", HintArrowsManager::kRightDown},
    {"arrow_left_up", HintArrowsManager::kLeftUp},
};

// Without a timer manager the frame time is 0, so neither effect advances that frame.
float FrameTime() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

}  // namespace

// Every arrow starts at the origin with its look's size and a unit scale, and stays detached from
// any window until ShowArrow attaches it.
HintArrowsManager::HintArrowsManager(Halvorn::GUIWindow* parent, GameTools::DataKeeper& gameData) : m_parent(parent) {
    for (std::uint32_t i = 0; i < kDirectionCount; ++i) {
        const ArrowLook& look = kArrowLooks[i];
        auto arrow = std::make_unique<GameTools::Sprite2D>(gameData.GetShader(look.shader), Vector2{0.0f, 0.0f},
                                                           look.size, Vector2{1.0f, 1.0f});
        // The flip is set on the sprite and applied to its window's texture, so the two agree.
        if (look.mirrored) {
            arrow->mirrored_h = true;
            arrow->window->MirrorTextureHorizontally();
        }
        // The window is made visible at alpha 0, so from here on only the alpha decides whether
        // the arrow is seen.
        arrow->window->visible = true;
        arrow->window->UpdateVisible();
        arrow->SetAlpha(0.0f);
        m_arrows[i] = std::move(arrow);
    }
}

HintArrowsManager::~HintArrowsManager() = default;

// A linear search of the name table: "arrow_into" and "arrow_up" both give kUp, and an unknown
// name gives kDirectionCount, which callers take as no arrow.
HintArrowsManager::Direction HintArrowsManager::DirectionOfName(const std::string& name) {
    for (const auto& [arrowName, direction] : kArrowNames)
        if (name == arrowName) return direction;
    return kDirectionCount;
}

GameTools::Sprite2D* HintArrowsManager::ShowArrow(const std::string& name, const Vector2& point) {
    // An arrow still fading out keeps the place until it has gone.
    if (m_showing || m_current) return nullptr;
    const Direction direction = DirectionOfName(name);
    if (direction == kDirectionCount) {
        // Nothing would ever clear the showing flag of an arrow that does not exist.
        Halvorn::LogWarning(L"HintArrowsManager: there is no hint arrow '" + Halvorn::ToWide(name) + L"'");
        return nullptr;
    }
    // Here the direction is below kDirectionCount, so it names one of the built arrows.
    GameTools::Sprite2D& arrow = *m_arrows[direction];
    Halvorn::GUIWindow& window = *arrow.window;
    window.SetDepthLayer(kDepthLayer);
    window.visible = true;
    window.UpdateVisible();
    // The arrow is attached on each show; a hidden arrow stays attached to the parent from its
    // last show.
    arrow.AttachToWindow(m_parent);
    // The point becomes the arrow's centre: a 48 x 192 window shown at (500, 300) gets its corner
    // at (476, 204).
    arrow.SetPosition({point.x - window.size.x * 0.5f, point.y - window.size.y * 0.5f});
    m_current = &arrow;
    m_showing = true;
    // Resetting the timer makes kShowTime count from this call.
    m_timer = 0.0f;
    return m_current;
}

// With dt 0.1 the alpha gains 0.2 a frame while showing; after 3.5 s the showing flag drops and
// the same rate takes it down, so an arrow at alpha 1 is gone about 0.5 s later and m_current is
// released.
void HintArrowsManager::Update() {
    if (!m_current) return;
    const float dt = FrameTime();
    m_timer += dt;
    if (m_timer >= kShowTime) m_showing = false;
    const float alpha = m_current->AddAlpha(m_showing ? kFadeSpeed * dt : -kFadeSpeed * dt);
    // A frame lasts at least a millisecond, so a fresh arrow is past this after its first update.
    if (alpha < kFadedOut) m_current = nullptr;
}

// The sprite stays attached where it was, only at alpha 0; clearing the flag and timer lets the
// next ShowArrow through at once.
void HintArrowsManager::HideArrow() {
    if (m_current) m_current->SetAlpha(0.0f);
    m_current = nullptr;
    m_showing = false;
    m_timer = 0.0f;
}

// The ring is made under the parent through the GUI manager and parked at (300, 300) until Start
// moves it; every rune hangs under the ring at alpha 0.
HintRunes::HintRunes(Halvorn::GUIWindow* parent, GameTools::DataKeeper& gameData)
    : m_gameData(&gameData), m_parent(parent) {
    m_ring = Halvorn::GUIManager::Instance()->CreateContainerWindow(parent);
    m_ring->SetDepthLayer(kDepthLayer);
    m_ring->SetPosition({300.0f, 300.0f});
    m_runes.reserve(kRuneCount);
    for (std::uint32_t i = 0; i < kRuneCount; ++i) {
        auto rune = std::make_unique<GameTools::Sprite2D>(gameData.GetShader(kShaderName), Vector2{0.0f, 0.0f},
                                                          Vector2{kRuneSize, kRuneSize}, Vector2{1.0f, 1.0f});
        rune->AttachToWindow(m_ring);
        rune->SetAlpha(0.0f);
        m_runes.push_back(std::move(rune));
    }
    SetAnimationTimes();
}

HintRunes::~HintRunes() {
    // The runes hang under the ring, which may hang under another owner's window by now.
    m_runes.clear();
    Halvorn::DestroyGUIWindow(m_ring);
}

// A rune without a frame clock is left as it is.
void HintRunes::SetAnimationTimes() {
    for (std::uint32_t i = 0; i < kRuneCount; ++i) {
        Halvorn::AnimationControl* clock = m_runes[i]->frame_clock;
        if (!clock) continue;
        if (i % 2 == 0) {
            Halvorn::PickRandomTimeInRange(*clock);
        } else {
            // The larger frame minus the smaller, so a range (3, 15) and a range (15, 3) both give
            // time 12.
            const auto frames = clock->CurrentRangeFrames();
            clock->time = static_cast<float>(frames.first > frames.second ? frames.first - frames.second
                                                                          : frames.second - frames.first);
        }
    }
}

// The radius is clamped to 80..300: a request of 50 ends at 80 and one of 500 at 300.
void HintRunes::Start(const Vector2& centre, float radius, Halvorn::GUIWindow* target) {
    m_centre = centre;
    m_endRadius = std::clamp(radius, kMinRadius, kMaxRadius);
    // The centre is a point of the target's: the ring lies on the target's origin.
    if (target) m_ring->SetParent(target);
    m_ring->SetPosition({0.0f, 0.0f});
    m_progress = 0.0f;
    m_alive = true;
    m_phase = kClosingIn;
    // The end radius is at most 300, so the runes always start on a circle of radius 400.
    m_startRadius = std::max(m_endRadius, kFarRadius);
    m_spin = 0.0f;
    m_radius = m_startRadius;
    // Each start re-randomises the even runes' frame times.
    SetAnimationTimes();
}

// Returning early when nothing changes spares the window its visibility update.
void HintRunes::SetShown(bool shown) {
    if (m_ring->visible == shown) return;
    m_ring->visible = shown;
    m_ring->UpdateVisible();
}

Vector2 HintRunes::RuneCentre(std::uint32_t index) const {
    // With spin 0 and radius 80, rune 5 lies at angle pi/2, that is at (centre.x, centre.y + 80).
    const float angle = m_spin + 2.0f * kPi * static_cast<float>(index) / static_cast<float>(kRuneCount);
    return {m_centre.x + m_radius * std::cos(angle), m_centre.y + m_radius * std::sin(angle)};
}

// Closing in and holding each take 2 s, as progress gains half the frame time; flying apart takes
// 1 s. Progress past kPhaseDone resets to 0 and switches phase, dropping any overshoot.
void HintRunes::Update() {
    if (!m_alive) return;
    const float dt = FrameTime();
    switch (m_phase) {
        case kClosingIn: {
            m_progress += 0.5f * dt;
            const float p = std::clamp(m_progress, 0.0f, 1.0f);
            // Halfway in, with an end radius of 80, the radius is 0.5 * 400 + 0.5 * 80 = 240.
            m_radius = (1.0f - p) * m_startRadius + p * m_endRadius;
            if (m_progress >= kPhaseDone) {
                m_progress = 0.0f;
                m_phase = kHolding;
            }
            break;
        }
        case kHolding:
            m_progress += 0.5f * dt;
            if (m_progress >= kPhaseDone) {
                m_progress = 0.0f;
                m_phase = kFlyingApart;
            }
            break;
        default: {
            m_progress += dt;
            const float t = std::clamp(m_progress, 0.0f, 1.0f);
            // The ring moves from the end radius to half the start radius, 200; with an end radius
            // of 80 that is outwards. On the frame m_alive drops, the runes are still placed and
            // faded.
            m_radius = (1.0f - t) * m_endRadius + t * m_startRadius * 0.5f;
            if (m_progress >= kPhaseDone) m_alive = false;
            break;
        }
    }
    m_spin += kSpinSpeed * dt;
    PlaceRunes();
    // The runes gain 2 alpha per second while closing in and holding and lose it while flying
    // apart; a phase switched on this frame already counts.
    const float fade = m_phase == kFlyingApart ? -2.0f * dt : 2.0f * dt;
    for (const auto& rune : m_runes) rune->AddAlpha(fade);
}

void HintRunes::PlaceRunes() {
    const float half = kRuneSize * 0.5f;
    for (std::uint32_t i = 0; i < kRuneCount; ++i) {
        GameTools::Sprite2D& rune = *m_runes[i];
        const Vector2 at = RuneCentre(i);
        rune.SetPosition({at.x - half, at.y - half});
        const float angle = m_spin + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(kRuneCount);
        // Each rune turns about its own centre by its angle plus a quarter turn, in degrees: rune
        // 0 at spin 0 turns by 90.
        rune.SetRotation({half, half}, (angle + 0.5f * kPi) * 180.0f / kPi);
    }
}

}  // namespace TheGame
