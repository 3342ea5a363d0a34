// A profile that only notes which scene states it was asked to keep and give back, and can look at
// the scene at that moment.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gametools/framework/ProfileBase.h"

namespace ScenePlayerTest {

class ProfileDouble : public GameFramework::ProfileBase {
public:
    struct Call {
        std::string what;  // "store" or "restore"
        SceneTools::ScenePlayer* player;
        std::wstring name;
    };

    explicit ProfileDouble(const std::wstring& saveFolder) : ProfileBase(saveFolder, 0, L"double.upf", false) {}

    void SaveSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void StoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) override {
        calls.push_back({"store", player, name});
        if (onCall) onCall(calls.back());
    }
    void RestoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) override {
        calls.push_back({"restore", player, name});
        if (onCall) onCall(calls.back());
    }
    void WriteStoredSceneStates() override {}

    std::vector<Call> calls;
    std::function<void(const Call&)> onCall;
};

}  // namespace ScenePlayerTest
