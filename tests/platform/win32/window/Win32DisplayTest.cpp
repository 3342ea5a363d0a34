// Display modes, the work area and the wallpaper request.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32Display.h"

namespace {

class Win32Display : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Platform::SdlInit(SDL_INIT_VIDEO)); }
};

TEST_F(Win32Display, DesktopModeIsTheDisplaysAndTheModeListEnds) {
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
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
    EXPECT_FALSE(EnumDisplaySettingsW(nullptr, static_cast<DWORD>(count), &mode));
    EXPECT_FALSE(EnumDisplaySettingsW(L"\\\\.\\DISPLAY9", ENUM_REGISTRY_SETTINGS, &mode));

    // Back to the desktop's mode always works, since it never changed; other modes are refused.
    EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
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
