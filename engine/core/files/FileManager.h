// Decides where a file name leads. Data names (narrow, relative to the root, backslashes, lower
// case as packs store them) are served by a loose file under the root, a copy in the write folder
// or an entry of a mounted pack: a loose file wins over packs, a write-folder copy wins over a
// loose file, and without a loose file a pack entry wins over a write-folder copy. Packs are
// mounted once, at construction: the pack appended to the program file under "data\", then every
// ".pak" under the root under its folder. Also the user's special folders and the listings the
// game's extras and fonts need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/MemoryMappedFile.h"
#include "platform/win32/base/Win32Base.h"

namespace Halvorn {

class PackFile;

class FileManager : public GlobalPointerHolder<FileManager> {
public:
    // An empty root is the running program's folder. `programFile` is the file whose appended pack
    // is mounted; empty means the running program.
    FileManager(const std::wstring& rootFolder, const std::wstring& writeFolder, bool usePacks,
                const std::wstring& programFile = std::wstring());
    virtual ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Opening throws FileError when nothing serves the name or it cannot be read.
    std::unique_ptr<FileBinary> OpenForRead(const std::string& name, std::uint32_t wholeFileLimit);
    // A file on disk only; writing creates the folders along the path and replaces the file. A
    // relative name that climbs out of the root is refused with FileError.
    std::unique_ptr<FileBinary> OpenDiskFile(const std::wstring& name, bool write, std::uint32_t wholeFileLimit);
    // The mapped view of the first mounted pack's entry for the name, or null.
    std::unique_ptr<MemoryMappedFile> OpenFromPacks(const std::string& name);

    bool FileExists(const std::string& name);
    bool IsInWriteFolder(const std::string& name);
    bool IsInPacks(const std::string& name);

    // The name as it is when absolute ("/..." on this system, "\\server..." or "X:..."), else
    // joined to the root (or the write folder) with a backslash.
    std::wstring GetFullPath(const std::wstring& name) const;
    std::wstring GetWriteFolderPath(const std::wstring& name) const;
    const std::wstring& GetRootFolder() const { return m_root; }
    const std::wstring& GetWriteFolder() const { return m_writeFolder; }

    // The user's folders (created when missing), without a trailing separator. On failure the
    // program's folder, or for the desktop an empty path.
    static std::wstring GetAppDataFolder();
    static std::wstring GetDocumentsFolder();
    static std::wstring GetDesktopFolder();

    // Sorted, without duplicates, from disk and packs: the ".doc" files of "extras\concept_doc"
    // and the folders of "data\fonts", as names relative to the root.
    void GetConceptDocuments(std::vector<std::string>& documents);
    void GetFontFolders(std::vector<std::string>& folders);

    // Starts the control panel's screen-saver installer for the file, ending an earlier one.
    void InstallScreenSaver(const std::wstring& path);

    // Throws FileError for a data name that is absolute or climbs out of its folder with "..".
    static void CheckDataName(const std::string& name);

private:
    void MountPacks(const std::wstring& programFile);
    void Mount(std::uint32_t baseOffset, const std::wstring& path, std::uint32_t length, std::string prefix);
    // The first mounted pack that serves the name, with the name inside it; -1 when none does.
    int FindPack(const std::string& name, std::string& rest) const;
    void ListFromPacks(const std::string& folder, bool files, std::vector<std::string>& out) const;
    void EndInstaller();

    std::wstring m_root;
    std::vector<std::string> m_prefixes;
    std::vector<std::unique_ptr<PackFile>> m_packs;
    std::wstring m_writeFolder;
    HANDLE m_installer;
};

}  // namespace Halvorn
