// A scene's scripts: one state per file keyed by the file's name, functions called in key order
// with the owner, errors that are logged while the other scripts still run.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "gametools/script/LuaScript.h"
#include "scenetools/scripts/IScriptOwner.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/scenetools/scripts/ScriptRecorder.h"

namespace SceneToolsTest {
namespace {

using SceneTools::SceneScriptManager;

// Given both to IScriptOwner and to the recorder's type list; AnOwnerOfAnUnknownTypeIsNil shows
// that a state not knowing this type gets nil for the owner.
constexpr const char* kOwnerType = "SceneToolsTest::Owner";

// An owner with the test's type name and the fixed name "owner"; tests compare its address with
// what scripts pass to record.
class Owner : public SceneTools::IScriptOwner {
public:
    Owner() : IScriptOwner(kOwnerType) {}
    const std::string& GetName() const override { return m_name; }

private:
    std::string m_name = "owner";
};

// Members are built in declaration order, so the owner and the recorder exist before the manager
// that holds the owner's address, and outlive it on destruction.
class SceneScripts : public SceneToolsFixture {
protected:
    Owner m_owner;
    ScriptRecorder m_recorder{{kOwnerType}};
    SceneScriptManager m_scripts{&m_owner};
};

TEST_F(SceneScripts, ScriptsAreKeyedByTheirFileNameWithoutFolders) {
    struct Case {
        const char* file;
        const char* key;
    };
    // A '/' decides when there is one: the key is what follows the last '/', even if that still
    // holds a backslash, as "data/scenes\\main.lua" gives "scenes\\main.lua"; only a name without
    // '/' is cut after its last backslash.
    const Case cases[] = {
        {"main.lua", "main.lua"},
        {"data\\scenes\\main.lua", "main.lua"},
        {"data/scenes/main.lua", "main.lua"},
        {"data\\scenes/main.lua", "main.lua"},
        {"data/scenes\\main.lua", "scenes\\main.lua"},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneScriptManager::ScriptKey(c.file), c.key) << c.file;
}

TEST_F(SceneScripts, EveryScriptDefiningAFunctionIsCalledInFileNameOrderWithTheOwner) {
    Loose("data\\b.lua", "function update(s) record('b', s) end\n");
    Loose("data\\a.lua", "function update(s) record('a', s) end\nfunction init() record('init a') end\n");
    Loose("data\\c.lua", "x = 1\n");
    // Added as b, c, a, so an a-then-b order below can only come from sorting by key.
    m_scripts.AddScript("data\\b.lua", {}, &m_recorder);
    m_scripts.AddScript("data\\c.lua", {}, &m_recorder);
    m_scripts.AddScript("data\\a.lua", {}, &m_recorder);

    // c.lua defines no update, so it is passed over with neither a record nor an error.
    m_scripts.CallFunction("update");
    ASSERT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"a", "b"}));
    for (const RecordedCall& call : ScriptRecorder::Calls()) {
        EXPECT_EQ(call.object, &m_owner) << call.text;
        EXPECT_TRUE(call.isScene) << "the argument is the global \"scene\"";
    }
    m_scripts.CallFunction("init");
    // A function no script defines is a silent no-op: nothing is recorded and the empty error list
    // below still holds.
    m_scripts.CallFunction("missing");
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"a", "b", "init a"}));
    EXPECT_TRUE(m_scripts.HasFunction("init"));
    EXPECT_FALSE(m_scripts.HasFunction("_change_scene_")) << "defined after the names were recorded";
    EXPECT_FALSE(m_scripts.HasFunction("missing"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneScripts, ASecondFileOfTheSameNameReplacesTheFirst) {
    Loose("data\\one\\s.lua", "function first() record('first') end\n");
    Loose("data\\two\\s.lua", "function second() record('second') end\n");
    m_scripts.AddScript("data\\one\\s.lua", {}, &m_recorder);
    // Both paths key to "s.lua", so the second add replaces the first state instead of adding one.
    m_scripts.AddScript("data\\two\\s.lua", {}, &m_recorder);
    ASSERT_EQ(m_scripts.GetScripts().size(), 1u);
    EXPECT_EQ(m_scripts.GetScripts().begin()->first, "s.lua");
    EXPECT_FALSE(m_scripts.HasFunction("first"));
    m_scripts.CallFunction("first");
    m_scripts.CallFunction("second");
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"second"}));
}

TEST_F(SceneScripts, ALuaErrorIsLoggedEachTimeAndTheOtherScriptsStillRun) {
    Loose("data\\a.lua", "function update() local t = nil; t.x = 1 end\n");
    Loose("data\\b.lua", "function update() record('b') end\n");
    m_scripts.AddScript("data\\a.lua", {}, &m_recorder);
    m_scripts.AddScript("data\\b.lua", {}, &m_recorder);
    for (int frame = 0; frame < 3; ++frame) m_scripts.CallFunction("update");
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"b", "b", "b"}));
    const std::vector<std::wstring> errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    // rfind from position 0 only matches at the start, so each message must begin with the given
    // prefix.
    for (const std::wstring& error : errors)
        EXPECT_EQ(error.rfind(L"\nLua script: Error in file \"data\\a.lua\"", 0), 0u);
    // The states stay usable.
    lua_State* state = m_scripts.GetScripts().at("a.lua")->GetState();
    // After three failed calls the stack is empty again, so nothing from the errors is left
    // behind.
    EXPECT_EQ(lua_gettop(state), 0);
}

TEST_F(SceneScripts, ACallWithArgumentsReachesEveryScriptThatDefinesTheFunctionWhenCalled) {
    Loose("data\\b.lua", "function hear(s, text, number) record('b ' .. text .. ' ' .. number, s) end\n");
    Loose("data\\a.lua", "function hear(s, text) record('a ' .. text, s) error('a broke') end\n");
    Loose("data\\c.lua", "function later() function hear(s, text) record('c ' .. text, s) end end\n");
    // d's hear is a number: it is not called and adds no error, so the one error counted is a's.
    Loose("data\\d.lua", "hear = 5\n");
    for (const char* file : {"data\\c.lua", "data\\b.lua", "data\\d.lua", "data\\a.lua"})
        m_scripts.AddScript(file, {}, &m_recorder);

    // Keys order the calls a, b, c, d; a records before its error(), and c has no hear yet.
    m_scripts.CallFunction("hear", {std::string("one"), 2.5});
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"a one", "b one 2.5"}));
    ASSERT_EQ(Errors().size(), 1u) << "the failure is logged and the next script called";
    EXPECT_NE(Errors()[0].find(L"a broke"), std::wstring::npos);
    for (const RecordedCall& call : ScriptRecorder::Calls()) EXPECT_TRUE(call.isScene) << call.text;

    // A function a script defines after its files ran is called too.
    m_scripts.CallFunction("later", {});
    // Only the recorded calls are reset, so the next expectation sees the second round alone.
    ScriptRecorder::Calls().clear();
    // With one argument b's number is nil; c's hear, created by later(), is found now because the
    // name is looked up when the call is made.
    m_scripts.CallFunction("hear", {std::string("two")});
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"a two", "c two"}))
        << "b's concatenation of a missing number fails";
    for (const auto& [key, script] : m_scripts.GetScripts()) EXPECT_EQ(lua_gettop(script->GetState()), 0) << key;
}

TEST_F(SceneScripts, IncludesRunBeforeTheScript) {
    Loose("data\\lib.lua", "function helper() record('helper') end\n");
    Loose("data\\main.lua", "function update() helper() end\n");
    // The include runs in main's state before main.lua, so helper is a global there when update
    // calls it.
    m_scripts.AddScript("data\\main.lua", {"data\\lib.lua"}, &m_recorder);
    m_scripts.CallFunction("update");
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"helper"}));
}

TEST_F(SceneScripts, WithoutScriptsNothingIsDefinedOrCalled) {
    EXPECT_FALSE(m_scripts.HasFunction("update"));
    m_scripts.CallFunction("update");
    EXPECT_EQ(m_scripts.GetMemoryUsage(), 0u);
}

TEST_F(SceneScripts, AnOwnerOfAnUnknownTypeIsNil) {
    // No initialiser: tolua++ knows no type at all in this state.
    Loose("data\\a.lua", "function update(s) seen = tostring(s) .. ' ' .. tostring(scene) end\n");
    // A null initialiser registers nothing, so both the owner argument and the global scene are
    // nil, and no error is logged.
    m_scripts.AddScript("data\\a.lua", {}, nullptr);
    m_scripts.CallFunction("update");
    lua_State* state = m_scripts.GetScripts().at("a.lua")->GetState();
    lua_getglobal(state, "seen");
    EXPECT_STREQ(lua_tostring(state, -1), "nil nil");
    lua_pop(state, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneScripts, MemoryIsTheCollectorsCountInWholeKilobytes) {
    Loose("data\\a.lua", "t = {} for i = 1, 20000 do t[i] = i end\n");
    m_scripts.AddScript("data\\a.lua", {}, &m_recorder);
    const std::uint32_t one = m_scripts.GetMemoryUsage();
    lua_State* state = m_scripts.GetScripts().at("a.lua")->GetState();
    // LUA_GCCOUNT gives the collector's count in whole kilobytes, so the manager's figure is that
    // count times 1024: 200 KB reads as 204800 bytes, with any remainder dropped.
    EXPECT_EQ(one, static_cast<std::uint32_t>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024u);
    // At 8 bytes per entry the 20000-entry table alone would pass 160000 bytes.
    EXPECT_GT(one, 20000u * 8u);
    Loose("data\\b.lua", "x = 1\n");
    m_scripts.AddScript("data\\b.lua", {}, &m_recorder);
    EXPECT_GT(m_scripts.GetMemoryUsage(), one) << "the sum over the states";
}

}  // namespace
}  // namespace SceneToolsTest
