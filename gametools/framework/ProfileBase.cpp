/*
 * Keeps one player profile on disk: a profile file under "profiles" and a state folder of the same
 * base name, with a mirror of both under "profiles_copy". Save marks a ".lock" file as begun and
 * writes the name, counters, flags, data block and a checksum of the state folder's files. It then
 * marks the lock complete and refreshes the backup. Load reads the same fields back and rejects
 * the profile unless the checksum still matches the folder and the lock says the last save
 * finished.
 */
#include "gametools/framework/ProfileBase.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"

namespace GameFramework {

using Halvorn::Error;
using Halvorn::FatalError;
using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::JoinPath;

namespace {

const wchar_t kCorruptText[] = L"Checksum codes are not equal, profile corrupt!";

std::unique_ptr<FileBinary> OpenDisk(const std::wstring& path, bool write, std::uint32_t wholeFileLimit) {
    if (Halvorn::FileManager* files = Halvorn::FileManager::Instance())
        return files->OpenDiskFile(path, write, wholeFileLimit);
    // Without a file manager the file is opened directly; write maps to mode 1 and read to 0.
    return std::make_unique<FileBinary>(path, write ? 1 : 0, wholeFileLimit);
}

// True when the path names a file that can be opened; the name is found as files are opened, without
// regard to case.
bool IsFile(const std::wstring& path) {
    // A folder never counts as a file here.
    if (Halvorn::IsFolder(path)) return false;
    try {
        // The opened file is dropped at once: only whether opening throws matters.
        OpenDisk(path, false, 0);
    } catch (const Error&) {
        return false;
    }
    return true;
}

std::wstring BaseName(const std::wstring& fileName) {
    std::wstring base = fileName;
    Halvorn::RemoveFileExtension(base);
    return base;
}

// The text cut after at most `units` UTF-16 units, never inside a surrogate pair.
std::wstring CutToUtf16Units(const std::wstring& text, std::size_t units) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Example: with units 3 and "abcd", used reaches 4 at i = 3, so "abc" is returned; a
        // character above 0xFFFF counts as two units.
        used += static_cast<std::uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
        if (used > units) return text.substr(0, i);
    }
    return text;
}

struct CrcTable {
    std::uint32_t entries[256];
    // The 256 entries of the byte-wise table for the reflected CRC-32 polynomial, built at compile
    // time.
    constexpr CrcTable() : entries() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            entries[i] = value;
        }
    }
};

constexpr CrcTable kCrcTable;

std::uint32_t FeedChecksum(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ kCrcTable.entries[(crc ^ data[i]) & 0xFF] ^ ProfileBase::kFolderChecksumByteXor;
    return crc;
}

// Seconds since the epoch, cut to 32 bits to fit the lock file's fields.
std::uint32_t Now() { return static_cast<std::uint32_t>(std::time(nullptr)); }

}  // namespace

void WriteWideString(FileBinary& file, const std::wstring& text) { Halvorn::WriteShortString(file, text); }

std::wstring ReadWideString(FileBinary& file) {
    std::wstring text;
    Halvorn::ReadShortString(file, text);
    return text;
}

ProfileBase::ProfileBase(const std::wstring& saveFolder, int mode, const std::wstring& name, bool restore)
    : m_saveFolder(saveFolder), m_createdNew(mode == kNewPlayer) {
    if (m_createdNew) {
        ChooseNewFileName(name);
        m_stateFolder = JoinPath(m_saveFolder, L"profiles\\" + BaseName(m_fileName));
    } else {
        m_fileName = name;
        m_stateFolder = JoinPath(m_saveFolder, L"profiles\\" + BaseName(m_fileName));
        // When restoring, the backup replaces the profile file and state folder before anything
        // reads them.
        if (restore) RestoreFromCopy();
    }
    // Created here so the lock file and state files have a folder even for a new profile.
    if (!Halvorn::IsFolder(m_stateFolder)) Halvorn::CreateFolderPath(m_stateFolder + L"\\");
    m_lockFile = JoinPath(m_stateFolder, L".lock");
}

ProfileBase::~ProfileBase() = default;

std::wstring ProfileBase::DisplayName(const std::wstring& typed) {
    // Trimmed, then cut to kMaxNameUnits units; this is the form stored in the file.
    return CutToUtf16Units(Halvorn::Trim(typed), kMaxNameUnits);
}

void ProfileBase::ChooseNewFileName(const std::wstring& name) {
    m_name = DisplayName(name);
    std::wstring key;
    // The key keeps only the letters a to z of the lowercased name, at most kMaxKeyLength of them;
    // a name without such letters gives an empty key.
    for (wchar_t c : Halvorn::ToLowerCopy(m_name))
        if (c >= L'a' && c <= L'z' && key.size() < kMaxKeyLength) key += c;

    const std::wstring folder = JoinPath(m_saveFolder, L"profiles");
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // A long key alone is the first candidate; once a candidate is taken, every key gets at
        // least kRetryDigits digits, so that a second player of the same long key gets a file.
        std::size_t digits = key.size() < kShortKeyLength ? kPaddedBaseLength - 1 - key.size() : 0;
        if (attempt > 0) digits = std::max(digits, kRetryDigits);
        std::wstring base = key;
        if (digits > 0) base += L'_';
        // Example: the key "ann", when shorter than kShortKeyLength, gets "_" and
        // kPaddedBaseLength - 4 random digits, so the whole base is kPaddedBaseLength characters
        // long.
        for (std::size_t i = 0; i < digits; ++i) base += static_cast<wchar_t>(L'0' + Halvorn::RandomInt(10));
        m_fileName = base + L".upf";
        // A candidate is kept only when no file of that name opens in "profiles".
        if (!IsFile(JoinPath(folder, m_fileName))) return;
    }
    // After kNameAttempts taken candidates, construction fails with FileError.
    throw FileError(L"No free profile file name for '" + m_name + L"' in '" + folder + L"'");
}

std::wstring ProfileBase::GetProfilePath() const { return JoinPath(m_saveFolder, L"profiles\\" + m_fileName); }

std::wstring ProfileBase::GetBackupFilePath() const { return JoinPath(m_saveFolder, L"profiles_copy\\" + m_fileName); }

std::wstring ProfileBase::GetBackupFolder() const {
    return JoinPath(m_saveFolder, L"profiles_copy\\" + BaseName(m_fileName));
}

void ProfileBase::Reset(int mode) {
    m_saveStartTime = 0;
    m_saveEndTime = 0;
    // Every mode clears the save times; only mode 1 also clears the counters and flags.
    if (mode != 1) return;
    m_firstCounter = 0;
    m_secondCounter = 0;
    m_firstFlag = false;
    m_secondFlag = false;
}

void ProfileBase::WriteLockFile() {
    std::unique_ptr<FileBinary> file = OpenDisk(m_lockFile, true, 0);
    const std::uint32_t times[2] = {m_saveStartTime, m_saveEndTime};
    // Two 4-byte fields, start then end; IsLastSaveComplete reads them back with an 8-byte limit.
    file->Write(times, 4, 2);
}

void ProfileBase::BeginSave() {
    m_saveStartTime = Now();
    // A start time with an end of 0 marks the save unfinished until EndSave writes equal times.
    m_saveEndTime = 0;
    try {
        // A lock that cannot be written does not stop the save.
        WriteLockFile();
    } catch (const FileError&) {
    }
}

void ProfileBase::EndSave() {
    m_saveEndTime = m_saveStartTime;
    try {
        WriteLockFile();
    } catch (const FileError&) {
        // The in-memory times are cleared when the completion mark cannot be written.
        m_saveStartTime = 0;
        m_saveEndTime = 0;
    }
}

bool ProfileBase::IsLastSaveComplete() {
    try {
        std::unique_ptr<FileBinary> file = OpenDisk(m_lockFile, false, 8);
        std::uint32_t times[2] = {0, 0};
        file->Read(times, 4, 2);
        m_saveStartTime = times[0];
        m_saveEndTime = times[1];
    } catch (const FileError&) {
        // A missing or unreadable lock counts as an unfinished save.
        return false;
    }
    // Equal times mean complete, and so does a lock holding two zeros.
    return m_saveStartTime == m_saveEndTime;
}

void ProfileBase::Write(FileBinary& file) {
    WriteWideString(file, m_name);
    file.Write(&m_firstCounter, 4, 1);
    file.Write(&m_secondCounter, 4, 1);
    const std::uint8_t firstFlag = m_firstFlag ? 1 : 0;
    file.Write(&firstFlag, 1, 1);
    // The block is written at its current size with no length before it; Read fills a block of the
    // same size, so both sides must size it alike.
    file.Write(m_dataBlock.data(), 1, static_cast<std::uint32_t>(m_dataBlock.size()));
    const std::uint8_t secondFlag = m_secondFlag ? 1 : 0;
    file.Write(&secondFlag, 1, 1);
    // The checksum covers the state folder as it is now, not the bytes written above.
    m_storedChecksum = ComputeFolderChecksum();
    file.Write(&m_storedChecksum, 4, 1);
}

void ProfileBase::Read(FileBinary& file) {
    m_name = ReadWideString(file);
    file.Read(&m_firstCounter, 4, 1);
    file.Read(&m_secondCounter, 4, 1);
    Halvorn::ReadBool(file, m_firstFlag);
    file.Read(m_dataBlock.data(), 1, static_cast<std::uint32_t>(m_dataBlock.size()));
    Halvorn::ReadBool(file, m_secondFlag);
    file.Read(&m_storedChecksum, 4, 1);
}

bool ProfileBase::Save(std::wstring* error) {
    try {
        BeginSave();
        // BeforeSave runs after the lock marks the save begun, so a failure in it also leaves the
        // save unfinished.
        BeforeSave();
        std::unique_ptr<FileBinary> file = m_format.Open(GetProfilePath(), 1);
        Write(*file);
        m_format.FinishWrite(file.get());
        // The final header is still buffered: its write must fail here, not silently in the
        // destructor.
        file->Flush();
    } catch (const FatalError&) {
        // A FatalError passes on unchanged; any other Error ends the save with false and the text
        // in `error` when given.
        throw;
    } catch (const Error& failure) {
        // The lock stays incomplete and the backup keeps the last whole save.
        Halvorn::LogError(failure.GetText());
        if (error) *error = failure.GetText();
        return false;
    }
    // Only a successful write marks the lock complete and refreshes the backup.
    EndSave();
    UpdateBackupCopy();
    return true;
}

bool ProfileBase::Load() {
    BeforeLoad();
    try {
        std::unique_ptr<FileBinary> file = m_format.Open(GetProfilePath(), 0);
        Read(*file);
    } catch (const FileError& failure) {
        Halvorn::LogError(failure.GetText());
        // A FileError is logged and thrown again with the same text; other Error kinds pass
        // through without logging.
        throw FileError(failure.GetText());
    }
    // Both must hold: the folder still matches the stored checksum and the last save finished.
    if (ComputeFolderChecksum() == m_storedChecksum && IsLastSaveComplete()) return true;
    Halvorn::LogError(kCorruptText);
    throw FileError(kCorruptText);
}

std::uint32_t ProfileBase::ComputeFolderChecksum() {
    std::vector<std::wstring> files;
    Halvorn::FindFiles(m_stateFolder, L"*.*", true, files);
    // Sorted so the checksum does not depend on the order in which FindFiles returns the files.
    std::sort(files.begin(), files.end());
    std::uint32_t crc = kFolderChecksumStart;
    std::vector<std::uint8_t> chunk;
    for (const std::wstring& path : files) {
        // Any path containing ".lock" is left out, because EndSave rewrites the lock after the
        // checksum is stored.
        if (path.find(L".lock") != std::wstring::npos) continue;
        // A file that cannot be read counts as absent, not as the part read before the failure.
        std::uint32_t fileCrc = crc;
        try {
            std::unique_ptr<FileBinary> file = OpenDisk(path, false, kStateFileLimit);
            if (const std::uint8_t* data = file->GetData()) {
                // A file whose data is available in memory is fed at once; otherwise it is read in
                // chunks of at most kWriteBufferSize bytes.
                fileCrc = FeedChecksum(fileCrc, data, file->GetSize());
            } else {
                chunk.resize(FileBinary::kWriteBufferSize);
                for (std::uint32_t left = file->GetSize(); left > 0;) {
                    const std::uint32_t size = std::min<std::uint32_t>(left, FileBinary::kWriteBufferSize);
                    file->Read(chunk.data(), 1, size);
                    fileCrc = FeedChecksum(fileCrc, chunk.data(), size);
                    left -= size;
                }
            }
        } catch (const FileError&) {
            continue;
        }
        // The running value carries over, so each file continues the previous file's checksum.
        crc = fileCrc;
    }
    return crc;
}

bool ProfileBase::UpdateBackupCopy() {
    const std::wstring profile = GetProfilePath();
    // Without a profile file the old backup is kept as it is.
    if (!IsFile(profile)) return false;
    const std::wstring folder = GetBackupFolder();
    const std::wstring backupFile = GetBackupFilePath();
    try {
        // The old backup folder is removed first, so files gone from the state folder do not
        // remain in the copy.
        if (Halvorn::IsFolder(folder)) Halvorn::DeleteFolderTree(folder);
        Halvorn::CreateFolderPath(folder + L"\\");
        Halvorn::CopyFolderTree(m_stateFolder, folder);
        // DeleteFolderTree also removes the single backup file.
        if (IsFile(backupFile)) Halvorn::DeleteFolderTree(backupFile);
        Halvorn::CopyFileChecked(profile, backupFile);
    } catch (const Error&) {
        return false;
    }
    return true;
}

bool ProfileBase::DeleteBackup() {
    // Nothing is deleted when the profile file is missing.
    if (!IsFile(GetProfilePath())) return false;
    const std::wstring folder = GetBackupFolder();
    const std::wstring backupFile = GetBackupFilePath();
    if (Halvorn::IsFolder(folder)) Halvorn::DeleteFolderTree(folder);
    if (IsFile(backupFile)) Halvorn::DeleteFolderTree(backupFile);
    return true;
}

bool ProfileBase::RestoreFromCopy() {
    const std::wstring folder = GetBackupFolder();
    // Without a backup folder the live files are left as they are.
    if (!Halvorn::IsFolder(folder)) return false;
    try {
        // The live files are deleted before the copies are made; any Error returns false.
        Halvorn::DeleteFolderTree(m_stateFolder);
        Halvorn::DeleteFolderTree(GetProfilePath());
        Halvorn::CopyFolderTree(folder, m_stateFolder);
        Halvorn::CopyFileChecked(GetBackupFilePath(), GetProfilePath());
    } catch (const Error&) {
        return false;
    }
    return true;
}

void ProfileBase::DeleteFiles() {
    // The backup goes first, while the profile file that DeleteBackup checks for still exists.
    DeleteBackup();
    Halvorn::DeleteFolderTree(GetProfilePath());
    Halvorn::DeleteFolderTree(m_stateFolder);
}

}  // namespace GameFramework
