// The loading of a location's resources before play: "can_load" makes a fresh registry for the
// location of the current profile's active game-state record and queues its lists, and "loading"
// runs one step a frame until the registry has run its last step. The step's time budget is read
// on the engine clock, which here moves a set amount on every reading, as if each resource took that
// long to make.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/shader/ShaderManager.h"
#include "game/app/GameHandlerGameLogicLoading.h"
#include "game/app/GameLogicData.h"
#include "game/app/LevelManager.h"
#include "platform/win32/base/Win32Time.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/ScreenModelDoubles.h"

namespace GameAppTest {
namespace {

using TheGame::GameHandlerGameLogicLoading;
using TheGame::GameLogicData;

// The handler watches this variable: "can_load" starts loading, "loading" means steps are still
// running, and "loaded" means done.
constexpr const char* kState = GameHandlerGameLogicLoading::kStateVariable;

// A resource list of `count` materials named prefix0, prefix1, ... over one page.
std::string MaterialList(const std::string& prefix, int count) {
    std::vector<XmlElement> shaders;
    for (int i = 0; i < count; ++i)
        shaders.push_back(
            XmlElement{"shader", {{"name", prefix + std::to_string(i)}, {"texture_name", "\\data\\pages\\page0"}}, {}});
    return TestSupport::BuildResourceList(shaders);
}

XmlElement Level(const std::string& place, const std::vector<std::string>& lists) {
    std::vector<XmlElement> files;
    for (const std::string& list : lists) files.push_back(XmlElement{"list", {{"file_name", list}}, {}});
    std::vector<XmlElement> children;
    // The resources element is written only when there are lists, so the cellar location has none
    // at all.
    if (!files.empty()) children.push_back(XmlElement{"resources", {}, files});
    return XmlElement{"level", {{"place", place}, {"scene_folder", place}}, children};
}

class LocationLoading : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WritePages("pages", {SpriteTest::Page::Green});
        WriteData("data\\scenes\\harbour\\resources.xml", MaterialList("harbour_", 3));
        WriteData("data\\scenes\\harbour\\more.xml", MaterialList("quay_", 2));
        WriteData("data\\scenes\\lighthouse\\resources.xml", MaterialList("lamp_", 1));
        // The main stage holds the harbour and a cellar without resource lists; the bonus stage one
        // location and its own start place.
        WriteXml("data\\levels\\levels.xml",
                 XmlElement{"levels",
                            {},
                            {XmlElement{"stage",
                                        {},
                                        {Level("harbour", {"data\\scenes\\harbour\\resources.xml",
                                                           "data\\scenes\\harbour\\more.xml"}),
                                         Level("cellar", {})}},
                             XmlElement{"stage",
                                        {{"start_place", "lighthouse"}},
                                        {Level("lighthouse", {"data\\scenes\\lighthouse\\resources.xml"})}}}});
        levels = std::make_unique<TheGame::LevelManager>();
        levels->Load();
        MakeProfile();
        menu = std::make_unique<MenuState>(variables);

        Platform::TimeSource source;
        // Every reading of the clock moves it forward by m_readingCostNs from 7 s. A cost of 0
        // keeps the clock still. The previous source is kept and put back in TearDown.
        source.nanoseconds = [this] {
            m_clockNs += m_readingCostNs;
            return m_clockNs;
        };
        m_previousClock = Platform::SetTimeSource(source);
        // The handler gets the address of the fixture's `data`, so the registry it creates or
        // deletes is the one the tests read directly.
        handler = std::make_unique<GameHandlerGameLogicLoading>(levels.get(), m_profiles.get(), &data, menu.get());
    }

    // The handler and its registry are destroyed before the real clock returns and before the
    // profiles and levels they point into are released.
    void TearDown() override {
        handler.reset();
        data.reset();
        Platform::SetTimeSource(m_previousClock);
        m_profiles.reset();
        levels.reset();
        AppFixture::TearDown();
    }

    std::string State() const { return *variables.GetVariable(kState); }
    void CanLoad() { variables.SetVariable(kState, "can_load"); }
    // Frames of the handler until the state reads "loaded", at most `limit`; returns how many ran.
    int FramesUntilLoaded(int limit = 200) {
        int frames = 0;
        while (State() != "loaded" && frames < limit) {
            handler->Update();
            ++frames;
        }
        return frames;
    }
    // For example, 0.1 s becomes 100'000'000 ns.
    void SetReadingCost(double seconds) { m_readingCostNs = static_cast<std::int64_t>(seconds * 1e9); }

    SceneTools::SceneVariableManager variables;
    std::unique_ptr<MenuState> menu;
    std::unique_ptr<TheGame::LevelManager> levels;
    std::unique_ptr<GameLogicData> data;
    std::unique_ptr<GameHandlerGameLogicLoading> handler;

private:
    Platform::TimeSource m_previousClock;
    std::int64_t m_clockNs = 7'000'000'000;
    std::int64_t m_readingCostNs = 0;
};

TEST_F(LocationLoading, CanLoadQueuesTheLocationsListsAndRunsTheFirstStepInTheSameFrame) {
    CanLoad();
    handler->Update();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(handler->GetLoadingData(), data.get());
    EXPECT_EQ(State(), "loading");
    EXPECT_EQ(data->step, 1u) << "the expansion step ran with the queueing";
    // Five materials are queued in list order: harbour_0 to harbour_2 from resources.xml, then
    // quay_0 and quay_1 from more.xml.
    EXPECT_EQ(data->pending.size(), 5u) << "both lists of the harbour, in order";
    EXPECT_EQ(data->pending.front()->name, "harbour_0");
    EXPECT_EQ(data->pending.back()->name, "quay_1");
    EXPECT_FLOAT_EQ(data->time_budget, 0.25f);
    EXPECT_TRUE(data->fill_budget);

    EXPECT_EQ(FramesUntilLoaded(), 1) << "an engine clock that stands still leaves the whole budget to one step";
    EXPECT_GE(data->step, data->extra_steps + 101);
    EXPECT_EQ(data->shaders.size(), 5u);
    handler->Update();
    EXPECT_EQ(State(), "loaded") << "the state stays until the next request";
}

TEST_F(LocationLoading, StepsPerFrameFollowTheBudgetOnTheEngineClock) {
    struct Case {
        std::int32_t level;
        std::int32_t location;
        double readingCost;  // seconds the clock moves on each reading
        int frames;          // frames from "can_load" to "loaded", that frame included
    };
    // Without a resource the counter runs through its slices at once, whatever the clock; with
    // resources a step of 0.25 s holds two readings of 0.1 s and ends after the third.
    const Case cases[] = {
        {0, 1, 0.0, 2}, {0, 1, 0.2, 2}, {1, 0, 0.0, 2}, {1, 0, 0.2, 2}, {0, 0, 0.0, 2}, {0, 0, 0.1, 4}, {0, 0, 0.2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ", " + std::to_string(c.location) + " at " +
                     std::to_string(c.readingCost));
        TheGame::Profile& profile = *m_profiles->GetCurrentGameProfile();
        profile.currentLevel = static_cast<std::uint32_t>(c.level);
        profile.SetCurrentLocation(c.level, c.location);
        SetReadingCost(c.readingCost);
        CanLoad();
        EXPECT_EQ(FramesUntilLoaded(), c.frames);
        // The cost is set back to 0 so that the next case's first reading is not delayed by this
        // case's setting.
        SetReadingCost(0.0);
    }
}

TEST_F(LocationLoading, TheNextCanLoadDeletesThePreviousRegistryFirst) {
    const auto shaders = [] { return Halvorn::ShaderManager::Instance()->shadersByKey.size(); };
    CanLoad();
    handler->Update();
    const std::size_t fresh = shaders();
    FramesUntilLoaded();
    ASSERT_EQ(data->shaders.count("harbour_0"), 1u);
    // The harbour's five materials are added to the shader manager's shared count, and they are
    // taken out of it again when the registry goes.
    EXPECT_EQ(shaders(), fresh + 5);

    m_profiles->GetCurrentGameProfile()->currentLevel = 1;
    m_profiles->GetCurrentGameProfile()->SetCurrentLocation(1, 0);
    // The new request for the lighthouse deletes the harbour's registry before queuing. Only
    // lamp_0 is pending, and the shared count drops back to `fresh`.
    CanLoad();
    handler->Update();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->shaders.count("harbour_0"), 0u);
    EXPECT_EQ(data->pending.size(), 1u);
    EXPECT_EQ(shaders(), fresh) << "the harbour's materials were given back";
    FramesUntilLoaded();
    EXPECT_EQ(data->shaders.count("lamp_0"), 1u);
}

TEST_F(LocationLoading, WithoutAProfileTheStateStillReachesLoaded) {
    CanLoad();
    FramesUntilLoaded();
    m_profiles->SetCurrentProfile(nullptr);
    CanLoad();
    // Without a profile there is nothing to load, yet the state reaches "loaded" in that same
    // frame. The previous registry is deleted and one error is logged.
    handler->Update();
    EXPECT_EQ(State(), "loaded") << "nothing to load";
    EXPECT_EQ(data, nullptr) << "the previous location's registry went all the same";
    EXPECT_EQ(handler->GetLoadingData(), nullptr);
    EXPECT_EQ(Errors(L"no current profile").size(), 1u);
}

TEST_F(LocationLoading, ASavedLocationOutsideTheListLoadsTheStartLocation) {
    struct Case {
        std::uint32_t gameplay;
        std::int32_t level;
        std::int32_t location;
        const char* firstResource;
    };
    const Case cases[] = {
        {0, 0, 7, "harbour_0"},
        {0, 2, 0, "harbour_0"},
        {0, -1, 0, "harbour_0"},
        {1, 1, 7, "lamp_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ", " + std::to_string(c.location));
        TheGame::Profile& profile = *m_profiles->GetCurrentGameProfile();
        profile.currentLevel = c.gameplay;
        profile.GetCurrentLevel().locationFirst = c.level;
        profile.GetCurrentLevel().locationSecond = c.location;
        const std::size_t errors = Errors(L"is not in levels.xml").size();
        CanLoad();
        handler->Update();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->pending.front()->name, c.firstResource);
        EXPECT_EQ(Errors(L"is not in levels.xml").size(), errors + 1);
        // The record is rewritten to the start location: the level becomes the gameplay index and
        // the location becomes 0.
        EXPECT_EQ(profile.GetCurrentLevel().locationFirst, static_cast<std::int32_t>(c.gameplay));
        EXPECT_EQ(profile.GetCurrentLevel().locationSecond, 0) << "the record moved to the start location";
    }
}

TEST_F(LocationLoading, OtherValuesAreIgnored) {
    // Only the exact value "can_load" starts loading. Different case, a trailing space, an empty
    // value or "loaded" leave the state unchanged and create no registry.
    for (const char* value : {"", "Loading", "can_load ", "loaded"}) {
        SCOPED_TRACE(value);
        variables.SetVariable(kState, value);
        handler->Update();
        EXPECT_EQ(State(), value);
        EXPECT_EQ(data, nullptr);
    }
}

}  // namespace
}  // namespace GameAppTest
