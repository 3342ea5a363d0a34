/*
 * Opens packs built by PackWriter as PackFile objects and checks their look-ups, listings and log
 * output, then feeds them damaged bytes. SetUp installs a MessageManager that only queues, so
 * Logged can pick messages by kind, and TearDown empties the queue. An entry is read by mapping
 * the pack's base offset plus the entry's offset; the base is non-zero here only for packs
 * appended to a program. Every refusal must be an Error with the default text plus exactly one
 * logged error, which ExpectRefused checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/EngineFile.h"
#include "engine/core/files/MemoryMappedFile.h"
#include "engine/core/files/PackFile.h"
#include "engine/core/log/MessageManager.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::MemoryMappedFile;
using Halvorn::MessageManager;
using Halvorn::PackFile;
using TestSupport::PackWriter;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// Writes value as four little-endian bytes, e.g. 201 as C9 00 00 00, over bytes that must already
// exist.
void SetU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads four little-endian bytes, starting from the highest one.
std::uint32_t GetU32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Packs are opened with a log in place (queue only), so that what they log can be checked.
class PackFileTest : public ::testing::Test {
protected:
    void SetUp() override { MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false)); }
    void TearDown() override { Log().ClearMessages(); }

    static MessageManager& Log() { return *MessageManager::Instance(); }
    std::vector<std::wstring> Logged(int kind) const {
        std::vector<std::wstring> texts;
        for (const auto* message : Log().GetMessages())
            if (message->kind == kind) texts.push_back(message->text);
        return texts;
    }

    std::wstring Save(const std::string& name, const std::string& bytes) { return W(m_dir.Write(name, bytes)); }

    // The bytes of an entry, read through a mapped view as the file manager reads them.
    static std::string ReadEntry(const PackFile& pack, const PackFile::Entry& entry) {
        // Entry offsets count from the start of the pack, so the base is added to reach a file
        // offset.
        MemoryMappedFile view(pack.GetBaseOffset() + entry.GetOffset(), pack.GetMapping(), entry.GetSize());
        std::string bytes(entry.GetSize(), '\0');
        view.Read(bytes.data(), entry.GetSize(), nullptr);
        return bytes;
    }

    // Opening must fail: the text is logged as an error and an Error with the default text is thrown.
    void ExpectRefused(const std::wstring& path, const std::wstring& text, std::uint32_t base = 0,
                       std::uint32_t length = 0) {
        // Earlier messages are cleared so that only this open's error is compared.
        Log().ClearMessages();
        EXPECT_EQ(ThrownText<Halvorn::Error>([&] { PackFile pack(base, path, length); }), L"Unknown error");
        // The reason is logged with a leading newline and a trailing "!".
        EXPECT_EQ(Logged(MessageManager::KindError), std::vector<std::wstring>{L"\n" + text + L"!"});
    }

    TempDir m_dir;
};

// Six files and one empty folder: one name uses "\\" inside the writer, and data/nothing exists
// only as a folder.
std::string SamplePack() {
    PackWriter writer;
    writer.AddFile("textures.tsf", "registry");
    writer.AddFile("fonts/console/font.fnt", "console font");
    writer.AddFile("fonts\\console\\font.xml", "<font/>");
    writer.AddFile("fonts/main/big.fnt", "main font");
    writer.AddFile("data/scenes/s.xml", "scene");
    writer.AddFile("data/empty.txt", "");
    writer.AddFolder("data/nothing");
    return writer.Build();
}

TEST_F(PackFileTest, EntriesAreFoundWithEitherSeparator) {
    const std::wstring path = Save("pack0.pak", SamplePack());
    PackFile pack(0, path);
    // The empty folder adds nothing to the count.
    EXPECT_EQ(pack.GetFileCount(), 6u);

    // Doubled, leading and mixed separators all reach the same entries.
    const struct {
        const char* name;
        const char* bytes;
    } found[] = {
        {"textures.tsf", "registry"},
        {"fonts/console/font.fnt", "console font"},
        {"fonts\\console\\font.fnt", "console font"},
        {"fonts//console/font.fnt", "console font"},
        {"\\fonts\\console\\font.xml", "<font/>"},
        {"fonts/main/big.fnt", "main font"},
        {"data\\scenes/s.xml", "scene"},
        {"data/empty.txt", ""},
    };
    for (const auto& f : found) {
        const PackFile::Entry* entry = pack.FindFile(f.name);
        ASSERT_NE(entry, nullptr) << f.name;
        EXPECT_EQ(ReadEntry(pack, *entry), f.bytes) << f.name;
    }
    const std::string longName(300, 'x');
    // Wrong case, a folder name, a path below a file, an empty folder, the empty name and
    // 300-character names all give null without throwing.
    for (const std::string& missing :
         {std::string("Fonts/console/font.fnt"), std::string("fonts/console"), std::string("fonts/console/font.fnt/x"),
          std::string("missing.txt"), std::string("data/nothing"), std::string(""), "fonts/" + longName, longName}) {
        EXPECT_EQ(pack.FindFile(missing), nullptr) << missing;
    }
    // Folders are found by the empty name for the root and with a trailing separator, but still
    // case-sensitively.
    EXPECT_NE(pack.FindFolder(""), nullptr);
    EXPECT_NE(pack.FindFolder("data/nothing"), nullptr);
    EXPECT_NE(pack.FindFolder("\\fonts\\console\\"), nullptr);
    EXPECT_EQ(pack.FindFolder("fonts/Console"), nullptr);

    // One count per folder: the root first, then depth-first in stored order.
    EXPECT_EQ(Logged(MessageManager::KindMessage),
              (std::vector<std::wstring>{L"...Pack file " + path + L" found...", L"file count in pak = 1",
                                         L"file count in pak = 1", L"file count in pak = 0", L"file count in pak = 1",
                                         L"file count in pak = 0", L"file count in pak = 2", L"file count in pak = 1",
                                         L"......It contains 6 files..."}));
    // The seven per-folder counts add up to the six files reported last, and nothing is logged as
    // an error.
    EXPECT_TRUE(Logged(MessageManager::KindError).empty());
}

// ListFiles appends, keeping "kept". "*.*" lists every file of the folder, while ".fnt" keeps only
// font.fnt and "font" keeps both. Each name is the folder as given, then "\\" unless the folder
// already ends in a separator, then the file. Root files get no prefix, and files in subfolders
// are not listed.
TEST_F(PackFileTest, ListingsFollowStoredOrder) {
    PackFile pack(0, Save("pack0.pak", SamplePack()));
    const struct {
        const char* folder;
        const char* pattern;
        std::vector<std::string> files;
    } cases[] = {
        {"fonts\\console", ".fnt", {"fonts\\console\\font.fnt"}},
        {"fonts/console", "*.*", {"fonts/console\\font.fnt", "fonts/console\\font.xml"}},
        {"fonts\\console\\", "font", {"fonts\\console\\font.fnt", "fonts\\console\\font.xml"}},
        {"", "*.*", {"textures.tsf"}},
        {"data", ".doc", {}},
        {"missing", "*.*", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> files = {"kept"};
        pack.ListFiles(c.folder, c.pattern, files);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(files, expected) << c.folder << " " << c.pattern;
    }
    // ListFolders also appends, giving only immediate children prefixed by the parent; a missing
    // parent adds nothing.
    std::vector<std::string> folders;
    pack.ListFolders("", folders);
    pack.ListFolders("fonts", folders);
    pack.ListFolders("missing", folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"data", "fonts", "fonts\\console", "fonts\\main"}));
}

TEST_F(PackFileTest, PackAppendedToAProgramIsFoundFromItsTrailer) {
    PackWriter writer;
    writer.AddFile("data/scene.xml", "appended scene");
    writer.AddFile("readme.txt", "hello");
    const std::string pack = writer.Build();
    const std::string program(1001, '\x7f');  // leaves the pack off any page boundary
    const std::wstring path = Save("screensaver.scr", PackWriter::AppendPack(program, pack));

    std::uint32_t base = 0, length = 0;
    // base is where the pack starts, right after the program, and length is its size, both as the
    // trailer reports them.
    ASSERT_TRUE(PackFile::FindAppendedPack(path, base, length));
    EXPECT_EQ(base, program.size());
    EXPECT_EQ(length, pack.size());
    PackFile appended(base, path, length);
    const PackFile::Entry* entry = appended.FindFile("data\\scene.xml");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReadEntry(appended, *entry), "appended scene");
    EXPECT_EQ(ReadEntry(appended, *appended.FindFile("readme.txt")), "hello");

    // Without the length, the pack would run into the trailer.
    ExpectRefused(path, L"Incorrect pack file format", base, 0);

    // A trailer field seven bytes from the end is overwritten with the whole file's size, and
    // FindAppendedPack must reject it, as it must the two files with no valid trailer.
    std::string oversized = PackWriter::AppendPack(program, pack);
    SetU32(oversized, oversized.size() - 7, static_cast<std::uint32_t>(oversized.size()));
    for (const std::string& bytes : {std::string("no trailer here"), std::string("APC"), oversized}) {
        EXPECT_FALSE(PackFile::FindAppendedPack(Save("other.scr", bytes), base, length)) << bytes.size();
    }
    // A missing file gives false rather than an exception.
    EXPECT_FALSE(PackFile::FindAppendedPack(W(m_dir / "missing.scr"), base, length));
}

TEST_F(PackFileTest, PackAppendedBeyondTwoGigabytesIsRefused) {
    // File offsets are signed 32-bit. The program begins with a pack of the same length, so that a
    // failed seek to the real pack would read a header that looks right and serve the wrong bytes.
    const std::string pack = SamplePack();
    const std::string path = m_dir / "big.scr";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    }
    // The pack lands at 0x80000010, beyond the largest signed 32-bit value.
    std::filesystem::resize_file(path, 0x80000010u);  // sparse: no disk space is used
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        const std::string tail = PackWriter::AppendPack("", pack);
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    }
    std::uint32_t base = 0, length = 0;
    // The trailer is still found and reports the large base; only opening refuses it.
    ASSERT_TRUE(PackFile::FindAppendedPack(W(path), base, length));
    EXPECT_EQ(base, 0x80000010u);
    ExpectRefused(W(path), L"Incorrect pack file format", base, length);
}

// An empty pack still has a root folder, but no files or subfolders.
TEST_F(PackFileTest, EmptyPackOpensAndFindsNothing) {
    PackFile pack(0, Save("empty.pak", PackWriter().Build()));
    EXPECT_EQ(pack.FindFile("a"), nullptr);
    EXPECT_NE(pack.FindFolder(""), nullptr);
    std::vector<std::string> names;
    pack.ListFiles("", "*.*", names);
    pack.ListFolders("", names);
    EXPECT_TRUE(names.empty());
    const auto logged = Logged(MessageManager::KindMessage);
    // The first message is skipped because it carries the file's path.
    EXPECT_EQ(std::vector<std::wstring>(logged.begin() + 1, logged.end()),
              (std::vector<std::wstring>{L"file count in pak = 0", L"......It contains 0 files..."}));
}

// Each damage changes one field of a valid two-file pack, which must then be refused. As the
// header writes below show, the total size is at byte 0, a magic byte at 8, the data offset at 13
// and the root's file count at 17.
TEST_F(PackFileTest, DamagedPacksAreRefused) {
    PackWriter writer;
    writer.AddFile("b.txt", "bbbb");
    writer.AddFile("sub/c.txt", "cc");
    const std::string good = writer.Build();
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    // Byte offset of the first record's name length, which counts the closing zero: 6 for b.txt.
    // After that byte and the six name bytes come the file's offset and size, four bytes each, and
    // then the root's folder count.
    const std::size_t firstNameLength = PackWriter::kFirstRecord;  // "b.txt": 6
    const std::size_t firstOffset = firstNameLength + 1 + 6, firstSize = firstOffset + 4;
    const std::size_t folderCount = firstSize + 4;
    // Guards the layout derived above: the size field of b.txt must read 4.
    ASSERT_EQ(GetU32(good, firstSize), 4u);

    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;  // written as u32, or as one byte when `byte` is set
        bool byte;
    } damages[] = {
        {"size one more", 0, size + 1, false},
        {"size one less", 0, size - 1, false},
        {"magic", 8, 'S', true},
        {"data offset before the directory", 13, 16, false},
        {"data offset past the end", 13, size + 1, false},
        {"data offset inside the root", 13, 20, false},
        {"file count too large", 17, 0xFFFFFFFFu, false},
        {"file count one more", 17, 2, false},
        {"name length zero", firstNameLength, 0, true},
        {"name length past the directory", firstNameLength, 255, true},
        {"name without its zero", firstNameLength, 5, true},
        {"offset past the end", firstOffset, size - 3, false},
        {"offset wraps", firstOffset, 0xFFFFFFFFu, false},
        {"size past the end", firstSize, size, false},
        {"folder count too large", folderCount, 0x10000000u, false},
        {"folder count one more", folderCount, 2, false},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        if (d.byte)
            bytes[d.at] = static_cast<char>(d.value);
        else
            SetU32(bytes, d.at, d.value);
        ExpectRefused(Save("damaged.pak", bytes), L"Incorrect pack file format");
    }
    // Truncated files, with the size field rewritten to match when there is room for it, so only
    // the missing bytes can cause the refusal.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{10}, std::size_t{16}, good.size() - 1}) {
        SCOPED_TRACE(cut);
        std::string bytes = good.substr(0, cut);
        if (cut >= 4) SetU32(bytes, 0, static_cast<std::uint32_t>(cut));  // the size still agrees
        ExpectRefused(Save("short.pak", bytes), L"Incorrect pack file format");
    }
    // A length one past the file, and a base beyond its end, are refused too.
    ExpectRefused(Save("long.pak", good), L"Incorrect pack file format", 0, size + 1);
    ExpectRefused(Save("base.pak", good), L"Incorrect pack file format", size + 10, 0);

    std::string version = good;
    // Version 200 is refused, and the text names 201 as current.
    SetU32(version, 9, 200);
    ExpectRefused(Save("old.pak", version), L"Incorrect pack file version, current is 201");

    const std::wstring missing = W(m_dir / "missing.pak");
    // A file that can't be opened is logged and thrown in the same way.
    ExpectRefused(missing, L"Can't create file '" + missing + L"' GetLastError = 2");
}

// Every byte before the data offset, meaning the header and the whole directory, is flipped with
// three masks, one pack at a time. Either opening fails with the usual error and one logged
// message, or the pack must get through look-ups, entry reads and listings.
TEST_F(PackFileTest, EveryFlippedByteOfTheDirectoryIsSafe) {
    PackWriter writer;
    writer.AddFile("a.txt", "aaaa");
    writer.AddFile("f/g/h.bin", "hh");
    writer.AddFile("f/z.bin", "z");
    const std::string good = writer.Build();
    const std::uint32_t dataOffset = GetU32(good, 13);
    for (std::size_t at = 0; at < dataOffset; ++at) {
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ mask);
            const std::wstring path = Save("flipped.pak", bytes);
            Log().ClearMessages();
            try {
                PackFile pack(0, path);
                // Whatever opened must answer look-ups and serve its entries from inside the pack.
                for (const char* name : {"a.txt", "f/g/h.bin", "f/z.bin", "f\\g"}) {
                    // A view past the file's end throws an Error whose text is not "Unknown
                    // error", failing the check below, so every entry that opened must lie inside
                    // the file.
                    if (const PackFile::Entry* entry = pack.FindFile(name)) ReadEntry(pack, *entry);
                }
                std::vector<std::string> names;
                pack.ListFiles("f", "*.*", names);
                pack.ListFolders("f", names);
            } catch (const Halvorn::Error& error) {
                EXPECT_EQ(error.GetText(), L"Unknown error") << at;
                EXPECT_EQ(Logged(MessageManager::KindError).size(), 1u) << at;
            }
        }
    }
}

// The header is built by hand: total size at 0, five magic characters at 4, version 201 at 9 and a
// data offset at 13 that points just past the directory, so the pack holds no data.
TEST_F(PackFileTest, FoldersNestedWithoutEndAreRefused) {
    // A directory that is nothing but folders inside folders, as deep as its bytes allow.
    std::string directory;
    const int depth = 100000;
    // Each repeat adds one more folder level, 100000 in all.
    for (int i = 0; i < depth; ++i) directory += std::string("\0\0\0\0\1\0\0\0\2a\0", 11);
    directory += std::string(8, '\0');
    std::string bytes(17, '\0');
    bytes.replace(4, 5, "VOZAR");
    SetU32(bytes, 9, 201);
    SetU32(bytes, 13, static_cast<std::uint32_t>(17 + directory.size()));
    bytes += directory;
    // The size field is written last, once the full length is known.
    SetU32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    ExpectRefused(Save("deep.pak", bytes), L"Incorrect pack file format");

    // Trees as deep as real data gets are fine.
    PackWriter writer;
    std::string path;
    // 100 levels deep, a depth that must still open.
    for (int i = 0; i < 100; ++i) path += "level/";
    writer.AddFile(path + "leaf.txt", "leaf");
    PackFile pack(0, Save("nested.pak", writer.Build()));
    const PackFile::Entry* entry = pack.FindFile(path + "leaf.txt");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReadEntry(pack, *entry), "leaf");
}

}  // namespace
