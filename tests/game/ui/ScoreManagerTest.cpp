// The score table: its entries, the pop-up offset, the fatal reports of its two files, and the
// scored names taken from the profile's record store.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "game/app/ProfileRecordStore.h"
#include "game/ui/ScoreManager.h"
#include "gametools/xml/XMLParser.h"
#include "tests/game/ui/InterfaceTextFixture.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {
namespace {

using TheGame::ScoreManager;

// An element with no children, keeping its attributes in the given order.
XmlElement Entry(const std::string& element, std::vector<std::pair<std::string, std::string>> attributes) {
    return XmlElement{element, std::move(attributes), {}};
}

// The pop-up offset element, whose value holds x and y separated by a space.
XmlElement Displacement(const std::string& value) { return Entry("popup_displacement", {{"value", value}}); }

class ScoreManagerTest : public InterfaceTextFixture {
protected:
    // The score file must be written before a ScoreManager is constructed, because construction
    // reads it.
    void WriteScores(std::vector<XmlElement> entries) {
        WriteData(ScoreManager::kScoreFile, TestSupport::BuildXml(XmlElement{"score", {}, std::move(entries)}));
    }
    void WriteSettings(std::vector<XmlElement> elements) {
        WriteData(ScoreManager::kSettingsFile,
                  TestSupport::BuildXml(XmlElement{"score_settings", {}, std::move(elements)}));
    }
    // The text of the file error that reading the file as XML gives.
    static std::wstring FileErrorOf(const char* file) {
        // The expected text is whatever the XML parser itself throws for the file, so the checks
        // follow the parser's wording instead of restating it.
        return TestSupport::ThrownText<Halvorn::FileError>([file] {
            std::unique_ptr<GameTools::XMLNode<char>> root;
            GameTools::XMLParser().LoadFile(file, root);
        });
    }
};

// The element name sets isPlate (plate true, item and hint false). A missing points reads as -1
// and a missing add_score as true. Only plate elements keep icon_name: the vase item's icon comes
// back empty.
TEST_F(ScoreManagerTest, EntriesTakeTheirAttributesAndALaterNameReplacesTheEarlier) {
    WriteScores({Entry("plate", {{"name", "bare_plate"}, {"points", "50"}}),
                 Entry("plate", {{"name", "gold_plate"}, {"points", "70"}, {"icon_name", "ui/plates/gold"}}),
                 Entry("item", {{"name", "vase"}, {"points", "10"}, {"icon_name", "ui/plates/vase"}}),
                 Entry("item", {{"name", "no_points"}, {"add_score", "0"}}),
                 Entry("plate", {{"name", "twice"}, {"points", "5"}, {"icon_name", "ui/plates/first"}}),
                 Entry("hint", {{"name", "twice"}, {"points", "-20"}, {"add_score", "1"}})});
    WriteSettings({Displacement("12 -30")});
    const ScoreManager score;

    struct Case {
        const char* name;
        bool isPlate;
        std::int32_t points;
        const char* icon;
        bool addScore;
    };
    // "twice" is read whole from its later hint element, so the icon from its earlier plate entry
    // is gone.
    const Case cases[] = {{"bare_plate", true, 50, "", true},
                          {"gold_plate", true, 70, "ui/plates/gold", true},
                          {"vase", false, 10, "", true},
                          {"no_points", false, -1, "", false},
                          {"twice", false, -20, "", true}};
    // Six elements give five entries because "twice" appears twice.
    ASSERT_EQ(score.entries.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(score.entries.contains(c.name));
        const TheGame::ScoreEntry& entry = *score.entries.at(c.name);
        EXPECT_EQ(entry.isPlate, c.isPlate);
        EXPECT_EQ(entry.points, c.points);
        EXPECT_EQ(entry.iconName, c.icon);
        EXPECT_EQ(entry.addScore, c.addScore);
    }
    // The value "12 -30" splits into x = 12 and y = -30.
    EXPECT_EQ(score.popupDisplacement.x, 12.0f);
    EXPECT_EQ(score.popupDisplacement.y, -30.0f);
    // Construction leaves scoredNames empty; only LoadFrom fills it.
    EXPECT_TRUE(score.scoredNames.empty());
}

// Under a locale whose decimal mark is a comma, "2.5" must still read as 2.5. Of the two
// popup_displacement elements the later wins, and the other elements are ignored even when they
// carry a value.
TEST_F(ScoreManagerTest, ThePopUpOffsetIsTheLastOneGivenAndReadWithAPointInEveryLocale) {
    WriteScores({});
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the string setlocale returns can be overwritten by the next setlocale call.
    const std::string saved = old ? old : "C";
    if (TestSupport::LocaleAvailable(TestSupport::kCommaLocale)) {
        ASSERT_NE(std::setlocale(LC_NUMERIC, TestSupport::kCommaLocale), nullptr);
    }
    WriteSettings(
        {Displacement("1 1"), Entry("other", {{"value", "9 9"}}), Displacement("2.5 -0.75"), Entry("other", {})});
    const ScoreManager score;
    // Restored right after construction so the checks and later tests run in the original locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(score.popupDisplacement.x, 2.5f);
    EXPECT_EQ(score.popupDisplacement.y, -0.75f);

    // Without the element the offset stays (0, 0).
    WriteSettings({Entry("other", {{"value", "9 9"}})});
    const ScoreManager none;
    EXPECT_EQ(none.popupDisplacement.x, 0.0f);
    EXPECT_EQ(none.popupDisplacement.y, 0.0f);
}

// Construction turns a missing or malformed file, and an offset element without value, into a
// FatalError.
TEST_F(ScoreManagerTest, UnreadableFilesAndAnOffsetWithoutValueAreFatal) {
    struct Case {
        const char* what;
        const char* scores;    // null: no file
        const char* settings;  // null: no file
        std::wstring text;     // empty: the error of the file that cannot be read
    };
    const std::string goodScores = TestSupport::BuildXml(XmlElement{"score", {}, {}});
    const std::string goodSettings = TestSupport::BuildXml(XmlElement{"score_settings", {}, {Displacement("1 2")}});
    const std::string noValue =
        TestSupport::BuildXml(XmlElement{"score_settings", {}, {Displacement("1 2"), Entry("popup_displacement", {})}});
    const Case cases[] = {
        {"no score.xml", nullptr, goodSettings.c_str(), L""},
        {"damaged score.xml", "<score><plate name='a'></score>", goodSettings.c_str(), L""},
        {"no settings", goodScores.c_str(), nullptr, L""},
        {"offset without value", goodScores.c_str(), noValue.c_str(),
         L"ScoreManager:LoadSettings(): score_settings.xml : 'popup_displacement' node has no 'value' attribute"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the score folder so files written by an earlier case do not carry over.
        std::filesystem::remove_all(m_dir / "root/data/score_system");
        if (c.scores) WriteData(ScoreManager::kScoreFile, c.scores);
        if (c.settings) WriteData(ScoreManager::kSettingsFile, c.settings);
        // A file's own error is reported as it stands.
        const bool scoresFail = !c.scores || std::string(c.scores) != goodScores;
        const std::wstring expected =
            !c.text.empty() ? c.text : FileErrorOf(scoresFail ? ScoreManager::kScoreFile : ScoreManager::kSettingsFile);
        // Without this guard, a case where the file read fine would compare "<no error>" with "<no
        // error>" and pass.
        ASSERT_NE(expected, L"<no error>");
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([] { ScoreManager score; }), expected);
    }
}

// LoadFrom takes nameSetB and ignores nameSetA. The second call, with an empty set, clears the
// names, so each call replaces the earlier set rather than adding to it.
TEST_F(ScoreManagerTest, LoadFromCopiesTheStoresScoredNames) {
    WriteScores({});
    WriteSettings({});
    ScoreManager score;
    TheGame::ProfileRecordStore store;
    store.nameSetA = {"queued"};
    store.nameSetB = {"vase", "gold_plate"};
    score.LoadFrom(store);
    EXPECT_EQ(score.scoredNames, (std::set<std::string>{"gold_plate", "vase"}));
    store.nameSetB.clear();
    score.LoadFrom(store);
    EXPECT_TRUE(score.scoredNames.empty());
}

}  // namespace
}  // namespace GameUiTest
