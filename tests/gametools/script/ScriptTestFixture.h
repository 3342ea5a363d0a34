// A root folder with loose files and a pack under "data", the engine's file manager on it and a log
// kept in memory, for the script host and the script storage.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "gametools/script/LuaScript.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace ScriptTest {

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
    }
    void TearDown() override { GameTools::LuaScript::SetSceneScriptBindings(nullptr); }

    // Data names use "\"; entries of `packed` are names inside "data\" ("scenes\a.lua").
    void Mount(const std::vector<std::pair<std::string, std::string>>& packed = {}) {
        if (!packed.empty()) {
            TestSupport::PackWriter pack;
            for (const auto& [name, bytes] : packed) pack.AddFile(name, bytes);
            m_dir.Write("root/data/pack0.pak", pack.Build());
        }
        Halvorn::FileManager::Instance(new Halvorn::FileManager(TestSupport::W(m_root), TestSupport::W(m_dir / "save"),
                                                                true, TestSupport::W(m_dir / "none")));
    }
    std::string Loose(const std::string& name, const std::string& bytes) {
        return m_dir.Write("root/" + Slashes(name), bytes);
    }
    std::string Saved(const std::string& name, const std::string& bytes) {
        return m_dir.Write("save/" + Slashes(name), bytes);
    }

    static std::string Slashes(std::string name) {
        for (char& c : name)
            if (c == '\\') c = '/';
        return name;
    }

    // The texts the log received of that kind, as stored ("\n" + text + "!" for errors).
    static std::vector<std::wstring> Logged(int kind) {
        std::vector<std::wstring> texts;
        for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
            if (message->kind == kind) texts.push_back(message->text);
        return texts;
    }
    static std::vector<std::wstring> Errors() { return Logged(Halvorn::MessageManager::KindError); }
    static void ClearLog() { Halvorn::MessageManager::Instance()->ClearMessages(); }

    // A global of the script's state as Lua's tostring makes it ("nil" when missing).
    static std::string Global(GameTools::LuaScript& script, const char* name) {
        lua_State* state = script.GetState();
        lua_getglobal(state, "tostring");
        lua_getglobal(state, name);
        lua_call(state, 1, 1);
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    }

    // Calls a global function of the script with no arguments; its first result as tostring makes it.
    static std::string CallGlobal(GameTools::LuaScript& script, const char* name) {
        lua_State* state = script.GetState();
        lua_getglobal(state, "tostring");
        lua_getglobal(state, name);
        const int status = script.Call(0, 1);
        if (status != 0) {
            std::string message = lua_tostring(state, -1);
            lua_pop(state, 2);
            return "error: " + message;
        }
        lua_call(state, 1, 1);
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    }

    TestSupport::TempDir m_dir;
    std::string m_root = m_dir / "root";
};

}  // namespace ScriptTest
