/*
 * Checks how FileManager finds a data name and which copy it opens. A name can live in three
 * places: as a loose file under the root folder, as a copy under the write folder, or as an entry
 * of a pack mounted from the root tree or appended to the program. Each test lays out files in a
 * TempDir, then builds a manager through Make, which hands a new FileManager to
 * FileManager::Instance, because FileBinary and Open resolve names through that instance. Further
 * tests cover names that try to leave the data folders, full paths, folders created for written
 * files, merged listings and the user folders taken from the XDG variables.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FileManager;
using TestSupport::PackWriter;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// Builds pack bytes holding each (name, contents) pair, for writing into the root tree with Root.
std::string Pack(const std::vector<std::pair<std::string, std::string>>& files) {
    PackWriter writer;
    for (const auto& [name, bytes] : files) writer.AddFile(name, bytes);
    return writer.Build();
}

// Reads the whole file in one call of GetSize single bytes; an empty file or entry gives an empty
// string.
std::string ReadAll(FileBinary& file) {
    std::string bytes(file.GetSize(), '\0');
    file.Read(bytes.data(), 1, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// A root folder and a write folder in a temporary folder; the manager is the engine's instance,
// since the files it opens resolve their names through it.
class FileManagerTest : public ::testing::Test {
protected:
    // usePacks false makes the manager ignore packs, and program names a file in the temporary
    // folder that may carry an appended pack. Each call installs a fresh manager, so it sees every
    // file written before it.
    FileManager& Make(bool usePacks = true, const std::string& program = "no-program") {
        return *FileManager::Instance(new FileManager(W(m_root), W(m_write), usePacks, W(m_dir / program)));
    }
    std::string Root(const std::string& name, const std::string& bytes) { return m_dir.Write("root/" + name, bytes); }
    std::string Save(const std::string& name, const std::string& bytes) { return m_dir.Write("save/" + name, bytes); }
    // Goes through the current instance rather than a held reference, so it always follows the
    // latest Make.
    std::string Open(const std::string& name, std::uint32_t limit = 0x200000) {
        return ReadAll(*FileManager::Instance()->OpenForRead(name, limit));
    }

    TempDir m_dir;
    // m_dir is declared first and so is constructed before these two paths are built from it;
    // declaring it after them would build them from an unconstructed TempDir.
    std::string m_root = m_dir / "root";
    std::string m_write = m_dir / "save";
};

// The table gives the order. The write-folder copy wins whenever a loose file exists or no pack
// has the name, but a pack entry with no loose file beside it wins even over the write folder. So
// pack plus write gives "pack", while adding the loose file gives "write".
TEST_F(FileManagerTest, LooseFileWriteFolderCopyAndPackResolveByPrecedence) {
    const struct {
        bool pack, loose, write;
        const char* expected;
    } cases[] = {
        {true, true, true, "write"},   {true, true, false, "loose"},  {true, false, true, "pack"},
        {false, true, true, "write"},  {false, false, true, "write"}, {true, false, false, "pack"},
        {false, true, false, "loose"},
    };
    for (const auto& c : cases) {
        // Prints the three flags, e.g. "101", so a failing case can be told apart.
        SCOPED_TRACE(testing::Message() << c.pack << c.loose << c.write);
        // Both folders are emptied and the root recreated each round, so files from the previous
        // case can't change the result and the root exists even when nothing is written into it.
        std::filesystem::remove_all(m_root);
        std::filesystem::remove_all(m_write);
        std::filesystem::create_directories(m_root);
        if (c.pack) Root("data/pack0.pak", Pack({{"a.xml", "pack"}}));
        if (c.loose) Root("data/a.xml", "loose");
        if (c.write) Save("data/a.xml", "write");
        FileManager& files = Make();
        EXPECT_TRUE(files.FileExists("data\\a.xml"));
        EXPECT_EQ(files.IsInPacks("data\\a.xml"), c.pack);
        EXPECT_EQ(files.IsInWriteFolder("data\\a.xml"), c.write);
        EXPECT_EQ(Open("data\\a.xml"), c.expected);
    }

    FileManager& files = Make();
    EXPECT_FALSE(files.FileExists("data\\none.xml"));
    // A missing name throws FileError whose text joins the root path to the name, with "\\" turned
    // into "/".
    EXPECT_EQ(ThrownText<FileError>([&] { files.OpenForRead("data\\none.xml", 0); }),
              L"Can't create file '" + W(m_root) + L"/data/none.xml' GetLastError = 2");
    // A folder whose name looks like a file does not count as an existing file.
    std::filesystem::create_directories(m_root + "/data/folder.xml");
    EXPECT_FALSE(files.FileExists("data\\folder.xml"));
}

// Pack entries come back with an empty name and a non-null pointer into the mapped pack. A
// zero-size entry still opens, and OpenFromPacks gives null for an absent name rather than
// throwing.
TEST_F(FileManagerTest, PackEntriesAreServedFromTheirMappedView) {
    Root("data/pack0.pak", Pack({{"scenes/s.xml", "<scene/>"}, {"empty.txt", ""}}));
    FileManager& files = Make();
    auto file = files.OpenForRead("data\\scenes\\s.xml", 0);
    EXPECT_EQ(file->GetName(), L"");
    ASSERT_NE(file->GetData(), nullptr);
    EXPECT_EQ(ReadAll(*file), "<scene/>");
    EXPECT_EQ(Open("data\\empty.txt"), "");
    EXPECT_EQ(files.OpenFromPacks("data\\scenes\\none.xml"), nullptr);
}

TEST_F(FileManagerTest, PackAppendedToTheProgramIsMountedUnderData) {
    std::filesystem::create_directories(m_root);
    // The program file is plain bytes followed by a pack; its entries are stored without a data
    // prefix but are reached under data\\.
    m_dir.Write("game.scr", PackWriter::AppendPack("program bytes", Pack({{"scenes/s.xml", "appended"}})));
    Make(true, "game.scr");
    EXPECT_EQ(Open("data\\scenes\\s.xml"), "appended");

    // With packs off, the appended pack is not mounted either.
    FileManager& withoutPacks = Make(false, "game.scr");
    EXPECT_FALSE(withoutPacks.IsInPacks("data\\scenes\\s.xml"));
}

// A pack's folder becomes the prefix of its entries: all.pak in the root adds none and
// data/sub/deep.pak adds data\\sub, so b.xml is only reachable by the longer name.
TEST_F(FileManagerTest, PacksAreMountedUnderTheirFolderAndARootPackUnderNothing) {
    Root("all.pak", Pack({{"readme.txt", "root pack"}, {"data/a.xml", "root pack a"}}));
    Root("data/sub/deep.pak", Pack({{"b.xml", "deep"}}));
    FileManager& files = Make();
    EXPECT_EQ(Open("readme.txt"), "root pack");
    EXPECT_EQ(Open("data\\a.xml"), "root pack a");
    EXPECT_EQ(Open("data\\sub\\b.xml"), "deep");
    EXPECT_FALSE(files.IsInPacks("b.xml"));
}

TEST_F(FileManagerTest, PackNamesMatchByteForByteWithEitherSeparator) {
    Root("data/pack0.pak", Pack({{"a.xml", "pack"}, {"fonts/a.txt", "font list"}}));
    Root("data/fonts/loose.txt", "loose");
    FileManager& files = Make();
    // Matching is case-sensitive and keeps trailing spaces, so each of these misses the pack.
    for (const char* name : {"DATA\\a.xml", "data\\A.XML", "data\\a.xml "}) EXPECT_FALSE(files.IsInPacks(name)) << name;
    // Either separator, even mixed within one name, finds the same entry.
    for (const char* name : {"data\\a.xml", "data/a.xml", "data/fonts/a.txt", "data\\fonts/a.txt"}) {
        EXPECT_TRUE(files.IsInPacks(name)) << name;
        EXPECT_TRUE(files.FileExists(name)) << name;
    }
    // The pack serves a "/" name just as the loose file beside it is served.
    EXPECT_EQ(Open("data/fonts/a.txt"), "font list");
    EXPECT_EQ(Open("data/fonts/loose.txt"), "loose");
}

// b.pak fails to open and is left out without stopping the others. x.txt is in both a.pak and
// c.pak, and a.pak's copy is served, while y.txt still comes from c.pak.
TEST_F(FileManagerTest, DamagedPackIsSkippedAndTheOthersKeepTheirOrder) {
    Root("data/a.pak", Pack({{"x.txt", "from a"}}));
    Root("data/b.pak", "not a pack at all, just some bytes");
    Root("data/c.pak", Pack({{"x.txt", "from c"}, {"y.txt", "from c"}}));
    Make();
    EXPECT_EQ(Open("data\\x.txt"), "from a");
    EXPECT_EQ(Open("data\\y.txt"), "from c");
}

TEST_F(FileManagerTest, DataNamesCannotLeaveTheirFolders) {
    m_dir.Write("secret.txt", "secret");
    Root("data/pack0.pak", Pack({{"a.xml", "pack"}}));
    Root("b.txt", "inside");
    Save("s.txt", "saved");
    FileManager& files = Make();
    const std::string secret = m_dir / "secret.txt";
    // Escapes through "..", the temporary folder's absolute path, a UNC share and a drive letter
    // are refused by every way of naming a data file, including the FileBinary constructor.
    for (const std::string& name :
         {std::string("..\\secret.txt"), std::string("data\\..\\..\\secret.txt"), std::string("data/../../secret.txt"),
          std::string("..\\save\\s.txt"), secret, std::string("\\\\server\\share\\x.txt"), std::string("C:\\x.txt")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files.FileExists(name));
        EXPECT_FALSE(files.IsInWriteFolder(name));
        // The refusal quotes the name exactly as given.
        EXPECT_EQ(ThrownText<FileError>([&] { files.OpenForRead(name, 100); }),
                  L"File name '" + W(name) + L"' leaves the data folders");
        EXPECT_THROW(FileBinary(name, 100), FileError);
    }
    // OpenDiskFile refuses relative names that climb out, for reading and for writing alike.
    EXPECT_THROW(files.OpenDiskFile(L"..\\secret.txt", false, 100), FileError);
    EXPECT_THROW(files.OpenDiskFile(L"data\\..\\..\\x.txt", true, 100), FileError);

    // Steps that stay inside are fine, and the program's own absolute paths open on disk.
    EXPECT_EQ(Open("data\\..\\b.txt"), "inside");
    EXPECT_EQ(Open(".\\b.txt"), "inside");
    // An absolute path given to OpenDiskFile is read as is, not refused.
    EXPECT_EQ(ReadAll(*files.OpenDiskFile(W(secret), false, 100)), "secret");
}

// Absolute names in each style come back unchanged from both calls. Relative ones are joined with
// "/" to the root or the write folder, and their "\\" become "/".
TEST_F(FileManagerTest, FullPathsKeepAbsoluteNames) {
    FileManager& files = Make(false);
    const struct {
        const wchar_t* name;
        std::wstring full, write;
    } cases[] = {
        {L"C:\\x", L"C:\\x", L"C:\\x"},
        {L"\\\\server\\x", L"\\\\server\\x", L"\\\\server\\x"},
        {L"/var/x", L"/var/x", L"/var/x"},
        {L"data\\x", W(m_root) + L"/data/x", W(m_write) + L"/data/x"},
        {L"x", W(m_root) + L"/x", W(m_write) + L"/x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.GetFullPath(c.name), c.full);
        EXPECT_EQ(files.GetWriteFolderPath(c.name), c.write);
    }
}

TEST_F(FileManagerTest, DiskFilesForWritingGetTheirFolders) {
    FileManager& files = Make(false);
    // An absolute name that only lands in the write folder because m_write is its prefix; the
    // relative name beside it lands under the root.
    const std::wstring saved = W(m_write) + L"\\profiles\\one\\state.bin";
    for (const std::wstring& name : {std::wstring(L"cache\\new\\c.bin"), saved}) {
        {
            // Opening for writing creates missing folders such as cache\\new. The inner block
            // closes the file so its bytes are on disk before they are read back.
            auto out = files.OpenDiskFile(name, true, 0);
            out->Write("state", 1, 5);
        }
        EXPECT_EQ(ReadAll(*files.OpenDiskFile(name, false, 0)), "state");
    }
    // Checks the real disk locations directly rather than through the manager.
    EXPECT_EQ(TempDir::Read(m_root + "/cache/new/c.bin"), "state");
    EXPECT_EQ(TempDir::Read(m_write + "/profiles/one/state.bin"), "state");
}

// Concept documents are .doc files in extras\\concept_doc, found on disk and in packs mounted
// under extras or the root. notes.txt and other/c.doc stay out, b.doc appears once though it is
// both on disk and in a pack, Z.DOC is listed in lower case, and the result is in name order.
TEST_F(FileManagerTest, ListingsMergeDiskAndPacks) {
    Root("extras/concept_doc/b.doc", "b");
    Root("extras/concept_doc/Z.DOC", "z");
    Root("extras/concept_doc/notes.txt", "");
    Root("extras/more.pak", Pack({{"concept_doc/a.doc", "a"}, {"concept_doc/b.doc", "b"}, {"other/c.doc", "c"}}));
    Root("root.pak", Pack({{"extras/concept_doc/c.doc", "c"}, {"data/fonts/small/f.fnt", ""}}));
    Root("data/fonts/Big/f.fnt", "");
    Root("data/pack0.pak", Pack({{"fonts/console/f.fnt", ""}, {"fonts/big/f.fnt", ""}, {"fonts/x.fnt", ""}}));
    FileManager& files = Make();

    // The stale entry shows that the call replaces the vector's contents rather than appending.
    std::vector<std::string> found = {"stale"};
    files.GetConceptDocuments(found);
    EXPECT_EQ(found, (std::vector<std::string>{"extras\\concept_doc\\a.doc", "extras\\concept_doc\\b.doc",
                                               "extras\\concept_doc\\c.doc", "extras\\concept_doc\\z.doc"}));
    // The same vector is replaced again. Font folders come from disk (Big, lowered and merged with
    // the pack's big), from pack0.pak (console) and from root.pak (small); fonts/x.fnt is a file
    // and adds no folder.
    files.GetFontFolders(found);
    EXPECT_EQ(found, (std::vector<std::string>{"data\\fonts\\big", "data\\fonts\\console", "data\\fonts\\small"}));
}

// The three variables are saved and cleared first so the runner's own values can't leak in, and
// they are restored at the end; XDG_CONFIG_HOME stays unset while the folders are asked for.
TEST_F(FileManagerTest, SpecialFoldersAreTheUsersXdgFolders) {
    const char* const variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : variables) {
        const char* value = getenv(name);
        if (value) saved.emplace_back(name, value);
        unsetenv(name);
    }
    setenv("HOME", (m_dir / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir / "data home").c_str(), 1);

    EXPECT_EQ(FileManager::GetAppDataFolder(), W(m_dir / "data home"));
    // Documents and Desktop are placed under HOME, while the data folder comes from XDG_DATA_HOME.
    EXPECT_EQ(FileManager::GetDocumentsFolder(), W(m_dir / "home/Documents"));
    EXPECT_EQ(FileManager::GetDesktopFolder(), W(m_dir / "home/Desktop"));
    // Asking for a folder creates it when it is missing.
    for (const char* folder : {"data home", "home/Documents", "home/Desktop"})
        EXPECT_TRUE(std::filesystem::is_directory(m_dir / folder)) << folder;

    // The restore is reached even after a failed EXPECT, since EXPECT does not leave the test.
    for (const char* name : variables) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
