// The header that every saved binary file of the game begins with, and the kind of file it names:
// u32 total size, five magic characters, u32 version and, for kinds with checksums, three u32 byte
// sums over everything after the 25-byte header (all bytes; bytes at odd offsets from 25; bytes at
// even offsets from 26). Without checksums the header is 13 bytes.
//
// Writers: Open (mode 1), write the body, FinishWrite, delete the file. The file is written in
// place; the profile backup covers a crash mid-save. Files without such a backup are written
// through WriteReplacing instead. The descriptor lends the file its checksum
// object, so it must outlive the files it opened for writing. Readers: Open (mode 0) or
// OpenVersionOnly, read the body, delete the file.
//
// Every refusal is a FileError; nothing is logged here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Halvorn {
class FileBinary;
class FlushFileFormatWriteBufferCallback;
}  // namespace Halvorn

namespace GameTools {

class FileFormat {
public:
    static constexpr std::uint32_t kHeaderSize = 13;
    static constexpr std::uint32_t kChecksumHeaderSize = 25;
    // Files up to this size are read into memory; larger ones stream, and both have their sums tested.
    static constexpr std::uint32_t kWholeFileLimit = 4194304;

    struct Header {
        std::uint32_t size;
        char magic[5];
        std::uint32_t version;
    };

    // The first five characters of `magic` are the kind's magic (missing ones are zero bytes).
    FileFormat(std::string_view magic, std::uint32_t version, bool checksum);
    ~FileFormat();
    FileFormat(const FileFormat&) = delete;
    FileFormat& operator=(const FileFormat&) = delete;

    // A file on disk only (writing creates its folders), positioned after the header. Mode 0
    // reads and checks magic, size, version and checksums; mode 1 writes a placeholder header.
    std::unique_ptr<Halvorn::FileBinary> Open(const std::wstring& name, int mode);
    // A data name (a loose file, else a pack entry) of any version, which is stored in `version`
    // when given; magic, size and checksums are still checked.
    std::unique_ptr<Halvorn::FileBinary> OpenVersionOnly(const std::string& name, std::uint32_t* version);
    void ProcessHeader(std::uint32_t* version, Halvorn::FileBinary& file, const std::wstring& name, int mode,
                       bool versionOnly);
    // The whole file written beside `name` as "<name>.tmp" (header, `body`, final header), which then
    // replaces `name`: a write that fails leaves the old file whole. On failure the temporary file
    // is removed and the FileError thrown on.
    void WriteReplacing(const std::wstring& name, const std::function<void(Halvorn::FileBinary&)>& body);
    // Writes the final header over the placeholder; nothing for a null file or one not written.
    void FinishWrite(Halvorn::FileBinary* file);
    // Writes out the pending bytes; the size is then the file's position.
    Header MakeHeader(Halvorn::FileBinary& file);

    std::uint32_t GetVersion() const { return m_version; }
    bool HasChecksum() const { return m_checksum != nullptr; }

private:
    // Size, magic, version and, with checksums, the three sums as they stand.
    void WriteHeader(Halvorn::FileBinary& file, const Header& header);

    char m_magic[5];
    std::uint32_t m_version;
    std::unique_ptr<Halvorn::FlushFileFormatWriteBufferCallback> m_checksum;
};

}  // namespace GameTools
