/*
 * Each PuzzlePiece pairs a sprite with a black shadow sprite attached under it. A piece flies
 * between start and end by raising t from 0 to 1, while its alpha moves toward a target.
 * PiecesManager owns the pieces: m_available lists piece indices in the order they became
 * available, and m_next is the position there of the next one to show. m_panelSequence gives each
 * slot a position in m_available, m_panel holds the same pieces as pointers, and m_placed lists
 * the pieces laid home. Update steps the pieces in m_animated until they settle, then handles the
 * cursor and clicks.
 */
#include "game/app/PiecesManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/TexturePack.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

Vector2 Scaled(const Vector2& v, float factor) { return {v.x * factor, v.y * factor}; }

void SetSpriteColour(GameTools::Sprite2D& sprite, const Halvorn::Color& colour) {
    sprite.color = colour;
    sprite.window->SetColor(colour);
}

}  // namespace

PuzzlePiece::PuzzlePiece(GameTools::TexturePack* pack, std::uint32_t index, Halvorn::GUIWindow* pictureArea,
                         const Vector2& slotSize) {
    const std::string layer = "piece_" + std::to_string(index);
    sprite = std::make_unique<GameTools::Sprite2D>(pack, layer);
    sprite->AttachToWindow(pictureArea);
    home = *sprite->GetPosition();
    sprite->SetPosition(home);
    const Vector2 size = sprite->window->size;
    const Vector2 area = pictureArea->GetAbsolutePosition();
    // Update places the dragged piece at the cursor minus this offset, so with positions relative
    // to the picture area its centre follows the cursor. Area at (100, 50) and a 40 by 20 piece
    // give (120, 60), and cursor (300, 200) puts the piece at (180, 140).
    grabOffset = {area.x + size.x * 0.5f, area.y + size.y * 0.5f};
    float scale = 1.0f;
    // The panel scale fits the slot but never enlarges: a 200 by 100 piece in a 120 by 80 slot
    // gives min(0.6, 0.8, 1) = 0.6. A zero size keeps 1 rather than dividing by zero.
    if (size.x > 0.0f && size.y > 0.0f) scale = std::min({slotSize.x / size.x, slotSize.y / size.y, 1.0f});
    panelScale = {scale, scale};

    shadow = std::make_unique<GameTools::Sprite2D>(pack, layer);
    shadow->AttachToWindow(sprite->window);
    shadow->window->SetDepthLayer(-1);
    SetSpriteColour(*shadow, {0.0f, 0.0f, 0.0f, 1.0f});
    shadow->SetScale({kShadowScale, kShadowScale});
    const Vector2 shadowSize = shadow->window->size;
    // The shadow shifts by its growth in x and by minus its growth in y.
    m_shadowOffset = {shadowSize.x - size.x, -(shadowSize.y - size.y)};
    shadow->SetPosition(m_shadowOffset);
    sprite->SetAlpha(0.0f);
}

PuzzlePiece::~PuzzlePiece() {
    // The shadow hangs under the piece's window.
    shadow.reset();
    sprite.reset();
}

bool PuzzlePiece::Step(float frameTime) {
    bool moved = false;
    // t starts at 1, so a new piece stays still until a Start call sets t to 0. With kSnapSpeed
    // 3.8 and 0.1 s frames, t goes 0.38, 0.76, then 1 (clamped), and the fourth call is the first
    // to return true.
    if (std::fabs(t - 1.0f) > kEpsilon) {
        t = Halvorn::Clamp01(t + frameTime * speed);
        MoveTo(Halvorn::Lerp(start, end, t));
        moved = true;
    }
    const float alpha = sprite->color.a;
    if (std::fabs(targetAlpha - alpha) > kEpsilon) {
        sprite->AddAlpha(targetAlpha > alpha ? frameTime * alphaSpeed : -frameTime * alphaSpeed);
        moved = true;
    }
    return !moved;
}

void PuzzlePiece::StartSnapHome() {
    start = Position();
    end = home;
    // placed tells Update to put the piece back at kPanelDepth once it settles.
    placed = true;
    t = 0.0f;
    speed = kSnapSpeed;
    shadow->SetAlpha(0.0f);
}

void PuzzlePiece::StartMoveToSlot(const Vector2& slotCentre, float newSpeed) {
    SetOnPanel(true);
    start = Position();
    const Vector2 size = sprite->window->size;
    // The slot centre minus half the sprite window's size gives the top-left position to fly to.
    end = {slotCentre.x - size.x * 0.5f, slotCentre.y - size.y * 0.5f};
    t = 0.0f;
    speed = newSpeed;
}

void PuzzlePiece::SetOnPanel(bool on) {
    // The early return matters: the shadow offset is multiplied by panelScale on the way onto the
    // panel and divided on the way off, so a repeated call would scale it twice.
    if (on == onPanel) return;
    onPanel = on;
    if (on) {
        sprite->SetScale(panelScale);
        shadow->SetAlpha(kPanelShadowAlpha);
        shadow->SetScale(Scaled(panelScale, kShadowScale));
        m_shadowOffset = {m_shadowOffset.x * panelScale.x, m_shadowOffset.y * panelScale.y};
    } else {
        sprite->SetScale({1.0f, 1.0f});
        shadow->SetAlpha(kLooseShadowAlpha);
        shadow->SetScale({kLooseShadowScale, kLooseShadowScale});
        m_shadowOffset = {m_shadowOffset.x / panelScale.x, m_shadowOffset.y / panelScale.y};
    }
    shadow->SetPosition(m_shadowOffset);
}

void PuzzlePiece::FadeIn() {
    targetAlpha = 1.0f;
    alphaSpeed = PiecesManager::kFadeSpeed;
}

void PuzzlePiece::SetDepthLayer(std::int32_t layer) { sprite->window->SetDepthLayer(layer); }

bool PuzzlePiece::IsNearHome(float radius) const {
    const Vector2 at = Position();
    const float dx = at.x - home.x;
    const float dy = at.y - home.y;
    return dx * dx + dy * dy < radius * radius;
}

bool PuzzlePiece::IsUnderCursor(const Vector2& cursor) const {
    // The pack's mask refines the rectangle; a frame without one hits anywhere.
    return sprite->window->ContainsPoint(cursor) && sprite->HitTest(cursor);
}

Vector2 PuzzlePiece::Position() const { return *sprite->GetPosition(); }

void PuzzlePiece::MoveTo(const Vector2& point) { sprite->SetPosition(point); }

PiecesManager::PiecesManager(GameTools::SoundLibrary* sounds, GameTools::TexturePack* pack,
                             Halvorn::GUIWindow* panelArea, Halvorn::GUIWindow* pictureArea, std::uint32_t panelSize,
                             float radius)
    : m_sounds(sounds), m_panelSize(panelSize), m_radius(radius) {
    // A null pack gives no pieces; layers piece_0, piece_1 and piece_3 give two, because counting
    // stops at the gap.
    std::uint32_t count = 0;
    // The pack also holds the whole picture and its overlay; only the numbered layers are pieces.
    while (pack && pack->layers.count("piece_" + std::to_string(count)) != 0) ++count;

    const Vector2 p = panelArea->position;
    const Vector2 q = pictureArea->position;
    const Vector2 panel = panelArea->size;
    const float h = panel.y / static_cast<float>(panelSize);
    // Centres are relative to the picture area. A panel at (800, 100) sized 150 by 600 with 4
    // slots, and a picture at (50, 50), give h = 150, x = 750 + 75 = 825 and y = 50 + (i + 0.5) *
    // 150, so 125, 275, 425, 575.
    for (std::uint32_t i = 0; i < panelSize; ++i)
        m_slotCentres.push_back({p.x - q.x + panel.x * 0.5f, static_cast<float>(i) * h - (q.y - p.y) + h * 0.5f});

    for (std::uint32_t i = 0; i < count; ++i) {
        m_pieces.push_back(std::make_unique<PuzzlePiece>(pack, i, pictureArea, Vector2{panel.x, h}));
        m_pieces.back()->SetDepthLayer(kPanelDepth);
    }
}

PiecesManager::~PiecesManager() = default;

void PiecesManager::Animate(PuzzlePiece& piece) {
    if (std::find(m_animated.begin(), m_animated.end(), &piece) == m_animated.end()) m_animated.push_back(&piece);
}

void PiecesManager::PlaySound(const char* name) {
    if (m_sounds) m_sounds->PlaySound(name, false, kSoundFade);
}

bool PiecesManager::LoadLists(const std::vector<std::int32_t>& available,
                              const std::vector<std::int32_t>& panelSequence, const std::vector<std::int32_t>& placed,
                              std::int32_t next) {
    const auto count = static_cast<std::int64_t>(m_pieces.size());
    const auto isPiece = [count](std::int32_t index) { return index >= 0 && index < count; };
    const auto unique = [](std::vector<std::int32_t> list) {
        std::sort(list.begin(), list.end());
        return std::adjacent_find(list.begin(), list.end()) == list.end();
    };
    bool fits = std::all_of(available.begin(), available.end(), isPiece) &&
                std::all_of(placed.begin(), placed.end(), isPiece) && unique(available) && unique(placed) &&
                unique(panelSequence) && next >= 0 && next <= static_cast<std::int64_t>(available.size()) &&
                panelSequence.size() <= m_panelSize;
    // Each slot must name a position already handed out. Available {4, 2, 7}, next 2 and panel
    // sequence {1, 0} show piece 2 in slot 0 and piece 4 in slot 1.
    for (std::int32_t position : panelSequence) fits = fits && position >= 0 && position < next;
    if (!fits) return false;

    m_available = available;
    m_panelSequence = panelSequence;
    m_placed = placed;
    m_next = next;
    m_panel.clear();
    for (std::int32_t position : m_panelSequence) m_panel.push_back(m_pieces[m_available[position]].get());
    return true;
}

void PiecesManager::SetCollectedPieces(const std::set<std::int32_t>& collected) {
    for (std::int32_t index : collected) {
        if (index < 0 || index >= static_cast<std::int64_t>(m_pieces.size())) continue;
        // New indices join the end in ascending order, since a set iterates sorted; indices
        // already there keep their place.
        if (std::find(m_available.begin(), m_available.end(), index) == m_available.end()) m_available.push_back(index);
    }
    const std::size_t empty = m_panelSize - m_panelSequence.size();
    // Each call appends at the next slot. Panel size 3, one slot filled, five available and next
    // 1: positions 1 and 2 fill slots 1 and 2, and next becomes 3.
    for (std::size_t i = 0; i < empty; ++i)
        if (m_next < static_cast<std::int64_t>(m_available.size()))
            SetPieceOnPanel(static_cast<std::uint32_t>(m_panelSequence.size()));

    for (std::size_t slot = 0; slot < m_panel.size(); ++slot) {
        PuzzlePiece& piece = *m_panel[slot];
        // kPanelSpeed is high enough that a 0.016 s frame already gives t = 1.6, clamped to 1, so
        // panel pieces land in about one frame.
        piece.StartMoveToSlot(m_slotCentres[slot], kPanelSpeed);
        piece.FadeIn();
        Animate(piece);
    }
    for (std::int32_t index : m_placed) {
        PuzzlePiece& piece = *m_pieces[index];
        piece.StartSnapHome();
        piece.SetOnPanel(false);
        piece.FadeIn();
        Animate(piece);
    }
}

void PiecesManager::SetPieceOnPanel(std::uint32_t slot) {
    // slot may equal the panel's size to append a piece, or be less to replace the piece there.
    if (slot > m_panel.size() || slot >= m_panelSize || m_next >= static_cast<std::int64_t>(m_available.size())) {
        Halvorn::LogText(L"PiecesManager::SetPieceOnPanel( uint32 _index ) :(");
        return;
    }
    PuzzlePiece& piece = *m_pieces[m_available[m_next]];
    piece.SetOnPanel(true);
    piece.FadeIn();
    Animate(piece);
    piece.StartMoveToSlot(m_slotCentres[slot], kPanelSpeed);
    if (slot < m_panel.size()) {
        m_panel[slot] = &piece;
        m_panelSequence[slot] = m_next;
    } else {
        m_panel.push_back(&piece);
        m_panelSequence.push_back(m_next);
    }
    ++m_next;
}

bool PiecesManager::IsComplete() const {
    // m_next reaches the piece count only when every piece is available; an empty panel then means
    // the last one has been placed.
    return m_next == static_cast<std::int64_t>(m_pieces.size()) && m_panelSequence.empty();
}

void PiecesManager::Update(bool completed) {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    const float frameTime = timers ? timers->frameTime : 0.0f;
    for (auto it = m_animated.begin(); it != m_animated.end();) {
        PuzzlePiece& piece = **it;
        if (!piece.Step(frameTime)) {
            ++it;
            continue;
        }
        // A settled placed piece drops back to panel depth; a piece sent to a slot keeps the depth
        // it was given.
        if (piece.placed) piece.SetDepthLayer(kPanelDepth);
        it = m_animated.erase(it);
    }

    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    const Vector2 cursor = gui ? gui->GetCursorPosition() : Vector2{};
    // The dragged piece follows the cursor before the click is handled, so Drop judges it where it
    // is this frame.
    if (m_dragged) m_dragged->MoveTo({cursor.x - m_dragged->grabOffset.x, cursor.y - m_dragged->grabOffset.y});

    const Halvorn::Controls* controls = Halvorn::Controls::Instance();
    if (controls && controls->IsKeyPressed("MOUSE1")) {
        if (m_dragged) {
            Drop();
        } else if (completed) {
            if (!m_pieces.empty()) {
                // In a completed puzzle only the first piece can be lifted, and only while it is
                // away from home. It leaves panel scale and goes to kCompletedPickDepth, but does
                // not become the dragged piece.
                PuzzlePiece& first = *m_pieces.front();
                if (first.IsUnderCursor(cursor) && !first.IsNearHome(m_radius)) {
                    first.SetOnPanel(false);
                    first.SetDepthLayer(kCompletedPickDepth);
                    PlaySound(kPickSound);
                }
            }
        } else {
            // Pieces may overlap on the panel: only the first under the cursor comes up.
            for (PuzzlePiece* piece : m_panel) {
                if (!piece->IsUnderCursor(cursor)) continue;
                // The piece stays in m_panel while it is carried. Drop needs that to find its
                // slot, and it also lets the carried piece set the finger cursor.
                m_dragged = piece;
                piece->SetOnPanel(false);
                piece->SetDepthLayer(kDraggedDepth);
                PlaySound(kPickSound);
                break;
            }
        }
    }

    m_cursorName = "default";
    for (const PuzzlePiece* piece : m_panel)
        if (piece->IsUnderCursor(cursor)) m_cursorName = "finger";
}

void PiecesManager::Drop() {
    PuzzlePiece& piece = *std::exchange(m_dragged, nullptr);
    const auto found = std::find(m_panel.begin(), m_panel.end(), &piece);
    // A dragged piece always comes from the panel.
    if (found == m_panel.end()) return;
    const auto slot = static_cast<std::uint32_t>(found - m_panel.begin());
    if (piece.IsNearHome(m_radius)) {
        Animate(piece);
        piece.StartSnapHome();
        PlaySound(kApplySound);
        for (std::size_t i = 0; i < m_pieces.size(); ++i)
            if (m_pieces[i].get() == &piece) m_placed.push_back(static_cast<std::int32_t>(i));
        if (m_next >= static_cast<std::int64_t>(m_available.size())) {
            m_panel.erase(m_panel.begin() + slot);
            m_panelSequence.erase(m_panelSequence.begin() + slot);
            // With nothing left to show, the slot closes and each later slot's piece moves back
            // one: dropping slot 0 of three sends the pieces of slots 1 and 2 to slots 0 and 1.
            for (std::size_t i = slot; i < m_panel.size(); ++i) {
                Animate(*m_panel[i]);
                m_panel[i]->StartMoveToSlot(m_slotCentres[i], kReturnSpeed);
            }
        } else {
            SetPieceOnPanel(slot);
        }
    } else {
        piece.SetOnPanel(true);
        piece.SetDepthLayer(kReturnDepth);
        Animate(piece);
        piece.StartMoveToSlot(m_slotCentres[slot], kReturnSpeed);
    }
}

}  // namespace TheGame
