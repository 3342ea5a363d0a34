/*
 * Checks that registry reads are answered from .reg-style text: each fixture test writes that text
 * through RegistryScope into a config folder under a temporary directory, then reads it back with
 * RegOpenKeyExW and RegQueryValueExW as a program would. Query wraps the two-call read, size first
 * and then data, and returns status, type and bytes in a Read. Utf32Bytes builds the bytes a
 * string value is expected to hold. One test calls ParseRegistryText directly, and its map shows
 * key paths and value names stored lowercased.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/base/Win32Registry.h"
#include "tests/support/RegistryFiles.h"
#include "tests/support/TempDir.h"

namespace {

using TestSupport::DwordData;
using TestSupport::HexData;
using TestSupport::RegistryFileKey;
using TestSupport::RegistryScope;
using TestSupport::StringData;

// The ERROR_ macros are cast to LSTATUS so that EXPECT_EQ compares them with the calls' results as
// the same type.
constexpr LSTATUS kSuccess = static_cast<LSTATUS>(ERROR_SUCCESS);
constexpr LSTATUS kNotFound = static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
constexpr LSTATUS kMoreData = static_cast<LSTATUS>(ERROR_MORE_DATA);

// The file spells out the root name, while the calls take the root as an HKEY and only the rest as
// the subkey.
const std::string kGameKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Lantern Works\\Harbour Lights";

struct Read {
    // A Read that is never filled in reads as a missing value.
    LSTATUS status = kNotFound;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    std::wstring Text() const {
        // Integer division drops any trailing partial character. For "102" stored with its
        // terminator, this gives L"102\0" of length 4.
        std::wstring text(data.size() / sizeof(WCHAR), L'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(WCHAR));
        return text;
    }
};

Read Query(HKEY root, const wchar_t* key, const wchar_t* name) {
    Read read;
    HKEY opened = nullptr;
    read.status = RegOpenKeyExW(root, key, 0, KEY_READ, &opened);
    if (read.status != kSuccess) return read;
    DWORD size = 0;
    // The first call passes null data only to learn the size. If the value is missing, that status
    // is returned with empty data.
    read.status = RegQueryValueExW(opened, name, nullptr, &read.type, nullptr, &size);
    if (read.status == kSuccess) {
        read.data.resize(size);
        read.status = RegQueryValueExW(opened, name, nullptr, &read.type, read.data.data(), &size);
    }
    // Only a key that opened reaches this point, because a failed open returns early.
    EXPECT_EQ(RegCloseKey(opened), kSuccess);
    return read;
}

// Copies the text plus its terminating zero, (size + 1) * sizeof(WCHAR) bytes; for "102" that is
// four characters.
std::vector<BYTE> Utf32Bytes(const std::wstring& text) {
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(WCHAR));
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

class Win32RegistryTest : public ::testing::Test {
protected:
    TestSupport::TempDir m_dir;
    // m_dir is declared before this member, so it is built first and its path is ready here; it is
    // also destroyed after m_registry.
    RegistryScope m_registry{m_dir / "config"};
};

TEST_F(Win32RegistryTest, ValuesOfEveryFormReadBackWithTheirTypes) {
    // UTF-8 strings come back as wide characters with a terminator. "Expand" is written as hex
    // with a type of 2 and reads back as REG_EXPAND_SZ with its bytes unchanged.
    m_registry.Write({{kGameKey,
                       {{"Version", StringData("102")},
                        {"InstallPath", StringData("/opt/games/\"harbour\" \\lights")},
                        {"Greeting", StringData("Caf\xC3\xA9 \xF0\x9F\x8E\xA3")},
                        {"Flags", DwordData(0x66)},
                        {"Blob", HexData({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xfe, 0xff})},
                        {"Expand", HexData({'a', 0, 0, 0}, 2)},
                        {"", StringData("default")}}}});
    const wchar_t* key = L"SOFTWARE\\Lantern Works\\Harbour Lights";

    const struct {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {L"Version", REG_SZ, Utf32Bytes(L"102")},
        {L"InstallPath", REG_SZ, Utf32Bytes(L"/opt/games/\"harbour\" \\lights")},
        {L"Greeting", REG_SZ, Utf32Bytes(L"Caf\u00e9 \U0001F3A3")},
        {L"Flags", REG_DWORD, {0x66, 0, 0, 0}},
        {L"Blob", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xfe, 0xff}},
        {L"Expand", REG_EXPAND_SZ, {'a', 0, 0, 0}},
        {L"", REG_SZ, Utf32Bytes(L"default")},
        {nullptr, REG_SZ, Utf32Bytes(L"default")},
        {L"vERSION", REG_SZ, Utf32Bytes(L"102")},
    };
    // Both the empty name and nullptr reach the default value, and "vERSION" finds "Version", so
    // value names match without regard to case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : L"(null)");
        const Read read = Query(HKEY_LOCAL_MACHINE, key, c.name);
        ASSERT_EQ(read.status, kSuccess);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.data, c.data);
    }
    // Key paths also match without regard to case and despite a trailing backslash.
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, L"software\\LANTERN WORKS\\harbour lights\\", L"Version").Text(),
              std::wstring(L"102\0", 4));
}

TEST_F(Win32RegistryTest, DamagedLinesAreSkippedAndTheRestIsRead) {
    // Every damaged line is dropped on its own: a value before any key, an unclosed quote, a dword
    // of more than eight digits, a bad hex digit, a trailing comma, text after the closing quote,
    // a broken hex type, an unquoted value, a line without a value and a comment.
    m_registry.Write(
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
        "\"Orphan\"=\"before any key\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Title]\n"
        "\"Open\"=\"no closing quote\n"
        "\"Long\"=dword:123456789\n"
        "\"Odd\"=hex:1,zz\n"
        "\"Trailing\"=hex:01,\n"
        "\"Junk\"=\"text\" after\n"
        "\"Kind\"=hex(:00\n"
        "\"Bare\"=102\n"
        "no value line\n"
        "; \"Comment\"=\"1\"\n"
        "\"Version\"=\"101\"\n"
        "  \"Version\" = \"102\"\r\n"
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Title]\n"
        "\"Version\"=\"999\"\n"
        "[HKEY_NOWHERE\\SOFTWARE\\Maker\\Title]\n"
        "\"Version\"=\"998\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Title\\Sub]\n"
        "\"Kept\"=hex:0a,\\\n"
        "   0b\n");
    const wchar_t* key = L"SOFTWARE\\Maker\\Title";
    for (const wchar_t* missing :
         {L"Orphan", L"Open", L"Long", L"Odd", L"Trailing", L"Junk", L"Kind", L"Bare", L"Comment", L"no value line"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, key, missing).status, kNotFound);
    }
    // "102" wins because the later, indented and CRLF-ended line replaces "101". The deletion
    // header removes nothing, and the values listed under it and under the unknown root
    // HKEY_NOWHERE land nowhere, so neither 999 nor 998 shows up.
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, key, L"Version").data, Utf32Bytes(L"102"));
    // A trailing backslash carries the hex list on to the next line, giving the bytes 0a and 0b.
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Title\\Sub", L"Kept").data, (std::vector<BYTE>{10, 11}));
}

// A zero byte ends every name the calls are given, so names holding one could never be asked for.
TEST(Win32RegistryParseTest, NamesWithAZeroByteAreSkipped) {
    using namespace std::string_literals;
    // The s suffix makes a std::string, so the embedded zero bytes stay in the text instead of
    // cutting the literal short.
    const Platform::RegistryKeys keys = Platform::ParseRegistryText(
        "[HKEY_USERS\\Ma\0ker]\n\"Version\"=\"1\"\n"
        "[HKEY_USERS\\Maker]\n\"Ver\0sion\"=\"2\"\n"
        "\"Version\"=\"3\"\n"s);
    // The key with a zero in its name is dropped together with its "1" value.
    ASSERT_EQ(keys.size(), 1u);
    const Platform::RegistryValues& values = keys.at(L"hkey_users\\maker");
    // Only "3" remains, because "Ver\0sion" was dropped.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.at(L"version").data, Utf32Bytes(L"3"));
}

TEST_F(Win32RegistryTest, KeysExistWhereTheFileListsThemOrTheirDescendants) {
    // The file lists a single key, "...Harbour Lights2\Deeper". Its ancestors open, but a sibling
    // that merely shares a prefix does not.
    m_registry.Write({{kGameKey + "2\\Deeper", {{"Version", StringData("3")}}}});
    const struct {
        HKEY root;
        const wchar_t* key;
        LSTATUS status;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Lantern Works\\Harbour Lights2\\Deeper", kSuccess},
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Lantern Works", kSuccess},
        {HKEY_LOCAL_MACHINE, L"", kSuccess},
        // Sharing the beginning of a name is no descent.
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Lantern Works\\Harbour Lights", kNotFound},
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Lantern Works\\Harbour Lights2\\Deeper\\More", kNotFound},
        {HKEY_CURRENT_USER, L"SOFTWARE\\Lantern Works", kNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyExW(c.root, c.key, 0, KEY_READ, &opened), c.status);
        // The handle is set only when the open succeeds.
        EXPECT_EQ(opened != nullptr, c.status == kSuccess);
        if (opened) RegCloseKey(opened);
    }

    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Lantern Works", 0, KEY_READ, &parent), kSuccess);
    HKEY child = nullptr;
    // A subkey opened relative to a handle joins the handle's path with the given one.
    ASSERT_EQ(RegOpenKeyExW(parent, L"Harbour Lights2\\Deeper", 0, KEY_READ, &child), kSuccess);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(child, L"Version", nullptr, nullptr, nullptr, &size), kSuccess);
    // The value "3" plus its terminating zero is two characters.
    EXPECT_EQ(size, 2 * sizeof(WCHAR));
    RegCloseKey(child);
    RegCloseKey(parent);
}

TEST_F(Win32RegistryTest, AValueLargerThanTheBufferAsksForMore) {
    m_registry.Write({{kGameKey, {{"Version", StringData("102")}}}});
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Lantern Works\\Harbour Lights", 0, KEY_READ, &opened),
              kSuccess);
    // The 0xAA fill shows whether the failed read wrote anything.
    std::vector<BYTE> buffer(4 * sizeof(WCHAR), 0xAA);
    DWORD size = 3 * sizeof(WCHAR);
    DWORD type = REG_NONE;
    // Three characters are one short of the four that "102" and its terminator need, so the call
    // answers ERROR_MORE_DATA, reports the needed size and leaves the buffer alone.
    EXPECT_EQ(RegQueryValueExW(opened, L"Version", nullptr, &type, buffer.data(), &size), kMoreData);
    EXPECT_EQ(size, 4 * sizeof(WCHAR));
    EXPECT_EQ(buffer, std::vector<BYTE>(4 * sizeof(WCHAR), 0xAA));
    size = static_cast<DWORD>(buffer.size());
    EXPECT_EQ(RegQueryValueExW(opened, L"Version", nullptr, &type, buffer.data(), &size), kSuccess);
    EXPECT_EQ(buffer, Utf32Bytes(L"102"));
    // A missing name is not found even when a buffer is supplied.
    EXPECT_EQ(RegQueryValueExW(opened, L"Absent", nullptr, &type, buffer.data(), &size), kNotFound);
    EXPECT_EQ(RegCloseKey(opened), kSuccess);
}

TEST_F(Win32RegistryTest, WithoutAFileNothingExists) {
    // The handle is preset to a non-null value so the test can see the failed open clear it.
    HKEY opened = reinterpret_cast<HKEY>(&m_dir);
    // No Write was made, so no file exists and no key opens.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, &opened), kNotFound);
    EXPECT_EQ(opened, nullptr);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, L"Version", nullptr, nullptr, nullptr, &size), kNotFound);
    // Closing a predefined root handle succeeds.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), kSuccess);
}

}  // namespace
