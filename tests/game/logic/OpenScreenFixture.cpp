/*
 * Sets up the open-screen tests' game: it writes the HUD panel scene, both map scenes and two
 * inventory close-up scenes. The panel's layers are all 1 x 1 at the origin, and the three map
 * slots are 60 x 60 boxes in a row near the origin. Each close-up gets the subscreen layers and a
 * script that notes the rounded point "ON_OPEN" received and any "ON_CLOSE".
 */
#include "tests/game/logic/OpenScreenFixture.h"

#include <vector>

#include "game/ui/HUDMap.h"
#include "game/ui/UI.h"

namespace GameLogicTest {

namespace {

// Rounds each coordinate to the nearest integer by flooring x + 0.5: 12.4 gives 12 and 12.5 gives
// 13.
const char kInventorySubscreenScript[] =
    "function ON_OPEN(scene, x, y) note(scene, 'open ' .. math.floor(x + 0.5) .. ' ' .. math.floor(y + 0.5)) end\n"
    "function ON_CLOSE(scene, x, y) note(scene, 'close') end\n";

std::vector<XmlElement> PanelLayers() {
    // Five bonus boxes, "bonus_0" to "bonus_4", each with a "points" child.
    std::vector<XmlElement> bonus;
    for (int i = 0; i < 5; ++i)
        bonus.push_back(Box("bonus_" + std::to_string(i), "0 0", "1 1", {}, {Box("points", "0 0", "1 1")}));
    const auto button = [](const std::string& name) { return Box(name, "0 0", "1 1", {{"type", "button"}}); };
    return {Box("bonus_container", "0 0", "1 1", {}, bonus),
            Box("dialog_text_parent", "0 0", "1 1", {},
                {Box("dialog_text_area", "0 0", "1 1", {{"type", "text_label"}, {"font", "main"}})}),
            Box("right_part_parent", "0 0", "1 1", {},
                {Box("hint_skip_button_parent", "0 0", "1 1", {},
                     {Box("hint_button_parent", "0 0", "1 1", {}, {button("hint_button")}),
                      Box("skip_button_parent", "0 0", "1 1", {}, {button("skip_button")})})}),
            Box("scene_name_parrent", "0 0", "1 1", {},
                {Box("off_set_parrent", "0 0", "1 1", {},
                     {Box("scene_name_text", "0 0", "1 1", {{"type", "text_label"}, {"font", "main"}})})})};
}

// The slots under a root of no extent.
std::vector<XmlElement> MapLayers() {
    std::vector<XmlElement> slots;
    // The slots' left edges run 10, 100, 190: each is 60 wide with a 30-pixel gap, all at y = 10.
    int x = 10;
    for (const char* tag : {"hall_slot", "yard_slot", "mill_slot"}) {
        slots.push_back(Box(tag, std::to_string(x) + " 10", "60 60", {},
                            {Box("slot", "0 0", "60 60", {},
                                 {Box("opened_picture", "0 0", "60 60"), Box("scene_name_label", "0 40", "60 20")})}));
        x += 90;
    }
    return {Box("root_container", "0 0", "1 1", {}, slots)};
}

}  // namespace

void OpenScreenFixture::SetUp() {
    GameLogicFixture::SetUp();
    WriteHudScene(TheGame::UI::kSceneFile, "ui", PanelLayers(), "");
    // The normal and the alternative map file get the same slots.
    for (const char* map : {TheGame::HUDMap::kSceneFile, TheGame::HUDMap::kSceneFileCE})
        WriteHudScene(map, "map", MapLayers(), "");
    for (const char* name : {"iss_letter", "iss_box"}) {
        // Each close-up is listed among the inventory subscreens and given its scene data under
        // the same name.
        InventorySubscreens().children.push_back(SceneEntry(name, name, std::string(name) + ".xml"));
        Scene(InventorySubscreenScene(name)) = GameScene{name, SubscreenLayers(), kInventorySubscreenScript, {}, {}};
    }
}

}  // namespace GameLogicTest
