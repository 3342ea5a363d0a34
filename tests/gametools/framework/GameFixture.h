// A small game derived from the game base, over data written to a temporary root: a title text, the
// console font, one sound, a playlist, one stage of two levels and an empty save folder, on the
// engine test program's display settings. Its handlers run what a test hands them each frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui_sound/engine/EngineSettings.h"
#include "gametools/framework/GameBase.h"
#include "gametools/framework/GameHandlerBase.h"
#include "gametools/framework/GameLoaderBase.h"
#include "gametools/framework/GameLogicBase.h"
#include "gametools/framework/LevelManagerBase.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"

namespace GameBaseTest {

inline constexpr const wchar_t* kGameTitle = L"Harbour Lights";

// Counts its updates and runs the test's step in each.
class StepHandler : public GameFramework::GameHandlerBase {
public:
    explicit StepHandler(std::function<void()> step = {}) : step(std::move(step)) {}
    void Update() override {
        ++updates;
        if (step) step();
    }

    std::function<void()> step;
    int updates = 0;
};

class TestLevels : public GameFramework::LevelManagerBase {
public:
    std::unique_ptr<GameFramework::StageRecord> CreateStage() override;
    std::unique_ptr<GameFramework::LevelRecord> CreateLevel() override;
};

class TestGameLogic : public GameFramework::GameLogicBase {
public:
    using GameLogicBase::GameLogicBase;
};

class TestGame : public GameFramework::GameBase {
public:
    // The display choices (window size, loose files) are those of `display`.
    TestGame(const std::wstring& root, const Halvorn::EngineSettings& display);
    // The game a loader creates, with the loader's names, folders and restore message.
    TestGame(const GameFramework::GameLoaderBase& loader, const Halvorn::EngineSettings& display);

    void DefaultVideoSettings(Halvorn::EngineSettings& settings) override;
    std::unique_ptr<GameFramework::LevelManagerBase> CreateLevelManager() override;
    std::unique_ptr<GameFramework::ProfileManagerBase> CreateProfileManager() override;
    void AfterEngineUpdate() override { ++hooks; }
    void AfterEngineUpdate2() override { ++hooks; }
    // Distinct, so that a mix-up of the groups shows.
    float DefaultMusicVolume() override { return 0.8f; }
    float DefaultEnvironmentVolume() override { return 0.5f; }
    float DefaultSoundVolume() override { return 0.7f; }
    float DefaultVoiceVolume() override { return 0.6f; }

    Halvorn::EngineSettings display;
    // Every frame: the handler that runs the test's step.
    StepHandler* step = nullptr;
    int hooks = 0;

private:
    void Build();
};

// From a short while after its start, pushes an event into the SDL queue every few milliseconds
// until it goes, so that a frame waiting for the next window message returns.
class Waker {
public:
    static constexpr int kDelayMs = 150;

    Waker();
    ~Waker();
    // Events pushed so far.
    int Pushed() const { return m_pushed.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_pushed{0};
    std::thread m_thread;
};

class GameFixture : public EngineObjectTest::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the game, then shows the window and gives it the focus as the loader does before the
    // first frame.
    TestGame& StartGame();
    void StopGame();
    // Frames until "exit" has been executed, at most `limit`; returns how many ran.
    int RunUntilExit(int limit);
    // A frame that may wait for a window message, which a Waker sends. True when the frame returned
    // only after the Waker had begun: it waited (or was very slow).
    bool WakingFrame();
    // Delivers the window events pushed so far without running a frame.
    void Pump();

    // The game's ".ini" file.
    std::string IniText() const;
    std::string SaveFolder() const;
    // The log's lines that begin with the text.
    std::vector<std::wstring> LinesStartingWith(const std::wstring& text) const;

    std::unique_ptr<TestGame> game;

private:
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
};

}  // namespace GameBaseTest
