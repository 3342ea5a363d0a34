#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "gametools/script/LuaScript.h"
#include "gametools/script/ScriptInitialiserBase.h"
#include "gametools/script/ScriptStorage.h"
#include "tests/gametools/script/ScriptTestFixture.h"

namespace {

using GameTools::LuaScript;
using GameTools::ScriptInitialiserBase;
using GameTools::ScriptStorage;
using Halvorn::FatalError;
using Halvorn::FileError;
using Halvorn::MessageManager;
using TestSupport::ThrownText;

const char kMain[] = "data\\scenes\\s\\main.lua";

// The bytes Lua 5.1 precompiles the source to.
std::string Precompile(const std::string& source) {
    lua_State* state = luaL_newstate();
    std::string bytes;
    EXPECT_EQ(luaL_loadstring(state, source.c_str()), 0);
    lua_dump(
        state,
        [](lua_State*, const void* data, std::size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    lua_close(state);
    return bytes;
}

class LuaScriptTest : public ScriptTest::ScriptFixture {};

TEST_F(LuaScriptTest, RequireSearchesTheEightTemplatesInOrderAndLooseFilesBeforePacks) {
    Mount({{"scenes\\common\\lua_lib\\m.lua", "return 'packed m'"},
           {"scenes\\common\\both.lua", "return 'packed both'"},
           {"scenes\\s\\lua\\c\\init.lua", "return 'packed c'"}});
    Loose("data\\scenes\\common\\both.lua", "return 'loose both'");
    Loose(kMain,
          "ok, missing = pcall(require, 'a.b')\n"
          "m = require('m')\n"
          "both = require('both')\n"
          "c = require('c')\n");
    LuaScript script(kMain, {}, nullptr);

    EXPECT_EQ(Global(script, "ok"), "false");
    const std::string missing = Global(script, "missing");
    const char* const candidates[] = {
        "data\\scenes\\s\\a\\b.lua",
        "data\\scenes\\s\\a\\b\\init.lua",
        "data\\scenes\\s\\lua\\a\\blua",
        "data\\scenes\\s\\lua\\a\\b\\init.lua",
        "data\\scenes\\common\\a\\b.lua",
        "data\\scenes\\common\\a\\b\\init.lua",
        "data\\scenes\\common\\lua_lib\\a\\b.lua",
        "data\\scenes\\common\\lua_lib\\a\\b\\init.lua",
    };
    std::string lines;
    for (const char* candidate : candidates)
        lines += std::string("\n\tLuaScript::PackageLoader no file '") + candidate + "'";
    EXPECT_NE(missing.find("a\\b" + lines), std::string::npos) << missing;

    EXPECT_EQ(Global(script, "m"), "packed m");
    EXPECT_EQ(Global(script, "both"), "loose both");
    EXPECT_EQ(Global(script, "c"), "packed c");
    // Native modules are refused with a plain message, once for every module not found before.
    const std::vector<std::wstring> plain = Logged(MessageManager::KindMessage);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), L"LuaScript: Trying to load module 'a.b.dll'"), 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LuaScriptTest, ModuleThatDoesNotCompileIsLoggedAndRequireFails) {
    Mount();
    Loose("data\\scenes\\s\\bad.lua", "return (");
    Loose(kMain, "ok = pcall(require, 'bad')\n");
    LuaScript script(kMain, {}, nullptr);
    EXPECT_EQ(Global(script, "ok"), "false");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind(L"\nFailed loading module from file - data\\scenes\\s\\bad.lua; ", 0), 0u)
        << Errors()[0];
}

TEST_F(LuaScriptTest, AScriptNamedWithoutAFolderFindsModulesInTheRoot) {
    Mount();
    Loose("beside.lua", "return 'beside'");
    Loose("main.lua", "beside = require('beside')\nok, missing = pcall(require, 'gone')\n");
    LuaScript script("main.lua", {}, nullptr);
    EXPECT_EQ(Global(script, "beside"), "beside");
    EXPECT_EQ(Global(script, "ok"), "false");
    const std::string missing = Global(script, "missing");
    EXPECT_NE(missing.find("gone\n\tLuaScript::PackageLoader no file 'gone.lua'\n\tLuaScript::PackageLoader no file "
                           "'gone\\init.lua'\n\tLuaScript::PackageLoader no file 'lua\\gonelua'"),
              std::string::npos)
        << missing;
    EXPECT_TRUE(Errors().empty());
}

// The working folder for the scope.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() { std::filesystem::current_path(m_old); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path m_old;
};

TEST_F(LuaScriptTest, NoNativeLibraryIsEverSearchedOrOpened) {
    Mount();
    // Not a library at all: any attempt to open one shows as a loading error naming the file.
    const std::string notALibrary = "not a shared object";
    for (const char* folder : {"work/", "root/", "root/data/", "root/data/scenes/s/"})
        m_dir.Write(std::string(folder) + "natmod.so", notALibrary);
    Loose(kMain,
          "dotted, dottedMessage = pcall(require, 'natmod.sub')\n"
          "plain, plainMessage = pcall(require, 'natmod')\n"
          "cpath = package.cpath\n"
          "path = package.path\n"
          "loaders = #package.loaders\n"
          "package.cpath = 'data\\\\?.so;?.so'\n"
          "pointed, pointedMessage = pcall(require, 'natmod')\n");
    const ScopedWorkingFolder working(m_dir / "work");
    LuaScript script(kMain, {}, nullptr);

    EXPECT_EQ(Global(script, "cpath"), "");
    EXPECT_EQ(Global(script, "path").rfind("data\\scenes\\s\\?.lua;data\\scenes\\s\\?\\init.lua;", 0), 0u)
        << Global(script, "path");
    EXPECT_EQ(Global(script, "loaders"), "3") << "the preload table, the engine's files, the refusal";
    for (const char* name : {"dotted", "plain", "pointed"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Global(script, name), "false");
        const std::string message = Global(script, (std::string(name) + "Message").c_str());
        EXPECT_EQ(message.rfind("module 'natmod", 0), 0u) << message;
        EXPECT_EQ(message.find("error loading"), std::string::npos) << message;
    }
    // Pointed at the file, the refusal finds it and says so, and still opens nothing.
    EXPECT_EQ(Errors(),
              std::vector<std::wstring>{L"\nLuaScript: .dll modules not supported in a pak files - data\\natmod.so!"});
}

TEST_F(LuaScriptTest, SearchFieldsThatAreNoStringsAreLoggedAndRequireFails) {
    const struct {
        const char* field;
        const char* module;
    } cases[] = {{"path", "m"}, {"cpath", "natmod.sub"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ClearLog();
        Mount();
        Loose("data\\scenes\\s\\m.lua", "return 'm'");
        Loose(kMain, std::string("package.") + c.field + " = 5\nok, message = pcall(require, '" + c.module +
                         "')\nafter = true\n");
        LuaScript script(kMain, {}, nullptr);
        EXPECT_EQ(Global(script, "ok"), "false");
        EXPECT_EQ(Global(script, "message").rfind(std::string("module '") + c.module + "' not found:", 0), 0u)
            << Global(script, "message");
        EXPECT_EQ(Global(script, "after"), "true");
        EXPECT_EQ(Errors(),
                  std::vector<std::wstring>{L"\npackage." + TestSupport::W(c.field) + L" not a string, lol!"});
    }
}

TEST_F(LuaScriptTest, RefusedFunctionsLogAndGiveNil) {
    Mount();
    Loose("data\\x.lua", "escaped = true");
    const std::string marker = m_dir / "marker";
    Loose(kMain,
          "results = {}\n"
          "results[1] = loadfile('data\\\\x.lua')\n"
          "results[2] = dofile('data\\\\x.lua')\n"
          "results[3] = package.loadlib('libc.so.6', 'puts')\n"
          "results[4] = os.execute('touch " +
              marker +
              "')\n"
              "results[5] = io.popen('touch " +
              marker +
              "')\n"
              "count = 0\n"
              "for i = 1, 5 do if results[i] ~= nil then count = count + 1 end end\n"
              "clock = type(os.clock())\n");
    LuaScript script(kMain, {}, nullptr);
    EXPECT_EQ(Global(script, "count"), "0");
    EXPECT_EQ(Global(script, "escaped"), "nil");
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The rest of os stays open.
    EXPECT_EQ(Global(script, "clock"), "number");
    const std::wstring tail = L"). This function not supported in a pak files!";
    const std::vector<std::wstring> expected = {
        L"\nLuaScript: Trying to call function loadfile(\"data\\x.lua\"" + tail,
        L"\nLuaScript: Trying to call function dofile(\"data\\x.lua\"" + tail,
        L"\nLuaScript: Trying to call function package.loadlib(\"libc.so.6\"" + tail,
        L"\nLuaScript: Trying to call function os.execute(\"touch " + TestSupport::W(marker) + L"\"" + tail,
        L"\nLuaScript: Trying to call function io.popen(\"touch " + TestSupport::W(marker) + L"\"" + tail,
    };
    EXPECT_EQ(Errors(), expected);
}

TEST_F(LuaScriptTest, PrintAndAssertDoNothing) {
    Mount();
    Loose(kMain, "print('hello from the script')\nassert(false, 'no')\nafter = true\nresult = print('x')\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    LuaScript script(kMain, {}, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Global(script, "after"), "true");
    EXPECT_EQ(Global(script, "result"), "nil");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LuaScriptTest, LoadstringAndLoadTakeTextButRefusePrecompiledChunks) {
    Mount();
    Loose(kMain,
          "text = loadstring('return 7')()\n"
          "local piece = 'return 8'\n"
          "pieces = load(function() local p = piece; piece = nil; return p end)()\n"
          "local dumped = string.dump(function() return 9 end)\n"
          "binary, message = loadstring(dumped)\n"
          "local first = dumped\n"
          "loaded = load(function() local p = first; first = nil; return p end)\n");
    LuaScript script(kMain, {}, nullptr);
    EXPECT_EQ(Global(script, "text"), "7");
    EXPECT_EQ(Global(script, "pieces"), "8");
    EXPECT_EQ(Global(script, "binary"), "nil");
    EXPECT_NE(Global(script, "message"), "nil");
    EXPECT_EQ(Global(script, "loaded"), "nil");
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(LuaScriptTest, ErrorsInOneFileAreLoggedAndTheNextFileRuns) {
    Mount();
    Loose("data\\inc1.lua", "x = = 1");
    Loose("data\\inc2.lua", "x = 2\nlocal t = nil\nbroken = t.field\n");
    Loose(kMain, "y = x + 1");
    LuaScript script(kMain, {"data\\inc1.lua", "data\\inc2.lua"}, nullptr);
    EXPECT_EQ(Global(script, "y"), "3");
    const std::vector<std::wstring> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    const std::wstring head = L"\nLua script: Error in file \"data\\scenes\\s\\main.lua\" ";
    EXPECT_EQ(errors[0], head + L"[string \"data\\inc1.lua\"]:1: unexpected symbol near '='!");
    EXPECT_EQ(errors[1], head + L"[string \"data\\inc2.lua\"]:3: attempt to index local 't' (a nil value)!");
}

TEST_F(LuaScriptTest, ReportErrorCutsFunctionLineAndCauseOnlyWhenTheWordsStandInOrder) {
    Mount();
    Loose(kMain, "");
    LuaScript script(kMain, {}, nullptr);
    const std::wstring head = L"\nLua script: Error in file \"data\\scenes\\s\\main.lua\"";
    const struct {
        const char* message;
        std::wstring logged;
    } cases[] = {
        {"[string \"function f() g() end\"]:1: attempt to call global 'g' (a nil value)",
         head + L" function function f() g()  line 1 attempt to call global 'g' (a nil value)!"},
        {"in function <x> abcd]:17: attempt", head + L" function function <x>  line 17 attempt!"},
        {"[string \"x\"]:2: attempt to add", head + L" [string \"x\"]:2: attempt to add!"},
        {"no words at all", head + L" no words at all!"},
        {"attempt in function x]:3: z", head + L" attempt in function x]:3: z!"},
        {"]: function attempt", head + L" ]: function attempt!"},
        {"functionx]:attempt", head + L" functionx]:attempt!"},
        {"function abcd]:1attempt", head + L" function abcd]:1attempt!"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        ClearLog();
        lua_pushstring(script.GetState(), test.message);
        script.ReportError();
        EXPECT_STREQ(lua_tostring(script.GetState(), -1), test.message);
        lua_pop(script.GetState(), 1);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], test.logged);
    }
    ClearLog();
    lua_newtable(script.GetState());
    script.ReportError();
    lua_pop(script.GetState(), 1);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{head + L" (error object is not a string)!"});
}

int g_registered = 0;

int CountRegistration(lua_State*) {
    ++g_registered;
    return 0;
}

TEST_F(LuaScriptTest, InitialiserWithoutPublishedObjectsDefinesAnEmptyInitFunction) {
    Mount();
    Loose(kMain, "function update() later = function() end end\nlocal_value = 1\n");
    ScriptInitialiserBase initialiser;
    initialiser.AddGlobal("Game::Layer", &CountRegistration, nullptr, nullptr);
    g_registered = 0;
    LuaScript script(kMain, {}, &initialiser);
    EXPECT_EQ(g_registered, 1);
    EXPECT_EQ(initialiser.GetStates(), std::vector<lua_State*>{script.GetState()});
    EXPECT_TRUE(script.HasFunction("_xxx_init_vars_xxx_"));
    EXPECT_TRUE(script.HasFunction("update"));
    EXPECT_TRUE(script.HasFunction("print"));
    EXPECT_TRUE(script.HasFunction("tostring"));
    EXPECT_FALSE(script.HasFunction("local_value"));
    EXPECT_EQ(CallGlobal(script, "update"), "nil");
    EXPECT_FALSE(script.HasFunction("later"));
    EXPECT_EQ(Global(script, "later"), Global(script, "later"));
    EXPECT_NE(Global(script, "later"), "nil");
    EXPECT_EQ(CallGlobal(script, "_xxx_init_vars_xxx_"), "nil");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LuaScriptTest, InitialiserPublishesItsObjectsAsGlobals) {
    Mount();
    Loose(kMain, "_storage.a = 1\n_other.b = 'two'\nkind = type(_storage)\n");
    ScriptStorage storage;
    ScriptStorage other;
    ScriptInitialiserBase initialiser;
    initialiser.AddGlobal(ScriptStorage::kTypeName, nullptr, "_storage", &storage);
    initialiser.AddGlobal("Game::Layer", &CountRegistration, nullptr, nullptr);
    initialiser.AddGlobal(ScriptStorage::kTypeName, nullptr, "_other", &other);
    g_registered = 0;
    LuaScript script(kMain, {}, &initialiser);
    EXPECT_EQ(g_registered, 1);
    EXPECT_EQ(Global(script, "kind"), "userdata");
    ASSERT_NE(storage.Find("a"), nullptr);
    EXPECT_EQ(std::get<float>(*storage.Find("a")), 1.0f);
    ASSERT_NE(other.Find("b"), nullptr);
    EXPECT_EQ(std::get<std::string>(*other.Find("b")), "two");
    EXPECT_TRUE(script.HasFunction("_xxx_init_vars_xxx_"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LuaScriptTest, ModuleThatCannotBeReadEndsTheScriptWithAFatalErrorAfterLuaReturned) {
    // A file that announces more bytes than it gives: reading it is a file error.
    const std::filesystem::path announcing = "/sys/devices/system/cpu/online";
    std::error_code error;
    if (std::filesystem::file_size(announcing, error) <= 16 || error) GTEST_SKIP() << "no such file here";
    Mount();
    std::filesystem::create_directories(m_root + "/data/scenes/common");
    std::filesystem::create_symlink(announcing, m_root + "/data/scenes/common/broken.lua");
    Loose(kMain, "ok = pcall(require, 'broken')\nafter = true\n");
    const std::wstring thrown = ThrownText<FatalError>([&] { LuaScript script(kMain, {}, nullptr); });
    EXPECT_NE(thrown, L"<no error>");
    const std::vector<std::wstring> fatal = Logged(MessageManager::KindFatal);
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_EQ(fatal[0], L"PROGRAM ABORTING: " + thrown + L"\n");
}

TEST_F(LuaScriptTest, ScriptFileThatCannotBeReadIsFatal) {
    Mount();
    const std::wstring thrown = ThrownText<FatalError>([&] { LuaScript script(kMain, {}, nullptr); });
    EXPECT_NE(thrown.find(L"main.lua"), std::wstring::npos) << thrown;
}

TEST_F(LuaScriptTest, PrecompiledScriptsLoadOnlyFromPacks) {
    const std::string precompiled = Precompile("from = 'luc'");
    const std::string source = "from = 'lua'";
    {
        SCOPED_TRACE("in a pack: the precompiled file runs, the source is not read");
        Mount({{"scenes\\s\\main.luc", precompiled}});
        Loose(kMain, source);
        LuaScript script(kMain, {}, nullptr);
        EXPECT_EQ(Global(script, "from"), "luc");
        EXPECT_TRUE(Errors().empty());
    }
    {
        SCOPED_TRACE("the same bytes as a loose file and in the write folder: the source runs");
        Loose("data\\scenes\\s\\main.luc", precompiled);
        std::filesystem::remove(m_dir / "root/data/pack0.pak");
        Saved("data\\scenes\\s\\main.luc", precompiled);
        Mount();
        LuaScript script(kMain, {}, nullptr);
        EXPECT_EQ(Global(script, "from"), "lua");
        EXPECT_TRUE(Errors().empty());
    }
    {
        SCOPED_TRACE("a packed file that does not load is logged, then the source runs");
        Mount({{"scenes\\s\\main.luc", precompiled.substr(0, 20)}});
        LuaScript script(kMain, {}, nullptr);
        EXPECT_EQ(Global(script, "from"), "lua");
        EXPECT_EQ(Errors().size(), 1u);
    }
    {
        SCOPED_TRACE("precompiled bytes in a text file are refused");
        ClearLog();
        std::filesystem::remove(m_dir / "root/data/pack0.pak");
        std::filesystem::remove(m_dir / "root/data/scenes/s/main.luc");
        std::filesystem::remove(m_dir / "save/data/scenes/s/main.luc");
        Loose(kMain, precompiled);
        Mount();
        LuaScript script(kMain, {}, nullptr);
        EXPECT_EQ(Global(script, "from"), "nil");
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(L"precompiled chunks load only"), std::wstring::npos);
    }
}

// A C function that throws: its exception must come back out of the host after Lua returned,
// with its own type, even when the script caught the Lua error.
int ThrowingBody(lua_State*) { throw FileError(L"thrown inside Lua"); }

int RegisterThrowing(lua_State* state) {
    lua_register(state, "throwing", &GameTools::GuardedLuaFunction<&ThrowingBody>);
    return 1;
}

TEST_F(LuaScriptTest, ExceptionsOfInstalledFunctionsCrossNoLuaFrameAndAreThrownAgain) {
    Mount();
    LuaScript::SetSceneScriptBindings(&RegisterThrowing);
    Loose(kMain, "ok, message = pcall(throwing)\nafter = true\n");
    EXPECT_EQ(ThrownText<FileError>([&] { LuaScript script(kMain, {}, nullptr); }), L"thrown inside Lua");

    // Caught by the host's caller: the state stays usable.
    Loose(kMain, "function call() return throwing() end\n");
    LuaScript script(kMain, {}, nullptr);
    lua_State* state = script.GetState();
    const int top = lua_gettop(state);
    lua_getglobal(state, "call");
    EXPECT_EQ(ThrownText<FileError>([&] { script.Call(0, 0); }), L"thrown inside Lua");
    EXPECT_EQ(lua_gettop(state), top);
    EXPECT_NE(Global(script, "call"), "nil");
}

}  // namespace
