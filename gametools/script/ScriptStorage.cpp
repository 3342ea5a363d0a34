/*
 * Saves a script storage to a tagged binary body, loads it back, and gives scripts field access to
 * it through tolua++. Saving checks the whole tree first, then writes each map in key order and
 * recurses into nested storages. Loading parses into a scratch storage and merges it only once the
 * parse is complete. In Lua, __index and __newindex run their type checks unguarded and their work
 * through LuaScript::CallGuarded. Nested storages reach Lua as handles that carry a shared_ptr,
 * which a replaced __gc destroys.
 */
#include "gametools/script/ScriptStorage.h"

#include <tolua++.h>

#include <new>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/files/FileFormat.h"
#include "gametools/files/LongString.h"
#include "gametools/script/LuaScript.h"
#include "platform/win32/files/Win32Folder.h"

namespace GameTools {

using Halvorn::FileBinary;
using Halvorn::FileError;

namespace {

// One tag byte comes before each entry. The first four follow the variant's order of alternatives,
// which Write relies on when it indexes kTags by value.index().
constexpr std::uint8_t kTagNumber = 'N';
constexpr std::uint8_t kTagBoolean = 'B';
constexpr std::uint8_t kTagString = 'S';
constexpr std::uint8_t kTagTable = 'T';
// Ends a body: the top-level one and each nested table.
constexpr std::uint8_t kTagEnd = 'x';

// A Lua handle to a nested storage: the pointer where tolua++ expects its object, then the share
// that keeps the storage alive until the handle is collected. A handle tolua++ makes itself holds
// only the pointer, so the size tells the two apart.
struct NestedHandle {
    // This member comes first so that tolua_tousertype, which reads a pointer at the start of the
    // userdata, gets the storage.
    ScriptStorage* storage;
    // These are raw bytes, built by placement new in PushShared and destroyed by hand in
    // LuaCollect, because Lua never runs C++ destructors on userdata.
    alignas(std::shared_ptr<ScriptStorage>) unsigned char owner[sizeof(std::shared_ptr<ScriptStorage>)];
};

std::shared_ptr<ScriptStorage>* OwnerOf(NestedHandle* handle) {
    // std::launder is needed because the shared_ptr lives in a byte array, not in a declared
    // member.
    return std::launder(reinterpret_cast<std::shared_ptr<ScriptStorage>*>(handle->owner));
}

FileFormat MakeFormat() { return FileFormat("STOR", ScriptStorage::kFileVersion, false); }

}  // namespace

// The file's reading and writing, with access to the entries of nested storages.
struct StorageFile {
    // Depth counts from 0 at the top storage, so storages down to depth kMaxDepth pass and one
    // level more throws. This matches Read, which refuses a table tag met at depth kMaxDepth.
    static void Check(const ScriptStorage& storage, const std::wstring& name, int depth) {
        if (depth > ScriptStorage::kMaxDepth)
            throw FileError(L"Tables nested deeper than " + std::to_wstring(ScriptStorage::kMaxDepth) + L" for '" +
                            name + L"' file");
        for (const auto& [key, value] : storage.m_values) {
            if (key.size() > ScriptStorage::kMaxKeyLength)
                throw FileError(L"Key of " + std::to_wstring(key.size()) + L" characters is too long for '" + name +
                                L"' file");
            if (const auto* nested = std::get_if<std::shared_ptr<ScriptStorage>>(&value))
                Check(**nested, name, depth + 1);
        }
    }

    static void Write(FileBinary& file, const ScriptStorage& storage) {
        for (const auto& [key, value] : storage.m_values) {
            static constexpr std::uint8_t kTags[] = {kTagNumber, kTagBoolean, kTagString, kTagTable};
            // Each entry is tag, key, value. For example, "a" = 1.5f gives 'N', the short string
            // "a", then the float's four bytes.
            file.Write(&kTags[value.index()], 1, 1);
            Halvorn::WriteShortString(file, key);
            if (const float* number = std::get_if<float>(&value)) {
                file.Write(number, 4, 1);
            } else if (const bool* boolean = std::get_if<bool>(&value)) {
                Halvorn::WriteBool(file, *boolean);
            } else if (const std::string* text = std::get_if<std::string>(&value)) {
                WriteLongString(file, *text);
            } else {
                // A nested body is written inline and closed by its own 'x', so the reader knows
                // where the outer entries resume.
                Write(file, *std::get<std::shared_ptr<ScriptStorage>>(value));
            }
        }
        file.Write(&kTagEnd, 1, 1);
    }

    static void Read(FileBinary& file, ScriptStorage& storage, int depth) {
        for (;;) {
            std::uint8_t tag = 0;
            file.Read(&tag, 1, 1);
            if (tag == kTagEnd) return;
            std::string key;
            Halvorn::ReadShortString(file, key);
            switch (tag) {
                case kTagBoolean: {
                    bool boolean = false;
                    Halvorn::ReadBool(file, boolean);
                    // insert_or_assign means that when a key repeats in the file, the later entry
                    // wins.
                    storage.m_values.insert_or_assign(std::move(key), boolean);
                    break;
                }
                case kTagNumber: {
                    float number = 0;
                    file.Read(&number, 4, 1);
                    storage.m_values.insert_or_assign(std::move(key), number);
                    break;
                }
                case kTagString: {
                    std::string text;
                    ReadLongString(file, text);
                    storage.m_values.insert_or_assign(std::move(key), std::move(text));
                    break;
                }
                case kTagTable: {
                    // Refused before the nested storage exists: damaged input must not exhaust the stack.
                    if (depth >= ScriptStorage::kMaxDepth)
                        throw FileError(L"Tables nested deeper than " + std::to_wstring(ScriptStorage::kMaxDepth) +
                                        L" in '" + file.GetName() + L"' file");
                    auto nested = std::make_shared<ScriptStorage>();
                    Read(file, *nested, depth + 1);
                    storage.m_values.insert_or_assign(std::move(key), std::move(nested));
                    break;
                }
                default:
                    // A tag without value: only its key is stored in the file.
                    break;
            }
        }
    }
};

ScriptStorage::ScriptStorage() = default;

ScriptStorage::~ScriptStorage() = default;

void ScriptStorage::Clear() { m_values.clear(); }

void ScriptStorage::SaveToFile(const std::wstring& fileName) const {
    // Checked whole before the file is opened, so that a refused storage leaves the old file as it was.
    StorageFile::Check(*this, fileName, 0);
    // The lambda writes only the body; the format supplies the rest of the file.
    MakeFormat().WriteReplacing(fileName, [this](FileBinary& file) { StorageFile::Write(file, *this); });
}

void ScriptStorage::LoadFromFile(const std::wstring& fileName) {
    Halvorn::FileManager* files = Halvorn::FileManager::Instance();
    const std::wstring path = files ? files->GetFullPath(fileName) : fileName;
    struct _stat info;
    // A missing path or a folder returns before anything is opened, so loading a save that does
    // not exist yet is not an error.
    if (_wstat(path.c_str(), &info) != 0 || (info.st_mode & _S_IFDIR) != 0) return;

    FileFormat format = MakeFormat();
    std::unique_ptr<FileBinary> file = format.Open(fileName, 0);
    // Read aside first: a damaged file adds nothing.
    ScriptStorage loaded;
    StorageFile::Read(*file, loaded, 0);
    format.FinishWrite(file.get());
    // Values are moved out of the scratch storage, so nested storages are handed over rather than
    // rebuilt. Keys equal to existing ones replace them.
    for (auto& [key, value] : loaded.m_values) m_values.insert_or_assign(key, std::move(value));
}

const ScriptStorage::Value* ScriptStorage::Find(std::string_view key) const {
    // The map's transparent comparator lets the string_view key be looked up without building a
    // std::string.
    const auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

void ScriptStorage::Set(const std::string& key, Value value) { m_values.insert_or_assign(key, std::move(value)); }

void ScriptStorage::RegisterType(lua_State* state) {
    tolua_open(state);
    tolua_usertype(state, kTypeName);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_module(state, "GameTools", 0);
    tolua_beginmodule(state, "GameTools");
    tolua_cclass(state, "ScriptStorage", kTypeName, "", nullptr);
    tolua_beginmodule(state, "ScriptStorage");
    tolua_function(state, "__index", &LuaIndex);
    tolua_function(state, "__newindex", &LuaNewIndex);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);

    // The finaliser releases nested handles and hands every other object to tolua++'s own.
    luaL_getmetatable(state, kTypeName);
    // The stack now holds the type's metatable and then tolua++'s own __gc. The closure takes that
    // __gc as upvalue 1 and replaces it, so LuaCollect can hand non-nested objects back to it.
    lua_getfield(state, -1, "__gc");
    lua_pushcclosure(state, &LuaCollect, 1);
    lua_setfield(state, -2, "__gc");
    lua_pop(state, 1);
}

void ScriptStorage::PushShared(lua_State* state, std::shared_ptr<ScriptStorage> storage) {
    // The userdata is sized as a NestedHandle, which is the size LuaCollect tests for.
    auto* handle = static_cast<NestedHandle*>(lua_newuserdata(state, sizeof(NestedHandle)));
    handle->storage = storage.get();
    new (handle->owner) std::shared_ptr<ScriptStorage>(std::move(storage));
    luaL_getmetatable(state, kTypeName);
    // The handle gets the same metatable as the type's tolua++ objects, so field access and
    // collection go through the functions here.
    lua_setmetatable(state, -2);
    // No peer table, as tolua++ marks its own objects.
    lua_pushvalue(state, TOLUA_NOPEER);
    lua_setfenv(state, -2);
}

// The checks raise their Lua errors before any C++ object exists; the work runs guarded.
int ScriptStorage::LuaIndex(lua_State* state) {
    tolua_Error error;
    // tolua_error raises a Lua error, which long-jumps. No C++ object with a destructor is alive
    // yet, since tolua_Error is plain data.
    if (!tolua_isusertype(state, 1, kTypeName, 0, &error)) tolua_error(state, "#ferror in function '__index'.", &error);
    if (!tolua_tousertype(state, 1, nullptr)) tolua_error(state, "invalid 'self' in function '__index'", nullptr);
    return LuaScript::CallGuarded(state, &IndexBody);
}

int ScriptStorage::IndexBody(lua_State* state) {
    const auto* self = static_cast<const ScriptStorage*>(tolua_tousertype(state, 1, nullptr));
    // lua_tostring converts a number key to its text in place, so t[1] reads the entry "1". Any
    // other key type gives null, and so nil.
    const char* key = lua_tostring(state, 2);
    const Value* value = key ? self->Find(key) : nullptr;
    if (!value) {
        lua_pushnil(state);
    } else if (const float* number = std::get_if<float>(value)) {
        lua_pushnumber(state, *number);
    } else if (const bool* boolean = std::get_if<bool>(value)) {
        lua_pushboolean(state, *boolean);
    } else if (const std::string* text = std::get_if<std::string>(value)) {
        lua_pushstring(state, text->c_str());
    } else {
        PushShared(state, std::get<std::shared_ptr<ScriptStorage>>(*value));
    }
    return 1;
}

int ScriptStorage::LuaNewIndex(lua_State* state) {
    tolua_Error error;
    if (!tolua_isusertype(state, 1, kTypeName, 0, &error))
        tolua_error(state, "#ferror in function '__newindex'.", &error);
    if (!tolua_tousertype(state, 1, nullptr)) tolua_error(state, "invalid 'self' in function '__newindex'", nullptr);
    const char* key = lua_tostring(state, 2);
    // A number key passes here and is stored under its text, as in __index.
    if (!key) tolua_error(state, "trying to set value with a key that is not a string to storage", nullptr);
    // Such a key could not be saved: its length byte would wrap.
    if (std::char_traits<char>::length(key) > kMaxKeyLength)
        tolua_error(state, "trying to set value with a key of 255 characters or more to storage", nullptr);
    const int type = lua_type(state, 3);
    // nil is refused too, so assigning nil raises an error and does not remove an entry.
    if (type != LUA_TNUMBER && type != LUA_TBOOLEAN && type != LUA_TSTRING && type != LUA_TTABLE)
        tolua_error(state, "trying to set value of unknown type to storage", nullptr);
    return LuaScript::CallGuarded(state, &NewIndexBody);
}

int ScriptStorage::NewIndexBody(lua_State* state) {
    auto* self = static_cast<ScriptStorage*>(tolua_tousertype(state, 1, nullptr));
    const char* key = lua_tostring(state, 2);
    const int type = lua_type(state, 3);
    Value value;
    // A string that reads as a number stays a string: the script gets back what it stored.
    if (type == LUA_TNUMBER)
        value = static_cast<float>(lua_tonumber(state, 3));
    else if (type == LUA_TBOOLEAN)
        value = lua_toboolean(state, 3) != 0;
    else if (type == LUA_TSTRING)
        value = std::string(lua_tostring(state, 3));
    else
        value = std::make_shared<ScriptStorage>();
    // The key is copied from the Lua string. An existing entry of any kind is replaced, for
    // example a nested storage by a number.
    self->m_values.insert_or_assign(key, std::move(value));
    lua_pushvalue(state, 2);
    return 1;
}

int ScriptStorage::LuaCollect(lua_State* state) {
    if (lua_type(state, 1) == LUA_TUSERDATA && lua_objlen(state, 1) == sizeof(NestedHandle)) {
        auto* handle = static_cast<NestedHandle*>(lua_touserdata(state, 1));
        // The pointer is cleared before the share goes, so a later read of this userdata finds no
        // storage instead of a freed one.
        handle->storage = nullptr;
        // This explicit destructor call pairs with the placement new in PushShared. It may free
        // the storage, and through it any nested ones.
        OwnerOf(handle)->~shared_ptr();
        return 0;
    }
    // Objects tolua++ pushed itself keep its own finaliser.
    if (lua_isfunction(state, lua_upvalueindex(1))) {
        lua_pushvalue(state, lua_upvalueindex(1));
        lua_pushvalue(state, 1);
        lua_call(state, 1, 0);
    }
    return 0;
}

}  // namespace GameTools
