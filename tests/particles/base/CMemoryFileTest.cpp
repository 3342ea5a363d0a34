/*
 * Tests CMemoryFile positioning, reading, growth and copy-on-write behaviour. Seek returns the new
 * position or -1, and reads stop at the data's end. Writes grow capacity by doubling from 128, and
 * writes past the end zero-fill the gap. A file over a caller's bytes copies them before its first
 * write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "particles/base/CMemoryFile.h"

namespace {

using Engine::CMemoryFile;

TEST(CMemoryFile, SeeksCountFromTheirOriginAndNoPositionGoesBelowZero) {
    const char bytes[] = "0123456789";
    CMemoryFile file(bytes, 10);
    EXPECT_EQ(file.Seek(-4, 2), 6);
    EXPECT_EQ(file.Tell(), 6);
    char tail[4] = {};
    EXPECT_EQ(file.Read(tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "6789");
    EXPECT_EQ(file.Seek(0, 2), 10);
    EXPECT_EQ(file.Seek(5, 2), 15);
    // From the end of 10 bytes, -11 would land at -1, so the seek is refused and the position
    // stays 15.
    EXPECT_EQ(file.Seek(-11, 2), -1);
    EXPECT_EQ(file.Tell(), 15);
    // 7 is not one of the origins, so the seek is refused and the position is unchanged.
    EXPECT_EQ(file.Seek(1, 7), -1);
    EXPECT_EQ(file.Tell(), 15);

    EXPECT_EQ(file.Seek(3, 0), 3);
    EXPECT_EQ(file.Seek(-1, 0), -1);
    // From 3, an offset of -4 would go below zero.
    EXPECT_EQ(file.Seek(-4, 1), -1);
    EXPECT_EQ(file.Tell(), 3);
    char out[4] = {};
    EXPECT_EQ(file.Read(out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "3456");

    // Reads stop at the end, also from a position past it.
    EXPECT_EQ(file.Read(out, 4), 3);
    EXPECT_EQ(file.Seek(20, 0), 20);
    EXPECT_EQ(file.Read(out, 4), 0);
    EXPECT_EQ(file.Read(out, -1), 0);
}

TEST(CMemoryFile, WritingGrowsByDoublingFrom128) {
    CMemoryFile file;
    const std::string data(200, 'x');
    EXPECT_EQ(file.Write(data.data(), 200), 200);
    // 200 bytes need more than 128, so capacity doubles once to 256.
    EXPECT_EQ(file.GetCapacity(), 256);
    EXPECT_EQ(file.GetSize(), 200);
    EXPECT_EQ(file.Tell(), 200);

    // Writing inside the data overwrites without growing the size.
    file.Seek(10, 0);
    EXPECT_EQ(file.Write("ab", 2), 2);
    EXPECT_EQ(file.GetSize(), 200);
    EXPECT_EQ(std::memcmp(file.GetData() + 9, "xabx", 4), 0);
    // A negative size writes nothing and leaves the position at 12, just after "ab".
    EXPECT_EQ(file.Write("", -3), 0);
    EXPECT_EQ(file.Tell(), 12);
}

TEST(CMemoryFile, WritingPastTheEndFillsTheGapWithZeros) {
    CMemoryFile file;
    file.Write("ab", 2);
    file.Seek(6, 0);
    file.Write("c", 1);
    ASSERT_EQ(file.GetSize(), 7);
    EXPECT_EQ(std::memcmp(file.GetData(), "ab\0\0\0\0c", 7), 0);
}

TEST(CMemoryFile, WritingOverTheCallersBytesCopiesThemFirst) {
    char bytes[] = "abcdef";
    CMemoryFile file(bytes, 6);
    file.Seek(2, 0);
    EXPECT_EQ(file.Write("XY", 2), 2);
    EXPECT_STREQ(bytes, "abcdef");
    ASSERT_EQ(file.GetSize(), 6);
    EXPECT_EQ(std::memcmp(file.GetData(), "abXYef", 6), 0);
    // The copy gets the starting capacity of 128.
    EXPECT_EQ(file.GetCapacity(), 128);
}

}  // namespace
