// Folders and folder listings, with the meanings of the Windows call and of the C run-time's
// wide-character path functions. Paths go through Platform::NativePath.
//
// Listings return names as they are on disk, sorted by name (case-insensitively, then byte for
// byte) as NTFS lists them, with "." and ".." first. No entry is hidden on Linux: dot-files are
// listed like any other.
#pragma once

#include <cstdint>

#include "platform/win32/base/Win32Base.h"

struct SECURITY_ATTRIBUTES;

// Creates one folder. Fails with ERROR_ALREADY_EXISTS when it exists, ERROR_PATH_NOT_FOUND when
// its parent is missing.
BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES* security);

constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_RDONLY = 0x01;
constexpr unsigned _A_HIDDEN = 0x02;
constexpr unsigned _A_SYSTEM = 0x04;
constexpr unsigned _A_SUBDIR = 0x10;
constexpr unsigned _A_ARCH = 0x20;

struct _wfinddata_t {
    unsigned attrib;
    std::int64_t time_create;
    std::int64_t time_access;
    std::int64_t time_write;
    std::uint32_t size;
    wchar_t name[MAX_PATH];
};

// Lists the entries of a folder that match the last component of `path` ("*" and "?" wildcards,
// case-insensitive; "*.*" matches every name). Returns -1 with errno ENOENT when nothing matches.
std::intptr_t _wfindfirst(const wchar_t* path, _wfinddata_t* data);
// 0 and the next entry, or -1 with errno ENOENT after the last one.
int _wfindnext(std::intptr_t handle, _wfinddata_t* data);
int _findclose(std::intptr_t handle);

// Removes a file (never a folder). 0 on success, -1 and errno otherwise.
int _wremove(const wchar_t* path);
// Removes an empty folder. 0 on success, -1 and errno otherwise.
int _wrmdir(const wchar_t* path);

constexpr unsigned _S_IFDIR = 0x4000;
constexpr unsigned _S_IFREG = 0x8000;

struct _stat {
    unsigned short st_mode;
    std::int64_t st_size;
};

// 0 and the entry's kind and size, or -1 and errno.
int _wstat(const wchar_t* path, struct _stat* data);
