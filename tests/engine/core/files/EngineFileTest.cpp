/*
 * Opens real files through EngineFile and checks the error texts for failed opens and bad modes,
 * that written bytes read back whole, where Seek lands for each origin, and that a mapping handle
 * is made once and refused for an empty file.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/EngineFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::EngineFile;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

std::wstring OpenError(const std::wstring& name, int mode) {
    // Constructing the file is the whole call; ThrownText returns the FileError text.
    return ThrownText<Halvorn::FileError>([&] { EngineFile file(name, mode); });
}

TEST(EngineFile, OpenFailuresNameTheFileAndTheError) {
    TempDir dir;
    const std::wstring missing = W(dir / "missing.dat");
    // Modes 0 and 1 do not create a missing file; mode 2 instead fails on the missing folder,
    // which gives a different error number.
    EXPECT_EQ(OpenError(missing, 0), L"Can't create file '" + missing + L"' GetLastError = 2");
    EXPECT_EQ(OpenError(missing, 1), L"Can't create file '" + missing + L"' GetLastError = 2");
    const std::wstring noFolder = W(dir / "none\\x.dat");
    EXPECT_EQ(OpenError(noFolder, 2), L"Can't create file '" + noFolder + L"' GetLastError = 3");
    // Only modes 0 to 3 are accepted.
    for (int mode : {-1, 4}) {
        EXPECT_EQ(OpenError(missing, mode), L"Invalid open mode for file " + missing) << mode;
    }
}

TEST(EngineFile, WrittenBytesReadBack) {
    TempDir dir;
    const std::wstring name = W(dir / "Save.dat");
    const std::string bytes("header\0body\xff", 12), tail = "!";
    {
        EngineFile out(name, 3);
        std::uint32_t done = 0;
        // Mode 3 creates the file; done receives the count of bytes written and may be nullptr, as
        // the next call shows.
        out.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &done);
        EXPECT_EQ(done, bytes.size());
        out.Write(tail.data(), 1, nullptr);
        EXPECT_EQ(out.GetSize(), 0u);  // not updated by writes
        EXPECT_EQ(out.Tell(), bytes.size() + 1);
        EXPECT_EQ(out.GetOpenMode(), 3);
        EXPECT_EQ(out.GetFlushFlag(), 0);
        EXPECT_EQ(out.GetMappedData(), nullptr);
    }
    // The same file opened by a name in different case is found.
    EngineFile in(W(dir / "save.DAT"), 1);
    ASSERT_EQ(in.GetSize(), bytes.size() + 1);
    std::string back(in.GetSize() + 5, '\0');
    std::uint32_t done = 99;
    // Asks for 5 bytes more than the file holds.
    in.Read(back.data(), static_cast<std::uint32_t>(back.size()), &done);
    EXPECT_EQ(done, bytes.size() + 1);  // short count at the end, no error
    back.resize(done);
    EXPECT_EQ(back, bytes + tail);
}

TEST(EngineFile, SeeksLandWhereTheOriginSays) {
    TempDir dir;
    dir.Write("digits.txt", "0123456789");
    EngineFile file(W(dir / "digits.txt"), 0);
    // Origin 0 counts from the start, 1 adds the offset to the end and 2 to the current position;
    // other origins leave the position as it was, as 7 and -1 show. Each seek starts where the
    // previous one ended.
    const struct {
        int origin;
        std::int32_t offset;
        std::uint32_t position;
    } seeks[] = {{0, 3, 3}, {2, 4, 7}, {1, -2, 8}, {2, -8, 0}, {1, 0, 10}, {7, 1, 10}, {0, 9, 9}, {-1, 1, 9}};
    for (const auto& s : seeks) {
        file.Seek(s.origin, s.offset);
        EXPECT_EQ(file.Tell(), s.position) << s.origin << " " << s.offset;
    }
    char c = 0;
    file.Read(&c, 1, nullptr);
    // The last seek left position 9, so one byte remains.
    EXPECT_EQ(c, '9');
}

TEST(EngineFile, MappingIsMadeOnceAndFailsForAnEmptyFile) {
    TempDir dir;
    dir.Write("data.bin", "abc");
    dir.Write("empty.bin", "");
    EngineFile file(W(dir / "data.bin"), 0);
    // The first call makes the mapping; later calls give back the same handle.
    HANDLE mapping = file.GetMapping();
    EXPECT_NE(mapping, nullptr);
    EXPECT_EQ(file.GetMapping(), mapping);
    EngineFile empty(W(dir / "empty.bin"), 0);
    // Mapping an empty file yields nullptr on every call, without throwing.
    EXPECT_EQ(empty.GetMapping(), nullptr);
    EXPECT_EQ(empty.GetMapping(), nullptr);
}

}  // namespace
