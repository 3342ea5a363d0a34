/*
 * Checks the engine's path helpers against fixed tables and a real temporary folder: splitting
 * paths into folder, file and extension, resolving a name against a file's folder, and creating,
 * finding, copying and deleting folder trees. Most table rows run through both the narrow
 * overload, which writes into an out-parameter, and the wide one, which returns its result, so
 * both are held to the same answers except where a row spells them apart. Disk tests work inside a
 * TempDir and compare whole trees through Tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/PathUtils.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using namespace Halvorn;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;
namespace fs = std::filesystem;

// Every path below `root`, relative to it.
std::set<std::string> Tree(const std::string& root) {
    std::set<std::string> paths;
    // recursive_directory_iterator visits entries in no fixed order; gathering them into a
    // std::set sorts them, so a whole tree compares with one EXPECT_EQ. On POSIX the relative
    // paths use '/', as the expected sets do.
    for (const auto& entry : fs::recursive_directory_iterator(root)) paths.insert(fs::relative(entry.path(), root));
    return paths;
}

TEST(PathUtils, FolderAndFileNameParts) {
    const struct {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {{"a/b\\c", "a/b", "c"}, {"a\\b/c", "a\\b", "c"}, {"a/b", "a", "b"},
                 {"name", "", "name"},   {"\\x", "", "x"},        {"a\\", "a", ""}};
    // The split happens at whichever of '/' or '\\' comes last, so "a\\b/c" keeps its backslash in
    // the folder part. A leading separator leaves an empty folder ("\\x" gives "" and "x"), and a
    // trailing one leaves an empty file name.
    for (const auto& c : cases) {
        // Seeded with "stale" so the check proves the narrow overload overwrites its
        // out-parameter, even with the empty folder of "name".
        std::string folder = "stale";
        GetFolderPart(c.path, folder);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(GetFolderPart(W(c.path)), W(c.folder)) << c.path;
        EXPECT_EQ(GetFileNamePart(W(c.path)), W(c.file)) << c.path;
    }
}

TEST(PathUtils, Extensions) {
    const struct {
        const char* path;
        const char* extension;
    } extensions[] = {{"a.tga", "tga"}, {"a.b\\c", "b\\c"}, {"a", ""}, {"a.", ""}, {"x.tar.gz", "gz"}};
    // The extension is everything after the last dot, even across separators: "a.b\\c" gives
    // "b\\c", and "x.tar.gz" gives only "gz". A trailing dot gives an empty extension.
    for (const auto& c : extensions) EXPECT_EQ(GetFileExtension(W(c.path)), W(c.extension)) << c.path;

    const struct {
        const char* path;
        const char* extension;
        const char* result;
    } changes[] = {{"a.tga", "png", "a.png"},  {"a", "png", "a.png"},    {"a.tga", "", "a"}, {"a", "", "a"},
                   {"d.x\\f", "srf", "d.srf"}, {"m.mlf", "srf", "m.srf"}};
    // ChangeFileExtension cuts at the last dot, dropping any folder text after it ("d.x\\f"
    // becomes "d.srf"), then appends a dot and the new extension. An empty extension leaves no
    // dot, and a name without a dot simply gains one.
    for (const auto& c : changes) {
        std::string narrow = c.path;
        ChangeFileExtension(narrow, c.extension);
        EXPECT_EQ(narrow, c.result) << c.path << " " << c.extension;
        std::wstring wide = W(c.path);
        ChangeFileExtension(wide, W(c.extension));
        EXPECT_EQ(wide, W(c.result)) << c.path << " " << c.extension;
    }

    const struct {
        const char* path;
        bool removed;
        const char* result;
    } removals[] = {{"a.tga", true, "a"}, {"a.", false, "a."}, {"a", false, "a"}, {"f.d\\x", true, "f"}};
    // True only when a non-empty extension was cut: "a." keeps its dot and returns false, while
    // "f.d\\x" loses everything from the dot on.
    for (const auto& c : removals) {
        std::wstring path = W(c.path);
        EXPECT_EQ(RemoveFileExtension(path), c.removed) << c.path;
        EXPECT_EQ(path, W(c.result)) << c.path;
    }
}

TEST(PathUtils, ResolveRelativePath) {
    const struct {
        const char* base;
        const char* name;
        const char* narrow;
        const char* wide;
    } cases[] = {
        {"data\\scenes\\s.xml", "..\\common\\x.lua", "data\\common\\x.lua", "data\\common\\x.lua"},
        {"data\\scenes\\s.xml", "\\data\\y.xml", "data\\y.xml", "data\\y.xml"},
        {"data\\scenes\\s.xml", "/data/y.xml", "data/y.xml", "data/y.xml"},
        {"a\\b\\s.xml", "..", "a\\", "a"},
        {"s.xml", "x", "\\x", "\\x"},
        {"data/scenes/s.xml", "t.lua", "data/scenes\\t.lua", "data/scenes\\t.lua"},
        {"a\\b\\c\\s.xml", "..\\..\\x", "a\\x", "a\\x"},
    };
    // The name is joined to the base file's folder with a backslash, and each ".." drops one
    // folder: "a\\b\\c\\s.xml" with "..\\..\\x" gives "a\\x". A name starting with either
    // separator ignores the base and loses only that separator. A base with no folder still gets
    // the backslash, giving "\\x". The overloads differ only for a bare "..", where the narrow
    // result keeps a trailing backslash.
    for (const auto& c : cases) {
        std::string narrow;
        ResolveRelativePath(c.base, c.name, narrow);
        EXPECT_EQ(narrow, c.narrow) << c.base << " + " << c.name;
        EXPECT_EQ(ResolveRelativePath(W(c.base), W(c.name)), W(c.wide)) << c.base << " + " << c.name;
    }
    // An empty name leaves the narrow out-parameter untouched, while the wide overload returns an
    // empty string.
    std::string kept = "kept";
    ResolveRelativePath("a\\s.xml", "", kept);
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(ResolveRelativePath(L"a\\s.xml", L""), L"");
}

TEST(PathUtils, CreateFolderPathStopsAtTheLastSeparator) {
    TempDir dir;
    // Only the part before the last separator counts as folders, so "file.dat" is never made, and
    // both separators work within one path.
    CreateFolderPath(W(dir.Path()) + L"\\x\\Y/file.dat");
    EXPECT_TRUE(IsFolder(W(dir / "x/Y")));
    EXPECT_FALSE(fs::exists(dir / "x/Y/file.dat"));
    CreateFolderPath(W(dir.Path()) + L"\\x\\y\\z\\");  // existing "Y" is reused, "z" created
    // The existing folder keeps its "Y" spelling and no second "y" appears, so folder names are
    // matched without regard to case.
    EXPECT_EQ(Tree(dir.Path()), (std::set<std::string>{"x", "x/Y", "x/Y/z"}));
    EXPECT_FALSE(IsFolder(W(dir / "missing")));

    // Far longer than Windows' limits: every folder is made.
    std::wstring deep = W(dir / "deep");
    // Forty levels of about 26 characters each make a path of over a thousand characters.
    for (int i = 0; i < 40; ++i) deep += L"\\folder_with_a_long_name_" + std::to_wstring(i);
    CreateFolderPath(deep + L"\\");
    EXPECT_TRUE(IsFolder(deep));
    // DeleteFolderTree returns 0 when the whole tree, all forty levels, is gone.
    EXPECT_EQ(DeleteFolderTree(W(dir / "deep")), 0);
    EXPECT_FALSE(fs::exists(dir / "deep"));
}

TEST(PathUtils, FolderAndCopyErrorsNameThePaths) {
    TempDir dir;
    const std::wstring folder = W(dir / "made");
    // Creating a folder that already exists throws Halvorn::Error, and the message quotes the path
    // exactly as given.
    CreateFolder(folder);
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_EQ(ThrownText<Halvorn::Error>([&] { CreateFolder(folder); }), L"Error creating folder '" + folder + L"'!");
    const std::wstring source = W(dir / "missing.txt"), target = W(dir / "made\\copy.txt");
    // The target's folder exists here, so the failure comes only from the missing source; the
    // message still names both paths.
    EXPECT_EQ(ThrownText<Halvorn::Error>([&] { CopyFileChecked(source, target); }),
              L"Error copying file '" + source + L"' to '" + target + L"'!");
    dir.Write("old.txt", "old");
    dir.Write("new.txt", "new");
    // An existing target is overwritten with the source's contents.
    CopyFileChecked(W(dir / "new.txt"), W(dir / "old.txt"));
    EXPECT_EQ(TempDir::Read(dir / "old.txt"), "new");
}

// A tree authored with mixed case and dot-files, as data from Windows and Linux saves look.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds its own authored path as its contents, so a copy shows which source it
        // came from. "Empty" holds only a dot-file, so it is a folder with nothing visible in it.
        for (const char* name : {"Pack0.PAK", "a.pak.bak", ".lock", "Readme.TXT", "Sub/Inner.pak", "Sub/Deep/x.txt",
                                 "Sub/Deep/.hidden", "Empty/.keep"})
            m_dir.Write(name, name);
        m_root = W(m_dir.Path());
    }
    // Joins with a backslash, the separator FindFiles puts between the root and each name it
    // reports.
    std::wstring At(const std::wstring& relative) const { return m_root + L"\\" + relative; }

    TempDir m_dir;
    std::wstring m_root;
};

TEST_F(FolderTreeTest, FindFilesListsSortedLowerCasedNames) {
    const struct {
        const wchar_t* pattern;
        bool recursive;
        std::vector<std::wstring> found;
    } cases[] = {
        {L".pak", true, {L"a.pak.bak", L"pack0.pak", L"sub\\inner.pak"}},
        {L".PAK", false, {L"a.pak.bak", L"pack0.pak"}},
        {L"*.*", false, {L".lock", L"a.pak.bak", L"pack0.pak", L"readme.txt"}},
        {L"",
         true,
         {L".lock", L"a.pak.bak", L"empty\\.keep", L"pack0.pak", L"readme.txt", L"sub\\deep\\.hidden",
          L"sub\\deep\\x.txt", L"sub\\inner.pak"}},
    };
    // The pattern matches anywhere in a name and ignores case: ".pak" and ".PAK" both find
    // "a.pak.bak". "*.*" and the empty pattern match every file, dot-files included. Results are
    // lower-cased, sorted, joined to the root with backslashes and appended, so the "kept" entry
    // placed first survives.
    for (const auto& c : cases) {
        std::vector<std::wstring> found = {L"kept"};
        FindFiles(m_root, c.pattern, c.recursive, found);
        std::vector<std::wstring> expected = {L"kept"};
        for (const std::wstring& name : c.found) expected.push_back(At(name));
        EXPECT_EQ(found, expected) << c.pattern;
    }
    std::vector<std::wstring> folders;
    // FindFolders keeps the root exactly as given, trailing "/" included, appends the lower-cased
    // names, and lists only the top level: "sub/deep" is absent.
    FindFolders(m_root + L"/", folders);
    EXPECT_EQ(folders, (std::vector<std::wstring>{m_root + L"/empty", m_root + L"/sub"}));
    std::vector<std::wstring> none;
    // A missing root is not an error for either function; nothing is appended.
    FindFiles(At(L"missing"), L"", true, none);
    FindFolders(At(L"missing"), none);
    EXPECT_TRUE(none.empty());
}

TEST_F(FolderTreeTest, CopyFolderTreeMakesLowerCaseCopies) {
    TempDir target;
    // The copy lower-cases every file and folder name, makes "Copy" itself, and keeps the
    // contents, as x.txt's authored path shows.
    CopyFolderTree(m_root, W(target / "Copy"));
    EXPECT_EQ(Tree(target / "Copy"),
              (std::set<std::string>{".lock", "a.pak.bak", "empty", "empty/.keep", "pack0.pak", "readme.txt", "sub",
                                     "sub/deep", "sub/deep/.hidden", "sub/deep/x.txt", "sub/inner.pak"}));
    EXPECT_EQ(TempDir::Read(target / "Copy/sub/deep/x.txt"), "Sub/Deep/x.txt");
}

TEST_F(FolderTreeTest, DeleteFolderTreeRemovesEverything) {
    EXPECT_EQ(DeleteFolderTree(At(L"readme.txt")), 0);  // a single file, by its lower-cased name
    EXPECT_FALSE(fs::exists(m_dir / "Readme.TXT"));
    // Case is ignored for folders as well: "SUB" removes "Sub" and everything beneath it.
    EXPECT_EQ(DeleteFolderTree(At(L"SUB")), 0);
    EXPECT_FALSE(fs::exists(m_dir / "Sub"));
    EXPECT_EQ(DeleteFolderTree(m_root), 0);
    EXPECT_FALSE(fs::exists(m_dir.Path()));
    // A root that is already gone gives -1, while an empty path gives 0.
    EXPECT_EQ(DeleteFolderTree(m_root), -1);
    EXPECT_EQ(DeleteFolderTree(L""), 0);
}

}  // namespace
