/*
 * Implements file handles, file copying and read-only mappings over POSIX descriptors. CreateFileW
 * wraps an open descriptor in a FileObject kernel object. The read, write, seek, size, flush and
 * mapping calls resolve that handle through Object<T>, which rejects a handle of the wrong kind.
 * CreateFileMappingW duplicates the descriptor into a MappingObject. MapViewOfFile maps views from
 * that MappingObject and records each view's length in g_views, which UnmapViewOfFile needs for
 * munmap. Failures go through SetLastErrorFromErrno with the native path, so a missing file and a
 * missing folder are told apart.
 */
#include "platform/win32/files/Win32File.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/base/Win32SystemInfo.h"
#include "platform/win32/base/internal/Win32Errno.h"
#include "platform/win32/files/internal/Win32Path.h"

namespace {

class FileObject : public Platform::KernelObject {
public:
    // The object owns `fd` and closes it when destroyed; `path` is the native path, used for error
    // mapping.
    FileObject(int fd, std::string path) : fd(fd), path(std::move(path)) {}
    ~FileObject() override { close(fd); }
    const int fd;
    const std::string path;
};

// Holds its own descriptor so that the mapping outlives the file handle, as on Windows.
class MappingObject : public Platform::KernelObject {
public:
    // `size` is the mapping's byte length, fixed at creation and used to bound every view.
    MappingObject(int fd, std::uint64_t size) : fd(fd), size(size) {}
    ~MappingObject() override { close(fd); }
    const int fd;
    const std::uint64_t size;
};

template <class T>
T* Object(HANDLE handle) {
    // dynamic_cast gives null for a null object or one of another kind, such as a MappingObject
    // handle passed to ReadFile. Either way ERROR_INVALID_HANDLE is set, so callers just return
    // their failure value.
    T* object = dynamic_cast<T*>(Platform::KernelObject::FromHandle(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// munmap needs each view's length; views may be unmapped from any thread.
std::mutex g_viewsMutex;
// Keyed by the base address mmap returned; the value is the length passed to mmap.
std::map<const void*, std::size_t> g_views;

}  // namespace

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD, HANDLE) {
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // O_CLOEXEC keeps the descriptor out of programs started later, such as those LaunchProgram
    // spawns.
    int flags = O_CLOEXEC;
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    // Neither access bit falls back to O_RDONLY; both bits give O_RDWR.
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    // CREATE_NEW fails on an existing file through O_EXCL. TRUNCATE_EXISTING truncates but never
    // creates. OPEN_EXISTING neither creates nor truncates.
    switch (creation) {
        case CREATE_NEW:
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            flags |= O_TRUNC;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    const std::string path = Platform::NativePath(name);
    // A new file gets 0666, narrowed by the process umask.
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        const int error = errno;
        Platform::SetLastErrorFromErrno(error, path);
        // The errno mapping turns EEXIST into ERROR_ALREADY_EXISTS; file creation reports
        // ERROR_FILE_EXISTS instead, so it is replaced here.
        if (error == EEXIST) SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    // Windows opens no folder as a file.
    struct stat st;
    // A failed fstat is refused the same way as a folder; EISDIR maps to ERROR_ACCESS_DENIED.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        Platform::SetLastErrorFromErrno(EISDIR, path);
        return INVALID_HANDLE_VALUE;
    }
    // Success clears the last error, so a caller that checks it afterwards sees ERROR_SUCCESS.
    SetLastError(ERROR_SUCCESS);
    return (new FileObject(fd, path))->ToHandle();
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED) {
    if (done) *done = 0;
    FileObject* object = Object<FileObject>(file);
    if (!object) return FALSE;
    DWORD total = 0;
    auto* bytes = static_cast<char*>(buffer);
    // The loop reads until `count` bytes arrive or the file ends, so a short *done on success
    // means end of file; EINTR retries.
    while (total < count) {
        const ssize_t n = read(object->fd, bytes + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            Platform::SetLastErrorFromErrno(errno, object->path);
            // Even on failure, *done reports the bytes already placed in the buffer.
            if (done) *done = total;
            return FALSE;
        }
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (done) *done = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED) {
    if (done) *done = 0;
    FileObject* object = Object<FileObject>(file);
    if (!object) return FALSE;
    DWORD total = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (total < count) {
        // write may take only part of the buffer, so the rest is written again; on failure *done
        // holds what was written before it.
        const ssize_t n = write(object->fd, bytes + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            Platform::SetLastErrorFromErrno(errno, object->path);
            if (done) *done = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (done) *done = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
    FileObject* object = Object<FileObject>(file);
    if (!object) return INVALID_SET_FILE_POINTER;
    std::int64_t offset = distance;
    // Without distanceHigh the 32-bit distance is sign-extended, so -10 moves back ten bytes. With
    // it, the two halves form one 64-bit offset: high 1 and low 0 give 4'294'967'296.
    if (distanceHigh)
        offset =
            static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                      static_cast<std::uint32_t>(distance));
    int whence = SEEK_SET;
    switch (method) {
        case FILE_BEGIN:
            whence = SEEK_SET;
            break;
        case FILE_CURRENT:
            whence = SEEK_CUR;
            break;
        case FILE_END:
            whence = SEEK_END;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
    }
    const off_t position = lseek(object->fd, static_cast<off_t>(offset), whence);
    if (position < 0) {
        // lseek gives EINVAL for a position that would fall below zero; whence is already known to
        // be valid.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    // The cleared last error lets a caller tell a real position whose low half equals
    // INVALID_SET_FILE_POINTER from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<std::uint64_t>(position));
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    FileObject* object = Object<FileObject>(file);
    if (!object) return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(object->fd, &st) != 0) {
        Platform::SetLastErrorFromErrno(errno, object->path);
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // A 5 GiB file puts 1 in *sizeHigh and returns 1'073'741'824.
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE file) {
    FileObject* object = Object<FileObject>(file);
    if (!object) return FALSE;
    if (fsync(object->fd) != 0) {
        Platform::SetLastErrorFromErrno(errno, object->path);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists) {
    if (!existingName || !newName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string source = Platform::NativePath(existingName);
    const std::string target = Platform::NativePath(newName);
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        Platform::SetLastErrorFromErrno(errno, source);
        return FALSE;
    }
    struct stat sourceStat;
    // A source that is a folder, or one whose fstat fails, is reported as ERROR_ACCESS_DENIED.
    if (fstat(in, &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode)) {
        close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Opening the target with truncation would destroy a source that is the same file.
    struct stat targetStat;
    if (stat(target.c_str(), &targetStat) == 0) {
        if (failIfExists) {
            close(in);
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        // The same device and inode mean both names reach one file, through the same path or a
        // hard link.
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino) {
            close(in);
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    // The copy takes the source's permission bits, narrowed by the umask. O_EXCL repeats the
    // failIfExists check inside open itself, so a target created after the stat above still fails.
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
                         sourceStat.st_mode & 0777);
    if (out < 0) {
        const int error = errno;
        close(in);
        Platform::SetLastErrorFromErrno(error, target);
        if (error == EEXIST) SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // The data moves in 64 KiB chunks.
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    int error = 0;
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            error = errno;
            break;
        }
        if (n == 0) break;
        ssize_t written = 0;
        // Each chunk is written in full before the next read, since write may accept fewer bytes.
        while (written < n) {
            const ssize_t w = write(out, buffer.data() + written, static_cast<std::size_t>(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                ok = false;
                error = errno;
                break;
            }
            written += w;
        }
        // A failed write ends only the inner loop, so this breaks the outer one too.
        if (!ok) break;
    }
    close(in);
    // close can report a delayed write error. It counts only when the copy had not already failed,
    // so the first error is the one reported.
    if (close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // A half-written copy is worse than none.
        unlink(target.c_str());
        // The error is mapped against the target path, since the failed call was a read, write or
        // close during the copy.
        Platform::SetLastErrorFromErrno(error, target);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
    FileObject* object = Object<FileObject>(file);
    if (!object) return nullptr;
    // Only unnamed PAGE_READONLY mappings are supported; any other request is
    // ERROR_INVALID_PARAMETER.
    if (protect != PAGE_READONLY || (name && *name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat st;
    if (fstat(object->fd, &st) != 0) {
        Platform::SetLastErrorFromErrno(errno, object->path);
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    // The two halves form the requested size. Zero means the whole file, and an empty file then
    // gives ERROR_FILE_INVALID.
    std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (size == 0) size = fileSize;
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    // A read-only mapping cannot grow the file.
    if (size > fileSize) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // MappingObject closes this duplicate on its own, so the FileObject's descriptor can be closed
    // first.
    const int fd = fcntl(object->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        Platform::SetLastErrorFromErrno(errno, object->path);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return (new MappingObject(fd, size))->ToHandle();
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
    MappingObject* object = Object<MappingObject>(mapping);
    if (!object) return nullptr;
    if (access != FILE_MAP_READ) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    // The granularity is the page size: with 4096-byte pages an offset of 8192 maps and an offset
    // of 100 is refused.
    if (offset % info.dwAllocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Touching a mapped page past the end of the file faults; refuse such views up front.
    if (offset >= object->size || bytes > object->size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Zero bytes maps from the offset to the end: a size of 10'000 at offset 4096 gives 5'904
    // bytes.
    const std::size_t length = bytes ? bytes : static_cast<std::size_t>(object->size - offset);
    // PROT_READ with MAP_PRIVATE means the view never writes back to the file.
    void* base = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, object->fd, static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(g_viewsMutex);
        g_views[base] = length;
    }
    SetLastError(ERROR_SUCCESS);
    return base;
}

BOOL UnmapViewOfFile(LPCVOID base) {
    std::size_t length = 0;
    {
        std::lock_guard<std::mutex> lock(g_viewsMutex);
        // Only the exact bases handed out by MapViewOfFile are found; an address inside a view is
        // refused.
        const auto found = g_views.find(base);
        if (found == g_views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = found->second;
        g_views.erase(found);
    }
    // The entry is removed under the lock before munmap, so a second unmap of the same base fails
    // with ERROR_INVALID_ADDRESS.
    munmap(const_cast<void*>(base), length);
    return TRUE;
}

namespace Platform {

// The native form of a wide path, exactly as NativePath gives it.
std::string SystemPath(const std::wstring& path) { return NativePath(path); }

}  // namespace Platform
