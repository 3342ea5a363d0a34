/*
 * Implements the GUI manager's life cycle and frame work. The constructor builds the GUI camera,
 * fonts and sounds, then a root window, three depth layers under it and two hidden black bars.
 * Every factory puts its widget into that class's owning list through MakeListed before returning
 * it. Update maps the mouse pixel to GUI units, then walks each list and hands every widget either
 * the real cursor or, while top windows exist, a far hidden point. UpdateVisuals then refreshes
 * the models. The destructor removes the manager's own windows first, deletes the lists next and
 * drops the fonts last.
 */
#include "engine/gui_sound/gui/GUIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/input/Controls.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUISoundManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"

namespace Halvorn {

namespace {

// The constructor sizes cursorPoints to this count, but Update and SetCursorPosition only ever
// write the first point.
constexpr std::size_t kCursorPointCount = 11;
// Depths of the three layers; MakeLayer turns each into a depth-layer index relative to the root
// window.
constexpr float kFrontLayerDepth = -400.0f;
constexpr float kMiddleLayerDepth = -250.0f;
constexpr float kBackLayerDepth = -100.0f;
constexpr float kDepthPerLayer = 0.01f;

// A whole number of GUI units: half a unit up, then the fraction cut off toward zero.
float WholeUnits(float value) { return std::trunc(value + 0.5f); }

// The window lists of the manager own what they hold; a widget made by a factory goes into its list
// before the caller ever sees it, and a constructor that throws leaves nothing behind.
template <class T, class... Args>
T* MakeListed(ObjectManager<T>& list, Args&&... args) {
    auto widget = std::make_unique<T>(std::forward<Args>(args)...);
    // The unique_ptr still owns the widget here, so an Add that throws also deletes it; release
    // hands ownership to the list only once the widget is listed.
    list.Add(widget.get());
    return widget.release();
}

}  // namespace

GUIManager::GUIManager() {
    CameraManager* cameras = CameraManager::Instance();
    camera = cameras->CreateCamera(true);
    // The near and far planes enclose the layer depths from -100 to -400 and the bars' depth key
    // of -401.
    camera->nearPlane = 1500.0f;
    camera->farPlane = -1500.0f;
    fontManager = std::make_unique<GUIFontManager>(camera);
    soundManager = std::make_unique<GUISoundManager>();

    // The root must exist first, because MakeLayer parents each layer to it and reads its depth.
    rootWindow = CreateContainerWindow(nullptr);
    frontLayer = MakeLayer(kFrontLayerDepth);
    middleLayer = MakeLayer(kMiddleLayerDepth);
    backLayer = MakeLayer(kBackLayerDepth);

    const ShaderDescriptor plain;
    for (int i = 0; i < 2; ++i) {
        // The arguments give a bar with no parent and no model and a zero position and size,
        // hidden; SetGUIExtent places it.
        GUIWindow* bar = MakeListed(windows, nullptr, nullptr, camera, Vector2{}, Vector2{}, &plain);
        bar->SetColor(Color{0.0f, 0.0f, 0.0f, 1.0f});
        bar->visible = false;
        bar->UpdateVisible();
        bars.push_back(bar);
    }
    // Called only after both bars exist, since it positions them for the desktop's aspect.
    SetGUIExtent(4.0f, 3.0f);
    cursorPoints.resize(kCursorPointCount);
    labelGroupManager = std::make_unique<GUITextLabelGroupManager>();
}

GUIManager::~GUIManager() {
    // These windows leave the window list here, so windows.DeleteAll below does not delete them a
    // second time.
    DeleteOwnWindow(rootWindow);
    DeleteOwnWindow(frontLayer);
    DeleteOwnWindow(middleLayer);
    DeleteOwnWindow(backLayer);
    // Taken by reference so each slot is nulled.
    for (GUIWindow*& bar : bars) DeleteOwnWindow(bar);
    bars.clear();
    labelGroupManager.reset();
    soundManager.reset();
    // The camera manager may already be gone at shutdown; the camera is then not removed through
    // it.
    if (CameraManager* cameras = CameraManager::Instance()) cameras->RemoveCamera(camera);
    camera = nullptr;
    scrollAreas.DeleteAll();
    sliders.DeleteAll();
    editBoxes.DeleteAll();
    textLabels.DeleteAll();
    checkBoxes.DeleteAll();
    buttons.DeleteAll();
    windows.DeleteAll();
    // A scroll area gives its children back their clip box as it goes, and a text label measures its
    // text with its font then: the fonts outlive every widget.
    fontManager.reset();
}

GUIWindow* GUIManager::MakeLayer(float depth) {
    GUIWindow* layer = CreateContainerWindow(rootWindow);
    // With a root depth of 0, the front layer gets (0 + 400) / 0.01 = 40000, the middle 25000 and
    // the back 10000.
    layer->SetDepthLayer(static_cast<std::int32_t>((rootWindow->depth - depth) / kDepthPerLayer));
    return layer;
}

void GUIManager::DeleteOwnWindow(GUIWindow*& window) {
    if (!window) return;
    // A window that ForgetWindow already took out of the list is not deleted here, though it still
    // leaves the top windows and its pointer is nulled.
    const bool listed = windows.Remove(window);
    RemoveTopWindow(window);
    if (listed) delete window;
    window = nullptr;
}

GUIWindow* GUIManager::CreateWindow(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor, GUIWindow* parent) {
    // The constructor takes its arguments in a different order from this method's parameters.
    return MakeListed(windows, parent, sourceModel, camera, position, size, descriptor);
}

GUIWindow* GUIManager::CreateContainerWindow(GUIWindow* parent) {
    return CreateWindow(Vector2{}, Vector2{}, nullptr, nullptr, parent);
}

GUIButton* GUIManager::CreateButton(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor) {
    return MakeListed(buttons, position, size, soundManager.get(), camera, sourceModel, descriptor);
}

GUICheckBox* GUIManager::CreateCheckBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                        const ShaderDescriptor* descriptor) {
    return MakeListed(checkBoxes, position, size, soundManager.get(), camera, sourceModel, descriptor);
}

GUISlider* GUIManager::CreateSlider(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor) {
    return MakeListed(sliders, position, size, soundManager.get(), camera, sourceModel, descriptor);
}

GUITextLabel* GUIManager::CreateTextLabel(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                          const ShaderDescriptor* descriptor, GUIWindow* parent) {
    GUITextLabel* label = MakeListed(textLabels, parent, sourceModel, camera, position, size, descriptor,
                                     fontManager.get(), labelGroupManager.get());
    // Copied once: SetNoBreakLinesLetters updates the letters of existing labels, but a later
    // change of hardLineBreak reaches only labels made afterwards.
    label->hardLineBreak = hardLineBreak;
    label->noBreakLetters = noBreakLetters;
    return label;
}

void GUIManager::DestroyTextLabel(GUITextLabel* label) {
    if (!label) return;
    if (!label->groupName.empty() && labelGroupManager) labelGroupManager->RemoveLabel(label);
    // A label that is not in the list is not deleted.
    if (!textLabels.Remove(label)) return;
    RemoveTopWindow(label);
    delete label;
}

void GUIManager::SetNoBreakLinesLetters(const std::wstring& letters) {
    noBreakLetters = letters;
    // Existing labels get the new letters too, matching what CreateTextLabel gives new ones.
    for (GUITextLabel* label : textLabels.Objects()) label->noBreakLetters = letters;
}

GUIEditBox* GUIManager::CreateEditBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                      const ShaderDescriptor* descriptor, GUIWindow* parent) {
    GUIEditBox* box = MakeListed(editBoxes, position, size, soundManager.get(), fontManager.get(), camera, sourceModel,
                                 descriptor, parent);
    // Later boxes get these letters here; SetInputLetters updates the boxes already made.
    box->allowedLetters = inputLetters;
    return box;
}

void GUIManager::SetInputLetters(const std::wstring& letters) {
    inputLetters = letters;
    for (GUIEditBox* box : editBoxes.Objects()) box->allowedLetters = letters;
}

GUIScrollArea* GUIManager::CreateScrollArea(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                            const ShaderDescriptor* descriptor) {
    return MakeListed(scrollAreas, position, size, camera, sourceModel, descriptor);
}

Vector2 GUIManager::GetCursorPosition() const { return cursorPoints.empty() ? noCursorPoint : cursorPoints.front(); }

void GUIManager::SetCursorPosition(const Vector2& point) {
    // Makes sure a first point exists even if the vector was emptied.
    if (cursorPoints.empty()) cursorPoints.resize(1);
    cursorPoints.front() = point;
    const Rect<float> r = CameraRect();
    const Window* window = Window::Instance();
    const float w = window ? static_cast<float>(window->width) : 0.0f;
    const float h = window ? static_cast<float>(window->height) : 0.0f;
    // The inverse of Update's mapping with y flipped. With visible bounds 0..4 by 0..3 and an 800
    // x 600 window, x 2 gives pixel 400 and y 0 gives pixel 599.
    const Vector2 pixel{(point.x - r.x0) * w / r.width, h - (point.y - r.y0) * h / r.height - 1.0f};
    if (Controls* controls = Controls::Instance()) controls->SetCursorPosition(pixel);
    // Update clears this flag before the widgets run, so it lasts only until the next frame's
    // Update.
    cursorSetByProgram = true;
}

void GUIManager::SetGUIExtent(float width, float height) {
    camera->orthoWidth = width;
    camera->orthoHeight = height;
    // The camera hands the device the projection of the bounds its previous update made: updated
    // now, the first frame drawn at this extent is not drawn from bounds never made (every window
    // would then spread from the screen's middle to its edges).
    camera->Update();
    const Window* window = Window::Instance();
    // Without both bars or a window there is nothing to place.
    if (bars.size() < 2 || !window) return;
    const float desktop = window->GetDesktopAspect();
    const float design = window->GetDesignAspect();
    if (window->IsWiderThanDesign()) {
        // k is the width shown beyond each side of the design. With width 1024, a 16:9 desktop and
        // a 4:3 design, k = 1024 * (1.778 / 1.333 - 1) * 0.5 ≈ 170.7, so the left bar spans -171.7
        // to 1 and the right bar 1023 to 1195.7, each overlapping the design by one unit.
        const float k = width * (desktop / design - 1.0f) * 0.5f;
        bars[0]->SetPosition(Vector2{-k - 1.0f, 0.0f});
        bars[0]->SetSize(Vector2{k + 2.0f, height});
        bars[1]->SetPosition(Vector2{width - 1.0f, 0.0f});
        bars[1]->SetSize(Vector2{k + 2.0f, height});
    }
    if (window->IsNarrowerThanDesign()) {
        // The same for a taller desktop: the bars go below 0 and above height, each k + 1 high.
        const float k = height * (design / desktop - 1.0f) * 0.5f;
        bars[0]->SetPosition(Vector2{0.0f, -k - 1.0f});
        bars[0]->SetSize(Vector2{width, k + 1.0f});
        bars[1]->SetPosition(Vector2{0.0f, height});
        bars[1]->SetSize(Vector2{width, k + 1.0f});
    }
}

float GUIManager::GetGUILeft() const { return CameraRect().x0; }

float GUIManager::GetGUIRight() const { return CameraRect().x1; }

void GUIManager::AddTopWindow(GUIWindow* window) {
    // The inTopList flag keeps a window from being listed twice.
    if (!window || window->inTopList) return;
    topWindows.push_back(window);
    window->inTopList = true;
}

void GUIManager::RemoveTopWindow(GUIWindow* window) {
    if (!window) return;
    const auto found = std::find(topWindows.begin(), topWindows.end(), window);
    if (found != topWindows.end()) topWindows.erase(found);
    // The flag is cleared even when the window was not in the list.
    window->inTopList = false;
}

void GUIManager::ForgetWindow(GUIWindow* window) {
    const auto found = std::find(topWindows.begin(), topWindows.end(), window);
    if (found != topWindows.end()) topWindows.erase(found);
    windows.Remove(window);
    // The manager's own pointers are nulled so the destructor's DeleteOwnWindow skips a window
    // already forgotten.
    for (GUIWindow** own : {&rootWindow, &frontLayer, &middleLayer, &backLayer}) {
        if (*own == window) *own = nullptr;
    }
    bars.erase(std::remove(bars.begin(), bars.end(), window), bars.end());
}

Rect<float> GUIManager::CameraRect() const {
    return Rect<float>::FromCorners(Vector2{camera->visibleLeft, camera->visibleBottom},
                                    Vector2{camera->visibleRight, camera->visibleTop});
}

void GUIManager::Update() {
    const Window* window = Window::Instance();
    const bool offAspect = window && (window->IsWiderThanDesign() || window->IsNarrowerThanDesign());
    for (GUIWindow* bar : bars) {
        // The bars show only in full screen on a desktop whose aspect differs from the design.
        bar->visible = window && window->fullScreen && offAspect;
        bar->UpdateVisible();
        // Set every frame, whenever the bar has a model, so the bars sort in front of every layer.
        if (bar->model) bar->model->depthKey = kBarDepthKey;
    }

    const Controls* controls = Controls::Instance();
    // A minimised window has no client area to measure the cursor against: it keeps its last point.
    if (controls && window && !cursorPoints.empty() && window->width > 0 && window->height > 0) {
        const Vector2 pixel = controls->GetCursorPosition();
        const float w = static_cast<float>(window->width);
        const float h = static_cast<float>(window->height);
        const Rect<float> r = CameraRect();
        // The inverse of SetCursorPosition's mapping, rounded to whole units. With visible bounds
        // 0..4 by 0..3 and an 800 x 600 window, pixel (400, 0) gives (2, 3).
        cursorPoints.front() =
            Vector2{WholeUnits(pixel.x / w * r.width + r.x0), WholeUnits((h - pixel.y - 1.0f) / h * r.height + r.y0)};
    }
    cursorSetByProgram = false;
    // Held is the button's state this frame; pressed comes from the controls' press query for this
    // frame.
    mouseHeld = controls && controls->IsKeyDown(Key::Mouse1);
    mousePressed = controls && controls->IsKeyPressed(Key::Mouse1);
    UpdateWidgets();
}

void GUIManager::UpdateWidgets() {
    const Vector2 cursor = GetCursorPosition();
    // Read once: a top window added during the walk changes who sees the cursor only from the next
    // frame.
    const bool anyTop = !topWindows.empty();
    const auto walk = [&](auto& list) {
        // By index: a widget's update may create widgets.
        for (std::size_t i = 0; i < list.Count(); ++i) {
            GUIWindow* widget = list[i];
            // Without top windows every widget gets the real cursor and button. Otherwise the
            // others get a far hidden point with no button, and top windows are skipped here so
            // they are updated only once, below.
            if (!anyTop)
                widget->Update(cursor, mouseHeld, mousePressed);
            else if (!widget->inTopList)
                widget->Update(Vector2{kHiddenCursorX, kHiddenCursorY}, false, false);
        }
    };
    // Lists are walked in this fixed class order, each in list order.
    walk(windows);
    walk(buttons);
    walk(checkBoxes);
    walk(textLabels);
    walk(editBoxes);
    walk(sliders);
    walk(scrollAreas);
    // A top window's update may take it out of the list; walk a copy.
    const std::vector<GUIWindow*> tops = topWindows;
    for (GUIWindow* top : tops) top->Update(cursor, mouseHeld, mousePressed);
}

void GUIManager::UpdateVisuals() {
    // Plain windows and scroll areas refresh through UpdateModel; every other class uses its
    // UpdateVisuals.
    for (GUIWindow* window : windows.Objects()) window->UpdateModel();
    for (GUIButton* button : buttons.Objects()) button->UpdateVisuals();
    for (GUICheckBox* checkBox : checkBoxes.Objects()) checkBox->UpdateVisuals();
    for (GUITextLabel* label : textLabels.Objects()) label->UpdateVisuals();
    for (GUIEditBox* box : editBoxes.Objects()) box->UpdateVisuals();
    for (GUISlider* slider : sliders.Objects()) slider->UpdateVisuals();
    for (GUIScrollArea* area : scrollAreas.Objects()) area->UpdateModel();
}

}  // namespace Halvorn
