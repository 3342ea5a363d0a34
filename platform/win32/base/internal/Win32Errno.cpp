/*
 * Maps an errno value to a Windows error number. A switch picks the code, ENOENT is split by
 * whether the path's parent folder exists, and any unlisted errno becomes ERROR_GEN_FAILURE. The
 * code and the errno then go together to SetLastErrorWithCause.
 */
#include "platform/win32/base/internal/Win32Errno.h"

#include <errno.h>
#include <sys/stat.h>

namespace Platform {

namespace {

bool ParentFolderExists(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t cut = trimmed.rfind('/');
    if (cut == std::string::npos) return true;  // relative to the current folder
    // A cut at 0 means the name sits in the root: "/file" checks "/".
    const std::string parent = cut == 0 ? std::string("/") : trimmed.substr(0, cut);
    struct stat st;
    // A parent that exists but is not a folder counts as missing.
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void SetLastErrorFromErrno(int error, const std::string& path) {
    DWORD code = ERROR_GEN_FAILURE;
    switch (error) {
        case ENOENT:
            // A missing "/data/x.cfg" with "/data" present gives ERROR_FILE_NOT_FOUND; with
            // "/data" absent it gives ERROR_PATH_NOT_FOUND.
            code = ParentFolderExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
            break;
        case ENOTDIR:
            code = ERROR_PATH_NOT_FOUND;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            code = ERROR_ACCESS_DENIED;
            break;
        case EBUSY:
            code = ERROR_SHARING_VIOLATION;
            break;
        case EEXIST:
            code = ERROR_ALREADY_EXISTS;
            break;
        case ENOTEMPTY:
            code = ERROR_DIR_NOT_EMPTY;
            break;
        case ENAMETOOLONG:
            code = ERROR_FILENAME_EXCED_RANGE;
            break;
        case ENOSPC:
        case EDQUOT:
            code = ERROR_DISK_FULL;
            break;
        case EMFILE:
        case ENFILE:
            code = ERROR_TOO_MANY_OPEN_FILES;
            break;
        case ENOMEM:
            code = ERROR_NOT_ENOUGH_MEMORY;
            break;
        case EBADF:
            code = ERROR_INVALID_HANDLE;
            break;
        case EINVAL:
            code = ERROR_INVALID_PARAMETER;
            break;
        default:
            break;
    }
    SetLastErrorWithCause(code, error);
}

}  // namespace Platform
