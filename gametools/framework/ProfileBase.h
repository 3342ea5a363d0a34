// The base of a player profile and the files it owns, all under the game's save folder:
//
//   profiles\<base>.upf          the profile file: checksummed header "QNWPF" 100, then the derived
//                                profile's parts and last the base part (name, counters, flags,
//                                data block, state-folder checksum)
//   profiles\<base>\             the state folder, into which derived profiles write their files
//   profiles\<base>\.lock        two u32 times: save start and save end; equal once a save is whole
//   profiles_copy\<base>.upf     the backup of the profile file ...
//   profiles_copy\<base>\        ... and of the state folder, lock file included
//
// A save marks the lock incomplete, writes the files in place, marks the lock complete and then
// refreshes the backup. A save that fails or is cut short leaves the lock incomplete and the backup
// untouched, so the next start fails to load the profile and the manager restores the last good
// save from the backup.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gametools/files/FileFormat.h"

namespace Halvorn {
class FileBinary;
}

namespace SceneTools {
class ScenePlayer;
}

namespace GameFramework {

// A u8 count of UTF-16 units including the terminating zero, then the units. A text of more than
// 254 units is refused with FileError rather than written with a wrapped count.
void WriteWideString(Halvorn::FileBinary& file, const std::wstring& text);
// The text up to the first zero unit.
std::wstring ReadWideString(Halvorn::FileBinary& file);

class ProfileBase {
public:
    // Constructor mode of a new player; any other mode names an existing profile file.
    static constexpr int kNewPlayer = 1;
    // Attempts to find a free file name for a new player.
    static constexpr int kNameAttempts = 1024;
    // Keys shorter than this are padded with "_" and random digits to kPaddedBaseLength.
    static constexpr std::size_t kShortKeyLength = 15;
    static constexpr std::size_t kPaddedBaseLength = 16;
    // Digits appended after "_" once the first candidate is taken.
    static constexpr std::size_t kRetryDigits = 6;
    // The longest file name the system takes, in bytes.
    static constexpr std::size_t kMaxFileNameBytes = 255;
    // Keys are cut to this many letters, so that a key with "_", the retry digits and ".upf" still
    // names a file; the display name is kept whole in the file.
    static constexpr std::size_t kMaxKeyLength = kMaxFileNameBytes - 1 - kRetryDigits - 4;
    // Longest display name, in UTF-16 units, that the profile file holds.
    static constexpr std::size_t kMaxNameUnits = 254;
    // State files up to this size are read whole for the folder checksum.
    static constexpr std::uint32_t kStateFileLimit = 2097152;
    // The folder checksum's register: saved profiles depend on both values, never change them.
    static constexpr std::uint32_t kFolderChecksumStart = 0x4A7C15E3;
    static constexpr std::uint32_t kFolderChecksumByteXor = 0x1B873593;

    // Mode kNewPlayer: a new player from a display name (trimmed, cut to kMaxNameUnits), whose
    // file name is made from its first kMaxKeyLength letters a to z and random digits; throws
    // FileError when every attempt names an existing file. Other modes: the profile of an existing
    // file name (the display name comes with Load); `restore` first replaces it by its backup.
    ProfileBase(const std::wstring& saveFolder, int mode, const std::wstring& name, bool restore);
    virtual ~ProfileBase();
    ProfileBase(const ProfileBase&) = delete;
    ProfileBase& operator=(const ProfileBase&) = delete;

    // The display name a new player gets from the name typed: trimmed, cut to kMaxNameUnits.
    static std::wstring DisplayName(const std::wstring& typed);

    // Clears the lock times; mode 1 also clears both counters and both flags.
    virtual void Reset(int mode);

    // A scene player's state in files and in memory; the derived profile chooses the storage.
    virtual void SaveSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) = 0;
    virtual void LoadSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) = 0;
    virtual void StoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) = 0;
    virtual void RestoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) = 0;
    virtual void WriteStoredSceneStates() = 0;

    // Lock file (start, 0); a failed write is ignored.
    virtual void BeginSave();
    // Lock file (start, start); on a failed write both times become 0.
    virtual void EndSave();
    // True when the lock file holds two equal times; a missing or short one is an incomplete save.
    virtual bool IsLastSaveComplete();
    virtual void BeforeSave() {}
    virtual void BeforeLoad() {}
    // Derived profiles write and read their own parts first, then call these, so that the base
    // part, with the checksum of the state folder as the derived parts left it, comes last.
    virtual void Write(Halvorn::FileBinary& file);
    virtual void Read(Halvorn::FileBinary& file);

    // Writes the profile. On a FileError the error is logged, its text stored in `error` when
    // given, and false returned: the lock stays incomplete and the backup keeps the last good save.
    // Never throws, so that games may save from destructors.
    bool Save(std::wstring* error = nullptr);
    // True, or a logged FileError: an unreadable profile file, or a state folder that does not
    // match its checksum or whose last save did not complete.
    bool Load();
    // Removes the backup, the profile file and the state folder.
    void DeleteFiles();

    // Replaces the backup by copies of the profile file and the state folder; false when there is
    // no profile file or a copy fails.
    bool UpdateBackupCopy();
    bool DeleteBackup();
    // Replaces the profile file and the state folder by the backup; false when there is none or a
    // copy fails.
    bool RestoreFromCopy();
    // CRC-32 (reflected 0xEDB88320) over the state folder's files but the lock, in the order of
    // their lower-cased paths.
    std::uint32_t ComputeFolderChecksum();

    const std::wstring& GetName() const { return m_name; }
    const std::wstring& GetFileName() const { return m_fileName; }
    const std::wstring& GetSaveFolder() const { return m_saveFolder; }
    const std::wstring& GetStateFolder() const { return m_stateFolder; }
    const std::wstring& GetLockFile() const { return m_lockFile; }
    std::wstring GetProfilePath() const;
    std::wstring GetBackupFilePath() const;
    std::wstring GetBackupFolder() const;
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    bool IsCreatedNew() const { return m_createdNew; }
    std::uint32_t GetSaveStartTime() const { return m_saveStartTime; }
    std::uint32_t GetSaveEndTime() const { return m_saveEndTime; }

protected:
    // Kept for the derived profile and saved in the base part.
    std::uint32_t m_firstCounter = 0;
    std::uint32_t m_secondCounter = 0;
    bool m_firstFlag = false;
    std::array<std::uint8_t, 32> m_dataBlock{};
    bool m_secondFlag = false;

private:
    void ChooseNewFileName(const std::wstring& name);
    void WriteLockFile();

    GameTools::FileFormat m_format{"QNWPF", 100, true};
    std::wstring m_saveFolder;
    std::wstring m_name;
    std::wstring m_fileName;
    std::wstring m_stateFolder;
    std::uint32_t m_storedChecksum = 0;
    bool m_valid = true;
    bool m_createdNew = false;
    std::uint32_t m_saveStartTime = 0;
    std::uint32_t m_saveEndTime = 0;
    std::wstring m_lockFile;
};

}  // namespace GameFramework
