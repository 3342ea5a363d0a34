/*
 * Implements folder creation, listing, removal and status on POSIX calls, passing every path
 * through Platform::NativePath. _wfindfirst reads the whole folder at once, sorts the names, keeps
 * those that match the wildcard, stats each one, and stores the results in a heap-allocated
 * FindState whose address becomes the handle. _wfindnext only walks that stored list, so later
 * changes to the folder are not seen. _findclose frees the list, and each successful _wfindfirst
 * needs exactly one _findclose.
 */
#include "platform/win32/files/Win32Folder.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/unicode/Unicode.h"
#include "platform/win32/base/internal/Win32Errno.h"
#include "platform/win32/files/internal/Win32Path.h"

namespace {

// Holds the matches of one listing and the index of the entry that _wfindnext returns next.
struct FindState {
    std::vector<_wfinddata_t> entries;
    std::size_t next = 0;
};

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Example: "a*c" against "abcbc" first matches the "c" at the third character and is left with
// "bc". It then retries the star until the star absorbs "bcb" and the last "c" ends both strings.
bool Matches(const wchar_t* pattern, const wchar_t* name) {
    // Iterative wildcard match: remember the last "*" and retry from one character further.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == L'?' || FoldAscii(*pattern) == FoldAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*') ++pattern;
    return *pattern == 0;
}

bool MatchesPattern(const std::wstring& pattern, const std::wstring& name) {
    // "*.*" matches every name here, including names with no dot, which the matcher alone would
    // reject.
    if (pattern == L"*" || pattern == L"*.*") return true;
    return Matches(pattern.c_str(), name.c_str());
}

// Orders names by ASCII-folded bytes, then puts the shorter name first when one is a prefix of the
// other, then breaks ties on raw bytes. So "README" sorts before "readme", and the order never
// depends on readdir's order.
bool NameLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto fa = static_cast<unsigned char>(FoldAscii(static_cast<unsigned char>(a[i])));
        const auto fb = static_cast<unsigned char>(FoldAscii(static_cast<unsigned char>(b[i])));
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace

BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES*) {
    // An empty path fails as a missing path without touching the disk.
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string native = Platform::NativePath(path);
    if (mkdir(native.c_str(), 0777) != 0) {
        Platform::SetLastErrorFromErrno(errno, native);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

std::intptr_t _wfindfirst(const wchar_t* path, _wfinddata_t* data) {
    if (!path || !data) {
        errno = EINVAL;
        return -1;
    }
    const std::wstring full(path);
    // Example: L"data\\*.txt" gives the pattern "*.txt" and the folder "data/". A bare pattern
    // with no separator lists the current folder.
    const std::size_t cut = full.find_last_of(L"\\/");
    const std::wstring pattern = cut == std::wstring::npos ? full : full.substr(cut + 1);
    std::string folder = cut == std::wstring::npos ? std::string() : Platform::NativePath(full.substr(0, cut + 1));
    if (folder.empty()) folder.assign(1, '.');
    if (folder.back() != '/') folder.push_back('/');

    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        // Any failure to open the folder is reported as ENOENT, whatever opendir's errno was.
        errno = ENOENT;
        return -1;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end(), NameLess);

    auto* state = new FindState;
    for (const std::string& name : names) {
        std::wstring wide;
        Platform::Utf8ToWide(wide, name);
        // Linux names are at most 255 bytes, so this never cuts; stay safe all the same.
        if (wide.empty() || wide.size() >= std::size(_wfinddata_t{}.name)) continue;
        if (!MatchesPattern(pattern, wide)) continue;
        _wfinddata_t found{};
        struct stat st;
        const std::string path = folder + name;
        // stat follows symbolic links. lstat is the fallback, so a link whose target is missing is
        // still listed, as a non-folder.
        if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) continue;
        found.attrib = S_ISDIR(st.st_mode) ? _A_SUBDIR : _A_NORMAL;
        // Read-only means the owner's write bit is clear.
        if ((st.st_mode & S_IWUSR) == 0) found.attrib |= _A_RDONLY;
        found.time_create = st.st_ctime;
        found.time_access = st.st_atime;
        found.time_write = st.st_mtime;
        found.size = static_cast<std::uint32_t>(st.st_size);
        std::copy(wide.begin(), wide.end(), found.name);
        found.name[wide.size()] = 0;
        state->entries.push_back(found);
    }
    // When nothing matched, the state is freed at once, and no handle exists that would need
    // closing.
    if (state->entries.empty()) {
        delete state;
        errno = ENOENT;
        return -1;
    }
    *data = state->entries[0];
    state->next = 1;
    return reinterpret_cast<std::intptr_t>(state);
}

int _wfindnext(std::intptr_t handle, _wfinddata_t* data) {
    auto* state = reinterpret_cast<FindState*>(handle);
    if (!state || handle == -1 || !data) {
        errno = EINVAL;
        return -1;
    }
    if (state->next >= state->entries.size()) {
        errno = ENOENT;
        return -1;
    }
    *data = state->entries[state->next++];
    return 0;
}

int _findclose(std::intptr_t handle) {
    // Zero and -1 are rejected. Any other value is deleted as a FindState, so it must come from
    // _wfindfirst and be closed only once.
    if (handle == 0 || handle == -1) {
        errno = EINVAL;
        return -1;
    }
    delete reinterpret_cast<FindState*>(handle);
    return 0;
}

int _wremove(const wchar_t* path) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // unlink, not remove(): the C run-time's remove never deletes a folder.
    return unlink(Platform::NativePath(path).c_str());
}

int _wrmdir(const wchar_t* path) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    return rmdir(Platform::NativePath(path).c_str());
}

int _wstat(const wchar_t* path, struct _stat* data) {
    if (!path || !data) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if (stat(Platform::NativePath(path).c_str(), &st) != 0) return -1;
    // Only the folder and regular-file kinds and the permission bits are kept. Other kinds keep
    // just the permission bits.
    data->st_mode = static_cast<unsigned short>((S_ISDIR(st.st_mode) ? _S_IFDIR : 0) |
                                                (S_ISREG(st.st_mode) ? _S_IFREG : 0) | (st.st_mode & 0777));
    data->st_size = st.st_size;
    return 0;
}
