// The list of player profiles and which of them is current. At start it loads every profile file of
// the save folder's "profiles" folder, falls back to a profile's backup when it does not load and
// deletes a profile whose backup does not load either. The current profile is remembered in
// "profiles.pmf" in the save folder: header "QVPMF" 101 without checksums, then the current
// profile's display name as a length-prefixed wide string (empty for none).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/files/FileFormat.h"

namespace Halvorn {
class FileBinary;
}

namespace GameFramework {

class ProfileBase;

class ProfileManagerBase {
public:
    explicit ProfileManagerBase(const std::wstring& saveFolder);
    virtual ~ProfileManagerBase();
    ProfileManagerBase(const ProfileManagerBase&) = delete;
    ProfileManagerBase& operator=(const ProfileManagerBase&) = delete;

    // With `scan`, loads the profiles found on disk first. Then sorts the list, reads the list file
    // (a missing or unreadable one is written anew) and makes the first profile current when none is.
    virtual void LoadProfiles(bool scan);
    // A new profile of the game's class over the manager's save folder (see ProfileBase).
    virtual std::unique_ptr<ProfileBase> CreateProfile(int mode, const std::wstring& name, bool restore) = 0;
    virtual void WriteListBody(Halvorn::FileBinary& file);
    virtual void ReadListBody(Halvorn::FileBinary& file);

    // The profile of that name, created and saved when there is none; a profile that cannot be
    // created or saved is a fatal error. The current profile does not change.
    ProfileBase* AddProfile(const std::wstring& name);
    // Deletes the profile's files too; a current profile passes to the first remaining one.
    void DeleteProfile(const std::wstring& name);
    // Names are compared without regard to case; the first match in list order, or null.
    ProfileBase* FindProfile(const std::wstring& name) const;
    // Replaces the list file whole (FileFormat::WriteReplacing); write errors are ignored.
    void SaveProfileList();
    static bool CompareProfileNames(const ProfileBase* a, const ProfileBase* b);

    const std::vector<std::unique_ptr<ProfileBase>>& GetProfiles() const { return m_profiles; }
    ProfileBase* GetCurrentProfile() const { return m_currentProfile; }
    void SetCurrentProfile(ProfileBase* profile) { m_currentProfile = profile; }
    const std::wstring& GetSaveFolder() const { return m_saveFolder; }
    std::wstring GetListFilePath() const;

    // Set when the list file could not be read.
    bool listMissing = false;
    // Both set when the scan deleted a profile that did not load, from its backup neither; the
    // game reads and clears them.
    bool firstLostFlag = false;
    bool secondLostFlag = false;

private:
    // Loads every profile file of the profiles folder; true when one of them was lost.
    bool ScanProfiles();
    // A profile created and loaded; null when it could not be created, invalid when it did not load.
    std::unique_ptr<ProfileBase> LoadProfile(const std::wstring& fileName, bool restore);
    void SortProfiles();

    GameTools::FileFormat m_format{"QVPMF", 101, false};
    std::vector<std::unique_ptr<ProfileBase>> m_profiles;
    ProfileBase* m_currentProfile = nullptr;
    std::wstring m_saveFolder;
};

}  // namespace GameFramework
