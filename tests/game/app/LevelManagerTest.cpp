// The game's levels: resource lists, the search by place and the start levels of both gameplays,
// read from level lists the tests write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "game/app/LevelManager.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

using TestSupport::ThrownText;
using TestSupport::XmlElement;
using TheGame::LevelId;
using TheGame::LevelManager;

// Builds a level whose scene folder is "scenes\\" followed by the place. With `withResources`
// false the level has no resources element at all. An empty `lists` instead gives an empty
// resources element, which is what Level("hall") produces.
XmlElement Level(const std::string& place, std::vector<std::string> lists = {}, bool withResources = true) {
    XmlElement level{"level", {{"scene_folder", "scenes\\" + place}, {"place", place}}, {}};
    if (!withResources) return level;
    XmlElement resources{"resources", {}, {}};
    for (const std::string& list : lists) resources.children.push_back({"list", {{"file_name", list}}, {}});
    level.children.push_back(resources);
    return level;
}

// The start_place attribute is added only for a non-empty name, so the default "" writes a stage
// with no start place.
XmlElement Stage(std::vector<XmlElement> levels, const std::string& startPlace = "") {
    XmlElement stage{"stage", {}, std::move(levels)};
    if (!startPlace.empty()) stage.attributes.push_back({"start_place", startPlace});
    return stage;
}

// LevelId is compared field by field here so that the EXPECT_TRUE checks below can compare a found
// id with an expected one.
bool operator==(const LevelId& a, const LevelId& b) { return a.stage == b.stage && a.level == b.level; }

class LevelManagerTest : public SceneToolsTest::SceneToolsFixture {
protected:
    // Writes the stages as the loose level list the manager reads, then loads the fixture's
    // manager. The returned reference is that same member, so each test works on one manager.
    LevelManager& Load(std::vector<XmlElement> stages) {
        Loose(LevelManager::kLevelListFile, TestSupport::BuildXml({"levels", {}, std::move(stages)}));
        m_levels.Load();
        return m_levels;
    }

    // Same as Load, but the load must throw a FatalError, and its text is returned for comparison.
    std::wstring LoadFailure(std::vector<XmlElement> stages) {
        Loose(LevelManager::kLevelListFile, TestSupport::BuildXml({"levels", {}, std::move(stages)}));
        return ThrownText<Halvorn::FatalError>([&] { m_levels.Load(); });
    }

    LevelManager m_levels;
};

// GetLevelResourceFiles appends rather than replacing: "kept.xml" stays ahead of "a.xml" and
// "b.xml". A level written without a resources element yields no files.
TEST_F(LevelManagerTest, ResourceListsComeInDocumentOrderAndALevelWithoutThemGivesNone) {
    LevelManager& levels = Load(
        {Stage({Level("hall", {"a.xml", "b.xml"}), Level("yard", {}, false)}), Stage({Level("tower", {"c.xml"})})});
    std::vector<std::string> files{"kept.xml"};
    levels.GetLevelResourceFiles({0, 0}, files);
    EXPECT_EQ(files, (std::vector<std::string>{"kept.xml", "a.xml", "b.xml"}));
    files.clear();
    levels.GetLevelResourceFiles({0, 1}, files);
    EXPECT_TRUE(files.empty());
    levels.GetLevelResourceFiles({1, 0}, files);
    EXPECT_EQ(files, std::vector<std::string>{"c.xml"});
}

TEST_F(LevelManagerTest, AnIdOutsideTheListIsLoggedAndGivesNothing) {
    LevelManager& levels = Load({Stage({Level("hall", {"a.xml"})}), Stage({Level("tower", {"c.xml"})})});
    // Four ids lie outside the list: level 1 of a one-level stage, stage 2 of two stages, and the
    // largest 32-bit value in either part. Messages are cleared each turn, so each bad id must log
    // exactly one error and add no file.
    for (const LevelId id : {LevelId{0, 1}, LevelId{2, 0}, LevelId{0xFFFFFFFF, 0}, LevelId{1, 0xFFFFFFFF}}) {
        Halvorn::MessageManager::Instance()->ClearMessages();
        std::vector<std::string> files;
        levels.GetLevelResourceFiles(id, files);
        EXPECT_TRUE(files.empty());
        EXPECT_EQ(Errors().size(), 1u);
    }
}

TEST_F(LevelManagerTest, PlacesAndStartLevels) {
    struct Case {
        const char* what;
        std::vector<XmlElement> stages;
        bool bonus;
        LevelId start;
    };
    // Case 3 finds "crypt" as level 1 of stage 1. In case 4 "yard" is both level 1 of stage 0 and
    // level 0 of stage 1; the search runs stage by stage, so {0, 1} wins even though the start
    // place sits on stage 1. Case 5 shows the first match inside a stage wins.
    const Case cases[] = {
        {"main stage without start place",
         {Stage({Level("hall"), Level("yard")}), Stage({Level("tower")})},
         false,
         {0, 0}},
        {"bonus stage without start place starts at (0, 0)",
         {Stage({Level("hall")}), Stage({Level("tower"), Level("crypt")})},
         true,
         {0, 0}},
        {"bonus start place",
         {Stage({Level("hall")}, "hall"), Stage({Level("tower"), Level("crypt")}, "crypt")},
         true,
         {1, 1}},
        {"the first of two levels with the place wins, stage order first",
         {Stage({Level("hall"), Level("yard")}), Stage({Level("yard")}, "yard")},
         true,
         {0, 1}},
        {"level order within a stage",
         {Stage({Level("hall"), Level("yard"), Level("yard")}, "yard"), Stage({})},
         false,
         {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager per case, with the list file rewritten, so no case sees the levels of
        // the one before.
        LevelManager levels;
        Loose(LevelManager::kLevelListFile, TestSupport::BuildXml({"levels", {}, c.stages}));
        levels.Load();
        const LevelId start = levels.GetStartLevel(c.bonus);
        EXPECT_EQ(start.stage, c.start.stage);
        EXPECT_EQ(start.level, c.start.level);
    }
}

// Place names must match exactly. "hall" misses "Hall" because of letter case, and the prefix
// "Hal" misses too. The bonus start place "nowhere" fails through the same search. That makes
// three fatal messages.
TEST_F(LevelManagerTest, APlaceNoLevelCarriesIsFatalAndLetterCaseCounts) {
    LevelManager& levels = Load({Stage({Level("Hall")}), Stage({Level("tower")}, "nowhere")});
    EXPECT_TRUE((levels.FindLevelByPlace("Hall") == LevelId{0, 0}));
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] { levels.FindLevelByPlace("hall"); }),
              L"Can't find level by place name 'hall'!");
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] { levels.FindLevelByPlace("Hal"); }),
              L"Can't find level by place name 'Hal'!");
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] { levels.GetStartLevel(true); }),
              L"Can't find level by place name 'nowhere'!");
    EXPECT_EQ(Logged(Halvorn::MessageManager::KindFatal).size(), 3u);
}

// The bonus start reads stage 1, so a list with only stage 0 throws. The logged fatal carries the
// "PROGRAM ABORTING: " prefix and a newline that the thrown text lacks.
TEST_F(LevelManagerTest, AListWithOneStageHasNoBonusStart) {
    LevelManager& levels = Load({Stage({Level("hall")})});
    EXPECT_TRUE((levels.GetStartLevel(false) == LevelId{0, 0}));
    EXPECT_EQ(ThrownText<Halvorn::FatalError>([&] { levels.GetStartLevel(true); }),
              L"Can't find stage 1 in levels.xml");
    EXPECT_EQ(Logged(Halvorn::MessageManager::KindFatal),
              std::vector<std::wstring>{L"PROGRAM ABORTING: Can't find stage 1 in levels.xml\n"});
}

// Stage 1 holds 300 levels. Indices 256 and 299 must come back whole rather than wrapping as a
// byte would (256 would become 0). Both FindLevelByPlace and GetStartLevel are checked.
TEST_F(LevelManagerTest, ThePlaceOfALevelPastTwoHundredAndFiftyFiveKeepsItsIndex) {
    std::vector<XmlElement> many;
    for (int i = 0; i < 300; ++i) many.push_back(Level("place_" + std::to_string(i)));
    LevelManager& levels = Load({Stage({Level("hall")}), Stage(std::move(many), "place_256")});
    const LevelId found = levels.FindLevelByPlace("place_256");
    EXPECT_EQ(found.stage, 1u);
    EXPECT_EQ(found.level, 256u);
    const LevelId start = levels.GetStartLevel(true);
    EXPECT_EQ(start.level, 256u);
    EXPECT_EQ(levels.FindLevelByPlace("place_299").level, 299u);
}

// Messages count levels and stages from zero. `noFolder` is level 1 of stage 0, and `noFileName`
// is level 2 of stage 1. Its children[0] is the resources element that Level made; a second list
// is added there with "name" in place of "file_name".
TEST_F(LevelManagerTest, ALevelWithoutSceneFolderOrAListWithoutFileNameIsFatal) {
    XmlElement noFolder{"level", {{"place", "yard"}}, {}};
    EXPECT_EQ(LoadFailure({Stage({Level("hall"), noFolder})}),
              L"Level 1 of stage 0 in levels.xml has no \"scene_folder\"");
    XmlElement noFileName = Level("tower", {"a.xml"});
    noFileName.children[0].children.push_back({"list", {{"name", "b.xml"}}, {}});
    EXPECT_EQ(LoadFailure({Stage({Level("hall")}), Stage({Level("crypt"), Level("gate"), noFileName})}),
              L"Level 2 of stage 1 in levels.xml has a resource list without \"file_name\"");
}

}  // namespace
