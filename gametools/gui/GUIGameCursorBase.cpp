/*
 * Keeps a table of cursors by id, each a window with a hot-spot offset and a system cursor id, and
 * shows the current one either as its window or as the engine's system cursor, as the
 * "ui_custom_cursors" option chooses. ShowsWindow is true only in custom mode with a current
 * cursor, and every show, hide and visibility query goes to the window or to Controls by that
 * test. SetCursor records the choice and swaps a shown window. Update runs each frame: it hands a
 * newly chosen system cursor to the engine window once, moves the window to the input cursor and
 * follows changes of the option.
 */
#include "gametools/gui/GUIGameCursorBase.h"

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"

namespace GUITools {

using Halvorn::Config;
using Halvorn::Controls;
using Halvorn::GUIManager;
using Halvorn::GUIWindow;

namespace {

constexpr const char* kCustomCursorsVariable = "ui_custom_cursors";

}  // namespace

GUIGameCursorBase::GUIGameCursorBase(GUIWindow* parentWindow) : parentWindow(parentWindow) {
    // The option's storage lives in the configuration; customCursorsOption points at it and
    // customCursors copies it, so the mode only changes where Update reads it again.
    Config::Instance()->RegisterBool(&customCursorsOption, "1", kCustomCursorsVariable, true, true);
    customCursors = *customCursorsOption;
    // current is still null here, so this hides the system cursor through Controls.
    ShowCursor(false);
}

GUIGameCursorBase::~GUIGameCursorBase() {
    GUIManager* gui = GUIManager::Instance();
    for (auto& [id, entry] : cursors) {
        GUIWindow* window = entry.record->window;
        // A window the GUI no longer lists was deleted by its owner already.
        if (gui && gui->windows.Remove(window)) {
            gui->RemoveTopWindow(window);
            delete window;
        }
        entry.record.reset();
    }
    Config::Instance()->Lock(kCustomCursorsVariable);
    cursors.clear();
}

void GUIGameCursorBase::AddCursor(std::int32_t id, std::int32_t systemCursor, GUIWindow* window,
                                  const Halvorn::Vector2& hotSpotOffset) {
    window->visible = false;
    window->UpdateVisible();
    if (cursors.count(id)) return;
    CursorEntry entry;
    entry.systemCursor = systemCursor;
    entry.record = std::make_unique<CursorRecord>(CursorRecord{window, hotSpotOffset});
    cursors.emplace(id, std::move(entry));
}

void GUIGameCursorBase::SetCursor(std::int32_t id) {
    if (id == currentId) return;
    currentId = id;
    auto found = cursors.find(id);
    if (found == cursors.end()) return;
    // Swapping while shown hides the old window and then shows the new one, so two cursor windows
    // are never visible together. In system mode only current changes, and Update passes the new
    // system cursor on because appliedId then differs.
    if (ShowsWindow() && IsCursorShown()) {
        ShowCursor(false);
        current = &found->second;
        ShowCursor(true);
    }
    current = &found->second;
}

bool GUIGameCursorBase::IsCursorShown() const {
    if (ShowsWindow()) return current->record->window->effectiveVisible;
    return Controls::Instance()->cursorVisible;
}

void GUIGameCursorBase::ShowCursor(bool show) {
    if (ShowsWindow()) {
        GUIWindow* window = current->record->window;
        window->visible = show;
        window->UpdateVisible();
        return;
    }
    Controls::Instance()->SetCursorVisible(show);
}

bool GUIGameCursorBase::Update() {
    if (!IsCursorShown()) return false;

    // The option reports its change for one frame only; the cursor stays visible across the switch.
    if (Config::Instance()->IsChanged(kCustomCursorsVariable)) {
        const bool shown = IsCursorShown();
        if (shown) ShowCursor(false);
        customCursors = *customCursorsOption;
        if (shown) ShowCursor(true);
    }

    if (current && currentId != appliedId) {
        appliedId = currentId;
        Halvorn::Window::Instance()->SetCursor(static_cast<std::uint32_t>(current->systemCursor));
    }

    if (current) {
        GUIWindow* window = current->record->window;
        const Halvorn::Vector2 point = GUIManager::Instance()->GetCursorPosition();
        const Halvorn::Vector2& offset = current->record->hotSpotOffset;
        // The window's y is lifted by its own height: input cursor (100, 200), offset (-4, 4) and
        // height 32 give the position (96, 172).
        window->SetPosition(Halvorn::Vector2{point.x + offset.x, point.y + offset.y - window->size.y});
    }

    // Another part of the engine may have shown the system cursor meanwhile.
    Controls* controls = Controls::Instance();
    if (customCursors && controls->cursorVisible) controls->SetCursorVisible(false);
    return true;
}

}  // namespace GUITools
