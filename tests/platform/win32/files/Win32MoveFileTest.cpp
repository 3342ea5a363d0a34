/*
 * Checks MoveFileExW from the Windows layer on real files in a temporary directory. Without
 * MOVEFILE_REPLACE_EXISTING, a move onto an existing name fails with ERROR_ALREADY_EXISTS and the
 * target keeps its contents. With the flag, the source replaces the target and disappears. A
 * second move then fails with ERROR_FILE_NOT_FOUND, because the source no longer exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win32/files/Win32MoveFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using TestSupport::TempDir;
using TestSupport::W;

TEST(Win32MoveFile, RenamesReplacingOnlyWhenAsked) {
    TempDir dir;
    dir.Write("new.ini", "new");
    dir.Write("old.ini", "old");
    const std::wstring source = W(dir.Path()) + L"\\new.ini", target = W(dir.Path()) + L"\\old.ini";

    EXPECT_FALSE(MoveFileExW(source.c_str(), target.c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(TempDir::Read(dir / "old.ini"), "old");

    EXPECT_TRUE(MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(TempDir::Read(dir / "old.ini"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.ini"));

    EXPECT_FALSE(MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
