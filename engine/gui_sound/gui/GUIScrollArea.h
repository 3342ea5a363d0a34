// A window that shows part of a larger content window: it clips the content and its own scroll
// bars to its rectangle and moves the content by the bars' buttons, by dragging a bar's thumb, and
// glides toward the target offset at a fixed speed.
#pragma once

#include <memory>

#include "engine/gui_sound/gui/GUIWindow.h"

namespace Halvorn {

class GUIButton;

class GUIScrollArea : public GUIWindow {
public:
    // GUI units per second of the glide toward the target offset.
    static constexpr float kScrollSpeed = 600.0f;

    GUIScrollArea(const Vector2& position, const Vector2& size, Camera* camera, const Model* sourceModel,
                  const ShaderDescriptor* descriptor);
    // The children stay, without the area's clip box.
    ~GUIScrollArea() override;

    // The hit test, then the scroll step, the content's offset and the thumbs.
    bool Update(const Vector2& point, bool held, bool pressed) override;

    // The content window should hang under the area; its size becomes the content size.
    void SetContentWindow(GUIWindow* window);
    void AdoptContentWindowSize();
    // A content size other than the content window's (the difference is a margin). Needs the
    // content window.
    void SetContentSize(float width, float height);
    // The thumb and the buttons hang under the area in front of the content; the background is
    // only shown and hidden with the bar. In the horizontal bar "down" is the right button.
    void SetVerticalScrollBar(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background);
    void SetHorizontalScrollBar(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background);
    // The limits of the offset for the content and the area's size; shows the bars that are needed
    // and puts the content at its start.
    void UpdateScrollRanges();
    // False, with an error in the log, when the bar lacks a button.
    bool EnableVertical();
    bool EnableHorizontal();
    // False when the bar lacks a button.
    bool DisableVertical();
    bool DisableHorizontal();
    // The clip rectangle where the area is now.
    void CreateClipBox();
    ClipBox* OwnClipBox() const override { return ownClipBox.get(); }

    std::unique_ptr<ClipBox> ownClipBox;
    GUIWindow* contentWindow = nullptr;
    Vector2 contentSize;
    Vector2 contentMargin;  // the content window's size minus the content size
    Vector2 scroll;         // the content window's position
    Vector2 targetScroll;
    float yEnd = 0.0f;
    float yStart = 0.0f;
    float xEnd = 0.0f;
    float xStart = 0.0f;
    bool verticalActive = false;
    bool horizontalActive = false;
    GUIButton* vThumb = nullptr;
    GUIButton* vDown = nullptr;
    GUIButton* vUp = nullptr;
    GUIWindow* vBackground = nullptr;
    GUIButton* hThumb = nullptr;
    GUIButton* hDown = nullptr;
    GUIButton* hUp = nullptr;
    GUIWindow* hBackground = nullptr;

private:
    void ScrollStep();
    void PlaceThumbs();
    void AttachBar(GUIButton* thumb, GUIButton* down, GUIButton* up);
    static void ShowBar(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background, bool on);
    // The offset for the cursor's place on a track between the two buttons: `atLow` with the thumb
    // at the low end, `atHigh` at the high end; nothing moves when the thumb fills the track.
    void DragThumb(float cursor, float trackLow, float trackHigh, float thumbLength, float atLow, float atHigh,
                   float& offset);
};

}  // namespace Halvorn
