// The DirectSound 8 back end's start-up and end: the log lines of each step, a failing step that
// releases what was made (each object once) and throws, the 3D listener, and the back end as the
// engine's table makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "screensaver/sound/SoundSystem_DS8.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/screensaver/sound/DS8TestSupport.h"

namespace {

using DS8Test::CountingDevice;
using DS8Test::FailAt;
using ScenePlayer::SoundSystem_DS8;

// Each test gets a fresh window and a cleared log with no sound system installed; the tests build
// SoundSystem_DS8 themselves over a CountingDevice.
class SoundSystemDS8Test : public SoundTest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        m_window = std::make_unique<DS8Test::TestWindow>();
        ASSERT_NE(m_window->handle, nullptr);
        // Cleared after the base set-up, so Messages() starts with the back end's own lines.
        ClearLog();
    }
    void TearDown() override {
        m_window.reset();
        SoundFixture::TearDown();
    }

    std::vector<std::wstring> Messages() const { return LogLines(0); }

    std::unique_ptr<DS8Test::TestWindow> m_window;
};

// The line logged as each start-up step begins, in order; a step that fails leaves the header plus
// the lines up to and including its own.
const std::vector<std::wstring> kStartLines = {L"\nInitialization of DirectSound Subsystem:",
                                               L"...Creating a device...", L"...Set cooperative level...",
                                               L"...Create primary buffer...", L"...Set primary buffer format..."};

TEST_F(SoundSystemDS8Test, StartsStepByStepAndReleasesEachObjectOnceAtTheEnd) {
    // Declared outside the system's scope so its counters can still be read after the destructor
    // has run.
    CountingDevice counts;
    {
        SoundSystem_DS8 system(false, counts.Factory(), m_window->handle);
        std::vector<std::wstring> expected = kStartLines;
        // A successful start ends with one empty line.
        expected.push_back(L"");
        EXPECT_EQ(Messages(), expected);
        EXPECT_TRUE(LogErrors().empty());
        EXPECT_EQ(system.listener, nullptr);
        // The back end holds exactly one reference on each object it made.
        EXPECT_EQ(counts.deviceRefs, 1);
        EXPECT_EQ(counts.primaryRefs, 1);
        // The listener at the origin, facing away from the screen.
        EXPECT_EQ(system.listenerFront.z, -1.0f);
        EXPECT_EQ(system.listenerUp.y, 1.0f);
        // Without 3D the listener's setters only store.
        system.SetListenerPosition(Halvorn::Vector3{1.0f, 2.0f, 3.0f});
        EXPECT_EQ(system.listenerPosition.y, 2.0f);
        // Cleared so that only the destructor's lines remain.
        ClearLog();
    }
    // Destruction releases the primary buffer before the device.
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"DirectSound system destroying:",
                                                     L"...Releasing primary buffer...", L"...Releasing device..."}));
    EXPECT_EQ(counts.deviceRefs, 0);
    EXPECT_EQ(counts.deviceReleases, 1);
    EXPECT_EQ(counts.primaryRefs, 0);
}

TEST_F(SoundSystemDS8Test, FailingStepIsLoggedReleasesWhatWasMadeOnceAndThrows) {
    const struct {
        FailAt step;
        const wchar_t* error;
        // For example, CooperativeLevel logs 3 lines: the header, the device creation and the
        // cooperative level.
        std::size_t linesLogged;
        // 0 only when the device was never made; primaryReleases is 1 only for PrimaryFormat, the
        // one case with a primary buffer to give back.
        int deviceReleases;
        int primaryReleases;
    } cases[] = {
        {FailAt::CreateDevice, L"Failed to create a device", 2, 0, 0},
        {FailAt::CooperativeLevel, L"Failed to set cooperative level", 3, 1, 0},
        {FailAt::PrimaryBuffer, L"Failed to create primary buffer", 4, 1, 0},
        {FailAt::PrimaryFormat, L"Failed to set primary buffer format", 5, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ClearLog();
        CountingDevice counts;
        counts.failAt = c.step;
        try {
            SoundSystem_DS8 system(false, counts.Factory(), m_window->handle);
            ADD_FAILURE() << "started";
        } catch (const Halvorn::Error& error) {
            // The thrown error is generic; the failing step is named only in the log.
            EXPECT_EQ(error.GetText(), L"Unknown error");
        }
        EXPECT_EQ(Messages(), std::vector<std::wstring>(kStartLines.begin(), kStartLines.begin() + c.linesLogged));
        EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\n" + std::wstring(c.error) + L"!"});
        // No references left means every object made was released, whichever step failed.
        EXPECT_EQ(counts.deviceRefs, 0);
        EXPECT_EQ(counts.deviceReleases, c.deviceReleases);
        EXPECT_EQ(counts.primaryReleases, c.primaryReleases);
        EXPECT_EQ(counts.primaryRefs, 0);
    }
}

TEST_F(SoundSystemDS8Test, ListenerWith3DTakesDeferredSettingsAndItsLossOnlyTurns3DOff) {
    {
        CountingDevice counts;
        SoundSystem_DS8 system(true, counts.Factory(), m_window->handle);
        ASSERT_NE(system.listener, nullptr);
        EXPECT_TRUE(system.use3D);
        system.SetListenerPosition(Halvorn::Vector3{4.0f, 5.0f, 6.0f});
        // The position is checked on the real listener only after Refresh.
        system.Refresh();
        D3DVECTOR position{};
        ASSERT_EQ(system.listener->GetPosition(&position), DS_OK);
        EXPECT_EQ(position.x, 4.0f);
        EXPECT_EQ(position.z, 6.0f);
        EXPECT_TRUE(LogErrors().empty());
        ClearLog();
    }
    // With 3D the listener is released first, then the primary buffer, then the device.
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"DirectSound system destroying:", L"...Releasing 3D listener...",
                                                     L"...Releasing primary buffer...", L"...Releasing device..."}));

    ClearLog();
    CountingDevice counts;
    counts.failAt = FailAt::Listener;
    {
        // A missing listener does not throw: start-up goes on with 3D turned off and one error in
        // the log.
        SoundSystem_DS8 system(true, counts.Factory(), m_window->handle);
        EXPECT_FALSE(system.use3D);
        EXPECT_EQ(system.listener, nullptr);
        EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nFailed to get the 3D listener from the primary buffer!"});
    }
    // The primary buffer is still released although no listener was obtained.
    EXPECT_EQ(counts.deviceReleases, 1);
    EXPECT_EQ(counts.primaryRefs, 0);
}

TEST_F(SoundSystemDS8Test, ErrorReportNamesTheLabelAndTheResult) {
    // ReportError is static and needs no system; it logs the label in parentheses and the DSERR
    // name of the result.
    SoundSystem_DS8::ReportError("SoundBuffer_DS8::Stop", DSERR_INVALIDCALL);
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nDirectSound Subsystem (SoundBuffer_DS8::Stop): "
                                                     L"DSERR_INVALIDCALL!"});
}

}  // namespace
