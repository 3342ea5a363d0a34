/*
 * Checks file calls against real files in a temporary directory: opening, reading, writing,
 * seeking, copying and read-only mappings. Paths are given with backslashes in any case and are
 * resolved against names that already exist. Failures are checked both as Windows error numbers
 * and through LastErrorReason, the system's own text for the last failure. The helpers wrap the
 * open modes these tests use, and PageSize supplies the granularity that mapping offsets must
 * meet.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/base/Win32SystemInfo.h"
#include "platform/win32/files/Win32File.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using TestSupport::TempDir;
using TestSupport::W;

// Read access with read sharing, and the file must already exist.
HANDLE OpenRead(const std::string& path) {
    return CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

HANDLE OpenWrite(const std::string& path) {
    // Write access with no sharing; CREATE_ALWAYS empties a file that already exists.
    return CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadAll(HANDLE file) {
    // The buffer is sized from GetFileSize and then trimmed to the bytes the read actually
    // returned.
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    EXPECT_TRUE(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
    bytes.resize(done);
    return bytes;
}

DWORD PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    // The allocation granularity, not the page size, is what MapViewOfFile offsets must be a
    // multiple of.
    return info.dwAllocationGranularity;
}

TEST(Win32File, OpenFailuresGiveWindowsErrorNumbers) {
    TempDir dir;
    dir.Write("file.txt", "x");
    dir.Write("folder/inside.txt", "y");
    const struct {
        const char* name;
        DWORD error;
    } cases[] = {
        {"missing.txt", ERROR_FILE_NOT_FOUND},
        {"nofolder/missing.txt", ERROR_PATH_NOT_FOUND},
        {"file.txt/missing.txt", ERROR_PATH_NOT_FOUND},
        {"folder", ERROR_ACCESS_DENIED},
    };
    // A missing file gives error 2. A missing folder, or a file standing where a folder should be,
    // gives 3. A folder opened as a file is denied.
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(OpenRead(dir / c.name), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(OpenWrite(dir / "nofolder/new.txt"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// The Windows number folds causes together (a missing folder and a file in the way are both 3); a
// person is told the system's own words, and which file is meant in this system's spelling.
TEST(Win32File, FailuresKeepTheSystemsReasonForAPerson) {
    TempDir dir;
    dir.Write("file.txt", "x");
    dir.Write("folder/inside.txt", "y");
    // Root may create files anywhere but in /sys, which refuses every new name with EACCES.
    const std::string refused = "/sys/halvorn-" + std::to_string(getpid()) + ".tmp";
    // Probes once whether creating a file here fails with EACCES. Any file that does get made is
    // removed again.
    const int probe = open(refused.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    const int refusal = probe < 0 ? errno : 0;
    if (probe >= 0) {
        close(probe);
        unlink(refused.c_str());
    }
    const struct {
        std::string path;
        bool write;
        const char* reason;
    } cases[] = {
        {dir / "missing.txt", false, "No such file or directory"},
        {dir / "file.txt/new.txt", true, "Not a directory"},
        {dir / "folder", false, "Is a directory"},
        {refused, true, "Permission denied"},
    };
    for (const auto& c : cases) {
        // The Permission denied case is skipped, with a note, where the probe did not fail with
        // EACCES.
        if (c.path == refused && refusal != EACCES) {
            std::cout << "[ NOTE ] " << refused << " gave " << std::strerror(refusal) << ", not EACCES\n";
            continue;
        }
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(c.write ? OpenWrite(c.path) : OpenRead(c.path), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(Platform::LastErrorReason(), c.reason) << c.path;
    }
    // An error the stand-in sets itself, and success, have no system words.
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Platform::LastErrorReason(), "");
    HANDLE in = OpenRead(dir / "file.txt");
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Platform::LastErrorReason(), "");
    CloseHandle(in);

    dir.Write("Saves/Player/state.sif", "s");
    // Existing parts of the path take their spelling on disk and backslashes become slashes. In
    // the second path "new" does not exist, so it and everything after it keep the spelling given.
    EXPECT_EQ(Platform::SystemPath(W(dir / "saves\\player\\STATE.sif")), dir / "Saves/Player/state.sif");
    EXPECT_EQ(Platform::SystemPath(W(dir / "Saves\\new\\state.sif.tmp")), dir / "Saves/new/state.sif.tmp");
}

TEST(Win32File, WriteThenReadAndSeekFromEachOrigin) {
    TempDir dir;
    HANDLE out = OpenWrite(dir / "data.bin");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(out, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_TRUE(FlushFileBuffers(out));
    EXPECT_TRUE(CloseHandle(out));

    HANDLE in = OpenRead(dir / "data.bin");
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(in, nullptr), 10u);
    const struct {
        LONG distance;
        DWORD method;
        DWORD position;
        char next;
    } seeks[] = {
        {-3, FILE_END, 7, '7'}, {2, FILE_BEGIN, 2, '2'}, {2, FILE_CURRENT, 5, '5'}, {-4, FILE_CURRENT, 2, '2'}};
    for (const auto& s : seeks) {
        EXPECT_EQ(SetFilePointer(in, s.distance, nullptr, s.method), s.position);
        char c = 0;
        ASSERT_TRUE(ReadFile(in, &c, 1, &done, nullptr));
        EXPECT_EQ(c, s.next);
    }
    // Before the start: fails and leaves the position.
    EXPECT_EQ(SetFilePointer(in, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    // The last read left the position at 3, and the refused seek did not move it.
    EXPECT_EQ(SetFilePointer(in, 0, nullptr, FILE_CURRENT), 3u);
    // At the end a read succeeds with nothing.
    SetFilePointer(in, 0, nullptr, FILE_END);
    char buffer[4];
    EXPECT_TRUE(ReadFile(in, buffer, 4, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(CloseHandle(in));
}

TEST(Win32File, NamesAreFoundWhateverTheirCase) {
    TempDir dir;
    dir.Write("Data/Textures/Logo.TGA", "logo");
    // Every part of the path is matched without regard to case.
    HANDLE in = OpenRead(dir / "data\\textures\\logo.tga");
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(in), "logo");
    CloseHandle(in);

    // A new file lands in the folder that exists, under the name as given.
    HANDLE out = OpenWrite(dir / "DATA\\textures\\New.bin");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    CloseHandle(out);
    EXPECT_EQ(TempDir::Read(dir / "Data/Textures/New.bin"), "");
}

TEST(Win32File, CreateAlwaysReplacesTheFile) {
    TempDir dir;
    dir.Write("a.txt", "long old content");
    HANDLE out = OpenWrite(dir / "a.txt");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    WriteFile(out, "new", 3, &done, nullptr);
    CloseHandle(out);
    EXPECT_EQ(TempDir::Read(dir / "a.txt"), "new");
}

TEST(Win32File, CopyFile) {
    TempDir dir;
    dir.Write("Source.txt", "source bytes");
    dir.Write("target.txt", "old");
    // "source.txt" finds "Source.txt".
    EXPECT_TRUE(CopyFileW(W(dir / "source.txt").c_str(), W(dir / "copy.txt").c_str(), FALSE));
    EXPECT_EQ(TempDir::Read(dir / "copy.txt"), "source bytes");

    // With fail-if-exists set, the copy is refused with ERROR_FILE_EXISTS and the target keeps its
    // content.
    EXPECT_FALSE(CopyFileW(W(dir / "Source.txt").c_str(), W(dir / "target.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(TempDir::Read(dir / "target.txt"), "old");
    EXPECT_TRUE(CopyFileW(W(dir / "Source.txt").c_str(), W(dir / "target.txt").c_str(), FALSE));
    EXPECT_EQ(TempDir::Read(dir / "target.txt"), "source bytes");

    // Onto itself (by another spelling): refused, and the file stays whole.
    EXPECT_FALSE(CopyFileW(W(dir / "Source.txt").c_str(), W(dir / "SOURCE.TXT").c_str(), FALSE));
    EXPECT_EQ(TempDir::Read(dir / "Source.txt"), "source bytes");

    EXPECT_FALSE(CopyFileW(W(dir / "missing.txt").c_str(), W(dir / "x.txt").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Win32File, MappedViewsStayInsideTheFile) {
    TempDir dir;
    const DWORD page = PageSize();
    // Three granules plus 100 bytes. The pattern i * 7 + i / 251 makes the bytes differ along the
    // file, so a view taken at the wrong offset would not compare equal.
    std::string bytes(3 * page + 100, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    dir.Write("pack.bin", bytes);

    HANDLE file = OpenRead(dir / "pack.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // The mapping keeps the file for itself.
    CloseHandle(file);

    // Offset one granule, length one granule.
    auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, page, page));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, page), bytes.substr(page, page));
    EXPECT_TRUE(UnmapViewOfFile(view));

    // Length 0 maps up to the end of the file.
    view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 3 * page, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 100), bytes.substr(3 * page));
    EXPECT_TRUE(UnmapViewOfFile(view));

    const struct {
        DWORD offset;
        SIZE_T length;
        DWORD error;
    } refused[] = {
        {1, 10, ERROR_MAPPED_ALIGNMENT},              // not on the granularity
        {3 * page, page, ERROR_ACCESS_DENIED},        // a whole page from the last, partial one
        {2 * page, page + 101, ERROR_ACCESS_DENIED},  // one byte past the end
        {4 * page, 0, ERROR_ACCESS_DENIED},           // wholly past the end
    };
    for (const auto& r : refused) {
        EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, r.offset, r.length), nullptr) << r.offset;
        EXPECT_EQ(GetLastError(), r.error) << r.offset;
    }
    // 2 * page + page + 100 equals the file size exactly.
    EXPECT_NE(MapViewOfFile(mapping, FILE_MAP_READ, 0, 2 * page, page + 100), nullptr);  // exactly to the end

    int local = 0;
    // An address that no view returned cannot be unmapped.
    EXPECT_FALSE(UnmapViewOfFile(&local));
    EXPECT_TRUE(CloseHandle(mapping));
}

TEST(Win32File, WrongHandlesFail) {
    TempDir dir;
    dir.Write("empty.bin", "");
    HANDLE file = OpenRead(dir / "empty.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A file of zero bytes cannot be mapped.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    // A file handle is no mapping.
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(file));
    // Both INVALID_HANDLE_VALUE and null are refused as handles.
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
