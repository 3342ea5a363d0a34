/*
 * Keeps the content window's offset (`scroll`) between limits taken from the content and area
 * sizes, and moves it in three ways: a bar button moves a target offset by one page, dragging a
 * thumb sets the offset itself, and each Update glides the offset toward the target before it
 * places the content window and the thumbs. The area owns a clip box over its own rectangle and
 * hands it to its children. The box is built at the first Update, or anew when content is adopted.
 * Set the bars before the content: setting a bar hides it, and only UpdateScrollRanges shows the
 * bars that are needed.
 */
#include "engine/gui_sound/gui/GUIScrollArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/model/ClipBox.h"

namespace Halvorn {

namespace {

// The bar's parts lie in front of the content.
constexpr std::int32_t kBarDepthLayer = 100;

// One axis of the glide toward the target, landing on it exactly. The step keeps its fraction: cut
// to whole units it would be 0 at high frame rates and the content would never move.
float GlideStep(float current, float target, float seconds) {
    // Example: from 0 toward -50 at 0.016 s a frame the step is -9.6; once the remaining distance
    // is within one step, that distance itself is returned.
    const float d = target - current;
    const float direction = std::fabs(d) < 0.0001f ? 0.0f : (d < 0.0f ? -1.0f : 1.0f);
    const float step = seconds * direction * GUIScrollArea::kScrollSpeed;
    return std::fabs(d) <= std::fabs(step) ? d : step;
}

// 0 at the start of the range, 1 at its end; 0 for a range without length.
float RangePosition(float value, float start, float end) {
    // Example: value -150 in a range from 0 to -300 gives 150 / 300 = 0.5; the absolute values
    // serve ranges that run either way.
    const float length = std::fabs(end - start);
    return length > 0.0f ? std::fabs(value - start) / length : 0.0f;
}

bool MouseHeld() {
    const Controls* controls = Controls::Instance();
    return controls && controls->IsKeyDown(Key::Mouse1);
}

Vector2 Cursor() {
    const GUIManager* gui = GUIManager::Instance();
    return gui ? gui->GetCursorPosition() : Vector2{};
}

}  // namespace

GUIScrollArea::GUIScrollArea(const Vector2& areaPosition, const Vector2& areaSize, Camera* areaCamera,
                             const Model* sourceModel, const ShaderDescriptor* descriptor)
    : GUIWindow(nullptr, sourceModel, areaCamera, areaPosition, areaSize, descriptor) {}

GUIScrollArea::~GUIScrollArea() {
    if (GUIManager* gui = GUIManager::Instance()) gui->scrollAreas.Remove(this);
    // The children outlive the area: none may keep the clip box that goes with it.
    if (ownClipBox) GUIWindow::SetClipBox(nullptr);
}

void GUIScrollArea::SetContentWindow(GUIWindow* window) {
    // A null window keeps the previous content size, since only a set window's size is adopted.
    contentWindow = window;
    AdoptContentWindowSize();
}

void GUIScrollArea::AdoptContentWindowSize() {
    if (contentWindow) contentSize = contentWindow->size;
    contentMargin = Vector2{};
    // Recomputing the ranges also puts the content back at its start.
    UpdateScrollRanges();
    // Children leave the old box before it is freed, so none points to freed memory; the new box
    // takes the area's current absolute position.
    SetClipBox(nullptr);
    ownClipBox.reset();
    CreateClipBox();
}

void GUIScrollArea::SetContentSize(float width, float height) {
    // The limits shift by the margin, so only the content size is scrolled through; without a
    // content window the margin stays as it was.
    contentSize = Vector2{width, height};
    if (contentWindow)
        contentMargin = Vector2{contentWindow->size.x - contentSize.x, contentWindow->size.y - contentSize.y};
    UpdateScrollRanges();
}

void GUIScrollArea::AttachBar(GUIButton* thumb, GUIButton* down, GUIButton* up) {
    for (GUIButton* part : {thumb, down, up}) {
        if (!part) continue;
        part->SetParent(this);
        part->SetDepthLayer(kBarDepthLayer);
    }
}

void GUIScrollArea::SetVerticalScrollBar(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background) {
    vThumb = thumb;
    vDown = down;
    vUp = up;
    vBackground = background;
    AttachBar(thumb, down, up);
    // A new bar starts hidden until UpdateScrollRanges finds it needed.
    DisableVertical();
}

void GUIScrollArea::SetHorizontalScrollBar(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background) {
    hThumb = thumb;
    hDown = down;
    hUp = up;
    hBackground = background;
    AttachBar(thumb, down, up);
    DisableHorizontal();
}

void GUIScrollArea::UpdateScrollRanges() {
    // Both bars are hidden first. A bar is shown again only when its content overflows and all
    // three of its buttons are set; otherwise Enable logs an error and the axis stays inactive.
    DisableHorizontal();
    DisableVertical();
    xStart = xEnd = yStart = yEnd = 0.0f;
    horizontalActive = verticalActive = false;
    if (contentSize.x > size.x) horizontalActive = EnableHorizontal();
    // Example: area 300 wide and content 800 give xEnd = -500; the content starts at x 0 and
    // scrolls left.
    xEnd = size.x - contentSize.x - contentMargin.x;
    xStart = 0.0f;
    if (contentSize.y > size.y) verticalActive = EnableVertical();
    yEnd = -contentMargin.y;
    // Example, y growing upward: area 200 high, content 500 and no margin give yStart = -300, yEnd
    // = 0, and at yStart the content's top (-300 + 500) meets the area's top. Content only 100
    // high gives yStart = 100, which also puts its top at the area's top.
    yStart = size.y - contentSize.y - contentMargin.y;
    scroll = targetScroll = Vector2{xStart, yStart};
}

void GUIScrollArea::ShowBar(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background, bool on) {
    // Every part must be non-null; the Enable and Disable methods check first. A hidden part is
    // also disabled, so it takes no clicks.
    for (GUIButton* part : {thumb, down, up}) {
        part->enabled = on;
        part->UpdateEnabled();
        part->SetAlpha(on ? 1.0f : 0.0f);
    }
    if (background) background->SetAlpha(on ? 1.0f : 0.0f);
}

bool GUIScrollArea::EnableVertical() {
    if (!vThumb || !vDown || !vUp) {
        LogError(L"GUIScrollArea: cannot add vertical scroll - no buttons set");
        return false;
    }
    ShowBar(vThumb, vDown, vUp, vBackground, true);
    // Up sits at the top right and down at the bottom right; PlaceThumbs places the thumb each
    // Update.
    vUp->SetPosition(Vector2{size.x - vUp->size.x, size.y - vUp->size.y});
    vDown->SetPosition(Vector2{size.x - vDown->size.x, 0.0f});
    return true;
}

bool GUIScrollArea::EnableHorizontal() {
    if (!hThumb || !hDown || !hUp) {
        LogError(L"GUIScrollArea: cannot add horizontal scroll - no buttons set");
        return false;
    }
    ShowBar(hThumb, hDown, hUp, hBackground, true);
    hDown->SetPosition(Vector2{size.x - hDown->size.x, 0.0f});
    hUp->SetPosition(Vector2{0.0f, 0.0f});
    return true;
}

bool GUIScrollArea::DisableVertical() {
    if (!vThumb || !vDown || !vUp) return false;
    ShowBar(vThumb, vDown, vUp, vBackground, false);
    return true;
}

bool GUIScrollArea::DisableHorizontal() {
    if (!hThumb || !hDown || !hUp) return false;
    ShowBar(hThumb, hDown, hUp, hBackground, false);
    return true;
}

void GUIScrollArea::CreateClipBox() {
    const Vector2 low = GetAbsolutePosition();
    auto box = std::make_unique<ClipBox>(
        BoundingBox(Vector3{low.x, low.y, 0.0f}, Vector3{low.x + size.x, low.y + size.y, 0.0f}));
    // The new box is built before the old one is released, and the children leave the old one
    // first.
    if (ownClipBox) SetClipBox(nullptr);
    ownClipBox = std::move(box);
    SetClipBox(ownClipBox.get());
}

bool GUIScrollArea::Update(const Vector2& point, bool held, bool pressed) {
    // A false base Update ends the frame's work: the content neither scrolls nor moves.
    if (!GUIWindow::Update(point, held, pressed)) return false;
    if (!ownClipBox) CreateClipBox();
    ScrollStep();
    if (contentWindow) contentWindow->SetPosition(scroll);
    PlaceThumbs();
    return true;
}

void GUIScrollArea::DragThumb(float cursor, float trackLow, float trackHigh, float thumbLength, float atLow,
                              float atHigh, float& offset) {
    // The thumb's centre moves between these two.
    const float low = trackLow + thumbLength / 2.0f;
    const float high = trackHigh - thumbLength / 2.0f;
    // A thumb that fills the track leaves it no free length to tell positions apart.
    if (!(high > low)) return;
    // Example: down and up buttons 20 high, area 200 and thumb 40 give low 40 and high 160. A
    // cursor at 100 gives t = 60 / 120 = 0.5. With yEnd 0 and yStart -300, the offset is -150.
    const float t = std::fabs(std::clamp(cursor, low, high) - low) / std::fabs(high - low);
    offset = atLow + t * (atHigh - atLow);
    // The target follows the dragged offset, so no glide pulls the content back afterward.
    targetScroll = scroll;
}

void GUIScrollArea::ScrollStep() {
    if (verticalActive) {
        if (vDown->clicked) {
            // Down moves the target one page toward yEnd, and the clamps keep it within the
            // limits.
            targetScroll.y = std::min(targetScroll.y + size.y, yEnd);
        } else if (vUp->clicked) {
            targetScroll.y = std::max(targetScroll.y - size.y, yStart);
        } else if (MouseHeld() && vThumb->hovered) {
            // The track runs upward, from the end of the content to its start.
            DragThumb(Cursor().y - GetAbsolutePosition().y, vDown->size.y, size.y - vUp->size.y, vThumb->size.y, yEnd,
                      yStart, scroll.y);
            // A vertical drag ends the step: the horizontal bar and the glide wait for a frame
            // without it.
            return;
        }
    }
    if (horizontalActive) {
        if (hDown->clicked) {
            targetScroll.x = std::max(targetScroll.x - size.x, xEnd);
        } else if (hUp->clicked) {
            targetScroll.x = std::min(targetScroll.x + size.x, xStart);
        } else if (MouseHeld() && hThumb->hovered) {
            DragThumb(Cursor().x - GetAbsolutePosition().x, hUp->size.x, size.x - hDown->size.x, hThumb->size.x, xStart,
                      xEnd, scroll.x);
            return;
        }
    }
    if (targetScroll.x == scroll.x && targetScroll.y == scroll.y) return;
    const TimerManager* timers = TimerManager::Instance();
    // Without a timer manager the step is 0 and nothing moves this frame.
    const float seconds = timers ? timers->frameTime : 0.0f;
    scroll.x += GlideStep(scroll.x, targetScroll.x, seconds);
    scroll.y += GlideStep(scroll.y, targetScroll.y, seconds);
}

void GUIScrollArea::PlaceThumbs() {
    if (verticalActive) {
        // Example: area 200 high, buttons 20 and thumb 40 leave a free track of 120. An offset of
        // -150 between yEnd 0 and yStart -300 gives t = 0.5, so the thumb sits at y 20 + 60 = 80.
        const float t = RangePosition(scroll.y, yEnd, yStart);
        const float track = size.y - vUp->size.y - vThumb->size.y - vDown->size.y;
        vThumb->SetPosition(Vector2{size.x - vThumb->size.x, vDown->size.y + t * track});
    }
    if (horizontalActive) {
        const float t = RangePosition(scroll.x, xStart, xEnd);
        const float track = size.x - hDown->size.x - hThumb->size.x - hUp->size.x;
        hThumb->SetPosition(Vector2{hUp->size.x + t * track, 0.0f});
    }
}

}  // namespace Halvorn
