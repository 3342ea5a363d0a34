/*
 * Checks the container FileFormat writes and reads. The 13-byte header holds the total file size,
 * a five-byte tag and a version; when checksums are on, three 32-bit sums follow it, giving 25
 * bytes, and then the body. The fixture mounts a FileManager over a temporary tree and writes
 * bodies through Open in mode 1 in pieces of mixed size, followed by FinishWrite. It reads them
 * back through Open in mode 0, which leaves the position just after the header. The tests flip
 * single bytes to check each refusal message, cover files streamed past kWholeFileLimit, open
 * packed entries with OpenVersionOnly, and check that WriteReplacing swaps in a whole file or
 * keeps the old one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "gametools/files/FileFormat.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using GameTools::FileFormat;
using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FileManager;
using TestSupport::PackWriter;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// Reads four bytes in host byte order, the same order the header was written in on this machine.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Byte i is (i × 7 + 3) & 0xff: 3, 10, 17, and so on. Every value appears once in each 256 bytes,
// so a misplaced or lost byte changes the data.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xff);
    return bytes;
}

class FileFormatTest : public ::testing::Test {
protected:
    void SetUp() override { Mount(); }
    // Called again after a pack file is written so that the new manager sees it.
    void Mount() { FileManager::Instance(new FileManager(W(m_root), W(m_dir / "save"), true, W(m_dir / "none"))); }

    // Writes the body in pieces of varied size: small ones pass the write buffer, large ones
    // bypass it, and both must reach the sums.
    std::string Write(FileFormat& format, const std::string& path, const std::string& body) {
        std::unique_ptr<FileBinary> file = format.Open(W(path), 1);
        const std::size_t pieces[] = {1, 100, 40000, 7};
        // Piece sizes cycle 1, 100, 40000, 7, and the last piece is clipped. A 300-byte body goes
        // as 1, 100, then min(40000, 199) = 199.
        for (std::size_t done = 0, i = 0; done < body.size(); done += pieces[i++ % 4]) {
            const std::size_t size = std::min(pieces[i % 4], body.size() - done);
            file->Write(body.data() + done, 1, static_cast<std::uint32_t>(size));
        }
        // Runs while the file is still open, before reset closes it.
        format.FinishWrite(file.get());
        file.reset();
        return TempDir::Read(path);
    }

    std::string ReadBody(FileFormat& format, const std::string& path) {
        std::unique_ptr<FileBinary> file = format.Open(W(path), 0);
        // The body length is the file size minus the position Open left after the header.
        std::string body(file->GetSize() - file->Tell(), '\0');
        file->Read(body.data(), 1, static_cast<std::uint32_t>(body.size()));
        return body;
    }

    TempDir m_dir;
    std::string m_root = m_dir / "root";
    std::string m_path = m_dir / "save/profile/state.dat";
};

TEST_F(FileFormatTest, BodiesReadBackWithAndWithoutChecksums) {
    for (bool checksum : {false, true}) {
        for (std::size_t size : {0, 1, 2, 300, 200000}) {
            SCOPED_TRACE(testing::Message() << checksum << " " << size);
            FileFormat format("HVTST", 3, checksum);
            const std::string body = Pattern(size);
            const std::string bytes = Write(format, m_path, body);
            // 25 = 13 header bytes + three 4-byte sums.
            const std::size_t header = checksum ? 25 : 13;
            ASSERT_EQ(bytes.size(), header + size);
            // The size field counts the whole file, header included.
            EXPECT_EQ(U32At(bytes, 0), bytes.size());
            EXPECT_EQ(bytes.substr(4, 5), "HVTST");
            EXPECT_EQ(U32At(bytes, 9), 3u);
            EXPECT_EQ(bytes.substr(header), body);
            EXPECT_EQ(ReadBody(format, m_path), body);
        }
    }
}

// The three sums are the total of all body bytes, of the bytes at odd file offsets and of the
// bytes at even offsets.
TEST_F(FileFormatTest, SumsCoverTheBodyByOffsetParity) {
    FileFormat format("HVTST", 1, true);
    const std::string empty = Write(format, m_path, "");
    EXPECT_EQ(empty.size(), 25u);
    EXPECT_EQ(U32At(empty, 0), 25u);
    EXPECT_EQ(empty.substr(13), std::string(12, '\0'));

    // Offset 25 is odd, 26 even; bytes count unsigned.
    const std::string bytes = Write(format, m_path, "\x05\x07\xf0");
    // 5 + 7 + 240 = 252: 0xf0 counts as 240, not -16. Offsets 25 and 27 hold 0x05 and 0xf0 (odd),
    // and offset 26 holds 0x07 (even).
    EXPECT_EQ(U32At(bytes, 13), 0x05u + 0x07u + 0xf0u);
    EXPECT_EQ(U32At(bytes, 17), 0x05u + 0xf0u);
    EXPECT_EQ(U32At(bytes, 21), 0x07u);
}

// Every byte is inverted in turn with XOR 0xff. The stored version 7 becomes 7 ^ 0xff = 248, which
// the version message quotes.
TEST_F(FileFormatTest, ASingleChangedByteIsRefusedWithItsMessage) {
    FileFormat format("HVTST", 7, true);
    const std::string good = Write(format, m_path, Pattern(40));
    const std::wstring name = W(m_path);
    const std::wstring wrongFormat = L"Incorrect + '" + name + L"' file format";
    const std::wstring wrongSum = L"Incorrect file '" + name + L"' format (wrong checksum)!";
    const struct {
        std::size_t offset;
        std::wstring error;
    } cases[] = {
        {0, wrongFormat},  // size
        {3, wrongFormat},
        {4, wrongFormat},  // magic
        {8, wrongFormat},
        {9, L"Incorrect '" + name + L"' format version (248), current is 7"},
        {13, wrongSum},  // the stored sum of all bytes
        {17, wrongSum},  // odd offsets
        {21, wrongSum},  // even offsets
        {25, wrongSum},
        {26, wrongSum},
        {good.size() - 1, wrongSum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string bad = good;
        bad[c.offset] = static_cast<char>(bad[c.offset] ^ 0xff);
        m_dir.Write("save/profile/state.dat", bad);
        EXPECT_EQ(ThrownText<FileError>([&] { format.Open(name, 0); }), c.error);
    }

    // A file written without sums, read as one with them: the body's first bytes are taken as sums.
    FileFormat plain("HVTST", 7, false);
    Write(plain, m_path, Pattern(40));
    EXPECT_EQ(ThrownText<FileError>([&] { format.Open(name, 0); }), wrongSum);
    // A file shorter than its header fails on the read of the three sums.
    m_dir.Write("save/profile/state.dat", good.substr(0, 20));
    EXPECT_EQ(ThrownText<FileError>([&] { format.Open(name, 0); }),
              L"Failed to read 3 bytes from '" + name + L"' file");
}

// Each total is the whole file size, so the body is total minus 25. A single low bit is flipped at
// the first body byte, the middle and the last byte, and each flip must be caught by the streamed
// sums as well.
TEST_F(FileFormatTest, FilesTooLargeToHoldAreSummedAsTheyStream) {
    FileFormat format("HVBIG", 1, true);
    // Held in memory, one byte too large to be, and large enough that its body spans many blocks
    // and ends in a part block.
    for (std::uint32_t total :
         {FileFormat::kWholeFileLimit, FileFormat::kWholeFileLimit + 1, 2 * FileFormat::kWholeFileLimit + 12345}) {
        SCOPED_TRACE(total);
        const std::string body = Pattern(total - 25);
        const std::string good = Write(format, m_path, body);
        EXPECT_EQ(ReadBody(format, m_path), body);

        for (std::size_t offset : {std::size_t{25}, std::size_t{total / 2}, std::size_t{total - 1}}) {
            SCOPED_TRACE(offset);
            std::string bytes = good;
            bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
            m_dir.Write("save/profile/state.dat", bytes);
            EXPECT_EQ(ThrownText<FileError>([&] { format.Open(W(m_path), 0); }),
                      L"Incorrect file '" + W(m_path) + L"' format (wrong checksum)!");
        }
    }
}

TEST_F(FileFormatTest, VersionOnlyReadsAnyVersionFromLooseFilesAndPacks) {
    FileFormat writer("HVPAK", 12, true);
    // 25 header bytes + 100 body bytes = 125. Byte 60 lies in the body, so only a sum can catch
    // the damage.
    const std::string good = Write(writer, m_dir / "root/data/loose.dat", Pattern(100));
    std::string damaged = good;
    damaged[60] = static_cast<char>(damaged[60] ^ 0x10);
    PackWriter pack;
    pack.AddFile("packed.dat", good);
    pack.AddFile("damaged.dat", damaged);
    // Only 30 of the 125 bytes the size field states, which is refused as a wrong format.
    pack.AddFile("short.dat", good.substr(0, 30));
    m_dir.Write("root/data/pack0.pak", pack.Build());
    // Remounts so the manager picks up pack0.pak.
    Mount();

    // The reader's version 10 is lower than the stored 12: OpenVersionOnly accepts that and
    // reports it, while Open refuses it.
    FileFormat reader("HVPAK", 10, true);
    // Names are relative to the mounted root and use backslashes; loose.dat is found on disk and
    // packed.dat in the pack.
    for (const char* name : {"data\\loose.dat", "data\\packed.dat"}) {
        SCOPED_TRACE(name);
        std::uint32_t version = 0;
        std::unique_ptr<FileBinary> file = reader.OpenVersionOnly(name, &version);
        EXPECT_EQ(version, 12u);
        EXPECT_EQ(file->Tell(), 25u);
        EXPECT_NE(file->GetData(), nullptr);
    }
    EXPECT_EQ(ThrownText<FileError>([&] { reader.Open(W(m_dir / "root/data/loose.dat"), 0); }),
              L"Incorrect '" + W(m_dir / "root/data/loose.dat") + L"' format version (12), current is 10");
    // The pack entry is summed from its mapped view; its size is the entry's.
    EXPECT_EQ(ThrownText<FileError>([&] { reader.OpenVersionOnly("data\\damaged.dat", nullptr); }),
              L"Incorrect file 'data\\damaged.dat' format (wrong checksum)!");
    EXPECT_EQ(ThrownText<FileError>([&] { reader.OpenVersionOnly("data\\short.dat", nullptr); }),
              L"Incorrect + 'data\\short.dat' file format");
    FileFormat other("HVOTH", 12, true);
    EXPECT_EQ(ThrownText<FileError>([&] { other.OpenVersionOnly("data\\packed.dat", nullptr); }),
              L"Incorrect + 'data\\packed.dat' file format");
}

// FinishWrite on a file opened for reading, or on null, must leave the bytes as they were.
TEST_F(FileFormatTest, FinishWriteLeavesFilesNotBeingWrittenAlone) {
    FileFormat format("HVTST", 1, true);
    const std::string bytes = Write(format, m_path, "body");
    std::unique_ptr<FileBinary> file = format.Open(W(m_path), 0);
    format.FinishWrite(file.get());
    format.FinishWrite(nullptr);
    file.reset();
    EXPECT_EQ(TempDir::Read(m_path), bytes);
}

TEST_F(FileFormatTest, WriteReplacingSwapsInTheWholeFileOrLeavesTheOldOne) {
    FileFormat format("HVTST", 1, true);
    Write(format, m_path, "old body");
    // The callback writes the body only; the header and size come out right as with Write.
    format.WriteReplacing(W(m_path), [](FileBinary& file) { file.Write("new", 1, 3); });
    const std::string replaced = TempDir::Read(m_path);
    EXPECT_EQ(replaced.substr(FileFormat::kChecksumHeaderSize), "new");
    EXPECT_EQ(U32At(replaced, 0), replaced.size());

    // Writes part of a body and then throws, as a failed write would.
    const auto failing = [](FileBinary& file) {
        file.Write("half", 1, 4);
        throw FileError(L"disk full");
    };
    // The callback's error comes through with its own text, the old file stays and no .tmp file is
    // left behind.
    EXPECT_EQ(ThrownText<FileError>([&] { format.WriteReplacing(W(m_path), failing); }), L"disk full");
    EXPECT_EQ(TempDir::Read(m_path), replaced);
    EXPECT_FALSE(std::filesystem::exists(m_path + ".tmp"));
}

}  // namespace
