/*
 * Checks how LocationInfo reads a location node. It covers scene, glints and hints paths under
 * data\scenes, stage item files taken from an items file or a groups file, the subscreen list,
 * names refused before any file is read, and missing attributes that end in a fatal error without
 * text. Locations writes the node as XML text, parses it and constructs the info from it;
 * ReadFailure returns the text of the FatalError that this construction throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/locations/LocationInfo.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

using QuestEngine::LocationInfo;
using TestSupport::XmlElement;

using Attributes = std::vector<std::pair<std::string, std::string>>;

// A subscreen entry of "subscreens".
XmlElement Sub(const std::string& name, std::vector<XmlElement> children = {}) {
    // Each subscreen gets the folder "<name>_folder" and the file "<name>.xml", which the
    // subscreen test expects in its scene path.
    return XmlElement{name, {{"scene_folder", name + "_folder"}, {"scene_file", name + ".xml"}}, std::move(children)};
}

class Locations : public SceneToolsTest::SceneToolsFixture {
protected:
    // The location node with these attributes and, when given, these subscreens.
    LocationInfo& Read(const Attributes& attributes, std::vector<XmlElement> subscreens = {}) {
        XmlElement node{"location", attributes, {}};
        if (!subscreens.empty()) node.children.push_back(XmlElement{"subscreens", {}, std::move(subscreens)});
        const std::string text = TestSupport::BuildXml(node);
        GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", m_node);
        // Each call parses into m_node and replaces m_info, so an info returned by an earlier call
        // must not be used after the next one.
        m_info = std::make_unique<LocationInfo>(*m_node);
        return *m_info;
    }

    std::wstring ReadFailure(const Attributes& attributes, std::vector<XmlElement> subscreens = {}) {
        return TestSupport::ThrownText<Halvorn::FatalError>([&] { Read(attributes, std::move(subscreens)); });
    }

    std::unique_ptr<GameTools::XMLNode<char>> m_node;
    std::unique_ptr<LocationInfo> m_info;
};

// A complete location with no optional files; With appends more attributes after the ones given.
const Attributes kMill = {{"place", "mill"}, {"scene_folder", "mill"}, {"scene_file", "mill.xml"}};

Attributes With(Attributes attributes, const Attributes& more) {
    attributes.insert(attributes.end(), more.begin(), more.end());
    return attributes;
}

TEST_F(Locations, ScenePathsJoinTheFolderUnderTheScenesFolderWithOneSeparator) {
    LocationInfo& mill = Read(With(kMill, {{"glints_file", "glints.xml"}, {"hints_file", "hints.xml"}}));
    EXPECT_EQ(mill.place, "mill");
    EXPECT_EQ(mill.folder, "mill");
    // The folder is joined under data\scenes with one backslash and the file goes after it; the
    // glints and hints files share the scene folder.
    EXPECT_EQ(mill.scenePath, "data\\scenes\\mill\\mill.xml");
    EXPECT_EQ(mill.glintsPath, "data\\scenes\\mill\\glints.xml");
    EXPECT_EQ(mill.hintsPath, "data\\scenes\\mill\\hints.xml");

    // When the folder already ends in a backslash no second one is added, and files that are not
    // named give empty paths.
    LocationInfo& bare = Read({{"place", "mill"}, {"scene_folder", "old\\mill\\"}, {"scene_file", "mill.xml"}});
    EXPECT_EQ(bare.scenePath, "data\\scenes\\old\\mill\\mill.xml") << "a folder's own separator is not doubled";
    EXPECT_EQ(bare.glintsPath, "");
    EXPECT_EQ(bare.hintsPath, "");
}

TEST_F(Locations, TheStagesComeFromTheItemsFileOrTheGroupsFilesEntries) {
    // The groups file lists two stage entries around an entry of another kind; only the stage
    // entries give item files, in their order.
    Loose("data\\scenes\\mill\\groups.xml",
          TestSupport::BuildXml(
              XmlElement{"groups",
                         {},
                         {XmlElement{"stage", {{"items_file", "first.xml"}}, {}}, XmlElement{"note", {}, {}},
                          XmlElement{"stage", {{"items_file", "second.xml"}}, {}}}}));
    // An items file alone gives one stage, and a groups file gives one stage per stage entry; when
    // both are given, the items file wins. A location with any stage counts as a hidden object
    // scene.
    const struct {
        Attributes more;
        std::vector<std::string> itemFiles;
    } cases[] = {
        {{}, {}},
        {{{"items_file", "items.xml"}}, {"data\\scenes\\mill\\items.xml"}},
        {{{"item_groups_file", "groups.xml"}}, {"data\\scenes\\mill\\first.xml", "data\\scenes\\mill\\second.xml"}},
        {{{"item_groups_file", "groups.xml"}, {"items_file", "items.xml"}}, {"data\\scenes\\mill\\items.xml"}},
    };
    for (const auto& c : cases) {
        LocationInfo& mill = Read(With(kMill, c.more));
        EXPECT_EQ(mill.itemFiles, c.itemFiles);
        EXPECT_EQ(mill.IsHiddenObjectScene(), !c.itemFiles.empty());
    }

    // A groups file that does not exist is fatal, and the error names the file.
    const std::wstring missing = ReadFailure(With(kMill, {{"item_groups_file", "gone.xml"}}));
    EXPECT_NE(missing.find(L"gone.xml"), std::wstring::npos) << missing;
}

// The nested "drawer_lid" is not listed. Each subscreen takes its paths from its own attributes,
// and the location's hints file is not passed on to it.
TEST_F(Locations, SubscreensAreTheDirectChildrenOfTheirList) {
    LocationInfo& mill =
        Read(With(kMill, {{"hints_file", "h.xml"}}), {Sub("drawer", {Sub("drawer_lid")}), Sub("chest")});
    ASSERT_EQ(mill.subscreens.size(), 2u);
    EXPECT_EQ(mill.subscreens[0]->name, "drawer");
    EXPECT_EQ(mill.subscreens[0]->scenePath, "data\\scenes\\drawer_folder\\drawer.xml");
    EXPECT_EQ(mill.subscreens[0]->hintsPath, "");
    EXPECT_EQ(mill.subscreens[1]->name, "chest");
    EXPECT_EQ(mill.subscreens[1]->folder, "chest_folder");
}

TEST_F(Locations, NamesThatWouldLeaveTheLevelFolderAreFatalBeforeAnyFileIsRead) {
    const std::wstring tail = L"' cannot name a file: it is empty or holds '\\', '/' or '..'";
    // The groups file does not exist: reading it first would be another report.
    const Attributes unread = {{"scene_folder", "mill"}, {"scene_file", "mill.xml"}, {"item_groups_file", "gone.xml"}};
    const struct {
        std::string place;
        std::vector<XmlElement> subscreens;
        std::wstring text;
    } cases[] = {
        {"../x", {}, L"Place '../x" + tail},
        {"a\\b", {}, L"Place 'a\\b" + tail},
        {"up..", {}, L"Place 'up.." + tail},
        {"", {}, L"Place '" + tail},
        {"mill", {Sub("drawer..")}, L"Subscreen 'drawer.." + tail},
        {"mill", {Sub("drawer", {Sub("lid..")})}, L"Subscreen 'lid.." + tail},
    };
    // Each bad place or subscreen name is refused with its own message, even a nested subscreen's
    // name that is never listed, before the missing groups file is reached.
    for (const auto& c : cases) EXPECT_EQ(ReadFailure(With(unread, {{"place", c.place}}), c.subscreens), c.text);

    // IsLevelFileName refuses an empty name and any name holding '\', '/' or '..'; single dots are
    // allowed.
    const struct {
        std::string name;
        bool fits;
    } names[] = {{"mill", true},  {"iss_key.2", true}, {"", false},     {"..", false},
                 {"a..b", false}, {"a/b", false},      {"a\\b", false}, {"/", false}};
    for (const auto& n : names) EXPECT_EQ(QuestEngine::IsLevelFileName(n.name), n.fits) << n.name;
}

TEST_F(Locations, AMissingSceneOrPlaceAttributeIsFatalWithoutText) {
    // A location missing its place, scene folder or scene file is fatal, and the error carries
    // empty text.
    const Attributes cases[] = {
        {{"scene_folder", "mill"}, {"scene_file", "mill.xml"}},
        {{"place", "mill"}, {"scene_file", "mill.xml"}},
        {{"place", "mill"}, {"scene_folder", "mill"}},
    };
    for (const Attributes& c : cases) EXPECT_EQ(ReadFailure(c), L"");
    // A subscreen without a scene file is fatal in the same way.
    EXPECT_EQ(ReadFailure(kMill, {XmlElement{"drawer", {{"scene_folder", "d"}}, {}}}), L"");
}

}  // namespace
