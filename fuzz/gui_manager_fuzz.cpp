// The GUI manager under any sequence of widgets made, deleted and moved between parents, top windows
// added and removed, texts set, the client area resized (to nothing, as when minimised) and the mouse
// moved and pressed: no update reaches a deleted widget, no parent chain closes a circle, and the
// cursor stays a point of the screen. The input is frames of one operation byte and its data (widgets
// are named by a byte taken modulo the widgets alive, the manager's root and layer windows first):
//   1 kind parent x y w h   makes a widget of the kind (modulo 7) under the parent (not for kinds
//                           that take none), at x, y and of size w, h;
//   2 widget                deletes it while it is still listed, as a careless caller would;
//   3 widget parent         hangs the widget under the parent (0xFF: under none);
//   4 widget / 5 widget     adds it to the top windows / takes it out;
//   6 widget length bytes   sets the text of the widget when it is a label or an edit box;
//   7 width height          sets the client area to width x 4 by height x 4 pixels;
//   8 x y                   puts the system cursor on pixel (x x 4, y x 4);
//   9                       turns the mouse's primary button over;
//  10 widget bits           sets the widget's visible and enabled flags and its alpha;
// any other byte is a frame of that many milliseconds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/GuiFuzz.h"

namespace {

using namespace Halvorn;

constexpr std::uint8_t kMake = 1, kDelete = 2, kReparent = 3, kAddTop = 4, kRemoveTop = 5, kText = 6, kClientArea = 7,
                       kCursor = 8, kButton = 9, kState = 10;
constexpr std::uint8_t kNoParent = 0xFF;
// More widgets teach the fuzzer nothing new and only slow each frame down.
constexpr std::size_t kMostWidgets = 48;

// A fresh GUI with a font of the small letters only, so that other characters go missing.
void StartGui() {
    GUIManager::Instance(new GUIManager);
    GUIManager& gui = *GUIManager::Instance();
    gui.SetGUIExtent(320.0f, 240.0f);
    GUIFont* font = gui.fontManager->LoadFont(false, "main", "no_such_font.fnt", ShaderDescriptor{});
    FuzzSupport::GiveGlyphs(*font, 'a', 'z', [](std::uint32_t) { return 0.5f; });
}

// The widgets alive: the manager's root and layer windows, then every widget made and not deleted. Labels and
// edit boxes are kept as labels too, for their texts.
struct Widget {
    GUIWindow* window;
    GUITextLabel* label;
};

GUIWindow* Make(GUIManager& gui, std::uint8_t kind, GUIWindow* parent, const Vector2& position, const Vector2& size,
                GUITextLabel*& label) {
    const ShaderDescriptor plain;
    label = nullptr;
    switch (kind % 7) {
        case 0:
            return gui.CreateWindow(position, size, nullptr, &plain, parent);
        case 1:
            return gui.CreateButton(position, size, nullptr, &plain);
        case 2:
            return gui.CreateCheckBox(position, size, nullptr, &plain);
        case 3:
            return gui.CreateSlider(position, size, nullptr, &plain);
        case 4:
            label = gui.CreateTextLabel(position, size, nullptr, nullptr, parent);
            label->SetFont(label->defaultRule.get(), (kind & 0x80) ? "main" : "none");
            return label;
        case 5:
            label = gui.CreateEditBox(position, size, nullptr, nullptr, parent);
            label->SetFont(label->defaultRule.get(), "main");
            return label;
        default:
            return gui.CreateScrollArea(position, size, nullptr, &plain);
    }
}

void Check(const GUIManager& gui, const std::vector<Widget>& widgets) {
    const Vector2 cursor = gui.GetCursorPosition();
    if (!std::isfinite(cursor.x) || !std::isfinite(cursor.y)) FuzzSupport::Fail("the cursor left the screen");
    const auto alive = [&](const GUIWindow* window) {
        return std::any_of(widgets.begin(), widgets.end(), [&](const Widget& w) { return w.window == window; });
    };
    for (const GUIWindow* top : gui.topWindows)
        if (!alive(top)) FuzzSupport::Fail("a top window is no widget alive");
    for (const Widget& widget : widgets) {
        std::size_t steps = 0;
        for (const GUIWindow* up = widget.window->parent; up; up = up->parent)
            if (++steps > widgets.size() + 8) FuzzSupport::Fail("a parent chain closes a circle");
        for (const GUIWindow* child : widget.window->children)
            if (child->parent != widget.window) FuzzSupport::Fail("a child names another parent");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.txt", data, size);
    FuzzSupport::StartGuiEngine(L"GUI");
    StartGui();
    GUIManager& gui = *GUIManager::Instance();
    auto& window = static_cast<Window_WinOS&>(*Window::Instance());
    window.width = 320;
    window.height = 240;
    Controls& controls = *Controls::Instance();
    controls.SetKeyState(Key::Mouse1, false);
    MessageManager& log = *MessageManager::Instance();
    std::vector<Widget> widgets = {
        {gui.rootWindow, nullptr}, {gui.frontLayer, nullptr}, {gui.middleLayer, nullptr}, {gui.backLayer, nullptr}};
    bool mouseDown = false;

    std::size_t at = 0;
    const auto remaining = [&] { return size - at; };
    const auto widgetAt = [&](std::uint8_t byte) -> Widget* {
        return widgets.empty() ? nullptr : &widgets[byte % widgets.size()];
    };
    while (at < size) {
        const std::uint8_t operation = data[at++];
        float seconds = 1.0f / 60.0f;
        if (operation == kMake && remaining() >= 6) {
            const std::uint8_t* p = data + at;
            at += 6;
            if (widgets.size() < kMostWidgets) {
                const Widget* parent = p[1] == kNoParent ? nullptr : widgetAt(p[1]);
                GUITextLabel* label = nullptr;
                GUIWindow* made = Make(gui, p[0], parent ? parent->window : nullptr, Vector2{p[2] * 2.0f, p[3] * 2.0f},
                                       Vector2{p[4] * 2.0f, p[5] * 2.0f}, label);
                widgets.push_back({made, label});
            }
        } else if (operation == kDelete && remaining() >= 1) {
            if (Widget* widget = widgetAt(data[at])) {
                GUIWindow* doomed = widget->window;
                widgets.erase(widgets.begin() + (widget - widgets.data()));
                delete doomed;
            }
            ++at;
        } else if (operation == kReparent && remaining() >= 2) {
            Widget* widget = widgetAt(data[at]);
            const Widget* parent = data[at + 1] == kNoParent ? nullptr : widgetAt(data[at + 1]);
            if (widget) widget->window->SetParent(parent ? parent->window : nullptr);
            at += 2;
        } else if ((operation == kAddTop || operation == kRemoveTop) && remaining() >= 1) {
            if (Widget* widget = widgetAt(data[at])) {
                if (operation == kAddTop)
                    gui.AddTopWindow(widget->window);
                else
                    gui.RemoveTopWindow(widget->window);
            }
            ++at;
        } else if (operation == kText && remaining() >= 2) {
            Widget* widget = widgetAt(data[at++]);
            const std::size_t length = std::min<std::size_t>(data[at++], remaining());
            const std::wstring text(data + at, data + at + length);
            at += length;
            if (widget && widget->label) {
                if (auto* box = dynamic_cast<GUIEditBox*>(widget->label))
                    box->SetText(text);
                else
                    widget->label->SetText(text);
            }
        } else if (operation == kClientArea && remaining() >= 2) {
            window.width = data[at] * 4u;
            window.height = data[at + 1] * 4u;
            at += 2;
        } else if (operation == kCursor && remaining() >= 2) {
            controls.SetCursorPosition(Vector2{data[at] * 4.0f, data[at + 1] * 4.0f});
            at += 2;
        } else if (operation == kButton) {
            mouseDown = !mouseDown;
            controls.SetKeyState(Key::Mouse1, mouseDown);
        } else if (operation == kState && remaining() >= 2) {
            if (Widget* widget = widgetAt(data[at])) {
                const std::uint8_t bits = data[at + 1];
                widget->window->visible = (bits & 0x01) != 0;
                widget->window->enabled = (bits & 0x02) != 0;
                widget->window->UpdateVisible();
                widget->window->UpdateEnabled();
                widget->window->SetAlpha(static_cast<float>(bits >> 2) / 63.0f);
            }
            at += 2;
        } else {
            seconds = static_cast<float>(operation) / 1000.0f;
        }
        TimerManager::Instance()->frameTime = seconds;
        CameraManager::Instance()->Update();
        gui.Update();
        gui.UpdateVisuals();
        log.ClearMessages();
        controls.ResetPressed();
        Check(gui, widgets);
    }
    return 0;
}
