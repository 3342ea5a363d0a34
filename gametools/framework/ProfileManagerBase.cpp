/*
 * Keeps the owned list of profiles and a non-owning pointer to the current one, and stores that
 * choice by display name in the list file. LoadProfiles may first run ScanProfiles, which uses
 * LoadProfile to try each profile file and then its backup; it then sorts the list and reads the
 * list file, where ReadListBody resolves the name through FindProfile. AddProfile and
 * DeleteProfile change the list and rewrite the list file through SaveProfileList and
 * WriteListBody. The current pointer has to be cleared or moved off a profile before that profile
 * is destroyed, as the destructor and DeleteProfile do.
 */
#include "gametools/framework/ProfileManagerBase.h"

#include <algorithm>
#include <exception>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/framework/ProfileBase.h"

namespace GameFramework {

using Halvorn::FileBinary;

ProfileManagerBase::ProfileManagerBase(const std::wstring& saveFolder) : m_saveFolder(saveFolder) {}

ProfileManagerBase::~ProfileManagerBase() {
    // Cleared before any profile is reset, so the non-owning pointer never refers to a destroyed
    // profile.
    m_currentProfile = nullptr;
    for (std::unique_ptr<ProfileBase>& profile : m_profiles) profile.reset();
}

std::wstring ProfileManagerBase::GetListFilePath() const { return Halvorn::JoinPath(m_saveFolder, L"profiles.pmf"); }

// Compares lower-cased copies, the same rule FindProfile uses: "alice" sorts before "Bob" because
// "alice" < "bob".
bool ProfileManagerBase::CompareProfileNames(const ProfileBase* a, const ProfileBase* b) {
    return Halvorn::ToLowerCopy(a->GetName()) < Halvorn::ToLowerCopy(b->GetName());
}

void ProfileManagerBase::SortProfiles() {
    std::sort(m_profiles.begin(), m_profiles.end(),
              [](const std::unique_ptr<ProfileBase>& a, const std::unique_ptr<ProfileBase>& b) {
                  return CompareProfileNames(a.get(), b.get());
              });
}

ProfileBase* ProfileManagerBase::FindProfile(const std::wstring& name) const {
    const std::wstring lower = Halvorn::ToLowerCopy(name);
    for (const std::unique_ptr<ProfileBase>& profile : m_profiles)
        if (Halvorn::ToLowerCopy(profile->GetName()) == lower) return profile.get();
    return nullptr;
}

void ProfileManagerBase::LoadProfiles(bool scan) {
    // ScanProfiles runs only with `scan`. When it reports a lost profile, both flags are set for
    // the game to read.
    if (scan && ScanProfiles()) {
        firstLostFlag = true;
        secondLostFlag = true;
    }
    // Sorting comes before the list is read, so the fallback below picks the alphabetically first
    // profile.
    SortProfiles();
    try {
        std::unique_ptr<FileBinary> file = m_format.Open(GetListFilePath(), 0);
        ReadListBody(*file);
    } catch (const Halvorn::FileError&) {
        // A missing or unreadable list drops any current choice and writes a fresh list naming no
        // profile.
        listMissing = true;
        m_currentProfile = nullptr;
        SaveProfileList();
    }
    // Covers a list that named nobody, named a profile no longer present, or was just rewritten
    // empty. The first sorted profile becomes current and the list is saved again with its name.
    if (!m_currentProfile && !m_profiles.empty()) {
        m_currentProfile = m_profiles.front().get();
        SaveProfileList();
    }
}

std::unique_ptr<ProfileBase> ProfileManagerBase::LoadProfile(const std::wstring& fileName, bool restore) {
    std::unique_ptr<ProfileBase> profile;
    try {
        // Mode 0 opens an existing file. FatalError passes on; any other Error or standard
        // exception yields null.
        profile = CreateProfile(0, fileName, restore);
    } catch (const Halvorn::FatalError&) {
        throw;
    } catch (const Halvorn::Error&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!profile) return nullptr;
    // Reset(0) clears only the lock times before Load reads the file.
    profile->Reset(0);
    try {
        // When Load throws, the profile is marked invalid but still returned, so the caller can
        // reach its files to delete them.
        profile->Load();
    } catch (const Halvorn::FatalError&) {
        throw;
    } catch (const Halvorn::Error&) {
        profile->SetValid(false);
    } catch (const std::exception&) {
        profile->SetValid(false);
    }
    return profile;
}

bool ProfileManagerBase::ScanProfiles() {
    const std::wstring folder = Halvorn::JoinPath(m_saveFolder, L"profiles");
    std::vector<std::wstring> paths;
    Halvorn::FindFiles(folder, L".upf", false, paths);
    bool lost = false;
    for (const std::wstring& path : paths) {
        const std::wstring fileName = Halvorn::GetFileNamePart(path);
        std::unique_ptr<ProfileBase> profile = LoadProfile(fileName, false);
        if (profile && profile->IsValid()) {
            // A profile that loaded refreshes its backup from this good state.
            profile->UpdateBackupCopy();
            m_profiles.push_back(std::move(profile));
            continue;
        }
        // The second attempt passes `restore`, so the profile's files are replaced by the backup
        // before loading. A restored profile does not refresh its backup.
        std::unique_ptr<ProfileBase> restored = LoadProfile(fileName, true);
        if (restored && restored->IsValid()) {
            m_profiles.push_back(std::move(restored));
            continue;
        }
        // Deletes the files through whichever object exists, preferring the first attempt. When
        // neither could be created, nothing is deleted, but the profile still counts as lost.
        if (ProfileBase* doomed = profile ? profile.get() : restored.get()) doomed->DeleteFiles();
        lost = true;
    }
    return lost;
}

ProfileBase* ProfileManagerBase::AddProfile(const std::wstring& name) {
    // A case-insensitive match is returned as it is, without saving.
    if (ProfileBase* found = FindProfile(name)) return found;
    std::unique_ptr<ProfileBase> profile;
    std::wstring error;
    try {
        // Errors other than FatalError leave `profile` null and keep their text in `error` for the
        // fatal message.
        profile = CreateProfile(ProfileBase::kNewPlayer, name, false);
    } catch (const Halvorn::FatalError&) {
        throw;
    } catch (const Halvorn::Error& failure) {
        error = failure.GetText();
    }
    if (profile) {
        // Reset(1) also clears the counters and flags before the first Save writes the files. Save
        // puts any failure text into `error`.
        profile->Reset(1);
        if (profile->Save(&error)) {
            ProfileBase* added = profile.get();
            m_profiles.push_back(std::move(profile));
            SortProfiles();
            SaveProfileList();
            return added;
        }
    }
    // Reached when creation or the first save failed. `error` is empty when CreateProfile returned
    // null without throwing.
    Halvorn::LogFatal(L"Profile '" + name + L"' is not created: " + error);
}

void ProfileManagerBase::DeleteProfile(const std::wstring& name) {
    ProfileBase* profile = FindProfile(name);
    if (!profile) return;
    profile->DeleteFiles();
    auto it = std::find_if(m_profiles.begin(), m_profiles.end(),
                           [&](const std::unique_ptr<ProfileBase>& entry) { return entry.get() == profile; });
    // The entry is taken out and erased, and destroyed only after the current pointer has moved
    // off it.
    std::unique_ptr<ProfileBase> removed = std::move(*it);
    m_profiles.erase(it);
    // The current profile passes to the first remaining profile in sorted order, or to null when
    // none is left.
    if (m_currentProfile == profile) m_currentProfile = m_profiles.empty() ? nullptr : m_profiles.front().get();
    removed.reset();
    SaveProfileList();
}

void ProfileManagerBase::SaveProfileList() {
    try {
        // Written beside the old list and renamed over it: a failed write keeps the old current profile.
        m_format.WriteReplacing(GetListFilePath(), [this](FileBinary& file) { WriteListBody(file); });
    } catch (const Halvorn::FileError&) {
    }
}

void ProfileManagerBase::WriteListBody(FileBinary& file) {
    // An empty name stands for no current profile; ReadListBody then leaves the current profile as
    // it is.
    WriteWideString(file, m_currentProfile ? m_currentProfile->GetName() : std::wstring());
}

void ProfileManagerBase::ReadListBody(FileBinary& file) {
    const std::wstring name = ReadWideString(file);
    // A name that matches no profile makes the current profile null, and LoadProfiles then
    // replaces it with the first profile.
    if (!name.empty()) m_currentProfile = FindProfile(name);
}

}  // namespace GameFramework
