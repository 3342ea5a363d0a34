// A resource pack: a tree of folders and files in one file, either a ".pak" of its own or a pack
// appended to a program file. The directory is read once and parsed in place; look-ups are
// binary searches over the sorted names and never fail (a missing name gives null).
//
// Format (little-endian, offsets from the pack's first byte): u32 pack size, "VOZAR", u32 version
// 201, u32 data offset, then the root folder node up to the data offset. A node: u32 file count,
// per file u8 name length (with the zero), the name and its zero, u32 data offset, u32 size; u32
// folder count, per folder the name as before followed by its own node. Names are sorted by byte.
// An appended pack is followed by the trailer: u32 pack length, "APC".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/base/Win32Base.h"

namespace Halvorn {

class EngineFile;

class PackFile {
public:
    struct Entry {
        const char* name;
        const std::uint8_t* record;  // stored offset and size, in the directory buffer
        std::uint32_t GetOffset() const;
        std::uint32_t GetSize() const;
    };
    struct Folder {
        const char* name = nullptr;  // null for the root
        std::vector<std::unique_ptr<Folder>> folders;
        std::vector<Entry> files;
    };

    // Opens the pack at `baseOffset` in the file; `length` 0 means up to the end of the file. A
    // pack that cannot be opened or is damaged is logged as an error and throws Error.
    PackFile(std::uint32_t baseOffset, const std::wstring& name, std::uint32_t length = 0);
    virtual ~PackFile();
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    const Entry* FindFile(std::string_view path) const;
    // An empty path gives the root.
    const Folder* FindFolder(std::string_view path) const;
    // Appends folder + "\" + name of every file whose name contains the pattern ("*.*": every file).
    void ListFiles(std::string_view folder, std::string_view pattern, std::vector<std::string>& files) const;
    void ListFolders(std::string_view folder, std::vector<std::string>& folders) const;

    std::uint32_t GetBaseOffset() const { return m_baseOffset; }
    EngineFile* GetFile() const { return m_file.get(); }
    HANDLE GetMapping() const;
    std::uint32_t GetFileCount() const { return m_totalFiles; }

    // Reads the trailer at the end of a program file: true, with where the pack starts and its
    // length, when the file ends with a trailer whose pack fits in the file.
    static bool FindAppendedPack(const std::wstring& programFile, std::uint32_t& baseOffset, std::uint32_t& length);

private:
    void Open(const std::wstring& name, std::uint32_t length);
    void ReadExactly(void* buffer, std::uint32_t count);
    std::uint32_t TakeU32();
    const char* TakeName();
    void ParseFolder(Folder& folder, int depth);

    std::uint32_t m_baseOffset;
    std::unique_ptr<EngineFile> m_file;
    std::unique_ptr<std::uint8_t[]> m_directory;
    const std::uint8_t* m_cursor = nullptr;
    const std::uint8_t* m_directoryEnd = nullptr;
    std::uint32_t m_packLength = 0;
    Folder m_root;
    std::uint32_t m_totalFiles = 0;
};

}  // namespace Halvorn
