/*
 * Hosts one Lua state per script object, loading a script and its include files through the
 * engine's file manager and limiting what the scripts can reach. Open builds the state in a fixed
 * order: a registry entry pointing back to the object, the standard libraries without debug, scene
 * bindings and the initialiser's globals, closures that refuse file loading, native code and
 * processes, no-op print and assert, a module search over the engine's files, then the includes,
 * the main script and the names of its global functions. Precompiled chunks run only from ".luc"
 * files in the packs; every text path turns them away. C functions that Lua calls run their bodies
 * through CallGuarded, which turns a C++ exception into a Lua error and keeps the exception on the
 * script object, and Call rethrows it once lua_pcall has returned.
 */
#include "gametools/script/LuaScript.h"

#include <tolua++.h>

#include <lua.hpp>
#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/FileTextual.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/script/ScriptInitialiserBase.h"

namespace GameTools {

using Halvorn::FileBinary;
using Halvorn::FileManager;
using Halvorn::ToWide;

namespace {

// Its address is the registry key under which a state keeps its script.
const char g_scriptKey = 0;
// Set by SetSceneScriptBindings and shared by every LuaScript: it is applied to each state opened
// afterwards, after the libraries and before the initialiser's types.
LuaScript::RegisterFunction g_sceneScriptBindings = nullptr;

// Name of the global function the initialisation chunk defines and then calls; it stays a global,
// so CollectFunctionNames records it too.
const char kInitFunction[] = "_xxx_init_vars_xxx_";
// The load error for precompiled bytes met where text is expected, used by module loading, load,
// loadstring and LoadScript alike.
const char kBinaryInText[] = "precompiled chunks load only from \".luc\" files in pak files";

// The message on the top of the stack (an error object that is no string has none).
std::string TopMessage(lua_State* state) {
    // lua_tostring also turns a number into a string in place; any other type gives null.
    const char* message = lua_tostring(state, -1);
    return message ? message : "(error object is not a string)";
}

// Only the first byte of LUA_SIGNATURE is compared, so any text starting with that byte counts as
// precompiled; an empty buffer never does.
bool IsPrecompiled(const char* bytes, std::size_t size) { return size > 0 && bytes[0] == LUA_SIGNATURE[0]; }

// Both ways read with the same size limit; without a file manager the name is opened directly.
std::unique_ptr<FileBinary> OpenData(const std::string& name) {
    FileManager* files = FileManager::Instance();
    return files ? files->OpenForRead(name, LuaScript::kWholeFileLimit)
                 : std::make_unique<FileBinary>(name, LuaScript::kWholeFileLimit);
}

// Read as text: byte-order marks are recognised, every encoding arrives as UTF-8.
void ReadText(const std::string& name, std::string& text) {
    Halvorn::FileTextual file(OpenData(name), 0, Halvorn::FileTextual::EncodingAnsi);
    file.ReadToEnd(text);
}

// A candidate path as the file manager takes it: without the root folder and a leading ".\".
std::string MakeRootRelative(const std::string& path) {
    std::string relative = path;
    // EraseAll removes every occurrence, not only a prefix: with root "C:\game",
    // "C:\game\data\x.lua" becomes "data\x.lua".
    if (FileManager* files = FileManager::Instance())
        Halvorn::EraseAll(relative, Halvorn::ToNarrow(files->GetRootFolder()) + "\\");
    if (relative.compare(0, 2, ".\\") == 0) relative.erase(0, 2);
    return relative;
}

// The package fields that hold the search templates. Lua's own LUA_PATH and LUA_CPATH name the
// environment variables the defaults come from, not these fields.
const char kPathField[] = "path";
const char kNativePathField[] = "cpath";

// The first template of package[field] whose file exists, as built; empty when none. `message`
// gets the module name with "." made "\" and a "no file" line for every candidate tried.
std::string FindModuleFile(lua_State* state, const char* field, const std::string& module, std::string& message) {
    // Example: module "a.b" becomes "a\b", so template "scripts\?.lua" gives the candidate
    // "scripts\a\b.lua".
    std::string name = module;
    Halvorn::ReplaceAll(name, ".", "\\");
    message = name;

    std::string templates;
    bool found = false;
    // The package table is read raw from the globals; the pops at the end of the block and after
    // it leave the stack as it was.
    lua_pushstring(state, LUA_LOADLIBNAME);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (lua_istable(state, -1)) {
        lua_pushstring(state, field);
        lua_rawget(state, -2);
        if (lua_type(state, -1) == LUA_TSTRING) {
            templates = lua_tostring(state, -1);
            found = true;
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    // A missing or non-string field gives an empty result like a module that is not found, and the
    // message then holds only the name.
    if (!found) {
        Halvorn::LogError(L"package." + ToWide(field) + L" not a string, lol");
        return {};
    }

    std::vector<std::string> parts;
    Halvorn::Split(templates, ';', parts);
    FileManager* files = FileManager::Instance();
    // Templates are tried in order and the first existing file wins; it is returned as built, so
    // callers make it root-relative again.
    for (const std::string& part : parts) {
        std::string candidate = part;
        Halvorn::ReplaceAll(candidate, "?", name);
        const std::string relative = MakeRootRelative(candidate);
        // Without a file manager nothing exists, so every candidate adds a "no file" line.
        if (files && files->FileExists(relative)) return candidate;
        message += "\n\tLuaScript::PackageLoader no file '" + relative + "'";
    }
    return {};
}

// package.loaders[2]: Lua modules through the engine's files.
int ModuleLoaderBody(lua_State* state) {
    // Safe to read as a string: ModuleLoader has checked argument 1 before this body runs.
    const std::string module = lua_tostring(state, 1);
    std::string message;
    const std::string file = FindModuleFile(state, kPathField, module, message);
    // A string result tells require that this loader found nothing; Lua 5.1 adds it to the
    // messages of the other loaders.
    if (file.empty()) {
        lua_pushstring(state, message.c_str());
        return 1;
    }
    std::string text;
    try {
        ReadText(MakeRootRelative(file), text);
    } catch (const Halvorn::Error& error) {
        Halvorn::LogFatal(error.GetText());
    }
    // A precompiled module pushes kBinaryInText as its error and takes the syntax-error path; the
    // "@" chunk name makes Lua quote the file name in messages.
    const int status = IsPrecompiled(text.data(), text.size())
                           ? (lua_pushstring(state, kBinaryInText), LUA_ERRSYNTAX)
                           : luaL_loadbuffer(state, text.data(), text.size(), ("@" + file).c_str());
    // The error message is swapped for the file name, so require treats this as "not found" and
    // goes on to the next loader, while the real error reaches only the log.
    if (status != 0) {
        Halvorn::LogError(L"Failed loading module from file - " + ToWide(file) + L"; " + ToWide(TopMessage(state)));
        lua_pop(state, 1);
        lua_pushstring(state, file.c_str());
    }
    return 1;
}

// Argument checks stay outside the guarded body: a failing check longjmps, and here no C++ object
// is alive whose destructor it would skip.
int ModuleLoader(lua_State* state) {
    luaL_checkstring(state, 1);
    return LuaScript::CallGuarded(state, &ModuleLoaderBody);
}

// package.loaders[3]: native modules are refused.
int NativeModuleRefusalBody(lua_State* state) {
    // Searches cpath, which SetUpPackage empties but a script may set; whether or not a file
    // exists, a string is returned, so native modules never load.
    const std::string module = lua_tostring(state, 1);
    Halvorn::LogText(L"LuaScript: Trying to load module '" + ToWide(module) + L".dll'");
    std::string message;
    const std::string file = FindModuleFile(state, kNativePathField, module, message);
    if (!file.empty()) Halvorn::LogError(L"LuaScript: .dll modules not supported in a pak files - " + ToWide(file));
    lua_pushstring(state, message.c_str());
    return 1;
}

int NativeModuleRefusal(lua_State* state) {
    luaL_checkstring(state, 1);
    return LuaScript::CallGuarded(state, &NativeModuleRefusalBody);
}

// A refused function: upvalue 1 is its name, upvalue 2 true when its argument may be left out.
// It logs and returns nothing, which scripts see as nil.
int RefusalBody(lua_State* state) {
    // Upvalue 1 is always set by SetClosure; the argument is null when missing or neither a string
    // nor a number.
    const char* name = lua_tostring(state, lua_upvalueindex(1));
    const char* argument = lua_tostring(state, 1);
    Halvorn::LogError(L"LuaScript: Trying to call function " + ToWide(name) + L"(\"" +
                      ToWide(argument ? argument : "") + L"\"). This function not supported in a pak files");
    return 0;
}

int Refusal(lua_State* state) {
    // Example: loadfile() with no argument fails the string check (flag false), while os.execute()
    // with flag true reaches the body and logs an empty argument.
    if (!lua_toboolean(state, lua_upvalueindex(2)) || !lua_isnoneornil(state, 1)) luaL_checkstring(state, 1);
    return LuaScript::CallGuarded(state, &RefusalBody);
}

// loadstring and load with a precompiled chunk (upvalue 1 names the function): logged, nil and a
// message as for any chunk that does not load.
int BinaryRefusalBody(lua_State* state) {
    // Gives the same nil-and-message pair as a chunk that fails to load, so scripts handle both
    // alike.
    Halvorn::LogError(L"LuaScript: Trying to load a precompiled chunk with " +
                      ToWide(lua_tostring(state, lua_upvalueindex(1))) + L"(). Precompiled chunks are not supported");
    lua_pushnil(state);
    lua_pushstring(state, kBinaryInText);
    return 2;
}

// On success the loaded function is the only result; on failure nil goes beneath the error
// message, giving (nil, message) as Lua's own load does.
int LoadResult(lua_State* state, int status) {
    if (status == 0) return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

int LoadStringTextOnly(lua_State* state) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    // The chunk name defaults to the text itself, as Lua 5.1's loadstring does.
    const char* chunkName = luaL_optstring(state, 2, text);
    // luaL_loadbuffer accepts binary chunks as well, so this check is all that keeps them out.
    if (IsPrecompiled(text, size)) return LuaScript::CallGuarded(state, &BinaryRefusalBody);
    return LoadResult(state, luaL_loadbuffer(state, text, size, chunkName));
}

// `first` stays true across empty pieces, so a leading "" does not hide a precompiled chunk behind
// it.
struct PieceReader {
    bool first = true;
    bool precompiled = false;
};

// Pieces come from the function at 1 and are kept alive in slot 3; a first piece of a precompiled
// chunk ends the reading.
const char* ReadPiece(lua_State* state, void* data, std::size_t* size) {
    auto* reader = static_cast<PieceReader*>(data);
    // Room for the copy of the reader function and its result.
    luaL_checkstack(state, 2, "too many nested functions");
    lua_pushvalue(state, 1);
    // lua_load runs the reader protected, so an error here or at the string check ends loading
    // with an error status, returned as nil and the message.
    lua_call(state, 0, 1);
    if (lua_isnil(state, -1)) {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(state, -1)) luaL_error(state, "reader function must return a string");
    // Slot 3 keeps the piece referenced while Lua reads the returned pointer; the next piece
    // replaces it.
    lua_replace(state, 3);
    const char* piece = lua_tolstring(state, 3, size);
    // Only the first non-empty piece is checked; returning null looks to lua_load like the end of
    // input.
    if (reader->first && *size > 0) {
        reader->first = false;
        if (IsPrecompiled(piece, *size)) {
            reader->precompiled = true;
            *size = 0;
            return nullptr;
        }
    }
    return piece;
}

int LoadTextOnly(lua_State* state) {
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(state, 2, "=(load)");
    // Makes slot 3 exist for ReadPiece to keep pieces in.
    lua_settop(state, 3);
    PieceReader reader;
    const int status = lua_load(state, &ReadPiece, &reader, chunkName);
    if (reader.precompiled) {
        // Drops whatever lua_load pushed for the input cut off at the first piece.
        lua_pop(state, 1);
        return LuaScript::CallGuarded(state, &BinaryRefusalBody);
    }
    return LoadResult(state, status);
}

// Sets table[key] to a C closure with the upvalues name and flag.
void SetClosure(lua_State* state, const char* key, lua_CFunction function, const char* name, bool flag) {
    lua_pushstring(state, key);
    lua_pushstring(state, name);
    lua_pushboolean(state, flag);
    lua_pushcclosure(state, function, 2);
    // lua_pushcclosure takes the two upvalues, leaving table, key and closure, so the table is at
    // -3.
    lua_rawset(state, -3);
}

}  // namespace

void LuaScript::StateCloser::operator()(lua_State* state) const { lua_close(state); }

LuaScript::LuaScript(const std::string& scriptFile, const std::vector<std::string>& includeFiles,
                     ScriptInitialiserBase* initialiser)
    : m_scriptFile(scriptFile), m_includeFiles(includeFiles), m_initialiser(initialiser) {
    Open();
}

LuaScript::~LuaScript() {
    // Reset explicitly so the state closes before the buffers and names go, whatever order the
    // members are declared in.
    m_state.reset();
    m_buffers.clear();
    m_functionNames.clear();
}

void LuaScript::Open() {
    lua_State* state = luaL_newstate();
    if (!state) Halvorn::LogFatal(L"Error open virtual machine lua");
    m_state.reset(state);
    // The registry key is the address of g_scriptKey; FromState reads the pointer back, so it is
    // stored before any C function can run.
    lua_pushlightuserdata(state, const_cast<char*>(&g_scriptKey));
    lua_pushlightuserdata(state, this);
    lua_rawset(state, LUA_REGISTRYINDEX);

    OpenLibraries();
    if (g_sceneScriptBindings) g_sceneScriptBindings(state);
    if (m_initialiser) {
        m_initialiser->RegisterTypes(state);
        RunInitialisationChunk();
    }
    InstallRefusals();
    // After this, assert no longer raises and print writes nothing.
    if (luaL_loadstring(state, "print = function () end\n assert = function () end\n") != 0 ||
        Call(0, LUA_MULTRET) != 0)
        Halvorn::LogError(L"Lua luaL_dostring error: " + ToWide(TopMessage(state)));
    // Clears whatever the chunk returned or its error message.
    lua_settop(state, 0);
    SetUpPackage();

    // Includes run first, in their listed order; one that fails is reported and the rest still
    // run.
    for (const std::string& file : m_includeFiles) LoadScript(file);
    LoadScript(m_scriptFile);
    // Collected last, so functions defined by any loaded file are included.
    CollectFunctionNames();
}

void LuaScript::OpenLibraries() {
    // No debug library: it reaches past every refusal below.
    static const struct {
        lua_CFunction open;
        const char* name;
    } kLibraries[] = {
        {luaopen_base, ""},
        {luaopen_package, LUA_LOADLIBNAME},
        {luaopen_table, LUA_TABLIBNAME},
        {luaopen_io, LUA_IOLIBNAME},
        {luaopen_os, LUA_OSLIBNAME},
        {luaopen_string, LUA_STRLIBNAME},
        {luaopen_math, LUA_MATHLIBNAME},
    };
    lua_State* state = m_state.get();
    for (const auto& library : kLibraries) {
        // Lua 5.1 libraries are opened by calling their open function through Lua with the library
        // name; base takes "".
        lua_pushcfunction(state, library.open);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }
}

void LuaScript::RunInitialisationChunk() {
    lua_State* state = m_state.get();
    // Globals without an object are left out of the chunk and the call.
    std::vector<const ScriptInitialiserBase::Global*> published;
    for (const ScriptInitialiserBase::Global& global : m_initialiser->GetGlobals())
        if (global.object) published.push_back(&global);

    // Example: published globals Game and Ui give "function NAME(_Game, _Ui)", then "Game = _Game"
    // and "Ui = _Ui" on their own lines, and "end", NAME being kInitFunction.
    std::string chunk = std::string("function ") + kInitFunction + "(";
    for (std::size_t i = 0; i < published.size(); ++i) chunk += (i ? ", _" : "_") + published[i]->globalName;
    chunk += ")\n";
    for (const auto* global : published) chunk += "\t" + global->globalName + " = _" + global->globalName + "\n";
    chunk += "end\n";

    // Failures here are not reported: a global that cannot be assigned is simply missing.
    const int top = lua_gettop(state);
    if (luaL_loadstring(state, chunk.c_str()) == 0) Call(0, LUA_MULTRET);
    lua_settop(state, top);
    lua_pushstring(state, kInitFunction);
    // If the chunk did not load this is nil, and Call's failure status is ignored as well.
    lua_rawget(state, LUA_GLOBALSINDEX);
    // Each object is pushed as a tolua++ usertype of its type name, in the order of the
    // parameters.
    for (const auto* global : published) tolua_pushusertype(state, global->object, global->typeName.c_str());
    Call(static_cast<int>(published.size()), 0);
    lua_settop(state, top);
}

void LuaScript::InstallRefusals() {
    lua_State* state = m_state.get();
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    // With flag false, loadfile and dofile demand a string argument before refusing.
    SetClosure(state, "loadfile", &Refusal, "loadfile", false);
    SetClosure(state, "dofile", &Refusal, "dofile", false);
    SetClosure(state, "loadstring", &LoadStringTextOnly, "loadstring", false);
    SetClosure(state, "load", &LoadTextOnly, "load", false);
    lua_pop(state, 1);

    // Native code and new processes lie past everything the scripts are meant to reach.
    static const struct {
        const char* table;
        const char* key;
        const char* name;
    } kRefused[] = {
        {LUA_LOADLIBNAME, "loadlib", "package.loadlib"},
        {LUA_OSLIBNAME, "execute", "os.execute"},
        {LUA_IOLIBNAME, "popen", "io.popen"},
    };
    // Each library table exists because OpenLibraries opened it; flag true lets these be called
    // without an argument.
    for (const auto& refused : kRefused) {
        lua_pushstring(state, refused.table);
        lua_rawget(state, LUA_GLOBALSINDEX);
        SetClosure(state, refused.key, &Refusal, refused.name, true);
        lua_pop(state, 1);
    }
}

void LuaScript::SetUpPackage() {
    lua_State* state = m_state.get();
    lua_pushstring(state, LUA_LOADLIBNAME);
    lua_rawget(state, LUA_GLOBALSINDEX);
    // In Lua 5.1 package.loaders holds preload at 1, Lua files at 2, native libraries at 3 and the
    // all-in-one loader at 4.
    lua_getfield(state, -1, "loaders");
    lua_pushcfunction(state, &ModuleLoader);
    lua_rawseti(state, -2, 2);
    lua_pushcfunction(state, &NativeModuleRefusal);
    lua_rawseti(state, -2, 3);
    // Lua's all-in-one loader opens native libraries through package.cpath, which a script may set:
    // without it `require` searches the engine's files only.
    lua_pushnil(state);
    lua_rawseti(state, -2, 4);
    // Pops loaders and leaves package on the stack for the path fields below.
    lua_pop(state, 1);

    // A script named without a folder lies in the root.
    const std::size_t separator = m_scriptFile.find_last_of("\\/");
    // Example: "data\scenes\a\main.lua" gives folder "data\scenes\a\", so its first template is
    // "data\scenes\a\?.lua", tried before the shared common folders.
    const std::string folder = separator == std::string::npos ? std::string() : m_scriptFile.substr(0, separator + 1);
    const std::string path = folder + "?.lua;" + folder + "?\\init.lua;" + folder + "lua\\?lua;" + folder +
                             "lua\\?\\init.lua;" +
                             "data\\scenes\\common\\?.lua;data\\scenes\\common\\?\\init.lua;"
                             "data\\scenes\\common\\lua_lib\\?.lua;data\\scenes\\common\\lua_lib\\?\\init.lua;";
    lua_pushstring(state, path.c_str());
    lua_setfield(state, -2, kPathField);
    // Empty, so NativeModuleRefusal finds no file unless a script sets cpath.
    lua_pushstring(state, "");
    lua_setfield(state, -2, kNativePathField);
    lua_pop(state, 1);
}

void LuaScript::CollectFunctionNames() {
    lua_State* state = m_state.get();
    lua_pushnil(state);
    // lua_next needs the key left on the stack, so only the value is popped each round; non-string
    // keys are skipped and the set merges duplicates.
    while (lua_next(state, LUA_GLOBALSINDEX) != 0) {
        if (lua_isfunction(state, -1) && lua_type(state, -2) == LUA_TSTRING)
            m_functionNames.insert(lua_tostring(state, -2));
        lua_pop(state, 1);
    }
}

void LuaScript::LoadScript(const std::string& file) {
    // Each loaded file gets a buffer kept until destruction; the unique_ptr keeps its address
    // steady as the vector grows.
    m_buffers.push_back(std::make_unique<ScriptBuffer>());
    ScriptBuffer& buffer = *m_buffers.back();

    // Lua does not verify precompiled chunks: they are taken from the game's packs only.
    FileManager* files = FileManager::Instance();
    std::string precompiled = file;
    // Example: "data\x.lua" is first looked for as "data\x.luc" in the packs.
    Halvorn::ChangeFileExtension(precompiled, "luc");
    if (files && files->IsInPacks(precompiled)) {
        try {
            FileBinary binary(files->OpenFromPacks(precompiled));
            buffer.data.resize(binary.GetSize());
            if (!buffer.data.empty())
                binary.Read(buffer.data.data(), 1, static_cast<std::uint32_t>(buffer.data.size()));
        } catch (const Halvorn::Error& error) {
            Halvorn::LogFatal(error.GetText());
        }
        // RunChunk is true once the chunk loaded, even if running it failed, so only a load
        // failure falls back to the source file.
        if (RunChunk(reinterpret_cast<const char*>(buffer.data.data()), buffer.data.size(), file)) return;
        // A chunk made for another build of Lua does not load; the source beside it may.
        if (!files->FileExists(file)) return;
    }

    try {
        ReadText(file, buffer.text);
    } catch (const Halvorn::Error& error) {
        Halvorn::LogFatal(error.GetText());
    }
    // A text file holding a precompiled chunk is reported and never run.
    if (IsPrecompiled(buffer.text.data(), buffer.text.size())) {
        lua_pushstring(m_state.get(), kBinaryInText);
        ReportError();
        lua_pop(m_state.get(), 1);
        return;
    }
    RunChunk(buffer.text.data(), buffer.text.size(), file);
}

// The stack is restored on every path; true means the chunk loaded, whether or not it ran without
// error.
bool LuaScript::RunChunk(const char* bytes, std::size_t size, const std::string& name) {
    lua_State* state = m_state.get();
    const int top = lua_gettop(state);
    const int loaded = luaL_loadbuffer(state, bytes, size, name.c_str());
    if (loaded == 0 && Call(0, LUA_MULTRET) == 0) {
        lua_settop(state, top);
        return true;
    }
    ReportError();
    lua_settop(state, top);
    return loaded == 0;
}

// Rewrites messages holding "function", "]:" and "attempt" as the text from "function" up to four
// characters before "]:", the text after "]:" up to two characters before "attempt", and
// everything from "attempt" on.
void LuaScript::ReportError() {
    const std::wstring head = L"Lua script: Error in file \"" + ToWide(m_scriptFile) + L"\"";
    const std::wstring message = ToWide(TopMessage(m_state.get()));
    const std::size_t f = message.find(L"function");
    const std::size_t b = message.find(L"]:");
    const std::size_t t = message.find(L"attempt");
    // The pieces are cut between the three words; in any other order there are none to cut.
    if (f == std::wstring::npos || b == std::wstring::npos || t == std::wstring::npos || b < f + 4 || t < b + 4) {
        Halvorn::LogError(head + L" " + message);
        return;
    }
    Halvorn::LogError(head + L" function " + message.substr(f, b - 4 - f) + L" line " +
                      message.substr(b + 2, t - 2 - (b + 2)) + L" " + message.substr(t));
}

int LuaScript::Call(int arguments, int results) {
    lua_State* state = m_state.get();
    // The slot below the called function: on a kept exception everything from the function up is
    // dropped and the C++ exception continues, the status being ignored.
    const int base = lua_gettop(state) - arguments - 1;
    const int status = lua_pcall(state, arguments, results, 0);
    if (m_keptException) {
        lua_settop(state, base);
        std::rethrow_exception(std::exchange(m_keptException, nullptr));
    }
    return status;
}

// Null when the state has no registry entry, since lua_touserdata gives null for nil.
LuaScript* LuaScript::FromState(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&g_scriptKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* script = static_cast<LuaScript*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return script;
}

// Only states opened after this call get the bindings.
void LuaScript::SetSceneScriptBindings(RegisterFunction bindings) { g_sceneScriptBindings = bindings; }

int LuaScript::CallGuarded(lua_State* state, int (*body)(lua_State*)) {
    // Stays kRaiseLuaError only when the body threw, in which case KeepCurrentException has pushed
    // the message that lua_error raises.
    int results = kRaiseLuaError;
    try {
        results = body(state);
    } catch (...) {
        KeepCurrentException(state);
    }
    // The exception and everything the body made are gone: the long jump passes no destructor.
    if (results == kRaiseLuaError) return lua_error(state);
    return results;
}

// `throw;` rethrows the current exception, so this must run inside a catch handler; while an
// exception is already kept, a later one adds only its message.
void LuaScript::KeepCurrentException(lua_State* state) noexcept {
    std::string message;
    try {
        throw;
    } catch (const Halvorn::Error& error) {
        message = Halvorn::ToNarrow(error.GetText());
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "unknown C++ exception";
    }
    if (LuaScript* script = FromState(state))
        if (!script->m_keptException) script->m_keptException = std::current_exception();
    lua_pushstring(state, message.c_str());
}

// Lets code that calls Lua other than through Call bring a kept exception back into C++.
void LuaScript::RethrowKeptException(lua_State* state) {
    LuaScript* script = FromState(state);
    if (script && script->m_keptException) std::rethrow_exception(std::exchange(script->m_keptException, nullptr));
}

}  // namespace GameTools
