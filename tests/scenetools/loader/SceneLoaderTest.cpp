/*
 * Checks SceneLoader, which reads a scene file and returns its root node after filling in sections
 * from other scenes. A library named by the root's include attribute maps aliases to files, and
 * section include attributes append the aliased scenes' elements. Template attributes merge an
 * aliased element into the one that names it, and scene_player attributes record nested players
 * and reserve depth positions. Each failure checked here is a FatalError whose text must also be
 * the one fatal log entry. The fixture writes the library and scenes as loose files, and Dump
 * flattens a node so a whole section is compared as one string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/loader/SceneLoader.h"
#include "tests/scenetools/SceneToolsFixture.h"

namespace {

using Halvorn::FatalError;
using Node = GameTools::XMLNode<char>;
using SceneTools::SceneLoader;

// name[attributes in name order]"text"(named children in order); text nodes are left out.
std::string Dump(const Node& node) {
    std::string text = node.GetName();
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const Node::Attribute* attribute : node.GetAttributes())
        attributes.emplace_back(attribute->name, attribute->value.value_or("<none>"));
    // Sorting makes the string independent of the order in which the file lists the attributes.
    std::sort(attributes.begin(), attributes.end());
    if (!attributes.empty()) {
        text += "[";
        for (std::size_t i = 0; i < attributes.size(); ++i)
            text += (i ? "," : "") + attributes[i].first + "=" + attributes[i].second;
        text += "]";
    }
    if (!node.GetText().empty()) text += "\"" + node.GetText() + "\"";
    std::string children;
    // Text nodes have empty names and are skipped; named children recurse and are joined by
    // spaces.
    for (const auto& child : node.GetChildren())
        if (!child->GetName().empty()) children += (children.empty() ? "" : " ") + Dump(*child);
    if (!children.empty()) text += "(" + children + ")";
    return text;
}

std::string Section(Node& root, const char* name) {
    Node* section = root.GetChild(name);
    // <missing> marks a section the root lacks, unlike an empty section, which prints as just its
    // name.
    return section ? Dump(*section) : "<missing>";
}

// File names are taken relative to the library's folder, so a\scene.xml here means
// scenes\a\scene.xml and outside climbs out of the data folders.
const char kLibrary[] =
    "<library>"
    "<a file_name='a\\scene.xml'/>"
    "<b file_name='b\\scene.xml'/>"
    "<a file_name='a\\scene.xml'/>"  // declared again with the same file: accepted
    "<empty file_name='empty.xml'/>"
    "<outside file_name='..\\..\\outside.xml'/>"
    "</library>";

// door_tpl carries a template of its own into b; anim_a2 keeps %_var% unchanged in the loaded
// result; lamp_tpl's text is what a template into it copies.
const char kSceneA[] =
    "<a_scene>"
    "<animations><anim_a1/><anim_a2 x='%_var%'/><lamp_tpl>lit</lamp_tpl></animations>"
    "<layers>"
    "<door_tpl x='tpl' y='tpl' template='b:base'>theirs<knob size='9' color='red'/><hinge/></door_tpl>"
    "</layers>"
    "<maps><map_a/></maps>"
    "</a_scene>";

// b has no maps section, which the template failures below rely on.
const char kSceneB[] =
    "<b_scene>"
    "<animations><anim_b/></animations>"
    "<layers><base z='1'/><b2/><b3/></layers>"
    "</b_scene>";

class SceneLoaderTest : public SceneToolsTest::SceneToolsFixture {
protected:
    void SetUp() override {
        SceneToolsFixture::SetUp();
        Loose("scenes\\includes_lib.xml", kLibrary);
        Loose("scenes\\a\\scene.xml", kSceneA);
        Loose("scenes\\b\\scene.xml", kSceneB);
        // A file holding only whitespace loads as a null root, and naming it as an include is
        // fatal.
        Loose("scenes\\empty.xml", "  ");
    }

    // A scene in its own folder that uses the shared library.
    std::unique_ptr<Node> LoadScene(const std::string& body, SceneLoader& loader) {
        // The scene sits in scenes\main, so its include climbs one folder to reach the shared
        // library.
        Loose("scenes\\main\\scene.xml", "<main include='..\\includes_lib.xml'>" + body + "</main>");
        return loader.Load("scenes\\main\\scene.xml");
    }

    // The fatal report's text; the log must hold it as the program's last words.
    std::wstring FatalText(const std::string& body, const std::wstring& sceneName = L"") {
        SceneLoader loader;
        // The name appears inside the quotes of Loading scene messages; it is empty by default.
        loader.SetSceneName(sceneName);
        const std::wstring text = TestSupport::ThrownText<FatalError>([&] { LoadScene(body, loader); });
        const auto fatal = Logged(Halvorn::MessageManager::KindFatal);
        EXPECT_EQ(fatal.size(), 1u);
        if (!fatal.empty()) {
            EXPECT_EQ(fatal.back(), L"PROGRAM ABORTING: " + text + L"\n");
        }
        Halvorn::MessageManager::Instance()->ClearMessages();
        return text;
    }
};

// An include list splits on semicolons, trims spaces and newlines, drops empty pieces and keeps
// repeats. So a, b, a appends a's three elements, b's one, then a's three again, all after the
// section's own children.
TEST_F(SceneLoaderTest, SectionIncludesAppendIncludedElementsInAliasOrder) {
    SceneLoader loader;
    std::unique_ptr<Node> root = LoadScene(
        "<scripts include='a'/>"
        "<animations include=' a ; b;\na; '><own/></animations>"
        "<maps include='b'><own_map/></maps>",
        loader);
    ASSERT_TRUE(root);
    EXPECT_EQ(Section(*root, "animations"),
              "animations[include= a ; b; a; ](own anim_a1 anim_a2[x=%_var%] lamp_tpl\"lit\" anim_b anim_a1 "
              "anim_a2[x=%_var%] lamp_tpl\"lit\")");
    // The scripts are not the loader's; a scene without the section adds nothing.
    EXPECT_EQ(Section(*root, "scripts"), "scripts[include=a]");
    // b has no maps section, so including it adds nothing to own_map.
    EXPECT_EQ(Section(*root, "maps"), "maps[include=b](own_map)");
    // No scene_player appears here, so nothing is recorded.
    EXPECT_TRUE(loader.GetNestedPlayers().empty());
}

// A template adds the source's attributes the element lacks and merges same-named children the
// same way, appending the source's other children after its own. It also replaces the text with
// the source's and empties the template attribute. b: with an empty path takes b's whole layers
// section, and elements at any depth are expanded.
TEST_F(SceneLoaderTest, TemplatesMergeIntoTheirElements) {
    SceneLoader loader;
    std::unique_ptr<Node> root = LoadScene(
        "<layers>"
        "<door template='a:door_tpl' x='own'>mine<knob size='1'/><own_child/></door>"
        "<all template='b:'><b2 mine='1'/></all>"
        "<plain><deep template='a:door_tpl'/></plain>"
        "</layers>"
        "<maps include='a'><m template='a:map_a' k='v'/></maps>"
        "<animations><lamp template='a:lamp_tpl'>dark<wick/></lamp></animations>",
        loader);
    ASSERT_TRUE(root);
    // Own attributes win, same-named children merge, others follow; the template's own template was
    // expanded first, and its text-less source left it without text.
    const std::string door = "[template=,x=own,y=tpl,z=1](knob[color=red,size=1] own_child hinge)";
    EXPECT_EQ(Section(*root, "layers"), "layers(door" + door +
                                            " all[template=](b2[mine=1] base[z=1] b3)"
                                            " plain(deep[template=,x=tpl,y=tpl,z=1](knob[color=red,size=9] "
                                            "hinge)))");
    // Included elements get their templates expanded too.
    EXPECT_EQ(Section(*root, "maps"), "maps[include=a](m[k=v,template=] map_a)");
    // The text is the template's.
    EXPECT_EQ(Section(*root, "animations"), "animations(lamp[template=]\"lit\"(wick))");
}

// A scene_player attribute is emptied and its layer recorded by full path with the scene's file.
// The next layer in document order gets 3 added to its extra_height: group gets 3 from host, and
// after gets 2 + 3 = 5 from inner.
TEST_F(SceneLoaderTest, NestedPlayersReserveDepthPositions) {
    SceneLoader loader;
    std::unique_ptr<Node> root = LoadScene(
        "<layers>"
        "<host scene_player='b'><child/></host>"
        "<group><inner scene_player='b'/></group>"
        "<after extra_height='2'/>"
        "</layers>",
        loader);
    ASSERT_TRUE(root);
    EXPECT_EQ(Section(*root, "layers"),
              "layers(host[scene_player=](child) group[extra_height=3](inner[scene_player=]) after[extra_height=5])");
    const SceneLoader::NestedPlayers expected = {{"host", "scenes\\b\\scene.xml"},
                                                 {"group/inner", "scenes\\b\\scene.xml"}};
    EXPECT_EQ(loader.GetNestedPlayers(), expected);

    // A nested host last: an empty layer holds the positions after it.
    root = LoadScene("<layers><first/><host scene_player='b'/></layers>", loader);
    ASSERT_TRUE(root);
    EXPECT_EQ(Section(*root, "layers"),
              "layers(first host[scene_player=] __engine_extra_height_layer_first[extra_height=3])");
    // The loader was reused, and its list holds only this load's host.
    EXPECT_EQ(loader.GetNestedPlayers(), (SceneLoader::NestedPlayers{{"host", "scenes\\b\\scene.xml"}}));
}

// The layer's own value is read as atoi would, ignoring leading spaces and trailing junk and
// taking a non-number as 0, and then 3 is added. A value beyond int's range is clamped to
// 2147483647 instead of overflowing.
TEST_F(SceneLoaderTest, ExtraHeightsReadLikeAtoiWithoutOverflow) {
    const struct {
        const char* own;
        const char* expected;
    } cases[] = {
        {"2", "5"}, {" 7abc", "10"}, {"x", "3"}, {"-1", "2"}, {"99999999999999999999", "2147483647"},
    };
    for (const auto& c : cases) {
        SceneLoader loader;
        std::unique_ptr<Node> root = LoadScene(
            std::string("<layers><host scene_player='b'/><after extra_height='") + c.own + "'/></layers>", loader);
        ASSERT_TRUE(root);
        EXPECT_STREQ(root->GetChild("layers")->GetChild("after")->GetAttribute("extra_height"), c.expected) << c.own;
    }
}

// An alias the library lacks gives Can't find, while a known alias whose file has no root gives
// Cannot find with the scene name. A template path names only a direct child of the included
// scene's matching section.
TEST_F(SceneLoaderTest, EveryFailureIsFatal) {
    const struct {
        const char* body;
        const wchar_t* text;
    } cases[] = {
        {"<animations include='zz'/>", L"Can't find include scene with alias 'zz'!"},
        {"<animations include='empty'/>", L"Loading scene '': Cannot find include scene with alias 'empty'!"},
        {"<layers><x template='empty:y'/></layers>",
         L"Loading scene '': Cannot find include scene with alias 'empty'!"},
        {"<layers><x scene_player='empty'/></layers>",
         L"Loading scene '': Cannot find include scene_player with alias 'empty'!"},
        {"<layers><x scene_player='zz'/></layers>", L"Can't find include scene with alias 'zz'!"},
        {"<maps><x template='nocolon'/></maps>", L"Wrong template attribute value 'nocolon' in node 'x'"},
        {"<layers><x template='a:missing'/></layers>",
         L"Can't find src template node by path: 'missing' in scene 'a'!"},
        // Only elements right below the included section serve as templates.
        {"<layers><x template='a:knob'/></layers>", L"Can't find src template node by path: 'knob' in scene 'a'!"},
        // A template into a section the included scene lacks.
        {"<maps><x template='b:'/></maps>", L"Can't find src template node by path: '' in scene 'b'!"},
        {"<maps><x template='b:m'/></maps>", L"Can't find src template node by path: 'm' in scene 'b'!"},
        // Names from data stay under the root.
        {"<maps include='outside'/>", L"File name 'scenes\\..\\..\\outside.xml' leaves the data folders"},
    };
    // FatalText also checks the log entry for each case.
    for (const auto& c : cases) EXPECT_EQ(FatalText(c.body), c.text) << c.body;

    // A scene name set on the loader shows inside the quotes.
    EXPECT_EQ(FatalText("<animations include='empty'/>", L"cellar"),
              L"Loading scene 'cellar': Cannot find include scene with alias 'empty'!");
}

// A file that is absent, malformed XML and an alias declared twice with different files are all
// fatal. An alias repeated with the same file, as in the shared library, is accepted.
TEST_F(SceneLoaderTest, UnreadableFilesAndConflictingAliasesAreFatal) {
    SceneLoader loader;
    const auto fatal = [&](const std::string& path) {
        return TestSupport::ThrownText<FatalError>([&] { loader.Load(path); });
    };
    // Only the start of the message is fixed; the full text is printed if it differs.
    EXPECT_EQ(fatal("scenes\\nowhere.xml").substr(0, 5), L"Can't") << fatal("scenes\\nowhere.xml");

    Loose("scenes\\broken.xml", "<scene><layers>");
    EXPECT_EQ(fatal("scenes\\broken.xml").rfind(L"XML format error in file '", 0), 0u);

    Loose("scenes\\conflict_lib.xml", "<lib><a file_name='a\\scene.xml'/><a file_name='b\\scene.xml'/></lib>");
    Loose("scenes\\conflict.xml", "<scene include='conflict_lib.xml'/>");
    EXPECT_EQ(fatal("scenes\\conflict.xml"),
              L"Trying to add different include file to library with the same alias 'a' !");

    // A scene without any element is no error.
    EXPECT_EQ(loader.Load("scenes\\empty.xml"), nullptr);
}

TEST_F(SceneLoaderTest, IncludedScenesShareOneLibrary) {
    // "c" is declared only by the library of scene "d"; it is known once "d" has been used.
    Loose("scenes\\d\\scene.xml", "<d include='d_lib.xml'><animations><from_d/></animations></d>");
    Loose("scenes\\d\\d_lib.xml", "<lib><c file_name='c.xml'/></lib>");
    // c.xml resolves next to d_lib.xml in scenes\d, not next to the scene that asks for c.
    Loose("scenes\\d\\c.xml", "<c><maps><from_c/></maps></c>");
    Loose("scenes\\own_lib.xml", "<lib><d file_name='d\\scene.xml'/></lib>");
    Loose("scenes\\shared.xml", "<scene include='own_lib.xml'><animations include='d'/><maps include='c'/></scene>");
    SceneLoader loader;
    std::unique_ptr<Node> root = loader.Load("scenes\\shared.xml");
    ASSERT_TRUE(root);
    // Sections go animations, layers, maps: "d" is used before "c" is asked for.
    EXPECT_EQ(Section(*root, "animations"), "animations[include=d](from_d)");
    EXPECT_EQ(Section(*root, "maps"), "maps[include=c](from_c)");
}

}  // namespace
