// Files and read-only mapped views of files, with the Windows calls' documented meanings.
// Paths go through Platform::NativePath: either separator, case-insensitive look-up of missing
// components. Share modes are accepted and not enforced (Linux has no mandatory sharing locks).
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32/base/Win32Base.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
using LPDWORD = DWORD*;
using PLONG = LONG*;
using SIZE_T = std::size_t;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

// Opens or creates a file; INVALID_HANDLE_VALUE and GetLastError on failure (2 missing file,
// 3 missing folder, 5 access denied or a folder).
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
// Reading at the end of the file succeeds with 0 bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
// Without `distanceHigh` the distance is a signed 32-bit value. Returns the new position's low
// 32 bits, or INVALID_SET_FILE_POINTER on failure (a position before the start fails).
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
// Copies a file's bytes, replacing the target unless `failIfExists`. Copying a file onto itself
// fails and leaves it whole.
BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists);

// A read-only mapping object of the file (PAGE_READONLY, no name). Size 0 means the file's size
// at this moment; an empty file cannot be mapped.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);
// Maps `bytes` from the offset (a multiple of the allocation granularity; 0 bytes means up to the
// end of the mapping). A view that would reach past the mapping's size fails, as on Windows.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID base);

namespace Platform {

// `path` as this system names the file that the calls above open for it: "/" separators and the
// names as they are on disk. For telling a person which file is meant.
std::string SystemPath(const std::wstring& path);

}  // namespace Platform
