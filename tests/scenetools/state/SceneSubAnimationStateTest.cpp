// The byte layouts of the animation state records and how their reader refuses damaged records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/state/SceneSubAnimationState.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TempDir.h"

namespace SceneTools {
namespace {

// Records are written to a real file on disk and read back from memory.
class SceneSubAnimationStateTest : public ::testing::Test {
protected:
    template <typename Record>
    std::string Saved(const Record& record) {
        const std::string path = dir / "record.bin";
        {
            // The inner scope closes the file, so its bytes are on disk before they are read back.
            Halvorn::FileBinary file(Halvorn::ToWide(path), 1, 0);
            record.Write(file);
        }
        return TestSupport::TempDir::Read(path);
    }

    template <typename Record>
    void ReadInto(Record& record, const std::string& bytes) {
        // The record reads from an in-memory file over the given bytes, so damaged bytes need no
        // disk file.
        std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(bytes);
        record.Read(*file);
    }

    // Both helpers copy the value's bytes in the machine's own order.
    static std::string U32(std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
    static std::string F32(float value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

    TestSupport::TempDir dir;
};

// An inactive fade is 25 bytes: kind 0, four flag bytes with only the first set, f32s 0, 1 and 1,
// a zero byte and a final f32 0.
TEST_F(SceneSubAnimationStateTest, InactiveFadeWritesItsDefaults) {
    const std::unique_ptr<SceneSubAnimationState> fade = CreateSubAnimationState(kSubAnimationFade);
    const std::string expected =
        U32(0) + std::string("\x01\x00\x00\x00", 4) + F32(0) + F32(1) + F32(1) + std::string(1, '\0') + F32(0);
    EXPECT_EQ(Saved(*fade), expected);
    EXPECT_EQ(expected.size(), 25u);
}

// Kind 9 writes just its kind and one byte per flag, in the order the test name gives; 7 is
// written as 1.
TEST_F(SceneSubAnimationStateTest, FlagsAreWrittenInactivePlayingWasPlayingComplete) {
    SceneSubAnimationState window(kSubAnimationWindow);
    window.inactive = 0;
    window.playing = 1;
    window.wasPlaying = 0;
    window.complete = 7;  // any non-zero flag is written as 1
    EXPECT_EQ(Saved(window), U32(9) + std::string("\x00\x01\x00\x01", 4));
}

// The movement record is 65 fixed bytes ending in the point count at offset 61, then 8 bytes per
// point and a 4-byte spline start: 65 + 3×8 + 4 = 93. The third point's x lies at 65 + 16.
TEST_F(SceneSubAnimationStateTest, MovementWithThreePointsWritesThemAndTheSplineStart) {
    SceneMovementSubAnimationState movement;
    movement.inactive = 0;
    movement.points = {{1, 2}, {3, 4}, {5, 6}};
    movement.to = 2;
    movement.speed = 40.0f;
    movement.splineStart = 0.0f;
    const std::string bytes = Saved(movement);
    ASSERT_EQ(bytes.size(), 65u + 24u + 4u);
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + 61, 4);
    EXPECT_EQ(n, 3u);
    float x = 0;
    std::memcpy(&x, bytes.data() + 65 + 16, 4);
    EXPECT_EQ(x, 5.0f);
    std::uint32_t range = 0;
    std::memcpy(&range, bytes.data() + 10 + 11, 4);
    EXPECT_EQ(range, 0xFFFFFFFFu);  // no control

    SceneMovementSubAnimationState back;
    ReadInto(back, bytes);
    EXPECT_EQ(back.points.size(), 3u);
    EXPECT_EQ(back.to, 2u);
    EXPECT_EQ(Saved(back), bytes);
}

// Each kind gets content in whatever variable part it has, so every read path is exercised: text
// with a character outside the basic plane, a model name, points and a video time.
TEST_F(SceneSubAnimationStateTest, EveryKindReadsBackWhatItWrote) {
    for (std::uint32_t kind = 0; kind < kSubAnimationCount; ++kind) {
        SCOPED_TRACE(kind);
        const std::unique_ptr<SceneSubAnimationState> written = CreateSubAnimationState(kind, true);
        written->inactive = 0;
        written->playing = 1;
        if (auto* text = dynamic_cast<SceneTextLabelSubAnimationState*>(written.get())) {
            text->hasText = 1;
            text->text = L"Grüße \U0001F600";
            text->typingProgress = 0.5f;
        }
        if (auto* model = dynamic_cast<SceneModelSubAnimationState*>(written.get())) model->name = "models/gate";
        if (auto* points = dynamic_cast<ScenePointsSubAnimationState*>(written.get()))
            points->points = {{0, 0}, {1, 1}};
        if (auto* video = dynamic_cast<SceneVideoSubAnimationState*>(written.get())) video->player.colourTime = 2.5;
        const std::string bytes = Saved(*written);
        const std::unique_ptr<SceneSubAnimationState> read = CreateSubAnimationState(kind, true);
        ReadInto(*read, bytes);
        EXPECT_EQ(read->inactive, 0);
        EXPECT_EQ(read->playing, 1);
        EXPECT_EQ(Saved(*read), bytes);
    }
}

// Without hasText the record stops at 17 bytes: kind, flags, two f32s and the zero hasText byte.
// With "ab" it adds count 2 and "ab" in two-byte units plus a two-byte zero, 27 bytes in all.
TEST_F(SceneSubAnimationStateTest, TextLabelWithoutStoredTextWritesNoText) {
    SceneTextLabelSubAnimationState label;
    label.inactive = 0;
    label.text = L"not stored";
    EXPECT_EQ(Saved(label).size(), 17u);
    label.hasText = 1;
    label.text = L"ab";
    EXPECT_EQ(Saved(label), U32(14) + std::string("\x00\x00\x00\x00", 4) + F32(0) + F32(0) + "\x01" + U32(2) +
                                std::string("a\0b\0\0\0", 6));
}

TEST_F(SceneSubAnimationStateTest, VideoRecordCarriesThePlayerOnlyForAVideoLayer) {
    // Without the player the video record is just kind and flags; with it, the player's fixed-size
    // block follows.
    EXPECT_EQ(Saved(SceneVideoSubAnimationState(false)).size(), 8u);
    EXPECT_EQ(Saved(SceneVideoSubAnimationState(true)).size(), 8u + GameTools::VideoPlayerState::kSize);
}

TEST_F(SceneSubAnimationStateTest, AnimationStateWritesItsRecordsInKindOrder) {
    SceneAnimationState animation;
    // Records are inserted as 9, 0, 7 but written as 0, 7, 9. The 25-byte fade comes first, then
    // two 8-byte records at offsets 25 and 33.
    for (std::uint32_t kind : {9u, 0u, 7u}) animation.subStates[kind] = CreateSubAnimationState(kind);
    const std::string bytes = Saved(animation);
    ASSERT_EQ(bytes.size(), 25u + 8u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), U32(0));
    EXPECT_EQ(bytes.substr(25, 4), U32(7));
    EXPECT_EQ(bytes.substr(33, 4), U32(9));
}

// Each damaged record is refused with a FileError before anything large is allocated.
TEST_F(SceneSubAnimationStateTest, DamagedRecordsAreFileErrors) {
    SceneMovementSubAnimationState movement;
    movement.inactive = 0;
    movement.points = {{0, 0}, {1, 1}, {2, 2}};
    const std::string good = Saved(movement);
    std::string huge = good;
    // The count at offset 61 claims 2^31 points, far more than the file holds.
    std::memcpy(huge.data() + 61, "\x00\x00\x00\x80", 4);  // 2^31 points
    std::string badIndex = good;
    // `to` becomes 3, but with three points the indices only run 0 to 2.
    std::memcpy(badIndex.data() + 41, "\x03\x00\x00\x00", 4);  // `to` past the points
    SceneTextLabelSubAnimationState label;
    label.hasText = 1;
    label.text = L"abc";
    std::string longText = Saved(label);
    // The length after the 17-byte head claims 0xFFFFFFFF characters.
    std::memcpy(longText.data() + 17, "\xff\xff\xff\xff", 4);

    const struct {
        const char* name;
        std::uint32_t kind;
        std::string bytes;
        const wchar_t* message;
    } cases[] = {
        {"kind 3 in a fade slot", kSubAnimationFade, good, L"Wrong sub animation type '3'!"},
        {"2^31 points", kSubAnimationMovement, huge, L"too many points"},
        {"index past the points", kSubAnimationMovement, badIndex, L"point index out of range"},
        {"text longer than the file", kSubAnimationTextLabel, longText, L"text too long"},
        {"cut short", kSubAnimationMovement, good.substr(0, 70), L""},
    };
    // A read that throws no FileError is itself a failure. An empty message, used for the cut
    // case, accepts any error text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SceneSubAnimationState> record = CreateSubAnimationState(c.kind);
        try {
            ReadInto(*record, c.bytes);
            ADD_FAILURE() << "read";
        } catch (const Halvorn::FileError& error) {
            EXPECT_NE(error.GetText().find(c.message), std::wstring::npos) << Halvorn::ToNarrow(error.GetText());
        }
    }
}

}  // namespace
}  // namespace SceneTools
