// A typed key-value store that scripts use as a persistent table: numbers (32-bit floats),
// booleans, strings and nested storages under text keys in byte order. The game publishes one as a
// Lua global of the tolua++ type "GameTools::ScriptStorage"; scripts read and write it with field
// syntax, and assigning a Lua table stores a new empty nested storage (its contents are not copied).
// A Lua number is rounded to the float the file holds as it is stored, so that a script reads the
// same value before and after a save; a Lua string stays a string even when it reads as a number.
//
// Nested storages are shared: the entry that holds one and every Lua handle to it keep it alive, so
// a handle kept after its entry was replaced or cleared still reaches a live (detached) storage.
// Lua handles to a nested storage are made fresh for every read, never through tolua++'s pointer
// cache, so a storage at a reused address never meets an older handle.
//
// "STOR" file: the 13-byte header (magic "STOR", version 100, no checksums), then the body: per
// entry in key order a tag ('N' float, 'B' byte, 'S' long string, 'T' nested body), the key as a
// short string and the value; then 'x'.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct lua_State;

namespace GameTools {

class ScriptStorage {
public:
    // The alternatives in the order of the value kinds: 0 number, 1 boolean, 2 string, 3 table.
    using Value = std::variant<float, bool, std::string, std::shared_ptr<ScriptStorage>>;
    using Values = std::map<std::string, Value, std::less<>>;

    static constexpr const char* kTypeName = "GameTools::ScriptStorage";
    static constexpr std::uint32_t kFileVersion = 100;
    // Keys longer than this cannot be saved (their length byte would wrap).
    static constexpr std::size_t kMaxKeyLength = 254;
    // Nesting deeper than this is refused when reading and when saving.
    static constexpr int kMaxDepth = 1000;

    ScriptStorage();
    ~ScriptStorage();
    ScriptStorage(const ScriptStorage&) = delete;
    ScriptStorage& operator=(const ScriptStorage&) = delete;

    void Clear();
    // Written beside the old file and renamed over it, so that a failed write leaves the old one
    // whole. A FileError from the file layer propagates; a key longer than kMaxKeyLength or nesting
    // deeper than kMaxDepth is refused with FileError before the file is touched.
    void SaveToFile(const std::wstring& fileName) const;
    // Adds the file's entries (replacing those of equal keys) when the name is a file on disk; a
    // missing name or a folder changes nothing. A damaged file is a FileError and adds nothing.
    void LoadFromFile(const std::wstring& fileName);

    const Values& GetValues() const { return m_values; }
    const Value* Find(std::string_view key) const;
    void Set(const std::string& key, Value value);

    // Declares the user type and its class with the two metamethods (and the finaliser of nested
    // handles) in the state; tolua++ must be open in it.
    static void RegisterType(lua_State* state);
    // Pushes a handle that keeps the storage alive.
    static void PushShared(lua_State* state, std::shared_ptr<ScriptStorage> storage);

private:
    friend struct StorageFile;

    static int LuaIndex(lua_State* state);
    static int LuaNewIndex(lua_State* state);
    static int LuaCollect(lua_State* state);
    static int IndexBody(lua_State* state);
    static int NewIndexBody(lua_State* state);

    Values m_values;
};

}  // namespace GameTools
