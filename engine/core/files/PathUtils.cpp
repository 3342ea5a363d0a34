/*
 * Splits, joins and resolves path strings, and walks, creates, copies and deletes folders through
 * C runtime and Win32 calls. The string helpers are templates over narrow and wide strings, so
 * both overload sets follow the same rules. LastSeparator underlies the folder and file-name
 * parts, and JoinRelative feeds both forms of ResolveRelativePath. FindFiles and FindFolders
 * return lower-cased names, and CopyFolderTree and DeleteFolderTree recurse through those names.
 * No function keeps state between calls.
 */
#include "engine/core/files/PathUtils.h"

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/files/Win32File.h"
#include "platform/win32/files/Win32Folder.h"

namespace Halvorn {

namespace {

// Both separators count. The trailing zero ends the set, because find_last_of given a bare
// character array reads it as a zero-terminated string. Gives npos when neither separator occurs.
template <class String>
typename String::size_type LastSeparator(const String& path) {
    using Char = typename String::value_type;
    const Char separators[] = {Char('\\'), Char('/'), Char(0)};
    return path.find_last_of(separators);
}

// Example: "a\b.txt" with "png" gives "a\b.png", and with an empty extension gives "a\b". "a\b"
// with "png" gives "a\b.png".
template <class String>
void ChangeExtension(String& path, const String& extension) {
    using Char = typename String::value_type;
    const auto dot = path.rfind(Char('.'));
    if (extension.empty()) {
        if (dot != String::npos) path.erase(dot);
    } else if (dot != String::npos) {
        path.replace(dot + 1, String::npos, extension);
    } else {
        path += Char('.');
        path += extension;
    }
}

template <class String>
String FolderPart(const String& path) {
    const auto cut = LastSeparator(path);
    return cut == String::npos ? String() : path.substr(0, cut);
}

// Start of a resolved path: from the root, or from the base file's folder.
template <class String>
String JoinRelative(const String& base, const String& name) {
    using Char = typename String::value_type;
    // name[0] is read without a check, so the name must not be empty; both public callers return
    // early on an empty name. Example: base "maps\town.map" with name "tex\a.png" gives
    // "maps\tex\a.png", and with "\tex\a.png" gives "tex\a.png".
    if (name[0] == Char('\\') || name[0] == Char('/')) return name.substr(1);
    return FolderPart(base) + Char('\\') + name;
}

// True only for "." and "..", the entries a search lists for the folder itself and its parent;
// "..x" gives false.
bool IsDotName(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }

// An empty folder stays empty, so the search pattern becomes "*.*" in the current folder rather
// than "\*.*" at the root.
std::wstring WithSeparator(const std::wstring& folder) {
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder;
    return folder + L'\\';
}

}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    // Only a folder with "/" and no "\" takes the "/" branch. A mixed folder, a backslash-only
    // folder or one with no separator at all gets "\".
    if (folder.find(L'/') == std::wstring::npos || folder.find(L'\\') != std::wstring::npos) {
        return folder + L'\\' + name;
    }
    std::wstring joined = folder + L'/' + name;
    // The loop starts at the added "/", so only the name's backslashes change and the folder stays
    // as written. Example: "/home/x" with "saves\a" gives "/home/x/saves/a".
    for (std::size_t i = folder.size(); i < joined.size(); ++i) {
        if (joined[i] == L'\\') joined[i] = L'/';
    }
    return joined;
}

std::wstring GetExeFolder() {
    // Linux paths can be longer than Windows' 260 characters: grow the buffer until it fits.
    std::vector<wchar_t> buffer(260);
    for (;;) {
        // When the path is cut short, the call returns the buffer size, so only a count below the
        // size means the whole path fit. A count of 0 means failure and gives an empty folder.
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        if (n < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::wstring GetFileExtension(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

void ChangeFileExtension(std::string& path, const std::string& extension) { ChangeExtension(path, extension); }
void ChangeFileExtension(std::wstring& path, const std::wstring& extension) { ChangeExtension(path, extension); }

bool RemoveFileExtension(std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    // "a.txt" loses ".txt" and returns true. "a." and "a" stay unchanged and give false.
    if (dot == std::wstring::npos || dot + 1 == path.size()) return false;
    path.erase(dot);
    return true;
}

void GetFolderPart(const std::string& path, std::string& folder) { folder = FolderPart(path); }
std::wstring GetFolderPart(const std::wstring& path) { return FolderPart(path); }

std::wstring GetFileNamePart(const std::wstring& path) {
    const std::size_t cut = LastSeparator(path);
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

void ResolveRelativePath(const std::string& base, const std::string& name, std::string& out) {
    if (name.empty()) return;
    // An empty name returns before this line, so out keeps its old value.
    out = JoinRelative(base, name);
    // Drop "folder\..\" steps; a ".." with no folder before it stays.
    for (;;) {
        const std::size_t dots = out.find("..");
        if (dots == std::string::npos || dots <= 1) break;
        // A ".." that starts before index 3 ends the loop with nothing removed, so "b\..\c" stays
        // as it is.
        if (dots < 3) break;
        // Searching from dots - 3 skips the separator just before the ".." and finds the one
        // before the folder. Example "a\b\..\c": dots is 4 and slash is 1. Erasing from 2 through
        // the separator after ".." leaves "a\c".
        const std::size_t slash = out.rfind('\\', dots - 3);
        if (slash == std::string::npos) break;
        // A ".." at the very end keeps the separator before the folder, so "a\b\.." becomes "a\".
        if (dots + 2 >= out.size())
            out.erase(slash + 1);
        else
            out.erase(slash + 1, dots + 3 - (slash + 1));
    }
}

std::wstring ResolveRelativePath(const std::wstring& base, const std::wstring& name) {
    if (name.empty()) return std::wstring();
    std::wstring out = JoinRelative(base, name);
    // Drop "\folder\.." steps; with no backslash before the "..", everything up to it goes.
    for (;;) {
        const std::size_t dots = out.find(L"..");
        if (dots == std::wstring::npos || dots <= 1) break;
        // Example "a\b\..\c": dots is 4 and slash is 1, and erasing "\b\.." leaves "a\c". With no
        // backslash before the dots, as in "b\..\c", the first dots + 3 characters go and "c"
        // remains.
        const std::size_t slash = out.rfind(L'\\', dots - 2);
        if (slash == std::wstring::npos)
            out.erase(0, dots + 3);
        else
            out.erase(slash, dots + 2 - slash);
    }
    return out;
}

bool IsFolder(const std::wstring& path) {
    struct _stat info;
    // A path that does not exist makes _wstat fail, which gives false.
    return _wstat(path.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
}

void CreateFolder(const std::wstring& path) {
    if (!CreateDirectoryW(path.c_str(), nullptr)) throw Error(L"Error creating folder '" + path + L"'!");
}

void CreateFolderPath(const std::wstring& path) {
    // Both separators count: the save folder is an absolute path of this system.
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Each prefix that ends before a separator is created in order, shortest first, so parents
        // exist before their children. The part after the last separator is never created, and a
        // leading separator gives an empty first prefix whose creation fails and is ignored.
        if (path[i] == L'\\' || path[i] == L'/') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
}

// FALSE as the third argument lets CopyFileW overwrite an existing target.
void CopyFileChecked(const std::wstring& source, const std::wstring& target) {
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE))
        throw Error(L"Error copying file '" + source + L"' to '" + target + L"'!");
}

void CopyFolderTree(const std::wstring& source, const std::wstring& target) {
    // Sub-folders are copied before files. Target names come from the lower-cased names that
    // FindFolders and FindFiles return.
    if (!IsFolder(target)) CreateFolder(target);
    std::vector<std::wstring> folders;
    FindFolders(source, folders);
    for (const std::wstring& folder : folders) CopyFolderTree(folder, JoinPath(target, GetFileNamePart(folder)));
    std::vector<std::wstring> files;
    FindFiles(source, L"*.*", false, files);
    for (const std::wstring& file : files) CopyFileChecked(file, JoinPath(target, GetFileNamePart(file)));
}

int DeleteFolderTree(const std::wstring& path) {
    if (path.empty()) return 0;
    // The path is first removed as a file, then as an empty folder; only when both fail is the
    // folder emptied. Results of the single deletes are not checked, and only the last _wrmdir
    // decides the return value.
    if (_wremove(path.c_str()) == 0) return 0;
    if (_wrmdir(path.c_str()) == 0) return 0;
    std::vector<std::wstring> files;
    FindFiles(path, L"*.*", false, files);
    for (const std::wstring& file : files) _wremove(file.c_str());
    std::vector<std::wstring> folders;
    FindFolders(path, folders);
    for (const std::wstring& folder : folders) DeleteFolderTree(folder);
    return _wrmdir(path.c_str()) == 0 ? 0 : -1;
}

void FindFiles(const std::wstring& folder, const std::wstring& pattern, bool recursive,
               std::vector<std::wstring>& files) {
    const std::wstring prefix = WithSeparator(folder);
    const std::wstring lowerPattern = ToLowerCopy(pattern);
    // Names and the pattern are compared lower-cased, so case is ignored. The match is a substring
    // test, not a wildcard: "png" matches both "a.png" and "png_list.txt".
    const bool everyFile = lowerPattern.empty() || lowerPattern == L"*.*";
    _wfinddata_t data;
    // The search always lists every entry, so folders are seen for recursion; the pattern is
    // applied afterwards by hand.
    const std::intptr_t find = _wfindfirst((prefix + L"*.*").c_str(), &data);
    if (find == -1) return;
    do {
        // Hidden entries are skipped, hidden folders too, so nothing inside a hidden folder is
        // listed.
        if (data.attrib & _A_HIDDEN) continue;
        std::wstring name = ToLowerCopy(std::wstring(data.name));
        if (data.attrib & _A_SUBDIR) {
            // A sub-folder is entered when the enumeration reaches it. Its path uses the
            // lower-cased name, and the already lower-cased pattern is passed on.
            if (recursive && !IsDotName(data.name)) FindFiles(prefix + name, lowerPattern, true, files);
        } else if (everyFile || name.find(lowerPattern) != std::wstring::npos) {
            files.push_back(prefix + name);
        }
    } while (_wfindnext(find, &data) == 0);
    // Reached only after a successful _wfindfirst; the early return above has no handle to close.
    _findclose(find);
}

void FindFolders(const std::wstring& folder, std::vector<std::wstring>& folders) {
    const std::wstring prefix = WithSeparator(folder);
    _wfinddata_t data;
    const std::intptr_t find = _wfindfirst((prefix + L"*.*").c_str(), &data);
    if (find == -1) return;
    do {
        // Keeps only visible folders other than "." and "..".
        if ((data.attrib & _A_HIDDEN) || !(data.attrib & _A_SUBDIR) || IsDotName(data.name)) continue;
        folders.push_back(prefix + ToLowerCopy(std::wstring(data.name)));
    } while (_wfindnext(find, &data) == 0);
    _findclose(find);
}

}  // namespace Halvorn
