// Reading the clipboard's text: the open and close protocol, the data handle's lifetime and locks,
// and UTF-8 text handed out byte for byte.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32Clipboard.h"

namespace {

// Each test starts SDL's video first, since the clipboard calls read SDL's clipboard. TearDown
// closes any clipboard a test left open and empties SDL's text, so the next test starts with the
// clipboard closed and holding no text.
class Win32Clipboard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Platform::SdlInit(SDL_INIT_VIDEO)); }
    void TearDown() override {
        CloseClipboard();
        SDL_SetClipboardText("");
    }
};

TEST_F(Win32Clipboard, TextIsHandedOutAsUtf8UntilTheClose) {
    const std::string text =
        "gr\xC3\xBC\xC3\x9F"
        "e \xE2\x9C\x93 x";
    ASSERT_EQ(SDL_SetClipboardText(text.c_str()), 0);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(13)) << "only the text format is kept";

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    const char* bytes = static_cast<const char*>(GlobalLock(data));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes), text) << "zero-terminated, byte for byte";
    // A second lock on the same handle nests. The unlock below returns TRUE because one lock
    // remains.
    EXPECT_NE(GlobalLock(data), nullptr);
    EXPECT_TRUE(GlobalUnlock(data)) << "still locked once";
    // A failure code is set first, so the check after the FALSE can show that the last unlock
    // clears it to ERROR_SUCCESS rather than leaving an error.
    SetLastError(ERROR_GEN_FAILURE);
    EXPECT_FALSE(GlobalUnlock(data));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the last lock went";
    EXPECT_FALSE(GlobalUnlock(data));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    EXPECT_TRUE(CloseClipboard());
    // Once CloseClipboard runs, the handle from GetClipboardData no longer locks, so code that
    // needs the text after the close must copy it out first.
    EXPECT_EQ(GlobalLock(data), nullptr) << "the data went with the close";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    int other = 0;
    EXPECT_EQ(GlobalLock(&other), nullptr);
}

TEST_F(Win32Clipboard, OneOpenerAtATimeAndNoDataWhileClosed) {
    ASSERT_EQ(SDL_SetClipboardText("abc"), 0);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);

    ASSERT_TRUE(OpenClipboard(nullptr));
    // A second open while the clipboard is open is refused with ERROR_ACCESS_DENIED, even from the
    // same caller with the same null window.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetClipboardData(2), nullptr) << "a format the clipboard does not keep";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(nullptr)) << "open again after the close";
}

TEST_F(Win32Clipboard, AnEmptyClipboardHasNoText) {
    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
}

}  // namespace
