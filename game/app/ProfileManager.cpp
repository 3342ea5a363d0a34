/*
 * Gives the framework's profile manager the game's own profiles: each one it creates is a
 * TheGame::Profile over the manager's save folder, and its list body is the framework's unchanged.
 */
#include "game/app/ProfileManager.h"

#include "game/app/Profile.h"

namespace TheGame {

ProfileManager::ProfileManager(const std::wstring& saveFolder) : ProfileManagerBase(saveFolder) {}

ProfileManager::~ProfileManager() = default;

std::unique_ptr<GameFramework::ProfileBase> ProfileManager::CreateProfile(int mode, const std::wstring& name,
                                                                          bool restore) {
    return std::make_unique<Profile>(GetSaveFolder(), mode, name, restore);
}

void ProfileManager::WriteListBody(Halvorn::FileBinary& file) { ProfileManagerBase::WriteListBody(file); }

void ProfileManager::ReadListBody(Halvorn::FileBinary& file) { ProfileManagerBase::ReadListBody(file); }

void ProfileManager::Reload() { LoadProfiles(true); }

// Null both when no profile is current and when the current one is not a TheGame::Profile.
Profile* ProfileManager::GetCurrentGameProfile() const { return dynamic_cast<Profile*>(GetCurrentProfile()); }

}  // namespace TheGame
