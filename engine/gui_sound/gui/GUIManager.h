// The engine singleton of the GUI: it owns every widget, one list per widget class, the GUI camera,
// the fonts, the GUI sounds and the text-label groups; it keeps a root window with three layer
// windows and two black bars that cover what a full-screen desktop of another aspect shows beside
// the design; and once a frame it turns the mouse into a cursor point in GUI units, lets every
// widget see it, and refreshes every widget's model before drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/base/ObjectManager.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"

namespace Halvorn {

class Camera;
class GUIButton;
class GUICheckBox;
class GUIEditBox;
class GUIFontManager;
class GUIScrollArea;
class GUISlider;
class GUISoundManager;
class GUITextLabel;
class GUITextLabelGroupManager;
class GUIWindow;
class Model;
class ShaderDescriptor;

class GUIManager : public GlobalPointerHolder<GUIManager> {
public:
    // The cursor point handed to widgets that a top window hides from the cursor.
    static constexpr float kHiddenCursorX = 10000.0f;
    static constexpr float kHiddenCursorY = -10000.0f;
    // The bars' depth key puts them in front of every layer.
    static constexpr float kBarDepthKey = -401.0f;

    // Needs the camera manager; the GUI extent starts at 4 x 3.
    GUIManager();
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Factories: the widget is registered in its class's list, which owns it; the caller gets a
    // non-owning pointer and, to destroy it, removes it from the list and the top windows first.
    GUIWindow* CreateWindow(const Vector2& position, const Vector2& size, const Model* sourceModel,
                            const ShaderDescriptor* descriptor, GUIWindow* parent);
    // No model, no size: a window that only groups its children.
    GUIWindow* CreateContainerWindow(GUIWindow* parent);
    // Without a parent, with the GUI sounds.
    GUIButton* CreateButton(const Vector2& position, const Vector2& size, const Model* sourceModel,
                            const ShaderDescriptor* descriptor);
    GUICheckBox* CreateCheckBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                const ShaderDescriptor* descriptor);
    GUISlider* CreateSlider(const Vector2& position, const Vector2& size, const Model* sourceModel,
                            const ShaderDescriptor* descriptor);
    // With the fonts, the label groups and the manager's line-break settings.
    GUITextLabel* CreateTextLabel(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                  const ShaderDescriptor* descriptor, GUIWindow* parent);
    // With the GUI sounds, the fonts and the input letters; no label group.
    GUIEditBox* CreateEditBox(const Vector2& position, const Vector2& size, const Model* sourceModel,
                              const ShaderDescriptor* descriptor, GUIWindow* parent);
    // Without a parent.
    GUIScrollArea* CreateScrollArea(const Vector2& position, const Vector2& size, const Model* sourceModel,
                                    const ShaderDescriptor* descriptor);

    // Takes the label out of its fit group, and out of the lists and deletes it when the label list
    // holds it; null and foreign labels are left alone.
    void DestroyTextLabel(GUITextLabel* label);

    // The letters before which no line of a text label breaks, for the labels made so far and later.
    void SetNoBreakLinesLetters(const std::wstring& letters);

    // The letters that edit boxes accept, for the boxes made so far and later.
    void SetInputLetters(const std::wstring& letters);

    // The first cursor point, or `noCursorPoint` while there is none.
    Vector2 GetCursorPosition() const;
    // Moves the system cursor to the point (GUI units); the point holds until the next Update.
    void SetCursorPosition(const Vector2& point);
    // The GUI camera's extent: one unit is one pixel of the game's design resolution. Updates the
    // camera at once and places the bars for the desktop's aspect.
    void SetGUIExtent(float width, float height);
    // The left and right edges of what the GUI camera shows, beyond [0, width] on a wider desktop.
    float GetGUILeft() const;
    float GetGUIRight() const;
    // While top windows exist only they see the cursor and the mouse button.
    void AddTopWindow(GUIWindow* window);
    // Every user calls this before deleting a window; null does nothing.
    void RemoveTopWindow(GUIWindow* window);
    // A window being destroyed leaves the top windows, the window list and the manager's own
    // windows, so that no later update reaches it; each widget class leaves its own list itself.
    void ForgetWindow(GUIWindow* window);

    // Once a frame: the bars, the cursor, the mouse button and every widget's hit test.
    void Update();
    // Once a frame before the models are drawn.
    void UpdateVisuals();

    Camera* camera = nullptr;  // owned through the camera manager
    std::unique_ptr<GUIFontManager> fontManager;
    std::unique_ptr<GUISoundManager> soundManager;
    // One owning list per widget class; a widget is in the list of its own class only.
    ObjectManager<GUIWindow> windows;
    ObjectManager<GUIButton> buttons;
    ObjectManager<GUICheckBox> checkBoxes;
    ObjectManager<GUITextLabel> textLabels;
    ObjectManager<GUIEditBox> editBoxes;
    ObjectManager<GUISlider> sliders;
    ObjectManager<GUIScrollArea> scrollAreas;
    std::unique_ptr<GUITextLabelGroupManager> labelGroupManager;
    bool cursorSetByProgram = false;
    std::vector<Vector2> cursorPoints;  // only the first is computed
    Vector2 noCursorPoint{-10000.0f, -10000.0f};
    bool hardLineBreak = false;  // copied into every text label made
    std::wstring noBreakLetters;
    std::wstring inputLetters;
    bool mouseHeld = false;
    bool mousePressed = false;
    std::vector<GUIWindow*> bars;
    GUIWindow* rootWindow = nullptr;
    GUIWindow* frontLayer = nullptr;
    GUIWindow* middleLayer = nullptr;
    GUIWindow* backLayer = nullptr;
    std::vector<GUIWindow*> topWindows;

private:
    // The camera's visible bounds as its last update left them.
    Rect<float> CameraRect() const;
    // Runs the hit test of every widget in list order, then of the top windows.
    void UpdateWidgets();
    GUIWindow* MakeLayer(float depth);
    // Takes one of the manager's own windows out of the lists and deletes it.
    void DeleteOwnWindow(GUIWindow*& window);
};

}  // namespace Halvorn
