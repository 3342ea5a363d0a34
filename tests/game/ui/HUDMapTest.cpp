// The level map: its entry list and scene by gameplay, the availability, quest, current-place and
// alternative-object marks, opening and closing, the close button, the title scroll under the
// cursor, and the fatal reports of its data.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/app/DifficultySettings.h"
#include "game/app/Profile.h"
#include "game/ui/HUDMap.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/hints/HintSystem.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/ui/HudWindowFixture.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace GameUiTest {
namespace {

using TestSupport::After;
using TestSupport::ClickRow;
using TestSupport::DialogRow;
using TestSupport::Text;
using TestSupport::Way;
using TheGame::HUDMap;
using Strings = std::vector<std::string>;

// The scroll model's animation length in frames: a hovered title stops the unroll short of it, and
// a title wider than the scroll stops it at exactly this time, drawn as frame kScrollFrames - 1.
constexpr std::uint32_t kScrollFrames = 31;
// The three files handed to the HintSystem in SetUp: the main quest graph, the alternative quest
// graph and the navigation graph.
const char kQuestFile[] = "data\\hint_system\\quest_map.xml";
const char kAlternativeFile[] = "data\\hint_system\\quest_specialty_map.xml";
const char kNavigationFile[] = "data\\hint_system\\navigation_map.xml";

// A slot of the map: its picture (60 x 60) with the name label along its top.
XmlElement Slot(const std::string& tag, const std::string& position, bool withLabel = true) {
    // The picture is always present; the label can be left out so that the data-error test can
    // build a slot whose scroll parent is missing.
    std::vector<XmlElement> parts{Box("opened_picture", "0 0", "60 60")};
    if (withLabel) parts.push_back(Box("scene_name_label", "0 40", "60 20"));
    // The nesting gives the paths tag/slot/opened_picture and tag/slot/scene_name_label that the
    // fatal error texts name.
    return Box(tag, position, "60 60", {}, {Box("slot", "0 0", "60 60", {}, std::move(parts))});
}

// The yard and the barn overlap between x 130 and 160.
std::vector<XmlElement> MapLayers() {
    // Each slot is 60 wide at y 10 to 70: hall 10 to 70, yard 100 to 160, barn 130 to 190, mill
    // 230 to 290. So (145, 20) hits yard and barn, and (30, 200) hits nothing.
    return {Box("root_container", "0 0", "320 240", {},
                {Slot("hall_slot", "10 10"), Slot("yard_slot", "100 10"), Slot("barn_slot", "130 10"),
                 Slot("mill_slot", "230 10")})};
}

// Each entry's element tag is the slot layer's name. Its optional "name" attribute is the location
// name. A nullopt omits the attribute, which the map reports as an empty entry name.
XmlElement Entries(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries) {
    XmlElement root{"scenes", {}, {}};
    for (const auto& [tag, name] : entries) {
        XmlElement entry{tag, {}, {}};
        if (name) entry.attributes.push_back({"name", *name});
        root.children.push_back(entry);
    }
    return root;
}

// Each handler calls note with its own tag, so TakeNotes shows how many times ON_OPEN, ON_CLOSE
// and manual_startup ran.
const char kMapScript[] =
    "function ON_OPEN(s) note(s, 'open') end\n"
    "function ON_CLOSE(s) note(s, 'close') end\n"
    "function manual_startup(s) note(s, 'startup') end\n";

class HUDMapTest : public HudWindowFixture {
protected:
    void SetUp() override {
        HudWindowFixture::SetUp();
        // Titles are keyed by entry name under gameplay/map/location_titles. The mill's long title
        // is wider than the scroll, which drives the fully unrolled case. There is deliberately no
        // "lake" text.
        Texts(
            {Text("gameplay", "",
                  {Text("map", "",
                        {Text("location_titles", "",
                              {Text("house", "house"), Text("yard", "yard"), Text("barn", "barn"),
                               Text("mill", "the old mill by the river and the bridge over the weir far away")})})})});
        Halvorn::ShaderDescriptor descriptor;
        descriptor.AddLayer("data\\font\\white", false, true);
        // The title font is registered under HUDMap::kTitleFont. Its size and spacing fix the
        // title widths, and those widths decide how far the scroll unrolls. The white layer makes
        // glyph pixels read 0xFFFFFF against the blue scroll page.
        Halvorn::GUIFont* font = Gui().fontManager->LoadFont(false, HUDMap::kTitleFont, "main.fnt", descriptor);
        ASSERT_NE(font, nullptr);
        font->size = 10.0f;
        font->space = 0.5f;

        WriteData("data\\models\\scroll.mlf",
                  TestSupport::BuildModelFile(TestSupport::AnimatedQuadModel(kScrollFrames, 0, 0, 100, 40, 0)));
        // The scroll model is queued under HUDMap::kScrollName, and the shader added under the
        // same name gives it its blue page.
        Keeper().QueueModel(HUDMap::kScrollName, "data\\models\\scroll.mlf", true, false, -1.0f, false, true);
        const std::string material = WritePages("scroll", {SpriteTest::Page::Blue});
        Keeper().AddShader(HUDMap::kScrollName, Halvorn::ShaderManager::Instance()->LoadShader(
                                                    material, true, Halvorn::ShaderManager::ModeManaged));

        // hall -> yard while "q_lock" is not solved; the cellar lies off the map; nothing leads to
        // the mill.
        WriteData(kQuestFile,
                  TestSupport::BuildQuestFile({"end",
                                               std::nullopt,
                                               {ClickRow("hall", "q_lock", "lever"), ClickRow("yard", "q_yard", "box"),
                                                After(DialogRow("mill", "end", "bye"), {"q_yard"})}}));
        // The alternative graph holds one row, the vase in the hall, as alt_vase.
        WriteData(kAlternativeFile,
                  TestSupport::BuildQuestFile({std::nullopt, "1", {ClickRow("hall", "alt_vase", "vase")}}));
        // The second field of each place is its map name: hall appears on the map as "house", and
        // the cellar has none, so it matches no entry. The door to the yard is only open while
        // q_lock is unsolved. The mill has no ways, and the barn is not in the navigation at all.
        WriteData(kNavigationFile,
                  TestSupport::BuildNavigationFile(
                      {std::nullopt,
                       {{"hall", "house", {Way("yard", "door", {{"condition", "!q_lock"}}), Way("cellar", "stairs")}},
                        {"yard", "yard", {Way("hall", "gate")}},
                        {"cellar", std::nullopt, {Way("hall", "up")}},
                        {"mill", "mill", {}}}}));
        m_hints = std::make_unique<QuestEngine::HintSystem>(
            QuestEngine::HintSystemFiles{&m_variables, kNavigationFile, kQuestFile, kAlternativeFile});
        // The hall is entry 0, which "_engine_map_current_place" reports 1-based as "1".
        m_variables.SetVariable("_current_place", "hall");
    }

    void TearDown() override {
        // The map is given m_hints.get(), so it is destroyed before the hint system it was built
        // with.
        m_map.reset();
        m_hints.reset();
        HudWindowFixture::TearDown();
    }

    // The bonus flag picks the CE scene and entry files; both are written under the same root
    // layout and script.
    void WriteMap(const std::vector<XmlElement>& layers, const XmlElement& entries, bool bonus = false) {
        WriteHudScene(bonus ? HUDMap::kSceneFileCE : HUDMap::kSceneFile, "map", layers, kMapScript);
        WriteData(bonus ? HUDMap::kEntryFileCE : HUDMap::kEntryFile, TestSupport::BuildXml(entries));
    }

    HUDMap& MakeMap(const TheGame::Profile* profile = nullptr) {
        // The old map is destroyed before the new one is constructed, so the two never exist at
        // once. The error test relies on this when it builds a fresh map per case.
        m_map.reset();
        m_map = std::make_unique<HUDMap>(&Keeper(), m_sounds.get(), profile, m_texts.get(), m_hints.get(),
                                         &m_difficulty, &m_variables, Gui().middleLayer);
        return *m_map;
    }

    HUDMap& StandardMap() {
        WriteMap(
            MapLayers(),
            Entries({{"hall_slot", "house"}, {"yard_slot", "yard"}, {"barn_slot", "barn"}, {"mill_slot", "mill"}}));
        return MakeMap();
    }

    void Frame(bool paused = false) {
        // This runs one HUD frame in which the map updates with the given pause flag.
        HudFrame([&] { m_map->Update(paused); });
    }
    // This marks the quest solved directly in the graph, without playing it.
    void Solve(const std::string& quest) { m_hints->GetQuestGraph().FindQuest(quest)->solved = true; }
    Halvorn::GUIWindow& ScrollWindow() const { return *m_map->GetScroll().window; }

    std::unique_ptr<QuestEngine::HintSystem> m_hints;
    TheGame::DifficultySettings m_difficulty;
    std::unique_ptr<HUDMap> m_map;
};

TEST_F(HUDMapTest, AvailabilityRemembersPlacesReachedBefore) {
    HUDMap& map = StandardMap();
    EXPECT_EQ(map.GetEntryNames(), (Strings{"house", "yard", "barn", "mill"}));
    EXPECT_EQ(Variable("_map_state"), "closed");
    // The string has one character per entry, in entry order. 0 means never reached, 1 means
    // reachable now, and 2 means reached before but not reachable now.
    const char* const kReachable = "_engine_map_per_scene_enter_availabled_scenes";

    map.RefreshLocations();
    // Hall reachable (current), yard through the door, barn not in the navigation, mill with no
    // way in: "1100".
    EXPECT_EQ(Variable(kReachable), "1100");
    Solve("q_lock");
    map.RefreshLocations();
    // Solving q_lock closes the door, so the yard moves from 1 to 2 rather than back to 0.
    EXPECT_EQ(Variable(kReachable), "1200") << "the yard was reachable and is locked now";
    map.RefreshLocations();
    EXPECT_EQ(Variable(kReachable), "1200");

    // A previous string shorter than the list (a script wrote it) counts the rest as never reached.
    m_variables.SetVariable(kReachable, "2");
    map.RefreshLocations();
    // Index 0 reads '2', but the hall is reachable now, so it becomes 1. The yard has no previous
    // character and is locked, so it becomes 0, giving "1000". An empty string gives the same
    // result.
    EXPECT_EQ(Variable(kReachable), "1000");
    m_variables.SetVariable(kReachable, "");
    map.RefreshLocations();
    EXPECT_EQ(Variable(kReachable), "1000");
}

TEST_F(HUDMapTest, TheBonusGameplayReadsTheCeFiles) {
    // The standard files are written first, so the level-0 map at the end still finds its four
    // entries.
    StandardMap();
    WriteMap({Box("root_container", "0 0", "320 240", {}, {Slot("mill_slot", "10 10"), Slot("hall_slot", "100 10")})},
             Entries({{"mill_slot", "mill"}, {"hall_slot", std::nullopt}}), true);
    TestSupport::TempDir save;
    TheGame::Profile profile(TestSupport::W(save.Path()), GameFramework::ProfileBase::kNewPlayer, L"Anna", false);
    // Level 1 selects the CE scene and entry files. Level 0 goes back to the standard ones.
    profile.currentLevel = 1;
    HUDMap& map = MakeMap(&profile);
    // The hall slot's entry has no name attribute, so its name is empty.
    EXPECT_EQ(map.GetEntryNames(), (Strings{"mill", ""}));
    EXPECT_EQ(map.GetPlayer().GetSceneFile(), HUDMap::kSceneFileCE);
    profile.currentLevel = 0;
    EXPECT_EQ(MakeMap(&profile).GetEntryNames().size(), 4u);
}

TEST_F(HUDMapTest, OpeningMarksActiveQuestsTheCurrentPlaceAndAlternativeObjects) {
    HUDMap& map = StandardMap();
    map.Open();
    // The hall holds q_lock and the yard holds q_yard. The mill's row waits on q_yard, and the
    // barn has no row, so only the first two entries are marked.
    EXPECT_EQ(Variable("_engine_map_active_quests"), "1100");
    EXPECT_EQ(Variable("_engine_map_availabled_scenes"), "1100");
    EXPECT_EQ(Variable("_engine_map_current_place"), "1");
    // With alt_vase unsolved, the house's mark variable stays empty.
    EXPECT_EQ(Variable("_is_solved_alternative_objects_house"), "");

    // From the yard, with the alternative vase found and hints off.
    map.Close();
    m_hints->GetAlternativeQuestGraph().FindQuest("alt_vase")->solved = true;
    m_variables.SetVariable("_current_place", "yard");
    m_difficulty.hintEnabled = false;
    map.Open();
    // With hints disabled, no entry is marked active, although the quests are unchanged.
    EXPECT_EQ(Variable("_engine_map_active_quests"), "0000");
    EXPECT_EQ(Variable("_engine_map_current_place"), "2");
    // The mark is named after the current place's entry, the yard, not the hall where the vase
    // lies.
    EXPECT_EQ(Variable("_is_solved_alternative_objects_yard"), "1");
    EXPECT_EQ(Variable("_is_solved_alternative_objects_house"), "");

    // A place off the map leaves the current entry as it was.
    map.Close();
    m_hints->GetAlternativeQuestGraph().FindQuest("alt_vase")->solved = false;
    m_variables.SetVariable("_current_place", "cellar");
    m_difficulty.hintEnabled = true;
    map.Open();
    // The cellar matches no entry, so the value stays at the yard's 1-based index from the
    // previous opening.
    EXPECT_EQ(Variable("_engine_map_current_place"), "2");
    EXPECT_EQ(Variable("_engine_map_active_quests"), "1100");
    m_variables.SetVariable("_current_place", "hall");
    map.RefreshLocations();
    EXPECT_EQ(Variable("_is_solved_alternative_objects_house"), "");
}

TEST_F(HUDMapTest, OpenAndCloseCallTheScriptsOnceAndTheCloseButtonLastsOneUpdate) {
    HUDMap& map = StandardMap();
    Frame();
    // A second Open on an open map neither notes again nor changes the state variable.
    map.Open();
    map.Open();
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(TakeNotes(), Strings{"open"});
    EXPECT_EQ(Variable("_map_state"), "opened");

    // The script side signals the close button through this variable. One update consumes it and
    // clears it to empty.
    m_variables.SetVariable("_map_close_button_pressed", "1");
    Frame();
    EXPECT_TRUE(map.IsClosePressed());
    EXPECT_EQ(Variable("_map_close_button_pressed"), "");
    // The next update reports the button released, so a press is seen in exactly one update.
    Frame();
    EXPECT_FALSE(map.IsClosePressed());

    map.Close();
    // A second Close on a closed map does not run ON_CLOSE again.
    map.Close();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(TakeNotes(), Strings{"close"});
    EXPECT_EQ(Variable("_map_state"), "closed");

    map.FireManualStartup();
    EXPECT_EQ(TakeNotes(), Strings{"startup"});
    m_variables.SetVariable("_map_go_to_place", "mill");
    // The value is read from the variable when asked, so a later script write is seen without an
    // update.
    EXPECT_EQ(*map.GetGoToPlaceValue(), "mill");
}

TEST_F(HUDMapTest, TheScrollShowsTheTitleOfTheSlotUnderTheCursor) {
    HUDMap& map = StandardMap();
    // y 200 is below every slot (10 to 70), so nothing is hovered and the last hovered index stays
    // -1.
    PointAt(30, 200);
    Frame();
    EXPECT_FALSE(ScrollWindow().visible);
    EXPECT_EQ(map.GetLastHovered(), -1);

    PointAt(30, 20);
    Frame();
    EXPECT_TRUE(ScrollWindow().visible);
    EXPECT_EQ(map.GetLastHovered(), 0);
    EXPECT_EQ(map.GetTitle().text, L"house");
    // The scroll is reparented onto the hovered entry's label window and drawn on the map's scroll
    // depth layer.
    EXPECT_EQ(ScrollWindow().parent, map.GetEntries()[0].labelWindow);
    EXPECT_EQ(ScrollWindow().depthLayer, HUDMap::kScrollDepthLayer);

    // Off the slots and back: only the scroll's visibility changes, the title is not laid again.
    PointAt(30, 200);
    Frame();
    EXPECT_FALSE(ScrollWindow().visible);
    // Leaving the slots keeps the last hovered index, so returning to the same slot does not
    // re-lay the title.
    EXPECT_EQ(map.GetLastHovered(), 0);
    map.GetTitle().SetText(L"kept");
    PointAt(30, 20);
    Frame();
    EXPECT_TRUE(ScrollWindow().visible);
    EXPECT_EQ(map.GetTitle().text, L"kept");

    // The yard and the barn both under the cursor: the later entry wins.
    PointAt(145, 20);
    Frame();
    EXPECT_EQ(map.GetLastHovered(), 2);
    EXPECT_EQ(map.GetTitle().text, L"barn");
    EXPECT_EQ(ScrollWindow().parent, map.GetEntries()[2].labelWindow);
}

TEST_F(HUDMapTest, TheScrollUnrollsWithTheTitlesWidth) {
    HUDMap& map = StandardMap();
    const Halvorn::AnimationControl& frames = *map.GetScroll().model_animation;
    // Before any hover, the scroll animation plays in a loop.
    EXPECT_TRUE(frames.playing);
    EXPECT_TRUE(frames.loop);

    PointAt(30, 20);
    Frame();
    // Hovering stops the animation at a time that grows with the title's width. The shorter title
    // "yard" stops earlier than "house".
    const float shortTitle = frames.time;
    EXPECT_FALSE(frames.playing);
    EXPECT_GT(shortTitle, 5.0f);
    EXPECT_LT(shortTitle, static_cast<float>(kScrollFrames));
    PointAt(115, 20);
    Frame();
    EXPECT_LT(frames.time, shortTitle) << "\"yard\" is shorter than \"house\"";

    // Wider than the scroll: it stands fully unrolled on its last frame.
    PointAt(250, 20);
    Frame();
    EXPECT_FLOAT_EQ(frames.time, static_cast<float>(kScrollFrames));
    // The frame index follows the stopped time only after a draw, so a draw, an update and another
    // draw are needed before currentFrame reads the last frame.
    DrawNow();
    Frame();
    DrawNow();
    EXPECT_EQ(frames.currentFrame, kScrollFrames - 1);
    EXPECT_FALSE(frames.playing);
}

TEST_F(HUDMapTest, TheTitleIsDrawnOnTheScroll) {
    HUDMap& map = StandardMap();
    // The hall's label lies at (10, 50); the scroll 50, 90 further, the title's middle 7 + 14.5 above it.
    const float x = 10.0f + 50.0f;
    const float y = 50.0f + 90.0f + 7.0f + 14.5f;
    Frame();
    DrawNow();
    // The pixel is sampled before hovering, so the check shows that the glyph appears only once
    // the scroll carries the title.
    const std::uint32_t before = GuiPixel(x, y);
    PointAt(30, 20);
    Frame();
    DrawNow();
    EXPECT_NE(GuiPixel(x, y), before);
    // White comes from the title font's white layer, which differs from the blue scroll page.
    EXPECT_EQ(GuiPixel(x, y), 0xFFFFFFu) << "a glyph of the title";
    EXPECT_EQ(map.GetLastHovered(), 0);
}

TEST_F(HUDMapTest, DataErrorsAreFatalWithTheirTexts) {
    const struct {
        const char* what;
        std::vector<XmlElement> layers;
        XmlElement entries;
        std::string place;
        std::wstring text;
    } cases[] = {
        {"a slot without its picture", MapLayers(), Entries({{"hall_slot", "house"}, {"ghost_slot", "ghost"}}), "hall",
         L"Map: Cannot find layer for icon 'root_container/ghost_slot/slot/opened_picture'"},
        {"a slot without its label",
         {Box("root_container", "0 0", "320 240", {}, {Slot("bare_slot", "10 10", false)})},
         Entries({{"bare_slot", "house"}}),
         "hall",
         L"Map: Cannot find scroll parent layer 'root_container/bare_slot/slot/scene_name_label'"},
        {"a current place the navigation lacks", MapLayers(), Entries({{"hall_slot", "house"}}), "nowhere",
         L"Map: Cannot find location 'nowhere' in navigation graph!"},
    };
    // Each case rewrites both map files and the current place, then expects a FatalError with
    // exactly that text. The lambda covers both constructing the map and refreshing it, so the
    // error can come from either step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMap(c.layers, c.entries);
        m_variables.SetVariable("_current_place", c.place);
        const std::wstring text = TestSupport::ThrownText<Halvorn::FatalError>([&] { MakeMap().RefreshLocations(); });
        EXPECT_EQ(text, c.text);
        // The map is dropped before the next case writes new data.
        m_map.reset();
    }
}

TEST_F(HUDMapTest, AMissingTitleIsLoggedAndLeftEmpty) {
    // "lake" has no title text, while "house" does.
    WriteMap(MapLayers(), Entries({{"hall_slot", "house"}, {"yard_slot", "lake"}}));
    HUDMap& map = MakeMap();
    EXPECT_EQ(map.GetEntries()[0].title, L"house");
    EXPECT_EQ(map.GetEntries()[1].title, L"");
    // The missing key is logged once, with its full text path, and the entry's title is left
    // empty.
    EXPECT_EQ(Logged(L"There is no 'gameplay/map/location_titles/lake' text").size(), 1u);
}

}  // namespace
}  // namespace GameUiTest
