#include "platform/win32/files/internal/Win32Path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

#include "platform/unicode/Unicode.h"

namespace Platform {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Case-insensitive match of one name in a folder (ASCII letters fold; others must match exactly).
bool FindFolded(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool ok = false;
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    if (!matches.empty()) {
        // Several names may differ only in case here; take the first in sorted order so the
        // choice does not depend on the directory's internal order.
        std::string best = matches.front();
        for (const std::string& m : matches)
            if (m < best) best = m;
        found = best;
        ok = true;
    }
    return ok;
}

}  // namespace

std::string NativePathExact(const std::wstring& path) {
    std::string narrow;
    WideToUtf8(narrow, path);
    std::string out;
    out.reserve(narrow.size());
    for (char c : narrow) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

std::string NativePath(const std::wstring& path) {
    const std::string exact = NativePathExact(path);
    if (exact.empty() || Exists(exact)) return exact;
    // Walk the components; stop folding at the first one that matches nothing.
    std::string out;
    std::size_t start = 0;
    if (exact[0] == '/') {
        out = "/";
        start = 1;
    }
    while (start <= exact.size()) {
        std::size_t end = exact.find('/', start);
        if (end == std::string::npos) end = exact.size();
        const std::string name = exact.substr(start, end - start);
        if (!name.empty()) {
            std::string candidate = out + name;
            if (!Exists(candidate) && name != "." && name != "..") {
                std::string found;
                const std::string folder = out.empty() ? std::string() : out;
                if (FindFolded(folder, name, found)) {
                    candidate = out + found;
                } else {
                    return out + exact.substr(start);
                }
            }
            out = candidate;
        }
        if (end < exact.size()) out += '/';
        start = end + 1;
    }
    return out;
}

}  // namespace Platform
