/*
 * Checks MemoryMappedFile views over parts of a larger file, taken through an EngineFile's
 * mapping, at offsets around the system's allocation granularity, the unit at which Windows file
 * views must start. A view must expose exactly the bytes from its offset onward and refuse any
 * part past the file's end. It must also keep reads inside its size, refuse writes, and move its
 * position by Seek.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/EngineFile.h"
#include "engine/core/files/MemoryMappedFile.h"
#include "platform/win32/base/Win32SystemInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::EngineFile;
using Halvorn::MemoryMappedFile;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// Mapping offsets must be multiples of this granularity, so a view at any other offset needs
// aligning; the entries below probe that.
std::uint32_t Page() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

// A file of two pages and a bit, every byte different from its neighbours.
class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two full granularity units plus a partial third.
        m_bytes.resize(2 * Page() + 300);
        // Values repeat every 253 bytes, so a view placed at a wrong offset shows different bytes
        // unless the error is a multiple of 253.
        for (std::size_t i = 0; i < m_bytes.size(); ++i) m_bytes[i] = static_cast<char>(i % 253);
        m_file = std::make_unique<EngineFile>(W(m_dir.Write("pack.bin", m_bytes)), 0);
    }

    TempDir m_dir;
    std::string m_bytes;
    std::unique_ptr<EngineFile> m_file;
};

TEST_F(MappedFileTest, EntriesReadTheirOwnBytes) {
    const std::uint32_t page = Page();
    const std::uint32_t total = static_cast<std::uint32_t>(m_bytes.size());
    const struct {
        std::uint32_t offset, size;
    } entries[] = {
        {0, 10},              // at the start of the file
        {page, 100},          // on the granularity: the view starts at the entry
        {page - 5, 20},       // across a page boundary
        {17, page + 50},      // longer than a page, not aligned
        {total - 40, 40},     // ends exactly at the end of the file
        {2 * page + 1, 299},  // within the last, partial page
        {page + 3, 0},        // empty
    };
    for (const auto& e : entries) {
        MemoryMappedFile entry(e.offset, m_file->GetMapping(), e.size);
        EXPECT_EQ(entry.GetSize(), e.size);
        ASSERT_NE(entry.GetMappedData(), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.GetMappedData()), e.size),
                  m_bytes.substr(e.offset, e.size))
            << e.offset;
        std::string read(e.size, '\0');
        // 99 is a sentinel that Read must overwrite with the count it read.
        std::uint32_t done = 99;
        entry.Read(read.data(), e.size, &done);
        EXPECT_EQ(done, e.size);
        EXPECT_EQ(read, m_bytes.substr(e.offset, e.size)) << e.offset;
        // After reading the whole entry, the position sits at its end, and each view reports open
        // mode 0 with no flush flag.
        EXPECT_EQ(entry.Tell(), e.size);
        EXPECT_EQ(entry.GetOpenMode(), 0);
        EXPECT_EQ(entry.GetFlushFlag(), 0);
    }
}

TEST_F(MappedFileTest, EntriesPastTheEndOfTheFileAreRefused) {
    const std::uint32_t total = static_cast<std::uint32_t>(m_bytes.size());
    const struct {
        std::uint32_t offset, size;
    } entries[] = {{total - 40, 41}, {total, 1}, {total + Page(), 4}, {0, 0xFFFFFFFFu}};
    for (const auto& e : entries) {
        // Each entry ends past the file, the last one with the largest 32-bit size; construction
        // throws instead of mapping.
        EXPECT_EQ(ThrownText<Halvorn::Error>([&] { MemoryMappedFile entry(e.offset, m_file->GetMapping(), e.size); }),
                  L"Mmap failed!")
            << e.offset << " " << e.size;
    }
}

TEST_F(MappedFileTest, ReadsStayInsideTheEntry) {
    MemoryMappedFile entry(100, m_file->GetMapping(), 8);
    char buffer[16] = {};
    // Reading 6 of 8 bytes leaves 2, so a read of 3 throws, while the read of 2 after it fits
    // exactly.
    entry.Read(buffer, 6, nullptr);
    EXPECT_EQ(ThrownText<Halvorn::Error>([&] { entry.Read(buffer, 3, nullptr); }),
              L"Trying to read over memmaped region!");
    EXPECT_EQ(entry.Tell(), 6u);  // the failed read leaves the position
    entry.Read(buffer, 2, nullptr);
    EXPECT_EQ(ThrownText<Halvorn::Error>([&] { entry.Write(buffer, 1, nullptr); }), L"Cant write to memmaped file!");

    // An empty view allows a read of zero bytes but not of one.
    MemoryMappedFile empty(200, m_file->GetMapping(), 0);
    std::uint32_t done = 99;
    empty.Read(buffer, 0, &done);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(ThrownText<Halvorn::Error>([&] { empty.Read(buffer, 1, nullptr); }),
              L"Trying to read over memmaped region!");

    // A position sought far away never wraps back into the entry.
    entry.Seek(0, -1);
    EXPECT_EQ(ThrownText<Halvorn::Error>([&] { entry.Read(buffer, 2, nullptr); }),
              L"Trying to read over memmaped region!");
}

// The view covers file bytes 10 to 29. From the table, origin 0 counts from the start, 2 from the
// current position and 1 from the end. So from 5, a seek of 3 under origin 2 gives 8, and -4 under
// origin 1 gives 16. A seek past the end under origin 1, and the unknown origin 9, leave the
// position as it was.
TEST_F(MappedFileTest, SeeksFollowTheOrigin) {
    MemoryMappedFile entry(10, m_file->GetMapping(), 20);
    const struct {
        int origin;
        std::int32_t offset;
        std::uint32_t position;
    } seeks[] = {{0, 5, 5}, {2, 3, 8}, {1, -4, 16}, {1, 4, 16}, {1, 0, 20}, {2, -20, 0}, {9, 3, 0}};
    for (const auto& s : seeks) {
        entry.Seek(s.origin, s.offset);
        EXPECT_EQ(entry.Tell(), s.position) << s.origin << " " << s.offset;
    }
    // Back to 16 within the entry, which is file offset 10 + 16 = 26.
    entry.Seek(1, -4);
    char buffer[4];
    entry.Read(buffer, 4, nullptr);
    EXPECT_EQ(std::string(buffer, 4), m_bytes.substr(26, 4));
}

}  // namespace
