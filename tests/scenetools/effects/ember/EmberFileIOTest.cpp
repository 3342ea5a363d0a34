// The stream the library reads effect files through: reads, the library's seek origins over the
// engine's, and a name that serves no file.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/Error.h"
#include "scenetools/effects/ember/EmberFileIO.h"
#include "tests/scenetools/SceneToolsFixture.h"

namespace SceneToolsTest {
namespace {

using SceneTools::EmberFileIO;

class EmberStream : public SceneToolsFixture {
protected:
    void SetUp() override {
        SceneToolsFixture::SetUp();
        // Ten bytes whose digits match their offsets, so every read and every position can be
        // checked against the text.
        Loose("data\\fx\\ten.ember", "0123456789");
    }
};

TEST_F(EmberStream, ReadsUpToTheEndAndNothingForASizeBelowOne) {
    EmberFileIO stream("data\\fx\\ten.ember");
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // A size of zero or below reads nothing and leaves the position at 4.
    EXPECT_EQ(stream.Read(buffer, 0), 0);
    EXPECT_EQ(stream.Read(buffer, -5), 0);
    EXPECT_EQ(stream.Tell(), 4);
    // Asking for 16 bytes from position 4 returns only the 6 that are left, so reads stop at the
    // end.
    EXPECT_EQ(stream.Read(buffer, 16), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    // Writing returns 0, and the position stays at the end, 10.
    EXPECT_EQ(stream.Write(buffer, 3), 0);
    EXPECT_EQ(stream.Tell(), 10);
}

TEST_F(EmberStream, SeeksFromTheStartTheCurrentPositionAndTheEnd) {
    struct Case {
        std::int32_t from;  // position before
        std::int32_t offset;
        std::int32_t origin;
        std::int32_t status;
        std::int32_t position;  // after
    };
    // Origin 0 counts from the start, 1 from the current position and 2 from the end, and 3 is
    // refused. For example, {5, -4, 2} lands on 10 - 4 = 6, and {5, 6, 1} would reach 11, past the
    // end, so it fails.
    const Case cases[] = {
        // A refused seek leaves the position where it was.
        {5, 3, 0, 0, 3},    {5, 10, 0, 0, 10}, {5, 11, 0, -1, 5},        {5, -1, 0, -1, 5}, {5, 2, 1, 0, 7},
        {5, -5, 1, 0, 0},   {5, 6, 1, -1, 5},  {5, 0, 2, 0, 10},         {5, -4, 2, 0, 6},  {5, -10, 2, 0, 0},
        {5, -11, 2, -1, 5}, {5, 1, 2, -1, 5},  {5, INT32_MIN, 2, -1, 5}, {5, 0, 3, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " from origin " << c.origin);
        EmberFileIO stream("data\\fx\\ten.ember");
        // Each case first seeks to absolute 5, so the cases that count from the current position
        // start from a known place.
        ASSERT_EQ(stream.Seek(c.from, 0), 0);
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.status);
        EXPECT_EQ(stream.Tell(), c.position);
    }
}

TEST_F(EmberStream, ANameThatServesNoFileThrowsFileError) {
    EXPECT_THROW(EmberFileIO("data\\fx\\none.ember"), Halvorn::FileError);
    EXPECT_THROW(EmberFileIO("..\\outside.ember"), Halvorn::FileError);
}

}  // namespace
}  // namespace SceneToolsTest
