// A script initialiser for tests: every Lua state opened with it gets the global function
// record(text, value) and knows the user types named here, so that scripts can report what they
// were called with and a test can look at the scene at the moment of the call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gametools/script/ScriptInitialiserBase.h"

namespace SceneToolsTest {

struct RecordedCall {
    std::string text;
    // The pointer of a user object given as the second argument, else null.
    const void* object = nullptr;
    // The second argument is the state's global "scene".
    bool isScene = false;
};

class ScriptRecorder : public GameTools::ScriptInitialiserBase {
public:
    // The user types that tolua++ is to know in every state.
    explicit ScriptRecorder(std::vector<std::string> typeNames);
    ~ScriptRecorder() override;

    void RegisterTypes(lua_State* state) override;

    // Every record() of every state, in call order.
    static std::vector<RecordedCall>& Calls();
    static std::vector<std::string> Texts();
    // Called inside record() with the call.
    static std::function<void(const RecordedCall&)>& OnRecord();

private:
    std::vector<std::string> m_typeNames;
};

}  // namespace SceneToolsTest
