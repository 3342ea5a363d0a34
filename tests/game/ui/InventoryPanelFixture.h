// The game's inventory bar over the scene player tests' screen (320 x 240, one GUI unit a pixel,
// y up, injected clock and mouse): "inventory.xml" with plain, multi-part and interactive items,
// the inventory scene "data\ingame_ui\ui_inventory.xml" with its layers and a script that notes
// the pop-up's calls, and every resource the bar names, all written by the test.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/Inventory.h"
#include "gametools/gui/GUITextTool.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"

namespace InventoryPanelTest {

using ScenePlayerTest::Box;
using ScenePlayerTest::Layer;
using ScenePlayerTest::XmlElement;

// Slots sit 67 units apart; the clipper shows seven of them.
constexpr float kStep = 67.0f;
constexpr float kClipperWidth = 7 * kStep;

// What the scene's "inventory/info/inventory" layer says; empty values leave an attribute out.
struct BarInfo {
    std::string slotsCount = "7";
    std::string step = "67 0";
    std::string omit;  // a top-level layer left out of the scene
};

// The scene "data\ingame_ui\ui_inventory.xml" with `info`, and its script "ui_inventory.lua", which
// notes the pop-up's calls in "_popup_calls" (close_popup() is the pop-up's close button).
XmlElement InventoryScene(const BarInfo& info = {});
extern const char* const kInventoryScript;

// Writes a data file under the fixture's root.
using DataWriter = std::function<void(const std::string& name, const std::string& bytes)>;
// The item model, the name plate's scroll model and the item trail, written and queued in `keeper`.
void QueueBarResources(GameTools::DataKeeper& keeper, const DataWriter& writeData);

class InventoryPanelFixture : public ScenePlayerTest::PlayerFixture {
public:
    // The items "item0" to "item11", "key", "map" (three parts) and "box" (interactive).
    static std::vector<XmlElement> Items();

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the scene (with `info`) and builds the bar under the GUI's middle layer.
    TheGame::Inventory& Build(const BarInfo& info = {});
    // One game frame of `seconds`: timers, cameras, the GUI's input pass, the bar, the engine's
    // visuals, particle systems and drawing, then the end of the frame's input.
    void Frame(double seconds = ScenePlayerTest::kFrame, bool paused = false);
    void Frames(int count, double seconds = ScenePlayerTest::kFrame);
    // The mouse button goes down (or up) on the next frame.
    void Press() { SetMouseButton(true); }
    void Release() { SetMouseButton(false); }
    // The text table, "gameplay/ui/give_item_window/you_got_a" reading `youGotA`.
    void WriteTexts(const std::string& youGotA);
    // The names "item0", "item1", ... added one after another.
    void AddPlainItems(int count);

    std::unique_ptr<GUITools::GUITextTool> m_texts;
    SceneTools::SceneVariableManager m_variables;
    std::unique_ptr<GameTools::XMLNode<char>> m_description;
    std::unique_ptr<TheGame::Inventory> m_inventory;

private:
    void AddShader(const std::string& name, SpriteTest::Page colour, int pages = 1, float speed = 0.0f);
};

}  // namespace InventoryPanelTest
