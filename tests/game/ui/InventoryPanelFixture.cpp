/*
 * Builds the fixture for the inventory bar tests. SetUp writes the item description, the text
 * table, the shaders, the models, the trail and the script. Build writes the scene for a given
 * BarInfo and creates the bar on the parsed description, the fixture's variables and its text
 * table. Frame runs one game frame around the bar and draws it. TearDown destroys the bar before
 * the description and text table it was built with, then removes the script bindings set in SetUp.
 */
#include "tests/game/ui/InventoryPanelFixture.h"

#include <stdexcept>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/ItemFlyController.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/ParticleSystemFiles.h"
#include "tests/support/XmlFiles.h"

namespace InventoryPanelTest {

// Each pop-up callback appends to "_popup_calls", so after an open and a close the variable reads
// "open;close;". close_popup only sets "_is_give_item_popup_window_close" to "1".
const char* const kInventoryScript =
    "function ON_OPEN_GIVE_ITEM_POPUP() scene:set_var('_popup_calls', scene:get_var('_popup_calls') .. 'open;') "
    "end\n"
    "function ON_CLOSE_GIVE_ITEM_POPUP() scene:set_var('_popup_calls', scene:get_var('_popup_calls') .. 'close;') "
    "end\n"
    "function close_popup() scene:set_var('_is_give_item_popup_window_close', '1') end\n";

// An empty slotsCount or step leaves that attribute out of the info layer, which tests the bar's
// defaults. The clipper is kClipperWidth (7 × 67 = 469) by 80, so it shows seven slots.
XmlElement InventoryScene(const BarInfo& info) {
    ScenePlayerTest::Attributes bar;
    if (!info.slotsCount.empty()) bar.push_back({"slots_count", info.slotsCount});
    if (!info.step.empty()) bar.push_back({"slots_position_step", info.step});
    bar.push_back({"slot_size", "65 64"});
    // The cast to int writes "469" rather than a decimal text.
    const std::string clipper = std::to_string(static_cast<int>(kClipperWidth)) + " 80";
    std::vector<XmlElement> layers = {
        Layer("inventory", {},
              {Layer("info", {}, {Layer("inventory", bar)}),
               Box("slots_parent", "0 0", "320 80", {},
                   {Box("slots_slide_parent", "0 0", "320 80", {},
                        {Box("slots_scroll_clipper", "0 0", clipper, {},
                             {Box("slots_scroll_parent", "0 0", "1 1")})})})}),
        Box("lock", "300 220", "16 16", {{"type", "check_box"}}),
        Box("scroll_left_button", "10 90", "20 20", {{"type", "button"}}),
        Box("scroll_right_button", "40 90", "20 20", {{"type", "button"}}),
        Box("give_item_pop_up", "100 120", "100 100", {},
            {Box("window", "0 0", "100 100", {},
                 {Box("background", "0 0", "100 100", {},
                      {Layer("you_got_label", {{"type", "text_label"}, {"position", "0 80"}, {"size", "100 20"}}),
                       Box("item_place", "30 20", "40 40")})})})};
    // Only top-level layers are matched. Omitting "inventory" removes the whole slot tree, and the
    // nested info layer of the same name goes with it.
    std::erase_if(layers, [&info](const XmlElement& layer) { return layer.name == info.omit; });
    return XmlElement{
        "ui_inventory",
        {},
        {XmlElement{"layers", {}, layers}, XmlElement{"scripts", {}, {ScenePlayerTest::Script("ui_inventory.lua")}},
         XmlElement{"maps", {}, {}}}};
}

// Each resource is written through `writeData` before it is queued in `keeper`, so the file exists
// when the queue names it.
void QueueBarResources(GameTools::DataKeeper& keeper, const DataWriter& writeData) {
    writeData("data\\models\\item.mlf",
              TestSupport::BuildModelFile(TestSupport::AnimatedQuadModel(31, 0, 0, 100, 100, 0)));
    keeper.QueueModel(QuestEngine::InventoryItemInfo::kDefaultModel, "data\\models\\item.mlf", true, false, -1.0f,
                      false, true);
    writeData("data\\models\\scroll.mlf",
              TestSupport::BuildModelFile(TestSupport::AnimatedQuadModel(20, 0, 0, 1, 1, 0)));
    keeper.QueueModel("map/scroll", "data\\models\\scroll.mlf", true, false, -1.0f, false, true);
    TestSupport::ParticleSystemFileContent trail;
    trail.maxParticles = 20;
    writeData("data\\fx\\item_fly.psf", TestSupport::BuildParticleSystemFile(trail));
    keeper.QueueParticleSystem(QuestEngine::ItemFlyController::kTrailName, "data\\fx\\item_fly.psf", false, true);
}

// There are sixteen items: twelve plain ones, "key" with two drop zones, "map" whose three parts
// count toward one slot, and "box" marked interactive.
std::vector<XmlElement> InventoryPanelFixture::Items() {
    std::vector<XmlElement> items;
    for (int i = 0; i < 12; ++i) items.push_back(XmlElement{"item" + std::to_string(i), {{"shader", "plain"}}, {}});
    items.push_back(
        XmlElement{"key",
                   {{"shader", "key"}},
                   {XmlElement{"drop_zones", {}, {XmlElement{"door", {}, {}}, XmlElement{"chest", {}, {}}}}}});
    items.push_back(XmlElement{
        "map",
        {{"shader", "plain"}},
        {XmlElement{"parts",
                    {},
                    {XmlElement{"map_a", {{"shader", "plain"}}, {}}, XmlElement{"map_b", {{"shader", "plain"}}, {}},
                     XmlElement{"map_c", {{"shader", "plain"}}, {}}}}}});
    items.push_back(XmlElement{"box", {{"shader", "plain"}, {"interactive", "1"}}, {}});
    return items;
}

void InventoryPanelFixture::AddShader(const std::string& name, SpriteTest::Page colour, int pages, float speed) {
    // The slash becomes an underscore in the folder name. For example, "inventory/items/plus_on"
    // is written under "shaders\inventory_items_plus_on", but it is registered under its original
    // name.
    std::string folder = name;
    for (char& c : folder)
        if (c == '/') c = '_';
    const std::string material =
        WritePages("shaders\\" + folder, std::vector<SpriteTest::Page>(static_cast<std::size_t>(pages), colour), speed);
    Keeper().AddShader(
        name, Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
}

void InventoryPanelFixture::WriteTexts(const std::string& youGotA) {
    TestSupport::TextFileContent texts;
    texts.texts = {TestSupport::Text(
        "gameplay", "",
        {TestSupport::Text("inventory_items", "",
                           {TestSupport::Text("key", "Old key"), TestSupport::Text("map", "Torn map")}),
         TestSupport::Text("ui", "",
                           {TestSupport::Text("give_item_window", "", {TestSupport::Text("you_got_a", youGotA)})}),
         TestSupport::Text("comments", "", {TestSupport::Text("inventory_item_partially_collected", "Not whole")})})};
    // Sets up the texts the bar looks up: item names, the pop-up's "you_got_a" line, and the
    // comment "Not whole" for an item held only in part.
    WriteData("data\\texts\\texts.xml", TestSupport::BuildTextFile(texts));
    // The bar is built on *m_texts, so this must run before Build. A bar built earlier keeps a
    // reference to the tool this assignment replaces.
    m_texts = std::make_unique<GUITools::GUITextTool>();
}

void InventoryPanelFixture::SetUp() {
    PlayerFixture::SetUp();
    // Set before any scene script can load, and undone in TearDown.
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
    WriteTexts("You got: %Item_Name%!");

    // Every one of these shaders is a single red page, so a drawn slot icon reads back as red.
    for (const char* name : {"plain", "plain_big", "key", "key_big", "inventory/items/plus_on",
                             "inventory/items/plus_off", "ui/cursors/gears", "map/scroll"})
        AddShader(name, SpriteTest::Page::Red);
    // The flash runs through four frames.
    AddShader("gameplay/ui/inventory/slot_flash", SpriteTest::Page::Green, 4, 15.0f);
    QueueBarResources(Keeper(), [this](const std::string& name, const std::string& bytes) { WriteData(name, bytes); });
    Manager();

    // The description is parsed once here. Tests that need extra items parse it again before
    // Build.
    const std::string description = TestSupport::BuildXml(XmlElement{"inventory", {}, Items()});
    GameTools::XMLParser().Parse(description.data(), description.size(), L"inventory.xml", m_description);
    // A failed parse leaves m_description empty. Building a bar on that would give the Inventory a
    // null description, so setup stops here instead.
    if (!m_description) throw std::runtime_error("unreadable inventory.xml");
    WriteData("data\\ingame_ui\\ui_inventory.lua", kInventoryScript);
    WriteData("data\\ingame_ui\\inventory_item_counter_text.xml",
              TestSupport::BuildXml(XmlElement{"count_label", {{"type", "text_label"}, {"size", "24 12"}}, {}}));
}

void InventoryPanelFixture::TearDown() {
    // The bar goes first because it was built from the description and the text table reset next.
    m_inventory.reset();
    m_description.reset();
    m_texts.reset();
    GameTools::LuaScript::SetSceneScriptBindings(nullptr);
    PlayerFixture::TearDown();
}

TheGame::Inventory& InventoryPanelFixture::Build(const BarInfo& info) {
    // The scene is written again on every Build, so each bar reads the BarInfo it was given.
    WriteData("data\\ingame_ui\\ui_inventory.xml", TestSupport::BuildXml(InventoryScene(info)));
    // Assigning to m_inventory constructs the new bar before the old one is destroyed. The looping
    // tests therefore reset it themselves before building again.
    m_inventory = std::make_unique<TheGame::Inventory>(m_description.get(), nullptr, Keeper(), m_variables, *m_texts,
                                                       Gui().middleLayer);
    return *m_inventory;
}

void InventoryPanelFixture::Frame(double seconds, bool paused) {
    Tick(seconds);
    Halvorn::CameraManager::Instance()->Update();
    Gui().Update();
    Manager().UpdateHitTests();
    Manager().Update();
    // Runs after the GUI's input pass and the sprites, so the bar sees this frame's cursor and hit
    // tests. `paused` is passed straight through.
    m_inventory->Update(paused);
    // Particles and sprite groups update after the bar, so anything the bar starts this frame is
    // drawn in the same frame.
    Halvorn::ParticleSystemManager::Instance()->Update();
    Halvorn::SpriteGroupManager::Instance()->Update();
    Gui().UpdateVisuals();
    Halvorn::ShaderManager::Instance()->Update();
    Halvorn::LightManager::Instance()->Update();
    Draw();
    // Pressed flags are cleared only after the bar has read them.
    Input().ResetPressed();
}

void InventoryPanelFixture::Frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) Frame(seconds);
}

void InventoryPanelFixture::AddPlainItems(int count) {
    // Names past "item11" are not in the description, and AddItem reports a fatal error for them.
    // So `count` can be at most 12.
    for (int i = 0; i < count; ++i) m_inventory->AddItem("item" + std::to_string(i));
}

}  // namespace InventoryPanelTest
