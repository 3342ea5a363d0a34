// The game's profile list: the framework's, creating game profiles. Its part of "profiles.pmf" is
// the current profile's name, as the framework writes it.
#pragma once

#include <memory>
#include <string>

#include "gametools/framework/ProfileManagerBase.h"

namespace TheGame {

class Profile;

class ProfileManager : public GameFramework::ProfileManagerBase {
public:
    explicit ProfileManager(const std::wstring& saveFolder);
    ~ProfileManager() override;

    // A TheGame::Profile over the manager's save folder.
    std::unique_ptr<GameFramework::ProfileBase> CreateProfile(int mode, const std::wstring& name,
                                                              bool restore) override;
    // The current profile's name (a one-unit empty name for none), and its reading.
    void WriteListBody(Halvorn::FileBinary& file) override;
    void ReadListBody(Halvorn::FileBinary& file) override;
    // LoadProfiles with the folder scan.
    virtual void Reload();

    // The current profile as the game's; null when there is none.
    Profile* GetCurrentGameProfile() const;
};

}  // namespace TheGame
