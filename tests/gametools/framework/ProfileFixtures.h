// A small game profile and profile manager for the profile tests: the profile keeps one line of
// state in a state file of a mixed-case name, as games keep scene states beside the profile file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "gametools/files/LongString.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"

namespace ProfileFixtures {

class TestProfile : public GameFramework::ProfileBase {
public:
    static constexpr const wchar_t* kStateFile = L"Progress.DAT";

    using ProfileBase::ProfileBase;

    void SaveSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void StoreSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void RestoreSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void WriteStoredSceneStates() override {}

    void Write(Halvorn::FileBinary& file) override {
        {
            std::unique_ptr<Halvorn::FileBinary> out =
                Halvorn::FileManager::Instance()->OpenDiskFile(StatePath(), true, 0);
            out->Write(state.data(), 1, static_cast<std::uint32_t>(state.size()));
        }
        GameTools::WriteLongString(file, state);
        ProfileBase::Write(file);
    }

    // A missing state file is a fresh state, as a game treats a scene never saved.
    void Read(Halvorn::FileBinary& file) override {
        state.clear();
        try {
            std::unique_ptr<Halvorn::FileBinary> in =
                Halvorn::FileManager::Instance()->OpenDiskFile(StatePath(), false, 1 << 20);
            state.resize(in->GetSize());
            in->Read(state.data(), 1, static_cast<std::uint32_t>(state.size()));
        } catch (const Halvorn::FileError&) {
        }
        GameTools::ReadLongString(file, stateInProfile);
        ProfileBase::Read(file);
    }

    std::wstring StatePath() const { return Halvorn::JoinPath(GetStateFolder(), kStateFile); }

    void SetBaseFields(std::uint32_t first, std::uint32_t second, bool firstFlag, bool secondFlag, std::uint8_t fill) {
        m_firstCounter = first;
        m_secondCounter = second;
        m_firstFlag = firstFlag;
        m_secondFlag = secondFlag;
        m_dataBlock.fill(fill);
    }
    std::uint32_t FirstCounter() const { return m_firstCounter; }
    std::uint32_t SecondCounter() const { return m_secondCounter; }
    bool FirstFlag() const { return m_firstFlag; }
    bool SecondFlag() const { return m_secondFlag; }
    std::uint8_t DataByte(std::size_t i) const { return m_dataBlock[i]; }

    // Written to the state file and, as the profile's own part, to the profile file.
    std::string state = "fresh";
    std::string stateInProfile;
};

class TestProfileManager : public GameFramework::ProfileManagerBase {
public:
    using ProfileManagerBase::ProfileManagerBase;

    std::unique_ptr<GameFramework::ProfileBase> CreateProfile(int mode, const std::wstring& name,
                                                              bool restore) override {
        return std::make_unique<TestProfile>(GetSaveFolder(), mode, name, restore);
    }

    TestProfile* Find(const std::wstring& name) const { return static_cast<TestProfile*>(FindProfile(name)); }
    TestProfile* Add(const std::wstring& name) { return static_cast<TestProfile*>(AddProfile(name)); }
};

}  // namespace ProfileFixtures
