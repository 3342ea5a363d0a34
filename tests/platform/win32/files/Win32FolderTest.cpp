/*
 * Checks folder calls against a temporary directory: CreateDirectoryW, the _wfindfirst family,
 * _wremove, _wrmdir and _wstat. Paths and patterns are matched without regard to case, and
 * listings come back sorted by name in the same way, with "." and ".." first. List gathers one
 * whole listing, notes which entries are folders, and checks that the listing ended normally.
 */
#include <errno.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/files/Win32Folder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using TestSupport::TempDir;
using TestSupport::W;

struct Listed {
    std::vector<std::wstring> names;
    std::vector<std::wstring> folders;
};

// Every entry that `pattern` lists, in order; fails the test when the listing breaks off.
bool List(const std::string& pattern, Listed& out) {
    _wfinddata_t data;
    const std::intptr_t find = _wfindfirst(W(pattern).c_str(), &data);
    // -1 means the pattern matched nothing.
    if (find == -1) return false;
    do {
        out.names.push_back(data.name);
        EXPECT_EQ(data.attrib & _A_HIDDEN, 0u) << "nothing is hidden";
        if (data.attrib & _A_SUBDIR) out.folders.push_back(data.name);
    } while (_wfindnext(find, &data) == 0);
    // The loop ends when _wfindnext fails. ENOENT shows the listing simply ran out rather than
    // breaking off.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_findclose(find), 0);
    return true;
}

TEST(Win32Folder, CreateDirectoryReportsExistingAndMissingParents) {
    TempDir dir;
    EXPECT_TRUE(CreateDirectoryW(W(dir / "New").c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "New"));
    // "new" finds "New", so the folder already exists.
    EXPECT_FALSE(CreateDirectoryW(W(dir / "new").c_str(), nullptr));  // exists, by another spelling
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // "a" does not exist, so the parent path is not found.
    EXPECT_FALSE(CreateDirectoryW(W(dir / "a\\b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The parent "NEW" resolves to "New", and "Inner" is made inside it.
    EXPECT_TRUE(CreateDirectoryW(W(dir / "NEW\\Inner").c_str(), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "New/Inner"));
}

TEST(Win32Folder, ListingIsSortedByNameAndShowsDotFiles) {
    TempDir dir;
    for (const char* name : {"b.txt", "A.txt", ".lock", "c.PAK", "Sub/x.txt"}) dir.Write(name, "x");
    Listed listed;
    ASSERT_TRUE(List(dir / "*.*", listed));
    // Sorting ignores case: plain byte order would put "Sub" before "c.PAK", but here it comes
    // after.
    EXPECT_EQ(listed.names, (std::vector<std::wstring>{L".", L"..", L".lock", L"A.txt", L"b.txt", L"c.PAK", L"Sub"}));
    EXPECT_EQ(listed.folders, (std::vector<std::wstring>{L".", L"..", L"Sub"}));
}

TEST(Win32Folder, PatternsMatchWithoutRegardToCase) {
    TempDir dir;
    for (const char* name : {"b.txt", "A.txt", "ab.txt.bak", "c.PAK", "noext", "Sub/x.txt"}) dir.Write(name, "x");
    const struct {
        const char* pattern;
        std::vector<std::wstring> names;
    } cases[] = {
        {"*", {L".", L"..", L"A.txt", L"ab.txt.bak", L"b.txt", L"c.PAK", L"noext", L"Sub"}},
        {"*.TXT", {L"A.txt", L"b.txt"}},
        {"?.txt", {L"A.txt", L"b.txt"}},
        {"*.pak", {L"c.PAK"}},
        {"a*", {L"A.txt", L"ab.txt.bak"}},
        {"SUB", {L"Sub"}},
        {"sub\\*.*", {L".", L"..", L"x.txt"}},
    };
    for (const auto& c : cases) {
        Listed listed;
        ASSERT_TRUE(List(dir / c.pattern, listed)) << c.pattern;
        EXPECT_EQ(listed.names, c.names) << c.pattern;
    }
    _wfinddata_t data;
    for (const char* none : {"zzz*", "missing\\*.*"}) {
        // errno is cleared so that the ENOENT seen after the call comes from that call.
        errno = 0;
        EXPECT_EQ(_wfindfirst(W(dir / none).c_str(), &data), -1) << none;
        EXPECT_EQ(errno, ENOENT) << none;
    }
}

TEST(Win32Folder, RemoveAndRmdirEachTakeTheirOwnKind) {
    TempDir dir;
    dir.Write("Full/File.txt", "x");
    dir.Write("Empty/.keep", "x");
    // _wremove takes files only, and _wrmdir takes only empty folders.
    EXPECT_EQ(_wremove(W(dir / "Full").c_str()), -1);  // never a folder
    EXPECT_EQ(_wrmdir(W(dir / "full").c_str()), -1);   // not empty
    EXPECT_EQ(_wrmdir(W(dir / "Full/File.txt").c_str()), -1);
    EXPECT_EQ(_wremove(W(dir / "full\\file.txt").c_str()), 0);
    EXPECT_EQ(_wrmdir(W(dir / "FULL").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Full"));
    EXPECT_EQ(_wremove(W(dir / "empty\\.keep").c_str()), 0);
    EXPECT_EQ(_wrmdir(W(dir / "empty").c_str()), 0);
}

TEST(Win32Folder, StatTellsFoldersFromFiles) {
    TempDir dir;
    dir.Write("Folder/File.bin", "12345");
    struct _stat info;
    // _wstat finds "Folder" through the spelling "folder".
    ASSERT_EQ(_wstat(W(dir / "folder").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & _S_IFDIR, 0u);
    ASSERT_EQ(_wstat(W(dir / "folder\\file.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & _S_IFDIR, 0u);
    EXPECT_NE(info.st_mode & _S_IFREG, 0u);
    EXPECT_EQ(info.st_size, 5);
    EXPECT_EQ(_wstat(W(dir / "missing").c_str(), &info), -1);
}

}  // namespace
