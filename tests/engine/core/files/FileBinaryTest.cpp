/*
 * Checks FileBinary, which holds a file whole in memory when its size is within the limit given at
 * open and otherwise streams it from disk, and which can collect writes in a buffer and hand each
 * block it writes to a flush callback. The tests cover short reads, the bounds of Seek, when the
 * buffer flushes, that every written byte reaches both the callback and the file, and how failed
 * writes are reported. The last tests check that FlushFileFormatWriteBufferCallback sums bytes by
 * their offset in the file, so sums taken block by block while saving equal sums over the finished
 * file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FlushFileFormatWriteBufferCallback.h"
#include "engine/core/log/MessageManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FlushFileFormatWriteBufferCallback;
using Halvorn::FlushWriteBufferCallbackBase;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// Keeps every block it is handed, in order.
class RecordingCallback : public FlushWriteBufferCallbackBase {
public:
    // FileBinary hands blocks only to an enabled callback, so the recorder enables itself.
    RecordingCallback() { SetEnabled(true); }
    // Counts show how writes were split into blocks; bytes show they arrived whole and in order.
    void OnFlush(const std::uint8_t* data, std::uint32_t count) override {
        blocks.push_back(count);
        bytes.append(reinterpret_cast<const char*>(data), count);
    }
    std::vector<std::uint32_t> blocks;
    std::string bytes;
};

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // Bytes vary with position and seed, so a lost, doubled or misplaced block changes the result;
    // byte 8 with seed 1 is (1048 + 1) >> 3 = 131.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) >> 3);
    return bytes;
}

// Files are named by absolute paths, so no file manager is involved.
class FileBinaryTest : public ::testing::Test {
protected:
    std::wstring Save(const std::string& bytes) { return W(m_dir.Write("file.bin", bytes)); }
    // Mode 1 with limit 0 writes out.bin; callers destroy the writer before Written reads the
    // file, so buffered bytes are on disk.
    std::unique_ptr<FileBinary> Writer() { return std::make_unique<FileBinary>(W(m_dir / "out.bin"), 1, 0); }
    std::string Written() const { return TempDir::Read(m_dir / "out.bin"); }

    TempDir m_dir;
};

TEST_F(FileBinaryTest, ShortReadRaisesOrReportsInMemoryAndStreamed) {
    const std::wstring name = Save("abcdef");
    // Limit 0 streams the file and limit 6 holds all six bytes in memory; both paths must behave
    // alike.
    for (std::uint32_t limit : {0u, 6u}) {
        SCOPED_TRACE(limit);
        FileBinary file(name, 0, limit);
        EXPECT_EQ(file.GetData() != nullptr, limit == 6);
        std::uint32_t value = 0;
        ASSERT_TRUE(file.Seek(0, 2));
        file.Read(&value, 4, 1);
        // Bytes 2 to 5, "cdef", with 'c' as the low byte.
        EXPECT_EQ(value, 0x66656463u);
        ASSERT_TRUE(file.Seek(0, 4));
        // Only two of four bytes remain, so without a done pointer the read throws; the count in
        // the text is the element count 1, not the byte count.
        EXPECT_EQ(ThrownText<FileError>([&] { file.Read(&value, 4, 1); }),
                  L"Failed to read 1 bytes from '" + name + L"' file");
        // The failed read still moves the position to the end of the file.
        EXPECT_EQ(file.Tell(), 6u);

        ASSERT_TRUE(file.Seek(0, 4));
        char bytes[8] = {};
        std::uint32_t done = 99;
        // With a done pointer the same read reports the 2 bytes it got instead of throwing.
        file.Read(bytes, 4, 1, &done);
        EXPECT_EQ(done, 2u);
        EXPECT_EQ(std::string(bytes, 2), "ef");
        EXPECT_EQ(file.Tell(), 6u);

        // Nothing to read: the buffer stays as it was.
        char untouched = 'x';
        file.Seek(0, 0);
        // Size 1 with count 0, then size 0 with count 1: neither reads nor moves.
        file.Read(&untouched, 1, 0, &done);
        file.Read(&untouched, 0, 1);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(untouched, 'x');
        EXPECT_EQ(file.Tell(), 0u);
    }
}

TEST_F(FileBinaryTest, FileOfExactlyTheLimitIsHeldInMemory) {
    const std::string bytes = Pattern(1000, 7);
    const std::wstring name = Save(bytes);
    // A file exactly the size of the limit is held in memory; with a limit one byte smaller, 999,
    // it is streamed.
    FileBinary whole(name, 0, 1000);
    ASSERT_NE(whole.GetData(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.GetData()), 1000), bytes);
    EXPECT_EQ(FileBinary(name, 0, 999).GetData(), nullptr);

    // An empty file fits a limit of 0, so GetData is not null although it points at nothing.
    FileBinary empty(Save(""), 0, 0);
    EXPECT_NE(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0u);
}

TEST_F(FileBinaryTest, SeekOutsideTheFileOrFromAnUnknownOriginFailsAndStaysPut) {
    const std::wstring name = Save("0123456789");
    // Every seek starts from position 3.
    const struct {
        int origin;
        std::int32_t offset;
        bool result;
        std::uint32_t position;
    } cases[] = {
        {0, 4, true, 4},  {0, 10, true, 10}, {0, 11, false, 3}, {0, -1, false, 3}, {1, 3, true, 7},  {1, 0, true, 10},
        {1, 10, true, 0}, {1, 11, false, 3}, {1, -1, false, 3}, {2, 2, true, 5},   {2, -3, true, 0}, {2, -4, false, 3},
        {2, 8, false, 3}, {2, 7, true, 10},  {7, 5, false, 3},  {-1, 0, false, 3}, {3, 0, false, 3},
    };
    // Origin 0 counts from the start and 2 from the current position; origin 1 counts back from
    // the end, so offset 3 gives 10 - 3 = 7 and offset 10 gives 0. A seek landing before 0 or past
    // 10, or naming another origin, returns false and leaves the position at 3, in memory and
    // streamed alike.
    for (std::uint32_t limit : {0u, 100u}) {
        for (const auto& c : cases) {
            FileBinary file(name, 0, limit);
            ASSERT_TRUE(file.Seek(0, 3));
            EXPECT_EQ(file.Seek(c.origin, c.offset), c.result) << c.origin << " " << c.offset;
            EXPECT_EQ(file.Tell(), c.position) << c.origin << " " << c.offset;
            // Reading the next byte proves the position, since the digit stored there is '0' +
            // position.
            if (c.position < 10) {
                char next = 0;
                file.Read(&next, 1, 1);
                EXPECT_EQ(next, static_cast<char>('0' + c.position));
            }
        }
    }
}

TEST_F(FileBinaryTest, BufferedWritesCollectUntilTheBufferWouldOverflow) {
    RecordingCallback callback;
    const std::string a = Pattern(0x8000, 1), b = Pattern(0x8000, 2), c = Pattern(1, 3), d = Pattern(0x8001, 4);
    {
        auto file = Writer();
        file->EnableWriteBuffer(&callback);
        file->Write(a.data(), 1, 0x8000);
        // 0x8000 bytes and then 2 × 0x4000 fill the buffer exactly, as the 0x10000-byte flush on
        // the next byte shows.
        file->Write(b.data(), 0x4000, 2);
        EXPECT_TRUE(callback.blocks.empty());  // exactly full, still pending
        file->Write(c.data(), 1, 1);           // would overflow: the full buffer goes first
        EXPECT_EQ(callback.blocks, (std::vector<std::uint32_t>{0x10000}));
        EXPECT_EQ(file->GetSize(), 0x10001u);  // flushes the pending byte
        file->Write(d.data(), 1, 0x8001);      // too large for the buffer, still seen
        EXPECT_EQ(callback.blocks, (std::vector<std::uint32_t>{0x10000, 1, 0x8001}));
        // 0x10000 + 1 + 0x8001 bytes.
        EXPECT_EQ(file->Tell(), 0x18002u);
    }
    // The callback saw the same bytes, in the same order, as reached the file.
    EXPECT_EQ(callback.bytes, a + b + c + d);
    EXPECT_EQ(Written(), a + b + c + d);
}

TEST_F(FileBinaryTest, EveryWrittenBytePassesTheCallback) {
    // A megabyte in one call, a small write that asks for the count, and small buffered writes.
    const std::string big = Pattern(1 << 20, 5), counted = Pattern(100, 6), small = Pattern(300, 8);
    RecordingCallback callback;
    {
        auto file = Writer();
        file->EnableWriteBuffer(&callback);
        file->EnableWriteBuffer(nullptr);  // already on: keeps the callback
        // 3 × 100 = 300 bytes.
        file->Write(small.data(), 3, 100);
        file->Write(big.data(), 1, static_cast<std::uint32_t>(big.size()));
        std::uint32_t done = 0;
        // done counts bytes, 10 × 10, not elements.
        file->Write(counted.data(), 10, 10, &done);
        EXPECT_EQ(done, 100u);
        file->Write(small.data(), 1, 300);
    }
    const std::string expected = small + big + counted + small;
    // Sizes first, so a mismatch prints two numbers; EXPECT_TRUE then compares the megabyte
    // strings without printing them.
    EXPECT_EQ(callback.bytes.size(), expected.size());
    EXPECT_TRUE(callback.bytes == expected);
    EXPECT_TRUE(Written() == expected);
}

TEST_F(FileBinaryTest, DisabledCallbackAndUnbufferedWriterSeeNothing) {
    RecordingCallback callback;
    // A disabled callback gets no blocks even though EnableWriteBuffer was given it.
    callback.SetEnabled(false);
    {
        auto file = Writer();
        file->EnableWriteBuffer(&callback);
        file->Write("abc", 1, 3);
    }
    EXPECT_TRUE(callback.bytes.empty());
    // The file still receives the bytes.
    EXPECT_EQ(Written(), "abc");
}

TEST_F(FileBinaryTest, SeekingBackOverwritesWithoutShrinking) {
    {
        auto file = Writer();
        // The buffer is on, with no callback.
        file->EnableWriteBuffer(nullptr);
        file->Write("0123456789", 1, 10);
        // The ten bytes are still pending; the result shows they reach the file at their own
        // place, not at the new position.
        EXPECT_TRUE(file->Seek(0, 2));
        file->Write("ab", 1, 2);
        // Overwriting inside the file keeps its size at 10.
        EXPECT_EQ(file->GetSize(), 10u);
        EXPECT_EQ(file->Tell(), 4u);
    }
    EXPECT_EQ(Written(), "01ab456789");
}

TEST_F(FileBinaryTest, FailedWritesAreFileErrors) {
    // Every write to /dev/full fails with a full disk.
    FileBinary full(L"/dev/full", 1, 0);
    // The number in the text is the count 2, not the 4 bytes.
    EXPECT_EQ(ThrownText<FileError>([&] { full.Write("abcd", 2, 2); }),
              L"Failed to write 2 bytes from '/dev/full' file");
    std::uint32_t done = 99;
    // With a done pointer the failure is only reported, as 0 bytes written.
    full.Write("abcd", 2, 2, &done);
    EXPECT_EQ(done, 0u);

    // Pending bytes that cannot be written when the file is closed are logged.
    Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
    {
        FileBinary buffered(L"/dev/full", 1, 0);
        buffered.EnableWriteBuffer(nullptr);
        // The three bytes stay buffered until the destructor, which logs the failed write as an
        // error message instead of throwing.
        buffered.Write("abc", 1, 3);
    }
    const auto& messages = Halvorn::MessageManager::Instance()->GetMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()->kind, Halvorn::MessageManager::KindError);
    EXPECT_NE(messages.back()->text.find(L"Failed to write 3 bytes from '/dev/full' file"), std::wstring::npos);
}

TEST_F(FileBinaryTest, OpenErrorsPassThrough) {
    const std::wstring missing = W(m_dir / "missing.bin");
    // The open error comes through with the same text EngineFile gives.
    EXPECT_EQ(ThrownText<FileError>([&] { FileBinary file(missing, 0, 100); }),
              L"Can't create file '" + missing + L"' GetLastError = 2");
}

TEST(FlushFileFormatWriteBufferCallback, SumsByFileOffsetAfterTheHeader) {
    std::uint8_t block[30];
    // Values 1 to 30, so each value is its offset plus one.
    for (int i = 0; i < 30; ++i) block[i] = static_cast<std::uint8_t>(i + 1);
    FlushFileFormatWriteBufferCallback first;
    // The first 25 bytes are skipped as the header; offsets 25 to 29 hold 26 to 30.
    first.OnFlush(block, 30);
    EXPECT_EQ(first.GetBytesSeen(), 30u);
    EXPECT_EQ(first.GetSumOfAll(), 26u + 27 + 28 + 29 + 30);
    EXPECT_EQ(first.GetSumOfOdd(), 26u + 28 + 30);  // offsets 25, 27, 29
    EXPECT_EQ(first.GetSumOfEven(), 27u + 29);

    // A short first block sums nothing but still ends the header.
    FlushFileFormatWriteBufferCallback shortFirst;
    // The first block of 10 is all header; the next block starts at offset 10, so its bytes 1, 2
    // and 3 fall on offsets 10, 11 and 12, and parity follows the file offset, not the place in
    // the block.
    shortFirst.OnFlush(block, 10);
    shortFirst.OnFlush(block, 3);
    EXPECT_EQ(shortFirst.GetBytesSeen(), 13u);
    EXPECT_EQ(shortFirst.GetSumOfAll(), 6u);
    EXPECT_EQ(shortFirst.GetSumOfEven(), 1u + 3);  // offsets 10 and 12
    EXPECT_EQ(shortFirst.GetSumOfOdd(), 2u);
}

TEST_F(FileBinaryTest, SumsWhileWritingEqualSumsOverTheWholeFile) {
    // The saver sums blocks as they are written; the loader sums the whole file at once.
    FlushFileFormatWriteBufferCallback writing;
    // Enabled so FileBinary hands it blocks; the direct OnFlush calls need no enabling.
    writing.SetEnabled(true);
    // The 25-byte header matches what the callback skips; the sizes 77 and 7 × 11 put block
    // boundaries at odd offsets.
    const std::string header(25, 'h'), body = Pattern(200000, 9), tail = Pattern(77, 3);
    {
        auto file = Writer();
        file->EnableWriteBuffer(&writing);
        file->Write(header.data(), 1, 25);
        file->Write(tail.data(), 1, 77);
        file->Write(body.data(), 1, static_cast<std::uint32_t>(body.size()));
        file->Write(tail.data(), 7, 11);
    }
    const std::string written = Written();
    FlushFileFormatWriteBufferCallback whole;
    whole.OnFlush(reinterpret_cast<const std::uint8_t*>(written.data()), static_cast<std::uint32_t>(written.size()));
    // The callback saw every byte of the file, so all three sums cover the same bytes.
    EXPECT_EQ(writing.GetBytesSeen(), written.size());
    EXPECT_EQ(writing.GetSumOfAll(), whole.GetSumOfAll());
    EXPECT_EQ(writing.GetSumOfOdd(), whole.GetSumOfOdd());
    EXPECT_EQ(writing.GetSumOfEven(), whole.GetSumOfEven());
}

}  // namespace
