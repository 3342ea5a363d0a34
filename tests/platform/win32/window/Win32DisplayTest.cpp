// Display modes, the work area and the wallpaper request.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32Display.h"

namespace {

// SDL's video is started so that SDL's own display queries and the Windows calls read the same
// display.
class Win32Display : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Platform::SdlInit(SDL_INIT_VIDEO)); }
};

TEST_F(Win32Display, DesktopModeIsTheDisplaysAndTheModeListEnds) {
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    // With no full-screen mode set, both the registry's and the current settings give the
    // desktop's size at 32 bits per pixel.
    for (DWORD which : {ENUM_REGISTRY_SETTINGS, ENUM_CURRENT_SETTINGS}) {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        ASSERT_TRUE(EnumDisplaySettingsW(nullptr, which, &mode));
        EXPECT_EQ(mode.dmPelsWidth, static_cast<DWORD>(desktop.w));
        EXPECT_EQ(mode.dmPelsHeight, static_cast<DWORD>(desktop.h));
        EXPECT_EQ(mode.dmBitsPerPel, 32u);
        EXPECT_EQ(mode.dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT), DM_PELSWIDTH | DM_PELSHEIGHT);
    }
    DEVMODEW mode{};
    const int count = SDL_GetNumDisplayModes(0);
    ASSERT_GT(count, 0);
    EXPECT_TRUE(EnumDisplaySettingsW(nullptr, 0, &mode));
    // Mode indices run from 0 to count-1 of SDL's mode list, so asking for the index equal to the
    // count returns FALSE and ends a caller's loop over the modes.
    EXPECT_FALSE(EnumDisplaySettingsW(nullptr, static_cast<DWORD>(count), &mode));
    // A named device that the layer does not list is refused.
    EXPECT_FALSE(EnumDisplaySettingsW(L"\\\\.\\DISPLAY9", ENUM_REGISTRY_SETTINGS, &mode));
}

// A full-screen switch to a mode is emulated: the mode in use is the one switched to until the
// desktop's comes back, while the desktop's own mode stays what it is.
TEST_F(Win32Display, AFullScreenModeIsTheCurrentOneUntilTheDesktopsComesBack) {
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    // ENUM_CURRENT_SETTINGS reads the emulated mode in use, and ENUM_REGISTRY_SETTINGS reads the
    // desktop's own mode.
    const auto current = [](DWORD which) {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        EXPECT_TRUE(EnumDisplaySettingsW(nullptr, which, &mode));
        return std::pair{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
    };
    // Returning to the desktop's mode first keeps a mode left over from an earlier test from
    // deciding the results.
    EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 1366;
    mode.dmPelsHeight = 768;
    ASSERT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(current(ENUM_CURRENT_SETTINGS), (std::pair{1366, 768}));
    EXPECT_EQ(current(ENUM_REGISTRY_SETTINGS), (std::pair{desktop.w, desktop.h}));

    // A lasting change, a mode without its size and an empty one are refused and change nothing.
    struct Refused {
        DWORD flags, fields, width, height;
    };
    // In order, the refused cases are: flags 0, which asks for a lasting change; only the width
    // field set; a zero width; and a height of 100000.
    for (const Refused& r :
         {Refused{0, DM_PELSWIDTH | DM_PELSHEIGHT, 800, 600}, Refused{CDS_FULLSCREEN, DM_PELSWIDTH, 800, 600},
          Refused{CDS_FULLSCREEN, DM_PELSWIDTH | DM_PELSHEIGHT, 0, 600},
          Refused{CDS_FULLSCREEN, DM_PELSWIDTH | DM_PELSHEIGHT, 800, 100000}}) {
        // Each case starts from the accepted 1366x768 mode and changes only its own fields, so
        // each refusal comes from that case's flags or fields alone.
        DEVMODEW other = mode;
        other.dmFields = r.fields;
        other.dmPelsWidth = r.width;
        other.dmPelsHeight = r.height;
        EXPECT_EQ(ChangeDisplaySettingsW(&other, r.flags), DISP_CHANGE_BADMODE) << r.flags << " " << r.width;
    }
    EXPECT_EQ(current(ENUM_CURRENT_SETTINGS), (std::pair{1366, 768}));

    EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(current(ENUM_CURRENT_SETTINGS), (std::pair{desktop.w, desktop.h}));
}

TEST_F(Win32Display, WorkAreaIsTheUsableBounds) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.left, usable.x);
    EXPECT_EQ(area.top, usable.y);
    EXPECT_EQ(area.right, usable.x + usable.w);
    EXPECT_EQ(area.bottom, usable.y + usable.h);
    // With a null output rectangle, SPI_GETWORKAREA fails instead of writing.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(Win32Display, WallpaperRequestIsLoggedAndFails) {
    std::wstring path = L"/home/player/Documents/wallpaper_1.jpg";
    ::testing::internal::CaptureStderr();
    const BOOL done = SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(done);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_NE(logged.find("/home/player/Documents/wallpaper_1.jpg"), std::string::npos);
}

}  // namespace

namespace {

// The data is the address of a vector of monitor and rectangle pairs. Returning TRUE keeps the
// walk going to the next monitor.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, RECT* rect, LPARAM data) {
    auto* list = reinterpret_cast<std::vector<std::pair<HMONITOR, RECT>>*>(data);
    list->emplace_back(monitor, *rect);
    return TRUE;
}

// Returning FALSE after the first monitor stops the walk, so the vector ends up with exactly one
// rectangle.
BOOL CALLBACK FirstMonitorOnly(HMONITOR, HDC, RECT* rect, LPARAM data) {
    reinterpret_cast<std::vector<RECT>*>(data)->push_back(*rect);
    return FALSE;
}

struct FakeDisplays : ::testing::Test {
    // An empty list clears the fake bounds, so later tests see the displays SDL reports.
    void TearDown() override { Platform::SetDisplayBoundsForTest({}); }
};

// The display server places the primary display right of the second one; on Windows the primary's
// corner is the desktop's origin and the second lies at negative x.
TEST_F(FakeDisplays, MonitorsAreGivenWithThePrimaryAtTheOrigin) {
    // In server coordinates, the primary is listed first and spans x 1280 to 3200, 1920 wide.
    // Shifting both displays by -1280 puts the primary at 0,0,1920,1080 and the second at
    // -1280,100,0,1124.
    Platform::SetDisplayBoundsForTest({RECT{1280, 0, 3200, 1080}, RECT{0, 100, 1280, 1124}});
    std::vector<std::pair<HMONITOR, RECT>> seen;
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].first, nullptr);
    EXPECT_NE(seen[0].first, seen[1].first);
    const RECT primary = seen[0].second, second = seen[1].second;
    EXPECT_EQ((std::vector<LONG>{primary.left, primary.top, primary.right, primary.bottom}),
              (std::vector<LONG>{0, 0, 1920, 1080}));
    EXPECT_EQ((std::vector<LONG>{second.left, second.top, second.right, second.bottom}),
              (std::vector<LONG>{-1280, 100, 0, 1124}));

    // A clip keeps the displays it meets, cut to it; the callback's FALSE ends the walk.
    seen.clear();
    // The clip spans x -100 to 50 and meets both displays. The primary is cut to 0..50, and the
    // second to -100..0 with its top still 100, because the clip's top of 0 lies above it.
    const RECT clip{-100, 0, 50, 200};
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, &clip, &CollectMonitor, reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ((std::vector<LONG>{seen[0].second.left, seen[0].second.right}), (std::vector<LONG>{0, 50}));
    EXPECT_EQ((std::vector<LONG>{seen[1].second.left, seen[1].second.top, seen[1].second.right}),
              (std::vector<LONG>{-100, 100, 0}));
    std::vector<RECT> first;
    // The call still returns TRUE when the callback ends the walk early.
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &FirstMonitorOnly, reinterpret_cast<LPARAM>(&first)));
    EXPECT_EQ(first.size(), 1u);
}

// With the fake bounds cleared, the monitors are SDL's displays, one each, and display 0 sits at
// the origin at its own size.
TEST_F(FakeDisplays, SdlDisplaysAreListedWithoutAHook) {
    ASSERT_TRUE(Platform::SdlInit(SDL_INIT_VIDEO));
    std::vector<std::pair<HMONITOR, RECT>> seen;
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(SDL_GetNumVideoDisplays()));
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    EXPECT_EQ(seen[0].second.left, 0);
    EXPECT_EQ(seen[0].second.top, 0);
    EXPECT_EQ(seen[0].second.right, bounds.w);
    EXPECT_EQ(seen[0].second.bottom, bounds.h);
}

}  // namespace
