/*
 * Reads and writes the header of the game's binary files and keeps their three byte sums. A
 * FileFormat holds one kind's magic and version and, optionally, a checksum object that it lends
 * to each file it opens. Opening for writing resets the sums, hooks the checksum object into the
 * file's write buffer and writes a placeholder header; FinishWrite then rewinds and writes the
 * real size and sums over it. Opening for reading checks magic, size and version, then sums the
 * whole file, whether held in memory or streamed, and compares the result with the stored sums.
 * Each open resets the one checksum object, so the sums belong to the file opened last.
 */
#include "gametools/files/FileFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/FlushFileFormatWriteBufferCallback.h"
#include "engine/core/files/ReplacingWrite.h"
#include "engine/core/strings/StringUtils.h"

namespace GameTools {

using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FileManager;
using Halvorn::FlushFileFormatWriteBufferCallback;

FileFormat::FileFormat(std::string_view magic, std::uint32_t version, bool checksum) : m_version(version) {
    // Example: "AB" gives 'A', 'B', 0, 0, 0 and "SAVEGAME" gives "SAVEG"; the magic has no
    // terminator and is always compared as five bytes.
    std::memset(m_magic, 0, sizeof(m_magic));
    std::memcpy(m_magic, magic.data(), std::min(magic.size(), sizeof(m_magic)));
    if (checksum) m_checksum = std::make_unique<FlushFileFormatWriteBufferCallback>();
}

FileFormat::~FileFormat() = default;

std::unique_ptr<FileBinary> FileFormat::Open(const std::wstring& name, int mode) {
    FileManager* files = FileManager::Instance();
    // Without a file manager the file is opened directly by name; with one, the mode is passed on
    // only as write or not.
    std::unique_ptr<FileBinary> file = files ? files->OpenDiskFile(name, mode != 0, kWholeFileLimit)
                                             : std::make_unique<FileBinary>(name, mode, kWholeFileLimit);
    // The caller gets the file positioned after the header, or a FileError, before it reads or
    // writes the body.
    ProcessHeader(nullptr, *file, name, mode, false);
    return file;
}

void FileFormat::WriteReplacing(const std::wstring& name, const std::function<void(FileBinary&)>& body) {
    Halvorn::WriteFileReplacing(name, [&](const std::wstring& temporary) {
        std::unique_ptr<FileBinary> file = Open(temporary, 1);
        // Order matters: FinishWrite needs the body's end position for the size, and Flush pushes
        // the rewritten header out before the temporary file replaces `name`.
        body(*file);
        FinishWrite(file.get());
        file->Flush();
    });
}

std::unique_ptr<FileBinary> FileFormat::OpenVersionOnly(const std::string& name, std::uint32_t* version) {
    FileManager* files = FileManager::Instance();
    std::unique_ptr<FileBinary> file =
        files ? files->OpenForRead(name, kWholeFileLimit) : std::make_unique<FileBinary>(name, kWholeFileLimit);
    // With versionOnly the stored version is reported instead of being compared with this kind's
    // version.
    ProcessHeader(version, *file, Halvorn::ToWide(name), 0, true);
    return file;
}

void FileFormat::ProcessHeader(std::uint32_t* version, FileBinary& file, const std::wstring& name, int mode,
                               bool versionOnly) {
    if (m_checksum) {
        // A fresh count: the first block again skips the header, all sums start at zero.
        *m_checksum = FlushFileFormatWriteBufferCallback();
        m_checksum->SetEnabled(true);
    }

    if (mode != 0) {
        // The header written now reaches the checksum object with the first block, which skips it.
        file.EnableWriteBuffer(m_checksum.get());
        // The placeholder holds the current position as its size and the sums just reset;
        // FinishWrite overwrites it.
        WriteHeader(file, MakeHeader(file));
        return;
    }

    std::uint32_t size = 0;
    char magic[5];
    std::uint32_t fileVersion = 0;
    std::uint32_t sums[3] = {0, 0, 0};  // all bytes, odd offsets, even offsets
    // Fields are read in the order they are written: size, magic, version, then the three sums
    // only for kinds with checksums, hence a header of 13 or 25 bytes.
    file.Read(&size, 4, 1);
    file.Read(magic, 1, 5);
    file.Read(&fileVersion, 4, 1);
    if (m_checksum) file.Read(sums, 4, 3);

    // The stored size must equal the file's real size, so a cut or lengthened file is refused
    // before its version or sums are looked at.
    if (std::memcmp(magic, m_magic, sizeof(m_magic)) != 0 || size != file.GetSize())
        throw FileError(L"Incorrect + '" + name + L"' file format");
    if (versionOnly) {
        if (version) *version = fileVersion;
    } else if (fileVersion != m_version) {
        throw FileError(L"Incorrect '" + name + L"' format version (" + Halvorn::UIntToWString(fileVersion) +
                        L"), current is " + Halvorn::UIntToWString(m_version));
    }

    if (!m_checksum) return;
    // A file held in memory is summed in one call over all its bytes, and the checksum object
    // skips the header itself.
    if (const std::uint8_t* data = file.GetData()) {
        m_checksum->OnFlush(data, file.GetSize());
    } else {
        // A file too large to hold is summed as it streams past, from its first byte so that the
        // first block skips the header, and then read on from the body as if nothing happened.
        std::vector<std::uint8_t> block(FileBinary::kWriteBufferSize);
        file.Seek(0, 0);
        // Example: if the block size were 4096, a file of 10000 bytes would be summed in blocks of
        // 4096, 4096 and 1808.
        for (std::uint32_t left = file.GetSize(); left > 0;) {
            const std::uint32_t size = std::min<std::uint32_t>(left, FileBinary::kWriteBufferSize);
            file.Read(block.data(), 1, size);
            m_checksum->OnFlush(block.data(), size);
            left -= size;
        }
        // This returns to the end of the 25-byte header, where the caller expects to read the
        // body.
        file.Seek(0, static_cast<std::int32_t>(kChecksumHeaderSize));
    }
    if (m_checksum->GetSumOfAll() != sums[0] || m_checksum->GetSumOfOdd() != sums[1] ||
        m_checksum->GetSumOfEven() != sums[2])
        throw FileError(L"Incorrect file '" + name + L"' format (wrong checksum)!");
}

void FileFormat::FinishWrite(FileBinary* file) {
    // Files opened for reading, mode 0, are left untouched.
    if (!file || file->GetMode() == 0) return;
    // The size is taken before rewinding, so it is the position at the end of the body.
    const Header header = MakeHeader(*file);
    file->Seek(0, 0);
    // The final header must not count towards the sums it stores.
    if (m_checksum) m_checksum->SetEnabled(false);
    WriteHeader(*file, header);
}

FileFormat::Header FileFormat::MakeHeader(FileBinary& file) {
    Header header;
    header.size = file.Tell();
    std::memcpy(header.magic, m_magic, sizeof(m_magic));
    header.version = m_version;
    return header;
}

void FileFormat::WriteHeader(FileBinary& file, const Header& header) {
    Halvorn::WriteFileHeader(file, header.size, header.magic, header.version);
    if (!m_checksum) return;
    // At open these header bytes reach the checksum object as the first block, which it skips; at
    // finish it is disabled. Either way the sums cover only the body.
    const std::uint32_t sums[3] = {m_checksum->GetSumOfAll(), m_checksum->GetSumOfOdd(), m_checksum->GetSumOfEven()};
    file.Write(sums, 4, 3);
}

}  // namespace GameTools
