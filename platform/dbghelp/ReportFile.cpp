/*
 * Holds a report path, converted once to a slash-separated UTF-8 string, and writes a whole buffer
 * to it with plain system calls.
 */
#include "platform/dbghelp/ReportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unicode/Unicode.h"

namespace Platform {

ReportFile::ReportFile(const std::wstring& path) {
    std::wstring native = path;
    for (wchar_t& c : native)
        if (c == L'\\') c = L'/';
    WideToUtf8(m_path, native);
}

bool ReportFile::Write(const void* bytes, std::size_t count) const {
    const int file = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    const char* next = static_cast<const char*>(bytes);
    std::size_t left = count;
    // write may take fewer bytes than asked. The loop moves past each part, retries after a
    // signal, and gives up on zero or an error.
    while (left > 0) {
        const ssize_t n = write(file, next, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        next += n;
        left -= static_cast<std::size_t>(n);
    }
    close(file);
    return left == 0;
}

}  // namespace Platform
