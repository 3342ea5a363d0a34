/*
 * Tests SubscreenManager over real scene players: helpers write each subscreen's scene files,
 * build a "subscreens" XML tree, construct the manager over a ScenePlayersGroup and start every
 * player, and GroupFrame advances one frame in a fixed order. The cases cover how nested nodes
 * become subscreens and their depth layers, the fatal errors for bad scenes or nodes, how an open
 * child takes input from its parent, the quarter-second fade, closing by a click on the surround,
 * the reported state and CloseAll. Script callbacks are observed through ScriptRecorder, which the
 * scenes' Lua record() calls feed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/scenetools/scripts/ScriptRecorder.h"
#include "tests/support/TestStrings.h"

namespace {

using QuestEngine::Subscreen;
using QuestEngine::SubscreenManager;
using ScenePlayerTest::Box;
using ScenePlayerTest::XmlElement;
using SceneToolsTest::ScriptRecorder;

// The type attribute is what makes the layer a GUIButton; a plain box with the same name is
// rejected below.
XmlElement Button(const std::string& name) { return Box(name, "300 220", "10 10", {{"type", "button"}}); }

// The layers every subscreen scene needs: the dark surround over the screen and the close button.
std::vector<XmlElement> Standard() { return {Box("noctrel", "0 0", "320 240"), Button("close_button")}; }

// A "subscreens" child whose scene is "data\scenes\<name>\<name>.xml".
XmlElement Node(const std::string& name, std::vector<XmlElement> children = {}) {
    return XmlElement{name, {{"scene_folder", name}, {"scene_file", name + ".xml"}}, std::move(children)};
}

class Subscreens : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Script bindings are installed before any scene script loads and removed in TearDown;
        // recorded calls are cleared so each test sees only its own.
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
        ScriptRecorder::Calls().clear();
        SceneTools::ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        values.scriptInitialiser = &m_recorder;
        // The creator loads players through the fixture's resource keeper and hands their scripts
        // to m_recorder; the group holds the players and is given m_events.
        m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
        m_group = std::make_unique<SceneTools::ScenePlayersGroup>(m_creator.get(), &m_events);
    }

    void TearDown() override {
        // The manager was built with a reference to the group, so it is destroyed first, and the
        // bindings are removed only after the players are gone.
        m_manager.reset();
        m_group.reset();
        GameTools::LuaScript::SetSceneScriptBindings(nullptr);
        PlayerFixture::TearDown();
    }

    // The scene of a subscreen; `script` (Lua) becomes its one script when given.
    void Scene(const std::string& name, std::vector<XmlElement> layers = Standard(), const std::string& script = "") {
        ScenePlayerTest::SceneSetup setup{.layers = std::move(layers)};
        if (!script.empty()) {
            // The script goes next to the scene file, in the folder that Node points at.
            WriteData("data\\scenes\\" + name + "\\" + name + ".lua", script);
            setup.scripts = {ScenePlayerTest::Script(name + ".lua")};
        }
        WriteScene(name + "\\" + name + ".xml", setup);
    }

    // The manager over the nodes, its players started.
    SubscreenManager& Load(std::vector<XmlElement> nodes) {
        const std::string text = TestSupport::BuildXml(XmlElement{"subscreens", {}, std::move(nodes)});
        // The parsed tree is kept in m_levels because the manager receives raw pointers to its
        // children.
        GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", m_levels);
        std::vector<GameTools::XMLNode<char>*> children;
        for (const auto& child : m_levels->GetChildren()) children.push_back(child.get());
        // "data\\scenes\\" is the prefix to which each node's scene_folder and scene_file are
        // joined; the settings place the subscreens on the GUI's middle layer.
        m_manager = std::make_unique<SubscreenManager>(children, "data\\scenes\\", *m_group,
                                                       QuestEngine::SceneCreationSettings{Gui().middleLayer, nullptr});
        // Players are started only once the manager has built them, so each test begins with every
        // subscreen loaded and closed.
        for (const auto& player : m_group->GetPlayers()) player->Start();
        return *m_manager;
    }

    std::wstring LoadFailure(std::vector<XmlElement> nodes) {
        return TestSupport::ThrownText<Halvorn::FatalError>([&] { Load(std::move(nodes)); });
    }

    // One game frame of `seconds`, the manager updated after the players.
    void GroupFrame(double seconds = ScenePlayerTest::kFrame, bool blocked = false, bool otherBlocked = false) {
        // The clock, camera, GUI and the fixture's Manager() run first, then the group's players,
        // and last the subscreen manager with the two blocking flags; pressed input is reset at
        // the end so a click lasts one frame.
        Tick(seconds);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        Manager().UpdateHitTests();
        Manager().Update();
        m_group->Update();
        m_manager->Update(blocked, otherBlocked);
        Gui().UpdateVisuals();
        Input().ResetPressed();
    }

    Subscreen& Get(const std::string& name) {
        Subscreen* subscreen = m_manager->FindSubscreen(name);
        // An unknown name throws instead of dereferencing null, so a wrong name fails the test at
        // once.
        if (!subscreen) throw std::runtime_error("no subscreen " + name);
        return *subscreen;
    }
    static Halvorn::GUIWindow& Window(const Subscreen& subscreen) { return *subscreen.player->GetRootWindow(); }

    // m_manager is declared last, so even without TearDown it is destroyed before the group and
    // the parsed tree.
    ScriptRecorder m_recorder{{}};
    SceneTools::SceneEventManager m_events;
    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
    std::unique_ptr<SceneTools::ScenePlayersGroup> m_group;
    std::unique_ptr<GameTools::XMLNode<char>> m_levels;
    std::unique_ptr<SubscreenManager> m_manager;
};

TEST_F(Subscreens, SiblingsLieInFrontOfEverySceneLoadedBefore) {
    // Six extra layers make the drawer's scene deeper than the others.
    std::vector<XmlElement> many = Standard();
    for (int i = 0; i < 6; ++i) many.push_back(Box("shelf" + std::to_string(i), "0 0", "10 10"));
    Scene("drawer", many);
    Scene("lid");
    Scene("box");
    SubscreenManager& manager = Load({Node("drawer", {Node("lid")}), Node("box")});

    // Nested nodes are listed depth-first: the child "lid" follows its parent "drawer" and comes
    // before the sibling "box".
    ASSERT_EQ(manager.subscreens.size(), 3u);
    EXPECT_EQ(manager.subscreens[0]->name, "drawer");
    EXPECT_EQ(manager.subscreens[1]->name, "lid");
    EXPECT_EQ(manager.subscreens[2]->name, "box");
    EXPECT_EQ(Get("lid").parent, &Get("drawer"));
    EXPECT_EQ(Get("box").parent, nullptr);
    EXPECT_EQ(QuestEngine::FindScenePlayerByName(m_group->GetPlayers(), m_group->GetNames(), "lid"), Get("lid").player);
    EXPECT_EQ(QuestEngine::FindScenePlayerByName(m_group->GetPlayers(), m_group->GetNames(), "attic"), nullptr);

    // span is the number of depth layers a scene uses, from its root window to its inner window.
    const auto span = [](const Subscreen& s) {
        return s.player->GetLayers().GetInnerWindow()->GetGlobalDepthLayer() -
               s.player->GetRootWindow()->GetGlobalDepthLayer();
    };
    EXPECT_GT(span(Get("drawer")), span(Get("lid"))) << "the drawer's scene has more layers";
    EXPECT_EQ(Window(Get("drawer")).depthLayer, 500);
    // Each subscreen starts 10 layers past the end of the one loaded before it, counting from 500:
    // with a drawer span of S, the lid sits at 500 + S + 10.
    EXPECT_EQ(Window(Get("lid")).depthLayer, 500 + span(Get("drawer")) + 10);
    EXPECT_EQ(Window(Get("box")).depthLayer, 500 + span(Get("drawer")) + 10 + span(Get("lid")) + 10);
    // Loaded subscreens begin closed, transparent and without input.
    for (const auto& subscreen : manager.subscreens) {
        EXPECT_FALSE(subscreen->opened);
        EXPECT_EQ(Window(*subscreen).alpha, 0.0f);
        EXPECT_FALSE(Window(*subscreen).enabled);
    }
}

TEST_F(Subscreens, ASceneWithoutItsControlsOrANodeWithoutItsSceneIsFatal) {
    // Each scene lacks one required piece: the close button, the button type of the close layer,
    // or the surround layer.
    Scene("nobutton", {Box("noctrel", "0 0", "320 240")});
    Scene("plainbutton", {Box("noctrel", "0 0", "320 240"), Box("close_button", "0 0", "10 10")});
    Scene("nodark", {Button("close_button")});
    const struct {
        XmlElement node;
        std::wstring text;
    } cases[] = {
        {Node("nobutton"), L"Subscreen 'nobutton' does not contain close button"},
        {Node("plainbutton"), L"Close button layer 'close_button' in subscreen 'plainbutton' is not a GUIButton"},
        {Node("nodark"), L"Subscreen 'nodark' does not contain 'noctrel' layer"},
        {XmlElement{"loose", {{"scene_file", "a.xml"}}, {}}, L"Subscreen 'loose' has no 'scene_folder' attribute"},
        {XmlElement{"loose", {{"scene_folder", "a"}}, {}}, L"Subscreen 'loose' has no 'scene_file' attribute"},
    };
    // Each bad node makes Load throw a FatalError with exactly this text.
    for (const auto& c : cases) EXPECT_EQ(LoadFailure({c.node}), c.text);

    Scene("box");
    SubscreenManager& manager = Load({Node("box")});
    // Opening a name absent from the tree is fatal and leaves nothing current.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { manager.OpenSubscreen("chest"); }),
              L"Cannot open subscreen 'chest'. Subscreen does not exist in levels.xml!");
    EXPECT_EQ(manager.current, nullptr);
}

TEST_F(Subscreens, AnOpenChildTakesTheInputOfItsParentUntilItCloses) {
    Scene("box");
    Scene("lid", Standard(),
          "function ON_OPEN() record('lid opened') end\n"
          "function ON_CLOSE() record('lid closed') end\n");
    SubscreenManager& manager = Load({Node("box", {Node("lid")})});
    Subscreen& box = Get("box");
    Subscreen& lid = Get("lid");

    manager.OpenSubscreen("box");
    EXPECT_EQ(manager.current, &box);
    EXPECT_TRUE(ScriptRecorder::Texts().empty()) << "the box defines no ON_OPEN";
    // A quarter second completes the fade-in, after which the box takes input.
    GroupFrame(0.25);
    EXPECT_TRUE(Window(box).enabled);

    manager.OpenSubscreen("lid");
    EXPECT_EQ(manager.current, &lid);
    EXPECT_EQ(ScriptRecorder::Texts(), std::vector<std::string>{"lid opened"});
    // Opening a child removes input from the parent's window, close button and surround at once,
    // before any frame runs.
    EXPECT_FALSE(Window(box).enabled);
    EXPECT_FALSE(box.closeButton->enabled);
    EXPECT_FALSE(box.surroundLayer->GetWindow()->enabled);
    GroupFrame(0.25);
    EXPECT_FALSE(Window(box).enabled) << "a fully shown parent stays without input";
    EXPECT_TRUE(Window(lid).enabled);

    // Closing the child runs its ON_CLOSE, makes the parent current again and restores all three
    // inputs.
    manager.CloseSubscreen(&lid);
    EXPECT_EQ(manager.current, &box);
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"lid opened", "lid closed"}));
    EXPECT_TRUE(Window(box).enabled);
    EXPECT_TRUE(box.closeButton->enabled);
    EXPECT_TRUE(box.surroundLayer->GetWindow()->enabled);
    manager.CloseSubscreen(&lid);
    EXPECT_EQ(ScriptRecorder::Texts().size(), 2u) << "closing a closed subscreen fires nothing";

    const std::vector<std::wstring> logged = Logged(L"subscreen...");
    // Only the first close of the lid is logged; the repeated close adds no line.
    EXPECT_EQ(logged, (std::vector<std::wstring>{L"Opening 'box' subscreen...", L"Opening 'lid' subscreen...",
                                                 L"Closing 'lid' subscreen..."}));
}

TEST_F(Subscreens, AFadeTakesAQuarterSecondAndAHiddenSubscreenTakesNoInput) {
    Scene("box");
    SubscreenManager& manager = Load({Node("box")});
    Subscreen& box = Get("box");
    manager.OpenSubscreen("box");
    // Half of the 0.25 s fade gives alpha 0.5, and input is on from the start of the fade-in.
    GroupFrame(0.125);
    EXPECT_FLOAT_EQ(Window(box).alpha, 0.5f);
    EXPECT_TRUE(Window(box).enabled);
    GroupFrame(0.125);
    EXPECT_FLOAT_EQ(Window(box).alpha, 1.0f);
    GroupFrame(0.125);
    // Further frames keep alpha at 1.
    EXPECT_FLOAT_EQ(Window(box).alpha, 1.0f);

    manager.CloseSubscreen(&box);
    // Closing clears current at once, but the window keeps input while it fades out and loses it
    // only at alpha 0.
    EXPECT_EQ(manager.current, nullptr);
    GroupFrame(0.125);
    EXPECT_FLOAT_EQ(Window(box).alpha, 0.5f);
    EXPECT_TRUE(Window(box).enabled);
    GroupFrame(0.125);
    EXPECT_EQ(Window(box).alpha, 0.0f);
    EXPECT_FALSE(Window(box).enabled);
}

TEST_F(Subscreens, AClickOnTheSurroundClosesUnlessTheCallerBlocksIt) {
    Scene("box");
    SubscreenManager& manager = Load({Node("box")});
    Subscreen& box = Get("box");
    manager.OpenSubscreen("box");
    // The point (20, 20) lies inside the full-screen "noctrel" surround and away from the close
    // button at 300 220.
    CursorAt(20, 20);
    GroupFrame(0.25);
    // The first frame finishes the fade and the second lets the subscreen settle before opened is
    // asserted.
    GroupFrame();
    ASSERT_TRUE(box.opened);

    const struct {
        bool blocked, otherBlocked, closes;
    } cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        SetMouseButton(true);
        // Update is called directly between press and reset, so exactly one update sees each
        // click; either blocking flag stops the close, and only the last case closes the box.
        m_manager->Update(c.blocked, c.otherBlocked);
        EXPECT_EQ(box.opened, !c.closes) << c.blocked << c.otherBlocked;
        Input().ResetPressed();
        SetMouseButton(false);
        GroupFrame();
    }
    EXPECT_EQ(manager.current, nullptr);
}

TEST_F(Subscreens, TheStateNamesTheOpenSubscreenAndItsParent) {
    Scene("box");
    Scene("lid");
    SubscreenManager& manager = Load({Node("box", {Node("lid")})});
    QuestEngine::SubscreenManagerState state;
    // The fields start with stale values to show which of them GetState writes.
    state.currentName = "old";
    state.parentName = "older";
    state.positionX = 3.0f;
    state.positionY = 4.0f;
    manager.GetState(state);
    // With nothing open both names are cleared, while the position fields keep their old values.
    EXPECT_EQ(state.currentName, "");
    EXPECT_EQ(state.parentName, "");
    EXPECT_EQ(state.positionX, 3.0f);
    EXPECT_EQ(state.positionY, 4.0f);

    manager.OpenSubscreen("box");
    manager.OpenSubscreen("lid");
    manager.GetState(state);
    EXPECT_EQ(state.currentName, "lid");
    EXPECT_EQ(state.parentName, "box");
}

TEST_F(Subscreens, CloseAllWalksUpToNothingCurrent) {
    Scene("room");
    Scene("chest");
    Scene("purse");
    for (bool lastOpened : {true, false}) {
        SCOPED_TRACE(lastOpened);
        // The previous manager is dropped before Load builds a new one over the same scenes and
        // replaces m_levels.
        m_manager.reset();
        SubscreenManager& manager = Load({Node("room", {Node("chest", {Node("purse")})})});
        manager.OpenSubscreen("room");
        manager.OpenSubscreen("chest");
        // In the second case "purse" becomes current without being opened, so CloseAll has to
        // reach nothing current by following parents from whatever is current.
        if (lastOpened)
            manager.OpenSubscreen("purse");
        else
            manager.current = &Get("purse");
        manager.CloseAll();
        EXPECT_EQ(manager.current, nullptr);
        for (const auto& subscreen : manager.subscreens) EXPECT_FALSE(subscreen->opened) << subscreen->name;
        // The root subscreen's window regains input as soon as CloseAll returns, before any frame.
        EXPECT_TRUE(Window(Get("room")).enabled);
    }
}

}  // namespace
