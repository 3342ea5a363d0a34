// One Lua 5.1 state running one script file of the game's data and the files it includes. The
// state gets the base, package, table, io, os, string and math libraries, the scene-script
// functions (through the registration hook below) and the types and globals of an optional script
// initialiser; `require` finds modules through the engine's files (loose files and packs alike).
//
// Refused and logged, each giving nil: loadfile, dofile, package.loadlib, os.execute, io.popen,
// native modules, and precompiled chunks from loadstring, load or a ".lua" text. Precompiled code
// comes only from a ".luc" beside a script inside a pack: Lua 5.1 does not verify bytecode, so
// bytecode is trusted only where the game's own data lies.
//
// No C++ exception may cross Lua's C frames and a Lua error must not long-jump past a C++
// destructor. Every C function installed in a state runs its C++ work through CallGuarded, which
// keeps a caught exception with the state's script and raises a plain Lua error once no C++
// object is alive; Call (or RethrowKeptException after a lua_pcall of one's own) throws the kept
// exception again once Lua has returned, so a fatal report inside a loader still ends the program.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct lua_State;

namespace GameTools {

class ScriptInitialiserBase;

class LuaScript {
public:
    using RegisterFunction = int (*)(lua_State*);
    // Returned by a body run through CallGuarded that pushed a message to raise as a Lua error.
    static constexpr int kRaiseLuaError = -1;
    // Size hint for script and module files: files up to it are read whole.
    static constexpr std::uint32_t kWholeFileLimit = 0x200000;

    // Opens the state and runs the include files, then the script file. Errors of the scripts are
    // logged; a file that cannot be read ends the program through the log's fatal report.
    LuaScript(const std::string& scriptFile, const std::vector<std::string>& includeFiles,
              ScriptInitialiserBase* initialiser);
    virtual ~LuaScript();
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Loads and runs one file: the ".luc" of the same name when a pack holds it, else the text.
    void LoadScript(const std::string& file);
    // Logs the error message on the top of the stack and leaves it there.
    void ReportError();
    // lua_pcall, then the exception a C function kept during the call is thrown again (the stack
    // is then as it was before the function and its arguments were pushed).
    int Call(int arguments, int results);

    lua_State* GetState() const { return m_state.get(); }
    const std::string& GetScriptFile() const { return m_scriptFile; }
    // Globals that held a function once the scripts had run; later definitions are not added.
    const std::unordered_set<std::string>& GetFunctionNames() const { return m_functionNames; }
    bool HasFunction(const std::string& name) const { return m_functionNames.count(name) != 0; }

    // The script that opened the state, or null.
    static LuaScript* FromState(lua_State* state);
    // The scene-script functions, registered in every state opened afterwards (null: none).
    // Installed by the scene player's library, which this one never links.
    static void SetSceneScriptBindings(RegisterFunction bindings);

    // Runs `body`, which returns its number of results or kRaiseLuaError. An exception it throws
    // is kept with the state's script (the first one only) and its text raised as a Lua error.
    static int CallGuarded(lua_State* state, int (*body)(lua_State*));
    static void RethrowKeptException(lua_State* state);

private:
    struct StateCloser {
        void operator()(lua_State* state) const;
    };
    // The bytes of one loaded file, kept while the state is open.
    struct ScriptBuffer {
        std::string text;
        std::vector<std::uint8_t> data;
    };

    // Inside a catch handler: keeps the exception (the first one only) and pushes its text.
    static void KeepCurrentException(lua_State* state) noexcept;

    void Open();
    void OpenLibraries();
    void RunInitialisationChunk();
    void InstallRefusals();
    void SetUpPackage();
    void CollectFunctionNames();
    // Loads the bytes under the chunk name and runs them; errors are reported. False when the
    // bytes did not load.
    bool RunChunk(const char* bytes, std::size_t size, const std::string& name);

    std::unordered_set<std::string> m_functionNames;
    std::string m_scriptFile;
    std::vector<std::unique_ptr<ScriptBuffer>> m_buffers;
    std::vector<std::string> m_includeFiles;
    ScriptInitialiserBase* m_initialiser;
    std::exception_ptr m_keptException;
    // Last: the state closes first, while everything its finalisers may reach still exists.
    std::unique_ptr<lua_State, StateCloser> m_state;
};

// For installing C functions: the function `Body` run through LuaScript::CallGuarded.
template <int (*Body)(lua_State*)>
int GuardedLuaFunction(lua_State* state) {
    return LuaScript::CallGuarded(state, Body);
}

}  // namespace GameTools
