/*
 * Resolves the engine's data names to files and opens them as FileBinary objects on a disk file or
 * a mapped pack entry. Packs are mounted at construction: the pack appended to the program first,
 * with the prefix "data\", then the .pak files listed under the root, each prefixed with its
 * folder. m_packs and m_prefixes run in parallel, and a lookup takes the first match in that
 * order. Names are checked not to climb out of the data folders before they are joined to a
 * folder. The file also lists concept documents and font folders from disk and packs, finds shell
 * folders, and starts and ends the screen saver installer.
 */
#include "engine/core/files/FileManager.h"

#include <algorithm>
#include <cwchar>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/MemoryMappedFile.h"
#include "engine/core/files/PackFile.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/base/Win32Shell.h"
#include "platform/win32/base/Win32Toolhelp.h"
#include "platform/win32/files/Win32Folder.h"
#include "platform/win32/files/Win32KnownFolders.h"

namespace Halvorn {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A pack's folder prefix ("data\\") matches names written with either separator.
bool HasPackPrefix(const std::string& name, const std::string& prefix) {
    // An empty prefix matches every name.
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const bool bothSeparators = IsSeparator(name[i]) && IsSeparator(prefix[i]);
        if (name[i] != prefix[i] && !bothSeparators) return false;
    }
    return true;
}

// "/..." is an absolute path of this system; "\\server\..." and "X:..." keep their Windows meaning.
template <class String>
bool IsAbsolutePath(const String& name) {
    if (!name.empty() && name[0] == '/') return true;
    return name.size() > 1 && ((name[0] == '\\' && name[1] == '\\') || name[1] == ':');
}

// An existing entry that is not a folder.
bool IsFile(const std::wstring& path) {
    struct _stat info;
    // A folder is not counted, so a folder with a data file's name is never opened as one.
    return _wstat(path.c_str(), &info) == 0 && !(info.st_mode & _S_IFDIR);
}

bool IsDataNameInside(const std::string& name) {
    // The name is walked part by part while a depth is counted, and ".." below depth 0 leaves the
    // folders. "a/../../b" gives 1, 0, -1 and is refused, while "a/./../b" stays inside. Empty
    // parts from doubled or trailing separators and "." leave the depth unchanged.
    if (IsAbsolutePath(name)) return false;
    int depth = 0;
    std::size_t start = 0;
    // `start` may equal size(), so the last part is checked; after it, start becomes size() + 1
    // and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::wstring ProgramPath() {
    // Linux paths can be longer than Windows' 260 characters: grow the buffer until it fits.
    std::vector<wchar_t> buffer(260);
    for (;;) {
        // A result equal to the buffer size means the path was cut, so the buffer doubles and the
        // call repeats. A result of 0 means failure and gives an empty path.
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring KnownFolder(int folder) {
    // The shell writes at most MAX_PATH characters, the terminating zero included.
    std::wstring result(MAX_PATH, L'\0');
    // CSIDL_FLAG_CREATE makes the shell create the folder when it is missing; a failure gives an
    // empty path.
    if (FAILED(SHGetFolderPathW(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, result.data())))
        return std::wstring();
    // The string is cut at the zero the shell wrote. Trailing separators are then dropped, but at
    // least one character is kept.
    result.resize(std::wcslen(result.c_str()));
    while (result.size() > 1 && IsSeparator(result.back())) result.pop_back();
    return result;
}

void SortUnique(std::vector<std::string>& names) {
    // Names found both on disk and in packs appear only once after this.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace

FileManager::FileManager(const std::wstring& rootFolder, const std::wstring& writeFolder, bool usePacks,
                         const std::wstring& programFile)
    : m_root(rootFolder.empty() ? GetExeFolder() : rootFolder),
      m_writeFolder(writeFolder),
      m_installer(INVALID_HANDLE_VALUE) {
    LogText(L"Initialization of File Manager...");
    while (m_root.size() > 1 && IsSeparator(m_root.back())) m_root.pop_back();
    if (usePacks) MountPacks(programFile.empty() ? ProgramPath() : programFile);
}

FileManager::~FileManager() {
    EndInstaller();
    m_packs.clear();
    m_prefixes.clear();
}

void FileManager::MountPacks(const std::wstring& programFile) {
    std::uint32_t baseOffset = 0;
    std::uint32_t length = 0;
    // The appended pack is mounted before any .pak file, so its entries are found first.
    if (PackFile::FindAppendedPack(programFile, baseOffset, length)) Mount(baseOffset, programFile, length, "data\\");

    std::vector<std::wstring> found;
    FindFiles(m_root, L".pak", true, found);
    // The listing puts the root and one separator before the (lower-cased) names below it.
    const std::size_t rootLength = m_root.size() + (m_root.empty() || IsSeparator(m_root.back()) ? 0 : 1);
    for (const std::wstring& path : found) {
        const std::string relative = ToNarrow(path.substr(rootLength));
        const std::size_t cut = relative.find_last_of("\\/");
        // A pack in the root itself serves names from the root: its prefix is empty.
        Mount(0, path, 0, cut == std::string::npos ? std::string() : relative.substr(0, cut) + "\\");
    }
}

void FileManager::Mount(std::uint32_t baseOffset, const std::wstring& path, std::uint32_t length, std::string prefix) {
    try {
        // The pack and its prefix are appended together, so a PackFile constructor that throws an
        // Error leaves both lists unchanged and their indices paired.
        m_packs.push_back(std::make_unique<PackFile>(baseOffset, path, length));
        m_prefixes.push_back(std::move(prefix));
    } catch (const Error&) {
        // The pack has logged why; mounting goes on without it.
    }
}

void FileManager::CheckDataName(const std::string& name) {
    if (!IsDataNameInside(name)) throw FileError(L"File name '" + ToWide(name) + L"' leaves the data folders");
}

std::unique_ptr<FileBinary> FileManager::OpenForRead(const std::string& name, std::uint32_t wholeFileLimit) {
    CheckDataName(name);
    // A disk file under the root takes precedence over a pack entry of the same name.
    if (IsFile(GetFullPath(ToWide(name)))) return std::make_unique<FileBinary>(name, wholeFileLimit);
    if (std::unique_ptr<MemoryMappedFile> view = OpenFromPacks(name))
        return std::make_unique<FileBinary>(std::move(view));
    // When the name is neither under the root nor in a pack, the name constructor still tries the
    // write folder's copy. It throws FileError if the file cannot be opened.
    return std::make_unique<FileBinary>(name, wholeFileLimit);
}

std::unique_ptr<FileBinary> FileManager::OpenDiskFile(const std::wstring& name, bool write,
                                                      std::uint32_t wholeFileLimit) {
    // Absolute names skip the data-name check and are opened where they point.
    if (!IsAbsolutePath(name)) CheckDataName(ToNarrow(name));
    // The folders leading to a written file are created first.
    if (write) CreateFolderPath(GetFullPath(name));
    return std::make_unique<FileBinary>(name, write ? 1 : 0, wholeFileLimit);
}

int FileManager::FindPack(const std::string& name, std::string& rest) const {
    for (std::size_t i = 0; i < m_packs.size(); ++i) {
        const std::string& prefix = m_prefixes[i];
        if (!HasPackPrefix(name, prefix)) continue;
        // `rest` keeps the name after the last matching prefix tried, even when no pack holds it.
        rest = name.substr(prefix.size());
        if (m_packs[i]->FindFile(rest)) return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<MemoryMappedFile> FileManager::OpenFromPacks(const std::string& name) {
    std::string rest;
    const int index = FindPack(name, rest);
    if (index < 0) return nullptr;
    const PackFile& pack = *m_packs[index];
    const PackFile::Entry* entry = pack.FindFile(rest);
    // The view's offset is the pack's base offset in its host file plus the entry's offset in the
    // pack, both within the pack's mapping.
    return std::make_unique<MemoryMappedFile>(pack.GetBaseOffset() + entry->GetOffset(), pack.GetMapping(),
                                              entry->GetSize());
}

bool FileManager::FileExists(const std::string& name) {
    if (!IsDataNameInside(name)) return false;
    // A name that leaves the data folders is reported as missing instead of raising an error.
    return IsInWriteFolder(name) || IsFile(GetFullPath(ToWide(name))) || IsInPacks(name);
}

bool FileManager::IsInWriteFolder(const std::string& name) {
    // Without a write folder the joined name would lead to the top of the file system.
    if (m_writeFolder.empty() || !IsDataNameInside(name)) return false;
    return IsFile(GetWriteFolderPath(ToWide(name)));
}

bool FileManager::IsInPacks(const std::string& name) {
    std::string rest;
    return FindPack(name, rest) >= 0;
}

std::wstring FileManager::GetFullPath(const std::wstring& name) const {
    return IsAbsolutePath(name) ? name : JoinPath(m_root, name);
}

std::wstring FileManager::GetWriteFolderPath(const std::wstring& name) const {
    return IsAbsolutePath(name) ? name : JoinPath(m_writeFolder, name);
}

std::wstring FileManager::GetAppDataFolder() {
    std::wstring folder = KnownFolder(CSIDL_APPDATA);
    // When the shell gives no folder, the program's folder is used instead; the desktop folder has
    // no such fallback and can be empty.
    return folder.empty() ? GetExeFolder() : folder;
}

std::wstring FileManager::GetDocumentsFolder() {
    std::wstring folder = KnownFolder(CSIDL_PERSONAL);
    return folder.empty() ? GetExeFolder() : folder;
}

std::wstring FileManager::GetDesktopFolder() { return KnownFolder(CSIDL_DESKTOPDIRECTORY); }

void FileManager::ListFromPacks(const std::string& folder, bool files, std::vector<std::string>& out) const {
    for (std::size_t i = 0; i < m_packs.size(); ++i) {
        const std::string& prefix = m_prefixes[i];
        if (!HasPackPrefix(folder, prefix)) continue;
        std::vector<std::string> found;
        if (files)
            m_packs[i]->ListFiles(folder.substr(prefix.size()), ".doc", found);
        else
            m_packs[i]->ListFolders(folder.substr(prefix.size()), found);
        // Pack listings are relative to the pack, so its prefix is added back to make a full data
        // name.
        for (const std::string& name : found) out.push_back(prefix + name);
    }
}

void FileManager::GetConceptDocuments(std::vector<std::string>& documents) {
    documents.clear();
    std::vector<std::wstring> found;
    FindFiles(m_root + L"\\extras\\concept_doc", L".doc", false, found);
    // Each path found on disk is reduced to its file name under the folder's data name, which is
    // the form the pack listing adds.
    for (const std::wstring& path : found)
        documents.push_back("extras\\concept_doc\\" + ToNarrow(GetFileNamePart(path)));
    ListFromPacks("extras\\concept_doc", true, documents);
    SortUnique(documents);
}

void FileManager::GetFontFolders(std::vector<std::string>& folders) {
    folders.clear();
    std::vector<std::wstring> found;
    FindFolders(m_root + L"\\data\\fonts", found);
    for (const std::wstring& path : found) folders.push_back("data\\fonts\\" + ToNarrow(GetFileNamePart(path)));
    ListFromPacks("data\\fonts", false, folders);
    SortUnique(folders);
}

void FileManager::EndInstaller() {
    if (m_installer == INVALID_HANDLE_VALUE) return;
    // The installer's first child is the control panel it started; it goes first.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        const DWORD installerId = GetProcessId(m_installer);
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        // Only the first child found is ended; the loop stops after it whether or not the child
        // could be opened.
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            if (entry.th32ParentProcessID != installerId) continue;
            if (const HANDLE child = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID)) {
                TerminateProcess(child, 0);
                CloseHandle(child);
            }
            break;
        }
        CloseHandle(snapshot);
    }
    // The installer is ended last and its handle released, so the next InstallScreenSaver starts
    // with no process held.
    TerminateProcess(m_installer, 0);
    CloseHandle(m_installer);
    m_installer = INVALID_HANDLE_VALUE;
}

void FileManager::InstallScreenSaver(const std::wstring& path) {
    const std::wstring parameters = L"desk.cpl, InstallScreenSaver " + path;
    // An installer still running from an earlier call is ended first, since only one process
    // handle is kept.
    EndInstaller();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // SEE_MASK_NOCLOSEPROCESS makes the shell return the process handle that EndInstaller needs.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = L"rundll32.exe";
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    // A failed launch leaves m_installer invalid, so EndInstaller then does nothing.
    m_installer = ShellExecuteExW(&info) && info.hProcess ? info.hProcess : INVALID_HANDLE_VALUE;
}

}  // namespace Halvorn
