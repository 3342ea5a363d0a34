// The hidden-object display lists over list scenes written by the test: where the entries go, who
// takes the place of a finished entry, the panel's slide, the counter, the interactive list's key
// lists with their scripts, and the fatal reports of damaged list scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/app/Profile.h"
#include "game/ui/GroupTitle.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/GroupsInteractiveDisplayList.h"
#include "gametools/script/LuaScript.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "tests/game/ui/HoListFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {
namespace {

using GameLogicTest::Box;
using GameLogicTest::Layer;
using GameLogicTest::XmlElement;
using Halvorn::Vector2;
using QuestEngine::GroupManager;
using TheGame::GroupsDisplayList;
using TheGame::GroupsInteractiveDisplayList;
using TheGame::GroupTitleBase;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The text id set on the counter label. SetUp maps it to a text that has both placeholders, in
// different letter cases.
constexpr const char* kCounterId = "ho/counter";

// What a list scene holds; each part can be left out.
struct ListScene {
    // The defaults make a complete non-interactive list scene. Each test changes or removes single
    // parts with designated initialisers, such as a slide speed of 3 per second.
    std::string slideSpeed = "3";
    // Width and height of one entry place; the positions below step by these 100 and 20.
    std::string entrySize = "100 20";
    Attributes counts{{"rows_count", "2"}, {"columns_count", "4"}};
    // Size of the entry area; the silhouette gaps are worked out from its width of 400.
    std::string titlesSize = "400 40";
    bool slide = true;
    bool label = true;
    // When this is empty, the label gets no text attribute and falls back to the game's default
    // counter text.
    std::string labelText = kCounterId;  // none when empty
    bool selection = true;
    // Interactive lists: the "count" of "info/groups" (none when empty) and the key lists' areas.
    std::string keyListCount{};
    // The number of key-list areas "titles_parent_k", each with a sibling "lock_k" layer; they are
    // 20 units apart vertically.
    int keyListAreas = 0;
    // When false, the areas have no "row" child, which the damaged-scene test expects to be fatal.
    bool areaChildren = true;
    Attributes keyListCounts{{"columns_count", "2"}};
};

// Builds the "layers" element. An "info" layer holds the list settings, the entry box and the
// group count, and a "parent" box holds slide_parent/background with the entry area, counter label
// and key-list areas, plus the selection box. The fatal messages below name these paths.
XmlElement ListLayers(const ListScene& scene) {
    std::vector<XmlElement> info{Layer("ho_list", {{"slide_speed", scene.slideSpeed}}),
                                 Box("item_title", "0 0", scene.entrySize, scene.counts),
                                 Box("single_group", "30 7", "10 10")};
    // The "groups" layer is written only when a count is given, so the "no group count" case can
    // leave it out.
    if (!scene.keyListCount.empty()) info.push_back(Layer("groups", {{"count", scene.keyListCount}}));

    std::vector<XmlElement> background{Box("titles_parent", "10 5", scene.titlesSize)};
    if (scene.label) {
        Attributes label{{"type", "text_label"}, {"font", "ho_item_title"}};
        if (!scene.labelText.empty()) label.emplace_back("text", scene.labelText);
        background.push_back(Box("items_list_label", "0 45", "100 10", label));
    }
    for (int k = 0; k < scene.keyListAreas; ++k) {
        std::vector<XmlElement> child;
        if (scene.areaChildren) child.push_back(Box("row", "0 0", "260 20"));
        background.push_back(Box("titles_parent_" + std::to_string(k), "0 " + std::to_string(20 * k), "300 20",
                                 scene.keyListCounts, std::move(child)));
        background.push_back(Box("lock_" + std::to_string(k), "0 0", "10 10"));
    }
    std::vector<XmlElement> parent;
    // Leaving out the slide window drops the whole background with it, so that missing layer is
    // the first one reported.
    if (scene.slide)
        parent.push_back(
            Box("slide_parent", "0 0", "320 60", {}, {Box("background", "0 0", "320 60", {}, background)}));
    if (scene.selection) parent.push_back(Box("selection", "0 0", "320 60"));
    return XmlElement{"layers", {}, {Layer("info", {}, info), Box("parent", "0 0", "320 60", {}, parent)}};
}

class DisplayLists : public HoListFixture {
protected:
    // Builds a manager over the fixture's texts, sets the counter text, and loads the "sil" and
    // "sil_green" silhouette shaders used by every group that AddGroups makes.
    void SetUp() override {
        HoListFixture::SetUp();
        m_manager = std::make_unique<GroupManager>("", m_texts.get(), kList);
        m_texts->texts[kCounterId] = L"%items_left% / %ITEMS_TOTAL%";
        for (const char* name : {"sil", "sil_green"}) {
            const std::string pages = WritePages(name, {SpriteTest::Page::Green});
            Keeper().AddShader(
                name, Halvorn::ShaderManager::Instance()->LoadShader(pages, true, Halvorn::ShaderManager::ModeManaged));
        }
    }
    void TearDown() override {
        // The list is reset before the manager, since the list was constructed with a reference to
        // that manager.
        m_list.reset();
        m_manager.reset();
        HoListFixture::TearDown();
    }

    // Groups "g0", "g1", ... of two items each; those in `complete` have both found.
    void AddGroups(int count, const std::vector<int>& complete = {}) {
        for (int i = 0; i < count; ++i) {
            // A group listed in `complete` gets both of its items found at creation.
            const bool done = std::find(complete.begin(), complete.end(), i) != complete.end();
            QuestEngine::Group& group = MakeGroup("g" + std::to_string(i), 2, done ? 2 : 0);
            group.silhouetteShader = "sil";
            // MakeGroup leaves the new group at the back of m_groups; it is moved into the manager
            // so that the list sees it in group order.
            m_manager->groups.push_back(std::move(m_groups.back()));
            m_groups.pop_back();
        }
    }
    QuestEngine::Group& GroupAt(std::size_t i) { return *m_manager->groups.at(i); }

    GroupsDisplayList& MakeList(const ListScene& scene, std::int32_t mode = GroupManager::ModeNone) {
        // The mode is set before construction, and it also picks which scene file is written: the
        // silhouette scene or the list scene.
        m_manager->mode = mode;
        const char* file =
            mode == GroupManager::ModeSilhouette ? GroupsDisplayList::kSilhouetteScene : GroupsDisplayList::kListScene;
        WriteData(file, TestSupport::BuildXml(XmlElement{"ui_ho_list", {}, {ListLayers(scene), {"maps", {}, {}}}}));
        // The list is built, its scene is created, and it is loaded on the GUI's middle layer, in
        // that order.
        m_list = std::make_unique<GroupsDisplayList>(m_sounds.get(), m_texts.get(), Keeper(), Keeper(), *m_manager,
                                                     &m_variables);
        m_list->CreateScene(Gui().middleLayer);
        m_list->Load(Gui().middleLayer, 0);
        return *m_list;
    }

    GroupsInteractiveDisplayList& MakeKeyList(const ListScene& scene, const std::string& script = kKeyScript) {
        // Writes the key script and the keys scene for the scene "hall", whose name also appears
        // in the success variables the tests read.
        m_manager->mode = GroupManager::ModeInteractive;
        WriteData("data\\scenes\\hall\\keys.lua", script);
        const XmlElement root{
            "ui_ho_keys_list",
            {},
            {ListLayers(scene), {"scripts", {}, {GameLogicTest::Script("keys.lua")}}, {"maps", {}, {}}}};
        WriteData("data\\scenes\\hall\\ui_ho_keys_list.xml", TestSupport::BuildXml(root));
        auto list = std::make_unique<GroupsInteractiveDisplayList>(m_sounds.get(), m_texts.get(), Keeper(), Keeper(),
                                                                   *m_manager, &m_variables, "hall");
        // The reference is taken before ownership moves to m_list, which is where Frames and Calls
        // look for the list.
        GroupsInteractiveDisplayList& made = *list;
        m_list = std::move(list);
        made.CreateScene(Gui().middleLayer);
        made.Load(Gui().middleLayer, 0);
        return made;
    }

    void Frames(int count, bool hidden = false) {
        // Every frame passes the same hidden flag to Update; the counter test uses it to hide the
        // label.
        for (int i = 0; i < count; ++i) UiFrame([&] { m_list->Update(hidden); });
    }
    // What the key-list script noted of the calls it heard.
    std::string Calls() const {
        lua_State* state = m_list->GetScene()->GetScripts().GetScripts().at("keys.lua")->GetState();
        lua_getglobal(state, "calls");
        const char* text = lua_tostring(state, -1);
        std::string calls = text ? text : "<none>";
        lua_pop(state, 1);
        return calls;
    }
    std::string Variable(const std::string& name) const { return *m_variables.GetVariable(name); }

    // Which groups an entry list shows, by name.
    static std::vector<std::string> Names(const std::vector<GroupTitleBase*>& entries) {
        std::vector<std::string> names;
        for (const GroupTitleBase* entry : entries) names.push_back(entry->group->groupName);
        return names;
    }

    // Each handler appends its event and list index to "calls", so Calls() shows both the order
    // and the number of script calls.
    static constexpr const char* kKeyScript =
        "calls = ''\n"
        "function _ON_UNLOCK_HO_LIST(scene, k) calls = calls .. 'unlock ' .. string.format('%d', k) .. ';' end\n"
        "function _ON_FINISH_HO_LIST(scene, k) calls = calls .. 'finish ' .. string.format('%d', k) .. ';' end\n"
        "function _ON_UNLOCK_HO_ALL_LIST(scene) calls = calls .. 'all;' end\n";

    std::unique_ptr<GroupManager> m_manager;
    std::unique_ptr<GroupsDisplayList> m_list;
};

::testing::AssertionResult SameListPoint(const Vector2& a, const Vector2& b) {
    // The same point comparison as the entry tests, within 0.01 per axis.
    if (std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

TEST_F(DisplayLists, EntriesTakePlacesUpToTheCapacityAndTheRestWaitOrFinish) {
    const struct {
        const char* name;
        int groups;
        std::vector<int> complete;
        Attributes counts;
        std::uint32_t capacity;
        std::vector<std::string> shown;
        std::vector<std::string> waiting;
        std::vector<std::string> finished;
        std::uint32_t columns;
    } cases[] = {
        {"fewer groups than places",
         5,
         {},
         {{"rows_count", "2"}, {"columns_count", "4"}},
         5,
         {"g0", "g1", "g2", "g3", "g4"},
         {},
         {},
         4},
        {"completed fill the spare places",
         10,
         {1, 4, 6},
         {{"rows_count", "2"}, {"columns_count", "4"}},
         8,
         {"g0", "g2", "g3", "g5", "g6", "g7", "g8", "g9"},
         {},
         {"g1", "g4"},
         4},
        {"more groups than places",
         4,
         {},
         {{"rows_count", "1"}, {"columns_count", "2"}},
         2,
         {"g0", "g1"},
         {"g2", "g3"},
         {},
         2},
        {"one column", 4, {}, {{"rows_count", "3"}, {"columns_count", "1"}}, 3, {"g0", "g1", "g2"}, {"g3"}, {}, 1},
        // A count of 0 is no count: the default of 4 columns (and 3 rows) applies.
        {"zero columns", 4, {}, {{"rows_count", "x"}, {"columns_count", "0"}}, 4, {"g0", "g1", "g2", "g3"}, {}, {}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is reset before its groups are cleared, so a new list and group set are built
        // for each case.
        m_list.reset();
        m_manager->groups.clear();
        AddGroups(c.groups, c.complete);
        GroupsDisplayList& list = MakeList({.counts = c.counts});
        EXPECT_EQ(list.capacity, c.capacity);
        EXPECT_EQ(list.columns, c.columns);
        EXPECT_EQ(Names(list.shown), c.shown);
        EXPECT_EQ(Names(list.waiting), c.waiting);
        EXPECT_EQ(Names(list.finished), c.finished);
        // Place n lies at column n % columns and row n / columns, times the 100 x 20 entry size:
        // with four columns, n = 5 is at (100, 20).
        for (std::size_t n = 0; n < list.shown.size(); ++n)
            EXPECT_TRUE(SameListPoint(list.shown[n]->position, {static_cast<float>(n % c.columns) * 100.0f,
                                                                static_cast<float>(n / c.columns) * 20.0f}))
                << n;
        // Waiting groups are marked hidden, and shown ones are not.
        for (const GroupTitleBase* entry : list.waiting) EXPECT_TRUE(entry->group->hidden);
        // Titles done before the scene started leave, so that none is drawn over a placed one.
        for (const GroupTitleBase* entry : list.finished) EXPECT_EQ(entry->moveState, GroupTitleBase::kMoveLeaving);
        for (const GroupTitleBase* entry : list.shown) EXPECT_FALSE(entry->group->hidden);
        // Entry positions are relative to the entry area, "titles_parent" at 10 5.
        EXPECT_TRUE(SameListPoint(list.shown.front()->window->parent->position, {10.0f, 5.0f})) << "the entry area";
    }
}

TEST_F(DisplayLists, SilhouettesSpreadOverTheEntryArea) {
    const struct {
        const char* name;
        std::string columns;
        std::vector<float> places;
    } cases[] = {
        // (400 - 3 x 64) / 2 = 104 between the pictures.
        {"three columns", "3", {0.0f, 168.0f, 336.0f}},
        {"one column", "1", {0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_list.reset();
        m_manager->groups.clear();
        AddGroups(4);
        GroupsDisplayList& list =
            MakeList({.entrySize = "64 64", .counts = {{"columns_count", c.columns}}}, GroupManager::ModeSilhouette);
        // A silhouette list has a single row whatever the counts say.
        EXPECT_EQ(list.rows, 1u);
        ASSERT_EQ(list.shown.size(), c.places.size());
        for (std::size_t i = 0; i < c.places.size(); ++i)
            EXPECT_TRUE(SameListPoint(list.shown[i]->position, {c.places[i], 0.0f})) << i;
        ASSERT_FALSE(list.waiting.empty());
        // The first waiting picture is parked at the GUI's right edge, off the visible places.
        EXPECT_TRUE(SameListPoint(list.waiting.front()->position, {Gui().GetGUIRight(), 0.0f})) << "beyond the screen";
    }
}

TEST_F(DisplayLists, ADoneEntryGivesItsPlaceToAWaitingOne) {
    const struct {
        const char* name;
        std::int32_t mode;
        std::string taker;
        Vector2 place;
    } cases[] = {
        {"titles take the last waiting", GroupManager::ModeNone, "g3", {100.0f, 0.0f}},
        {"silhouettes take the first waiting", GroupManager::ModeSilhouette, "g2", {336.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_list.reset();
        m_manager->groups.clear();
        AddGroups(4);
        const bool pictures = c.mode == GroupManager::ModeSilhouette;
        GroupsDisplayList& list = MakeList(
            {.entrySize = pictures ? "64 64" : "100 20", .counts = {{"rows_count", "1"}, {"columns_count", "2"}}},
            c.mode);
        // The list is shown and updated for two frames before the find, so the replacement happens
        // during normal updates.
        list.visible = true;
        Frames(2);
        GroupTitleBase* done = list.shown[1];
        // Every item is marked found before OnItemFound, so the entry sees its group complete.
        for (const auto& item : done->group->items) item->found = true;
        done->OnItemFound();
        int frames = 0;
        // The loop waits at most 400 frames for the pulse and the leave to end and the place to
        // change hands.
        while (list.shown[1] == done && frames < 400) {
            Frames(1);
            ++frames;
        }
        ASSERT_NE(list.shown[1], done) << "never replaced";
        EXPECT_TRUE(done->IsDone());
        EXPECT_EQ(done->moveState, GroupTitleBase::kMoveLeaving);
        EXPECT_EQ(Names(list.finished), std::vector<std::string>{"g1"});
        GroupTitleBase* taker = list.shown[1];
        EXPECT_EQ(taker->group->groupName, c.taker);
        EXPECT_EQ(taker->moveState, GroupTitleBase::kMoveArriving);
        EXPECT_FALSE(taker->group->hidden);
        // The silhouettes' gap with two columns over 400 units: 400 - 128 = 272.
        EXPECT_TRUE(SameListPoint(taker->position, pictures ? Vector2{336.0f, 0.0f} : c.place));
        EXPECT_EQ(list.waiting.size(), 1u);
    }
}

TEST_F(DisplayLists, ThePanelRisesAlittleThenSlidesAwayInAThirdOfASecond) {
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        m_list.reset();
        m_manager->groups.clear();
        AddGroups(2);
        GroupsDisplayList& list = interactive ? MakeKeyList({.keyListCount = "1", .keyListAreas = 1})
                                              : static_cast<GroupsDisplayList&>(MakeList({}));
        Frames(1);
        EXPECT_EQ(list.slideState, GroupsDisplayList::kHidden);
        // Before it is ever shown, the panel is parked at −120 in the interactive list and at −600
        // in the plain one.
        EXPECT_FLOAT_EQ(list.slideWindow->position.y, interactive ? -120.0f : -600.0f) << "parked";
        list.visible = true;
        Frames(40);
        EXPECT_EQ(list.slideState, GroupsDisplayList::kShown);
        EXPECT_FLOAT_EQ(list.slideWindow->position.y, 0.0f);

        list.visible = false;
        float highest = 0.0f;
        // At a slide speed of 3, each 20 ms frame adds 0.06 to p. The panel first rises to about
        // +5 near p = 1/6, then slides out, and after 17 frames p is 1.02, about a third of a
        // second.
        for (int i = 0; i < 16; ++i) {
            Frames(1);
            highest = std::max(highest, list.slideWindow->position.y);
            EXPECT_EQ(list.slideState, GroupsDisplayList::kSlidingOut) << i;
        }
        EXPECT_NEAR(highest, 5.0f, 0.05f) << "near p = 1/6";
        Frames(1);
        EXPECT_EQ(list.slideState, GroupsDisplayList::kHidden) << "17 frames of 20 ms";
        // On the frame it reaches the hidden state, the panel sits at SlideOffset(1.02), just past
        // −120. Only on the next frame is it parked.
        EXPECT_NEAR(list.slideWindow->position.y, list.SlideOffset(1.02f), 0.1f);
        EXPECT_NEAR(list.SlideOffset(1.0f), -120.0f, 0.001f);
        Frames(1);
        EXPECT_FLOAT_EQ(list.slideWindow->position.y, interactive ? -120.0f : -600.0f);
    }
}

TEST_F(DisplayLists, NumbersInTheListSceneAreReadWithAPointInEveryLocale) {
    // The current numeric locale name is copied into a string at once, since a later setlocale
    // call may overwrite the text that this pointer refers to.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    const bool comma = TestSupport::LocaleAvailable(TestSupport::kCommaLocale);
    if (comma) {
        ASSERT_NE(std::setlocale(LC_NUMERIC, TestSupport::kCommaLocale), nullptr);
    }
    AddGroups(2);
    GroupsDisplayList& list = MakeList({.slideSpeed = "1.5", .titlesSize = "400.5 40"});
    // The locale is restored right after loading, so only the scene reading runs under the comma
    // locale. The checks then run and pass either way, and the skip only marks that the comma case
    // was not tried.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_FLOAT_EQ(list.slideSpeed, 1.5f);
    EXPECT_FLOAT_EQ(list.titlesSize.x, 400.5f);
    if (!comma) GTEST_SKIP() << "no German locale installed";
}

TEST_F(DisplayLists, TheCounterShowsTheGroupsLeftWhileThePanelShows) {
    AddGroups(10, {1, 4, 6});
    GroupsDisplayList& list = MakeList({});
    Frames(1);
    // Ten groups with three complete leave 7, and both placeholders are filled despite their
    // different letter case.
    EXPECT_EQ(list.counterLabel->text, L"7 / 10");
    EXPECT_TRUE(list.counterLabel->visible);
    // A frame with hidden set hides the counter, and the next normal frame shows it again.
    Frames(1, true);
    EXPECT_FALSE(list.counterLabel->visible);
    Frames(1);
    EXPECT_TRUE(list.counterLabel->visible);

    // Without a text of its own the label takes the game's default counter.
    m_list.reset();
    m_texts->texts[GroupsDisplayList::kDefaultCounterText] = L"left %ITEMS_LEFT%";
    MakeList({.labelText = ""});
    Frames(1);
    EXPECT_EQ(m_list->counterLabel->text, L"left 7");
}

TEST_F(DisplayLists, PickingAGroupShufflesThePlacedGroupsWithItemsLeft) {
    AddGroups(6, {2});
    GroupsDisplayList& list = MakeList({});
    for (const std::uint32_t seed : {1u, 77u, 12345u}) {
        SCOPED_TRACE(seed);
        // The places of g0, g1, g3, g4, g5, shuffled from the second on.
        Halvorn::randomSeed = seed;
        // The expected pick is worked out with the same swap shuffle over the places of the groups
        // that still have items (g2 is complete), starting from the same seed. The seed is then
        // set again, so the list draws the same numbers.
        std::vector<int> places{0, 1, 3, 4, 5};
        for (std::size_t k = 1; k < places.size(); ++k)
            std::swap(places[k], places[Halvorn::RandomInt(static_cast<std::uint32_t>(k + 1))]);
        Halvorn::randomSeed = seed;
        EXPECT_EQ(list.PickGroupWithItemsLeft(), &GroupAt(static_cast<std::size_t>(places.front())));
    }
    for (const auto& group : m_manager->groups)
        for (const auto& item : group->items) item->found = true;
    // Once every item is found, no group is picked. All six groups are shown in order, so group
    // 3's title is shown[3].
    EXPECT_EQ(list.PickGroupWithItemsLeft(), nullptr);
    EXPECT_EQ(list.FindTitleOfGroup(&GroupAt(3)), list.shown[3]);
}

TEST_F(DisplayLists, TheCursorIsOverTheListOnlyAboveItsSelectionLayer) {
    AddGroups(2);
    GroupsDisplayList& list = MakeList({});
    list.visible = true;
    // Inside the 320 x 60 selection box; the second cursor point, at y 150, lies below it.
    CursorAt(50.0f, 30.0f);
    Frames(2);
    EXPECT_TRUE(list.IsCursorOverList());
    CursorAt(50.0f, 150.0f);
    Frames(2);
    EXPECT_FALSE(list.IsCursorOverList());
}

TEST_F(DisplayLists, KeysUnlockTheirListOnceAndTellTheScripts) {
    // Group 2 goes to key list 1, so list 0 holds g0 and g1 and list 1 holds g2.
    AddGroups(3);
    GroupAt(2).listId = 1;
    GroupsInteractiveDisplayList& list = MakeKeyList({.keyListCount = "2", .keyListAreas = 2});
    ASSERT_EQ(list.keyLists.size(), 2u);
    EXPECT_EQ(list.keyLists[0].entries.size(), 2u);
    EXPECT_EQ(list.keyLists[1].entries.size(), 1u);
    EXPECT_NE(list.keyLists[1].lockLayer, nullptr);
    EXPECT_TRUE(list.shown.empty()) << "every list starts locked";
    // Two columns in the key list and four in the list: (260 - 200) / 3 = 20 between titles.
    EXPECT_TRUE(SameListPoint(list.keyLists[0].entries[1]->position, {120.0f, 0.0f}));

    // Keys wait until the panel is shown.
    m_variables.SetVariable(GroupsInteractiveDisplayList::kKeyVariable, "1");
    // The key names list 1, but it does nothing while the panel is hidden. Once the panel is
    // shown, that list alone unlocks: its title is placed and unhidden, the unlock is recorded in
    // a scene variable and the script is told once.
    Frames(1);
    EXPECT_TRUE(list.keyLists[1].locked);
    list.visible = true;
    Frames(40);
    EXPECT_FALSE(list.keyLists[1].locked);
    EXPECT_TRUE(list.keyLists[0].locked);
    EXPECT_EQ(Variable("_ho_key_use_success_hall_0_1"), "1");
    EXPECT_EQ(Names(list.shown), std::vector<std::string>{"g2"});
    EXPECT_FALSE(GroupAt(2).hidden);
    EXPECT_EQ(Calls(), "unlock 1;");
    Frames(3);
    EXPECT_EQ(Calls(), "unlock 1;") << "an unlocked list changes nothing";
    EXPECT_EQ(list.shown.size(), 1u);

    // The key for all lists: once per scene.
    m_variables.SetVariable(GroupsInteractiveDisplayList::kAllKeyVariable, "1");
    Frames(1);
    EXPECT_FALSE(list.keyLists[0].locked);
    EXPECT_EQ(Names(list.shown), (std::vector<std::string>{"g2", "g0", "g1"})) << "each title placed once";
    EXPECT_EQ(Variable(GroupsInteractiveDisplayList::kAllKeyVariable), "");
    EXPECT_EQ(Variable("_ho_key_use_success_all_hall"), "1");
    EXPECT_EQ(Calls(), "unlock 1;all;");
    // Setting the all-key again after it was used is left untouched, and no call follows.
    m_variables.SetVariable(GroupsInteractiveDisplayList::kAllKeyVariable, "1");
    Frames(1);
    EXPECT_EQ(Variable(GroupsInteractiveDisplayList::kAllKeyVariable), "1") << "kept once the scene had it";
    EXPECT_EQ(Calls(), "unlock 1;all;");
}

TEST_F(DisplayLists, OneKeyListUnlocksAFrame) {
    AddGroups(3);
    GroupAt(1).listId = 1;
    GroupAt(2).listId = 2;
    GroupsInteractiveDisplayList& list = MakeKeyList({.keyListCount = "3", .keyListAreas = 3});
    list.visible = true;
    Frames(40);
    // Two keys used within one frame: the later one is the one the list sees.
    UiFrame([&] {
        m_variables.SetVariable(GroupsInteractiveDisplayList::kKeyVariable, "0");
        m_variables.SetVariable(GroupsInteractiveDisplayList::kKeyVariable, "2");
        m_list->Update(false);
    });
    EXPECT_EQ(Calls(), "unlock 2;");
    EXPECT_TRUE(list.keyLists[0].locked);
    EXPECT_FALSE(list.keyLists[2].locked);
}

TEST_F(DisplayLists, AFinishedKeyListIsReportedOnce) {
    // g2 is complete from the start. Finding g1 completes key list 1, and 200 frames let its title
    // finish before the single finish call is checked.
    AddGroups(3, {2});
    GroupAt(1).listId = 1;
    GroupAt(2).listId = 1;
    GroupsInteractiveDisplayList& list = MakeKeyList({.keyListCount = "2", .keyListAreas = 2});
    EXPECT_EQ(Calls(), "");
    list.visible = true;
    m_variables.SetVariable(GroupsInteractiveDisplayList::kKeyVariable, "1");
    Frames(40);
    QuestEngine::Group& last = GroupAt(1);
    for (const auto& item : last.items) item->found = true;
    list.keyLists[1].entries[0]->OnItemFound();
    Frames(200);
    EXPECT_TRUE(list.keyLists[1].complete);
    EXPECT_FALSE(list.keyLists[0].complete);
    EXPECT_EQ(Calls(), "unlock 1;finish 1;");
}

TEST_F(DisplayLists, AnUnlockedListStaysUnlockedWhenTheSceneIsLoadedAgain) {
    AddGroups(2);
    GroupAt(1).listId = 1;
    // The success variable for list 1 is already set, so list 1 loads unlocked and its title is
    // shown, but the script gets no unlock call.
    m_variables.SetVariable("_ho_key_use_success_hall_0_1", "1");
    GroupsInteractiveDisplayList& list = MakeKeyList({.keyListCount = "2", .keyListAreas = 2});
    EXPECT_TRUE(list.keyLists[0].locked);
    EXPECT_FALSE(list.keyLists[1].locked);
    EXPECT_EQ(Names(list.shown), std::vector<std::string>{"g1"});
    EXPECT_EQ(Calls(), "") << "no new unlock to tell";
}

TEST_F(DisplayLists, ListsOpenedByTheKeyForAllStayOpenWhenTheSceneIsLoadedAgain) {
    AddGroups(3);
    GroupAt(2).listId = 1;
    const ListScene layout{.keyListCount = "2", .keyListAreas = 2};
    GroupsInteractiveDisplayList& list = MakeKeyList(layout);
    list.visible = true;
    Frames(40);
    m_variables.SetVariable(GroupsInteractiveDisplayList::kAllKeyVariable, "1");
    Frames(1);
    ASSERT_FALSE(list.keyLists[0].locked);
    ASSERT_FALSE(list.keyLists[1].locked);

    // A second MakeKeyList replaces the list but keeps the same variables, so the lists opened by
    // the all-key come back unlocked with all three titles shown.
    GroupsInteractiveDisplayList& again = MakeKeyList(layout);
    EXPECT_FALSE(again.keyLists[0].locked);
    EXPECT_FALSE(again.keyLists[1].locked);
    EXPECT_EQ(again.shown.size(), 3u);
}

TEST_F(DisplayLists, TheProfileKeepsTheKeyListScenesState) {
    TestSupport::TempDir save;
    TheGame::Profile profile(TestSupport::W(save.Path()), GameFramework::ProfileBase::kNewPlayer, L"Anna", false);
    AddGroups(2);
    GroupsInteractiveDisplayList& list = MakeKeyList({.keyListCount = "1", .keyListAreas = 1});
    // The lock layer's visibility goes through SaveState, then is changed, then is read back with
    // LoadState, which restores the saved hidden state.
    Halvorn::GUIWindow* lock = list.GetScene()->GetLayer("parent/slide_parent/background/lock_0")->GetWindow();
    lock->visible = false;
    lock->UpdateVisible();
    list.SaveState(profile, 0, "hall");
    lock->visible = true;
    lock->UpdateVisible();
    list.LoadState(profile, 0, "hall");
    EXPECT_FALSE(lock->visible);
}

TEST_F(DisplayLists, DamagedListScenesAreFatal) {
    AddGroups(3);
    // Group 2 is in key list 2, which only the two-list case leaves out of range. Three lists fit
    // three groups, and 0 or 4 lists are out of range.
    GroupAt(2).listId = 2;
    const struct {
        const char* name;
        bool interactive;
        ListScene scene;
        std::string text;
    } cases[] = {
        {"no slide window", false, {.slide = false}, "ui_ho_list: cant find layer parent/slide_parent"},
        {"no label",
         false,
         {.label = false},
         "ui_ho_list: cant find layer parent/slide_parent/background/items_list_label"},
        {"no group count", true, {.keyListAreas = 3}, "Interactive HO: no group count is set"},
        {"zero key lists",
         true,
         {.keyListCount = "0", .keyListAreas = 3},
         "Interactive HO: group count is out of range"},
        {"more key lists than groups",
         true,
         {.keyListCount = "4", .keyListAreas = 4},
         "Interactive HO: group count is out of range"},
        {"a group beyond the key lists",
         true,
         {.keyListCount = "2", .keyListAreas = 2},
         "Interactive HO: group 'g2' has key list 2 of 2"},
        {"a key list area without a child",
         true,
         {.keyListCount = "3", .keyListAreas = 3, .areaChildren = false},
         "Interactive HO: layer 'parent/slide_parent/background/titles_parent_0' has no child"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_list.reset();
        // Each build must throw a FatalError whose text equals the expected message, widened
        // character by character.
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] {
                      if (c.interactive)
                          MakeKeyList(c.scene);
                      else
                          MakeList(c.scene);
                  }),
                  std::wstring(c.text.begin(), c.text.end()));
    }
}

}  // namespace
}  // namespace GameUiTest
