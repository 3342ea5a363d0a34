/*
 * Tests a key-value store that scripts reach as the global "_storage", along with its binary file
 * form. The helpers build the expected bytes by hand. Each file is a 13-byte header, then for each
 * entry a one-byte tag ('N' float, 'B' bool, 'S' string, 'T' nested table), a key and the value,
 * with 'x' closing each table and the body. Run binds a storage to a new script and runs it, Save
 * writes a storage out and returns the bytes, and Number and Nested pick typed values out of a
 * storage. The cases cover exact bytes, round trips, Lua field access and its refusals, float
 * precision, handle lifetimes, damaged files and saves cut short.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "gametools/files/FileFormat.h"
#include "gametools/script/LuaScript.h"
#include "gametools/script/ScriptInitialiserBase.h"
#include "gametools/script/ScriptStorage.h"
#include "tests/gametools/script/ScriptTestFixture.h"
#include "tests/support/SaveCut.h"

namespace {

using GameTools::LuaScript;
using GameTools::ScriptInitialiserBase;
using GameTools::ScriptStorage;
using Halvorn::FileError;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// Error messages from the script quote this name as [string "data\main.lua"].
const char kStorageMain[] = "data\\main.lua";

// The size goes at offset 0, "STOR" at 4 and the u32 100 at 9, both numbers in host byte order.
// Byte 8 keeps the zero it was constructed with.
std::string Header(std::uint32_t size) {
    std::string bytes(13, '\0');
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + 4, "STOR", 4);
    const std::uint32_t version = 100;
    std::memcpy(bytes.data() + 9, &version, 4);
    return bytes;
}

// The size field counts the header itself, so the body "x" gives 14.
std::string WithHeader(const std::string& body) { return Header(static_cast<std::uint32_t>(13 + body.size())) + body; }

// The float's four bytes as memory holds them, which is how 'N' entries store their value.
std::string Float(float value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// A key is a length byte equal to the key's size plus one, then the characters and a zero. "s"
// becomes 0x02 's' 0 and the empty key 0x01 0. A 254-character key takes the largest length byte,
// 255.
std::string Key(const std::string& key) { return std::string(1, static_cast<char>(key.size() + 1)) + key + '\0'; }

// Returns -1 for a missing key or for a value that is not alternative 0, the float, so tests can
// compare the result without checking it first.
float Number(const ScriptStorage& storage, const char* key) {
    const ScriptStorage::Value* value = storage.Find(key);
    return value && value->index() == 0 ? std::get<float>(*value) : -1.0f;
}

// Gives nullptr unless the key holds alternative 3, a shared nested storage. The pointer is valid
// while the parent keeps that entry.
const ScriptStorage* Nested(const ScriptStorage& storage, const char* key) {
    const ScriptStorage::Value* value = storage.Find(key);
    return value && value->index() == 3 ? std::get<std::shared_ptr<ScriptStorage>>(*value).get() : nullptr;
}

class ScriptStorageTest : public ScriptTest::ScriptFixture {
protected:
    // Mount puts the engine's file manager on the temporary root, where Run's loose script is then
    // found by its data name.
    void SetUp() override {
        ScriptFixture::SetUp();
        Mount();
    }

    // Passing a second name keeps an earlier file in place, for comparing two saves.
    std::string Save(const ScriptStorage& storage, const std::string& name = "s.stor") {
        const std::string path = m_dir / name;
        storage.SaveToFile(W(path));
        return TempDir::Read(path);
    }

    // A script whose global "_storage" is `storage`.
    std::unique_ptr<LuaScript> Run(ScriptStorage& storage, const std::string& source) {
        Loose(kStorageMain, source);
        m_initialiser.AddGlobal(ScriptStorage::kTypeName, nullptr, "_storage", &storage);
        // Constructing the script runs main.lua, so its globals can be read as soon as this
        // returns.
        return std::make_unique<LuaScript>(kStorageMain, std::vector<std::string>{}, &m_initialiser);
    }

    ScriptInitialiserBase m_initialiser;
};

TEST_F(ScriptStorageTest, SavesTheBodiesByteForByte) {
    // An empty storage is just the header plus the closing 'x'.
    EXPECT_EQ(Save(ScriptStorage()), WithHeader("x"));

    ScriptStorage storage;
    // The keys are set in reverse order, and the bytes show them written in key order: "a" before
    // "b", with a bool as one value byte.
    storage.Set("b", 2.5f);
    storage.Set("a", true);
    EXPECT_EQ(Save(storage), WithHeader(std::string("B\x02"
                                                    "a\0\x01",
                                                    5) +
                                        std::string("N\x02"
                                                    "b\0",
                                                    4) +
                                        Float(2.5f) + "x"));

    ScriptStorage all;
    all.Set("s", std::string("hi"));
    auto nested = std::make_shared<ScriptStorage>();
    nested->Set("f", false);
    all.Set("t", nested);
    // The empty key sorts first. The string is its u32 length 2, then "hi" and a zero. The nested
    // table's entries follow its key and end with their own 'x' before the outer one.
    all.Set("", 1.0f);
    EXPECT_EQ(Save(all), WithHeader("N" + Key("") + Float(1.0f) + "S" + Key("s") + std::string("\x02\0\0\0hi\0", 7) +
                                    "T" + Key("t") + "B" + Key("f") + std::string(1, '\0') + "x" + "x"));
}

TEST_F(ScriptStorageTest, NestedTablesRoundTripAndLoadingAddsToTheEntriesHeld) {
    ScriptStorage storage;
    std::unique_ptr<LuaScript> script = Run(storage,
                                            "_storage.level = 3\n"
                                            "_storage.name = 'cellar'\n"
                                            "_storage.done = true\n"
                                            "_storage.items = {}\n"
                                            "_storage.items.key = 'found'\n"
                                            "_storage.items.deeper = {}\n"
                                            "_storage.items.deeper.count = 7\n");
    // Numbers, strings, booleans and tables assigned through field syntax all land in `storage`,
    // with tables becoming nested storages.
    EXPECT_TRUE(Errors().empty());
    Save(storage);

    ScriptStorage loaded;
    // These entries exist before the load: "level" is overwritten from the file, while "kept",
    // which the file lacks, survives.
    loaded.Set("level", 1.0f);
    loaded.Set("kept", false);
    loaded.LoadFromFile(W(m_dir / "s.stor"));
    EXPECT_EQ(Number(loaded, "level"), 3.0f);
    EXPECT_EQ(std::get<bool>(*loaded.Find("kept")), false);
    EXPECT_EQ(std::get<bool>(*loaded.Find("done")), true);
    EXPECT_EQ(std::get<std::string>(*loaded.Find("name")), "cellar");
    const ScriptStorage* items = Nested(loaded, "items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(std::get<std::string>(*items->Find("key")), "found");
    ASSERT_NE(Nested(*items, "deeper"), nullptr);
    EXPECT_EQ(Number(*Nested(*items, "deeper"), "count"), 7.0f);
    // The reloaded storage saves longer by exactly the kept entry: a 6-byte key plus the 'B' tag
    // and one value byte, 8 bytes in all.
    EXPECT_EQ(Save(loaded, "again.stor").size(), Save(storage).size() + Key("kept").size() + 2);
}

TEST_F(ScriptStorageTest, ScriptsReadAndWriteByFieldSyntax) {
    ScriptStorage storage;
    // Each refused assignment runs under pcall, so the script goes on, and its global holds
    // {false, message}.
    std::unique_ptr<LuaScript> script = Run(storage,
                                            "_storage.n = '12'\n"
                                            "_storage.s = 'text'\n"
                                            "_storage.number = 12\n"
                                            "_storage.filled = {1, 2, 3}\n"
                                            "_storage.filled.x = 4\n"
                                            "_storage.x = 1\n"
                                            "unknown = {pcall(function() _storage.x = nil end)}\n"
                                            "storage_value = {pcall(function() _storage.x = _storage.filled end)}\n"
                                            "function_value = {pcall(function() _storage.x = print end)}\n"
                                            "long_key = {pcall(function() _storage[string.rep('k', 255)] = 1 end)}\n"
                                            "_storage[string.rep('k', 254)] = 2\n"
                                            "wrong_self = {pcall(getmetatable(_storage).__index, {}, 'n')}\n"
                                            "n_type = type(_storage.n)\n"
                                            "n = _storage.n\n"
                                            "s = _storage.s\n"
                                            "number_type = type(_storage.number)\n"
                                            "missing = _storage.missing\n"
                                            "filled_x = _storage.filled.x\n"
                                            "filled_1 = _storage.filled[1]\n");
    // A string stays a string even when it reads as a number.
    EXPECT_EQ(Global(*script, "n_type"), "string");
    EXPECT_EQ(Global(*script, "n"), "12");
    // The C++ side holds the string alternative, not a number.
    EXPECT_EQ(std::get<std::string>(*storage.Find("n")), "12");
    EXPECT_EQ(Global(*script, "s"), "text");
    EXPECT_EQ(Global(*script, "number_type"), "number");
    EXPECT_EQ(Global(*script, "missing"), "nil");
    EXPECT_EQ(Global(*script, "filled_x"), "4");
    // The literal's array items are not kept; only the field set afterwards reads back.
    EXPECT_EQ(Global(*script, "filled_1"), "nil");
    // x still holds 1, because every refused assignment left it unchanged.
    EXPECT_EQ(Number(storage, "x"), 1.0f);
    // 254 characters is the longest key accepted, since its length byte (size plus one) is 255.
    // The 255-character key was refused and never stored.
    EXPECT_EQ(Number(storage, std::string(254, 'k').c_str()), 2.0f);
    EXPECT_EQ(storage.Find(std::string(255, 'k')), nullptr);

    lua_State* state = script->GetState();
    const struct {
        const char* global;
        const char* message;
    } refused[] = {
        // The script's line that assigned, before the message.
        {"unknown", "[string \"data\\main.lua\"]:7: trying to set value of unknown type to storage"},
        {"storage_value", "[string \"data\\main.lua\"]:8: trying to set value of unknown type to storage"},
        {"function_value", "[string \"data\\main.lua\"]:9: trying to set value of unknown type to storage"},
        {"long_key",
         "[string \"data\\main.lua\"]:10: trying to set value with a key of 255 characters or more to storage"},
        {"wrong_self",
         "error in function '__index'.\n     argument #1 is 'table'; 'GameTools::ScriptStorage' expected.\n"},
    };
    // Index 1 of each table must be false and index 2 the error text. The pop removes the table
    // and both values.
    for (const auto& test : refused) {
        SCOPED_TRACE(test.global);
        lua_getglobal(state, test.global);
        lua_rawgeti(state, -1, 1);
        EXPECT_FALSE(lua_toboolean(state, -1));
        lua_rawgeti(state, -2, 2);
        ASSERT_TRUE(lua_isstring(state, -1));
        EXPECT_EQ(std::string(lua_tostring(state, -1)), test.message);
        lua_pop(state, 3);
    }
    // Errors caught by pcall never reach the engine log.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptStorageTest, NumbersAreThirtyTwoBitFloatsAsTheFormatRequires) {
    // The file holds a number in four bytes: a script reads the value the file will give back, before
    // a save as after it, and a string of digits comes back as the same string.
    ScriptStorage storage;
    std::unique_ptr<LuaScript> script = Run(storage,
                                            "_storage.big = 16777217\n"
                                            "_storage.third = 1 / 3\n"
                                            "_storage.digits = '16777217'\n"
                                            "big = _storage.big\n"
                                            "exact = _storage.third == 1 / 3\n");
    // 16777217 is 2^24 + 1, which a 32-bit float cannot hold. It rounds to 16777216 as soon as it
    // is stored, so the script already reads what a reload gives back.
    EXPECT_EQ(Global(*script, "big"), "16777216");
    // The float nearest 1/3 differs from the double Lua computes, so the comparison is false.
    EXPECT_EQ(Global(*script, "exact"), "false");
    // This checks the body only, after the 13-byte header, with keys in sorted order. The string's
    // length 8 leaves out the trailing zero, so the value takes 13 bytes.
    EXPECT_EQ(Save(storage).substr(13), "N" + Key("big") + Float(16777216.0f) + "S" + Key("digits") +
                                            std::string("\x08\0\0\0"
                                                        "16777217\0",
                                                        13) +
                                            "N" + Key("third") + Float(1.0f / 3) + "x");

    ScriptStorage loaded;
    loaded.LoadFromFile(W(m_dir / "s.stor"));
    EXPECT_EQ(Number(loaded, "big"), 16777216.0f);
    EXPECT_EQ(Number(loaded, "third"), 1.0f / 3);
    EXPECT_EQ(std::get<std::string>(*loaded.Find("digits")), "16777217");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptStorageTest, HandlesOutliveTheEntriesTheyCameFrom) {
    ScriptStorage storage;
    // A handle taken from a nested entry keeps its storage alive after the entry is replaced and
    // after garbage collection. Writes through it no longer reach `storage`.
    std::unique_ptr<LuaScript> script =
        Run(storage,
            "_storage.a = {}\n"
            "_storage.a.v = 1\n"
            "local t = _storage.a\n"
            "_storage.a = 1\n"
            "collectgarbage()\n"
            "t.x = 2\n"
            "detached = t.x\n"
            "_storage.b = {}\n"
            "_storage.b.c = {}\n"
            "held = _storage.b.c\n"
            "function use() held.y = 5; return held.y end\n"
            "function again() _storage.b = {}; _storage.b.c = {}; return _storage.b.c.y end\n");
    EXPECT_EQ(Global(*script, "detached"), "2");
    // a now holds the number 1, not the detached table that t still writes to.
    EXPECT_EQ(Number(storage, "a"), 1.0f);

    storage.Clear();
    // Clearing drops the storage's own hold on b and c. The collection then shows that the
    // script's handle alone keeps c usable.
    lua_gc(script->GetState(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(CallGlobal(*script, "use"), "5");
    EXPECT_TRUE(storage.GetValues().empty());
    // New storages, perhaps at the addresses just freed, start empty whatever old handles hold.
    EXPECT_EQ(CallGlobal(*script, "again"), "nil");
    // The old handle still writes only to the storage it came from.
    EXPECT_EQ(CallGlobal(*script, "use"), "5");
    // The new c under b has no y, so old and new storages never share entries.
    EXPECT_EQ(Nested(*Nested(storage, "b"), "c")->Find("y"), nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptStorageTest, LoadingKeepsTheLastOfRepeatedKeysAndSkipsUnknownTags) {
    // The body holds table t with k set twice, then an unknown tag '?' with the key "odd" and no
    // value, then bool b whose byte is 7.
    const std::string body = "T" + Key("t") + "N" + Key("k") + Float(1.0f) + "N" + Key("k") + Float(2.0f) + "x" + "?" +
                             Key("odd") + "B" + Key("b") + std::string(1, '\x07') + "x";
    m_dir.Write("dup.stor", WithHeader(body));
    ScriptStorage storage;
    storage.LoadFromFile(W(m_dir / "dup.stor"));
    ASSERT_NE(Nested(storage, "t"), nullptr);
    // The later of two entries with the same key wins.
    EXPECT_EQ(Number(*Nested(storage, "t"), "k"), 2.0f);
    // The unknown tag consumes only its key, so the next bytes parse as the entry B b.
    EXPECT_EQ(storage.Find("odd"), nullptr);
    // Any nonzero bool byte reads as true.
    EXPECT_EQ(std::get<bool>(*storage.Find("b")), true);
}

TEST_F(ScriptStorageTest, MissingNamesAndFoldersChangeNothing) {
    ScriptStorage storage;
    storage.Set("a", 1.0f);
    std::filesystem::create_directories(m_dir / "folder.stor");
    // A missing file, a folder with a storage name and a relative path each load nothing and throw
    // no FileError.
    for (const std::string& name : {m_dir / "none.stor", m_dir / "folder.stor", std::string("relative\\none.stor")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ThrownText<FileError>([&] { storage.LoadFromFile(W(name)); }), L"<no error>");
        EXPECT_EQ(storage.GetValues().size(), 1u);
    }
}

TEST_F(ScriptStorageTest, DamagedFilesAreFileErrorsAndAddNothing) {
    ScriptStorage source;
    source.Set("s", std::string("some text"));
    auto nested = std::make_shared<ScriptStorage>();
    nested->Set("n", 4.0f);
    source.Set("t", nested);
    const std::string whole = Save(source);
    const std::string body = whole.substr(13);
    // The cut offsets below depend on this 32-byte layout.
    ASSERT_EQ(body.size(), 32u);
    const std::wstring name = W(m_dir / "bad.stor");
    // The count is how many bytes the failed read asked for.
    const auto readFailure = [&name](const std::wstring& count) {
        return L"Failed to read " + count + L" bytes from '" + name + L"' file";
    };

    struct Damage {
        std::string what;
        std::string bytes;
        std::wstring error;
    };
    std::vector<Damage> damaged;
    // The body: 'S', key "s" (0-3), length 9 (4-7), "some text" and its zero (8-17); 'T', key "t"
    // (18-21); inside it 'N', key "n" (22-25), the float (26-29) and 'x' (30); the last 'x' (31).
    // A cut fails on the field it falls in: a tag or length byte, a two-byte key, a u32 or float,
    // or a string whose ten stored bytes are not all there.
    const struct {
        std::size_t from, to;
        const wchar_t* count;
    } cuts[] = {{0, 2, L"1"},   {2, 4, L"2"},   {4, 8, L"1"},   {8, 18, L"10"}, {18, 20, L"1"},
                {20, 22, L"2"}, {22, 24, L"1"}, {24, 26, L"2"}, {26, 32, L"1"}};
    // Every size in a range cuts the body inside the same field. WithHeader sets the size field to
    // the cut length, so only a body read can fail.
    for (const auto& cut : cuts)
        for (std::size_t size = cut.from; size < cut.to; ++size)
            damaged.push_back(
                {"body cut to " + std::to_string(size), WithHeader(body.substr(0, size)), readFailure(cut.count)});
    // 0xfffffff0 is 4294967280, and the read asks for that plus the terminating zero, 4294967281.
    damaged.push_back(
        {"string length beyond the file",
         WithHeader("S" + Key("s") + std::string("\xf0\xff\xff\xff", 4) + "abc" + std::string(1, '\0') + "x"),
         readFailure(L"4294967281")});
    // 0xffffffff plus one is 4294967296, so the byte count is worked out without wrapping to zero.
    damaged.push_back({"string length at the limit",
                       WithHeader("S" + Key("s") + std::string("\xff\xff\xff\xff", 4) + "x"),
                       readFailure(L"4294967296")});
    // A length byte of 255 asks for 255 key bytes where only "ab" follows.
    damaged.push_back({"key longer than the file",
                       WithHeader(std::string("N\xff"
                                              "ab",
                                              4)),
                       readFailure(L"255")});
    std::string deep;
    // This builds 1001 tables, each needing an 'x', plus one 'x' for the body: one level past the
    // limit.
    for (int i = 0; i < 1001; ++i) deep += "T" + Key("d");
    damaged.push_back({"tables nested 1001 deep", WithHeader(deep + std::string(1002, 'x')),
                       L"Tables nested deeper than 1000 in '" + name + L"' file"});
    // The extra byte leaves the header's size field one short of the file length.
    damaged.push_back({"wrong size in the header", whole + "x", L"Incorrect + '" + name + L"' file format"});
    // The size field matches these 14 bytes; only the four magic bytes differ from a valid header.
    damaged.push_back(
        {"wrong magic", std::string("\x0e\0\0\0STAR\0d\0\0\0x", 14), L"Incorrect + '" + name + L"' file format"});

    for (const Damage& damage : damaged) {
        SCOPED_TRACE(damage.what);
        m_dir.Write("bad.stor", damage.bytes);
        ScriptStorage storage;
        storage.Set("kept", true);
        EXPECT_EQ(ThrownText<FileError>([&] { storage.LoadFromFile(name); }), damage.error);
        // The entry set before the load is still the only one, so a failed load adds nothing, not
        // even entries read before the damage.
        EXPECT_EQ(storage.GetValues().size(), 1u);
    }

    std::string fine;
    // Exactly 1000 nested tables still load.
    for (int i = 0; i < 1000; ++i) fine += "T" + Key("d");
    m_dir.Write("deep.stor", WithHeader(fine + std::string(1001, 'x')));
    ScriptStorage storage;
    storage.LoadFromFile(W(m_dir / "deep.stor"));
    EXPECT_NE(Nested(storage, "d"), nullptr);
}

TEST_F(ScriptStorageTest, UnsavableStoragesAreRefusedBeforeTheFileIsTouched) {
    // A valid file goes first, so each refused save can be shown to leave it byte for byte.
    const std::string old = Save(ScriptStorage());
    ScriptStorage longKey;
    longKey.Set(std::string(255, 'k'), 1.0f);
    EXPECT_EQ(ThrownText<FileError>([&] { longKey.SaveToFile(W(m_dir / "s.stor")); }),
              L"Key of 255 characters is too long for '" + W(m_dir / "s.stor") + L"' file");
    EXPECT_EQ(TempDir::Read(m_dir / "s.stor"), old);

    ScriptStorage deep;
    ScriptStorage* level = &deep;
    // This makes 1001 levels below the top, one past the 1000 a file may hold.
    for (int i = 0; i < 1001; ++i) {
        auto nested = std::make_shared<ScriptStorage>();
        level->Set("d", nested);
        level = nested.get();
    }
    EXPECT_EQ(ThrownText<FileError>([&] { deep.SaveToFile(W(m_dir / "s.stor")); }),
              L"Tables nested deeper than 1000 for '" + W(m_dir / "s.stor") + L"' file");
    EXPECT_EQ(TempDir::Read(m_dir / "s.stor"), old);

    ScriptStorage longest;
    longest.Set(std::string(254, 'k'), 1.0f);
    ScriptStorage loaded;
    Save(longest);
    loaded.LoadFromFile(W(m_dir / "s.stor"));
    EXPECT_EQ(Number(loaded, std::string(254, 'k').c_str()), 1.0f);
}

TEST_F(ScriptStorageTest, ASaveCutShortKeepsTheOldFile) {
    ScriptStorage old;
    old.Set("chapter", 2.0f);
    old.Set("note", std::string("the old note"));
    const std::string oldBytes = Save(old);

    ScriptStorage next;
    next.Set("chapter", 3.0f);
    // The new state is larger than the old one; saving it under another name gives CheckSaveCuts
    // its size.
    next.Set("note", std::string(300, 'n'));
    auto nested = std::make_shared<ScriptStorage>();
    nested->Set("found", true);
    next.Set("items", nested);
    const std::string newBytes = Save(next, "next.stor");

    const std::wstring path = W(m_dir / "s.stor");
    // After each save cut short, the check requires the old bytes to remain, no s.stor.tmp to be
    // left behind and the old file to still load.
    TestSupport::CheckSaveCuts(
        newBytes.size(), [&] { next.SaveToFile(path); },
        [&](std::uint64_t) {
            EXPECT_EQ(TempDir::Read(m_dir / "s.stor"), oldBytes);
            EXPECT_FALSE(std::filesystem::exists(m_dir / "s.stor.tmp"));
            ScriptStorage loaded;
            EXPECT_EQ(ThrownText<FileError>([&] { loaded.LoadFromFile(path); }), L"<no error>");
            EXPECT_EQ(Number(loaded, "chapter"), 2.0f);
        });

    // An uninterrupted save replaces the file with the new bytes.
    next.SaveToFile(path);
    EXPECT_EQ(TempDir::Read(m_dir / "s.stor"), newBytes);
}

}  // namespace
