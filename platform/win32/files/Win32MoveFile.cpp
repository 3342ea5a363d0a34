/*
 * Renames with rename(), which replaces an existing target in one step, so the no-replace case is
 * checked beforehand with lstat. With write-through, the source is flushed before the rename and
 * the target's parent folder after it, so the new name reaches the disk.
 */
#include "platform/win32/files/Win32MoveFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32/base/internal/Win32Errno.h"
#include "platform/win32/files/internal/Win32Path.h"

namespace {

// Failures to open or sync are ignored.
void SyncPath(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
    if (!existingName || !newName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string source = Platform::NativePath(existingName);
    const std::string target = Platform::NativePath(newName);
    struct stat info;
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(target.c_str(), &info) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (flags & MOVEFILE_WRITE_THROUGH) SyncPath(source, O_RDONLY);
    if (rename(source.c_str(), target.c_str()) != 0) {
        Platform::SetLastErrorFromErrno(errno, target);
        return FALSE;
    }
    if (flags & MOVEFILE_WRITE_THROUGH) {
        const std::size_t cut = target.rfind('/');
        // Example: "a/b.txt" syncs "a", "/b.txt" syncs "/", and "b.txt" syncs the current folder.
        SyncPath(cut == std::string::npos ? std::string(".")
                 : cut == 0               ? std::string("/")
                                          : target.substr(0, cut),
                 O_RDONLY | O_DIRECTORY);
    }
    return TRUE;
}
