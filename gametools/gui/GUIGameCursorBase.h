// The base of the game's mouse cursor: a set of cursors, each a GUI window with a picture (the
// custom cursor) and the id of a system cursor, of which the current one shows either as its window,
// which follows the input cursor every frame, or as the engine window's system cursor.
// "ui_custom_cursors" chooses between the two and may change while the game runs. The derived cursor
// makes the windows, registers them with AddCursor and selects cursors by id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
}

namespace GUITools {

class GUIGameCursorBase {
public:
    struct CursorRecord {
        Halvorn::GUIWindow* window = nullptr;  // owned once registered
        Halvorn::Vector2 hotSpotOffset;        // GUI units from the input cursor to the top-left corner
    };
    struct CursorEntry {
        std::int32_t systemCursor = 0;
        std::unique_ptr<CursorRecord> record;
    };

    // Registers "ui_custom_cursors" and hides the system cursor.
    explicit GUIGameCursorBase(Halvorn::GUIWindow* parentWindow);
    // Deletes the registered windows and freezes "ui_custom_cursors" at its value of now.
    virtual ~GUIGameCursorBase();
    GUIGameCursorBase(const GUIGameCursorBase&) = delete;
    GUIGameCursorBase& operator=(const GUIGameCursorBase&) = delete;

    // Once per frame. False, touching nothing, while the cursor is hidden.
    virtual bool Update();
    virtual void ShowCursor(bool show);

    // Hides the window. An id already present keeps its first entry; the later window then stays
    // hidden and with its owner.
    void AddCursor(std::int32_t id, std::int32_t systemCursor, Halvorn::GUIWindow* window,
                   const Halvorn::Vector2& hotSpotOffset);
    // An id without a cursor keeps the current cursor but still counts as the current id.
    void SetCursor(std::int32_t id);
    bool IsCursorShown() const;

    Halvorn::GUIWindow* parentWindow;     // for the derived cursor's windows
    bool* customCursorsOption = nullptr;  // the configuration's storage of "ui_custom_cursors"
    bool customCursors = false;
    std::map<std::int32_t, CursorEntry> cursors;
    std::int32_t currentId = -1;
    std::int32_t appliedId = -1;  // whose system cursor the engine window was last given
    CursorEntry* current = nullptr;

private:
    bool ShowsWindow() const { return customCursors && current; }
};

}  // namespace GUITools
