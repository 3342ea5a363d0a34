// The game's mouse cursor: the kinds of "data\cursors\cursors.xml" selected by name, each a window
// with the picture "ui/cursors/<name>" of the resource registry; the "click" kind while the left
// button is held over the "default" one; and a text label that travels beside the pointer, which
// the HUD fills and moves under its own window.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"
#include "game/app/CursorInfo.h"
#include "gametools/gui/GUIGameCursorBase.h"

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
}

namespace TheGame {

class GUIGameCursor : public GUITools::GUIGameCursorBase {
public:
    static constexpr const char* kCursorFile = "data\\cursors\\cursors.xml";

    // The cursor resources of the game program, which the system cursor of a kind shows while
    // custom cursors are off: the program declares them at start, before the window asks for one.
    static void AddProgramCursors();

    // Reads the cursor file (a file error, or a kind without "size", is fatal) and makes the
    // "default" window and the label under `parentWindow`. Neither is owned by the caller.
    GUIGameCursor(GameTools::DataKeeper* resources, Halvorn::GUIWindow* parentWindow);
    ~GUIGameCursor() override;

    // Every kind's window but the "default" one, which exists from construction.
    void CreateCursorWindows();
    void CreateCursorWindow(const std::string& name);
    // Null, with a logged error, for a name the cursor file does not describe.
    CursorInfo* GetCursorInfo(const std::string& name);
    // An empty name is "default". The name is kept even when nothing describes it.
    void SetCursor(const std::string& name);
    std::string GetCursorName() const { return m_cursorName; }

    bool Update() override;
    // Showing the cursor shows the label; hiding it leaves the label as it is.
    void ShowCursor(bool show) override;

    Halvorn::GUITextLabel* textLabel = nullptr;  // owned through the GUI manager
    Halvorn::Vector2 textLabelSize{200.0f, 60.0f};
    Halvorn::Vector2 textLabelOffset{32.0f, 0.0f};

private:
    void ReadCursorFile();
    // The label takes `show` only while the cursor can be seen.
    void ShowLabelWithCursor(bool show);

    GameTools::DataKeeper* m_resources;
    std::map<std::string, std::unique_ptr<CursorInfo>> m_cursors;
    std::string m_cursorName = "default";
};

}  // namespace TheGame
