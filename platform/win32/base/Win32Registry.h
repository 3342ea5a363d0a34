// The registry, read only. Its keys live in a text file that the engine never writes:
// "$XDG_CONFIG_HOME/halvorn/registry.reg" (~/.config when the variable holds no absolute path), in
// the form the registry editor exports, as UTF-8:
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Title]
//     "Version"="102"
//     "InstallPath"="/opt/title"
//     "Flags"=dword:00000001
//
// A quoted value is a string (REG_SZ, "\\" and "\"" escaped as the editor writes them), "dword:"
// a 32-bit number, "hex:" bytes (REG_BINARY) and "hex(N):" bytes of type N; hex lists may go on over
// lines ending in "\". "@" names the key's default value. Names holding a zero byte, which no call
// can ask for, are skipped. Key and value names are matched without
// regard to case; every key above a listed key exists too. Lines of any other form, and values of
// deleted keys ("[-...]"), are skipped. The file is read again by every open, and an open key keeps
// the values it saw.
//
// Results are error numbers, as the registry calls return them (not the thread's last error):
// a missing file, key or value is ERROR_FILE_NOT_FOUND.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/base/Win32Base.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000005u)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD ERROR_MORE_DATA = 234;

// `key` is a root or an open key; an empty or null `subKey` opens the key itself again.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// A null or empty name is the default value. A string's data is its WCHAR units with a terminating
// zero. With `data`, a `dataSize` too small gets ERROR_MORE_DATA; either way `dataSize` receives
// the value's size in bytes.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Closing a root does nothing.
LSTATUS RegCloseKey(HKEY key);

namespace Platform {

struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Key paths begin with the root's name ("hkey_local_machine\software\maker"); key and value names
// are lower case.
using RegistryValues = std::map<std::wstring, RegistryValue>;
using RegistryKeys = std::map<std::wstring, RegistryValues>;

// The keys and values of a registry file's text.
RegistryKeys ParseRegistryText(std::string_view text);

// Where the registry file lies; empty when there is no configuration folder.
std::string RegistryFilePath();

}  // namespace Platform
