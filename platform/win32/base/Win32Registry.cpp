/*
 * Reads a registry from a .reg text file in the user's configuration folder. Each RegOpenKeyExW
 * reads and parses the whole file again into a map from normalised, lower-case key paths to their
 * values, and copies the opened key's values into a new HKEY. RegQueryValueExW then answers from
 * that copy, so changes to the file show only in keys opened later. Predefined roots are fixed
 * handle numbers and are never allocated; querying a root opens it for that one call. Key and
 * value names compare without regard to case, because both are folded to lower case when parsed
 * and when looked up.
 */
#include "platform/win32/base/Win32Registry.h"

#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/unicode/Unicode.h"
#include "platform/win32/files/Win32KnownFolders.h"

// An opened key: its normalised path, plus a copy of its values taken at the moment it was opened.
struct HKEY__ {
    std::wstring path;
    Platform::RegistryValues values;
};

namespace Platform {

namespace {

// Every value in this range counts as a root, 0x80000004 included. That one has no name in kRoots,
// so RegOpenKeyExW refuses it with ERROR_INVALID_HANDLE.
constexpr ULONG_PTR kFirstRoot = 0x80000000u;
constexpr ULONG_PTR kLastRoot = 0x80000005u;

struct Root {
    const wchar_t* name;  // lower case, as key paths hold it
    ULONG_PTR handle;
};

constexpr Root kRoots[] = {
    {L"hkey_classes_root", 0x80000000u}, {L"hkey_current_user", 0x80000001u},   {L"hkey_local_machine", 0x80000002u},
    {L"hkey_users", 0x80000003u},        {L"hkey_current_config", 0x80000005u},
};

bool IsRoot(HKEY key) {
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    return value >= kFirstRoot && value <= kLastRoot;
}

const wchar_t* RootName(HKEY key) {
    for (const Root& root : kRoots)
        if (reinterpret_cast<ULONG_PTR>(key) == root.handle) return root.name;
    return nullptr;
}

std::wstring Fold(std::wstring text) {
    // Each wide character is folded on its own with towlower, which follows the locale that
    // setlocale set.
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// Separators at either end and runs of them go, so that "a\\b\" and "a\b" name one key.
std::wstring NormaliseKeyPath(const std::wstring& path) {
    std::wstring out;
    for (wchar_t c : path) {
        if (c == L'\\' && (out.empty() || out.back() == L'\\')) continue;
        out += c;
    }
    // Example: "\a\\b\" loses its leading separator in the loop, its doubled separator is squeezed
    // to one, and its trailing one is popped here, giving "a\b".
    if (!out.empty() && out.back() == L'\\') out.pop_back();
    return Fold(out);
}

std::wstring Wide(std::string_view utf8) {
    std::wstring wide;
    Utf8ToWide(wide, utf8, false);
    return wide;
}

void TrimLeft(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

void TrimRight(std::string_view& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
}

// A quoted text at the start of `text`, escapes undone; `text` is left after the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& text) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (text[i] == '"') {
            text.remove_prefix(i + 1);
            return out;
        } else {
            out += text[i];
        }
    }
    // With no closing quote nothing is returned, and `text` is left untouched.
    return std::nullopt;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// At most `maxDigits` hex digits, the whole text; nothing for an empty or longer text.
std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        // Eight digits fill 32 bits exactly, so the value cannot overflow. Example: "1f" gives 1 *
        // 16 + 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// "12,ab, 3" as bytes; an empty list is no bytes.
std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view text) {
    std::vector<BYTE> bytes;
    TrimLeft(text);
    TrimRight(text);
    // Example: "12, ab" gives the bytes 0x12 and 0xab. A three-digit item or a non-hex character
    // fails the whole list.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        TrimLeft(item);
        TrimRight(item);
        const std::optional<std::uint32_t> byte = ParseHexNumber(item, 2);
        if (!byte) return std::nullopt;
        bytes.push_back(static_cast<BYTE>(*byte));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        TrimLeft(text);
        if (text.empty()) return std::nullopt;  // a trailing comma
    }
    return bytes;
}

// Turns the text after '=' into a typed value: a quoted string, dword:, hex: or hex(n): data.
// Anything else is refused, so the caller skips that line.
std::optional<RegistryValue> ParseData(std::string_view text) {
    RegistryValue value;
    if (!text.empty() && text.front() == '"') {
        const std::optional<std::string> quoted = TakeQuoted(text);
        TrimLeft(text);
        if (!quoted || !text.empty()) return std::nullopt;
        std::wstring wide = Wide(*quoted);
        // String data keeps its terminating zero in the size. Example: "ab" is stored as three
        // WCHARs, 3 * sizeof(WCHAR) bytes.
        wide.push_back(L'\0');
        value.type = REG_SZ;
        value.data.resize(wide.size() * sizeof(WCHAR));
        std::memcpy(value.data.data(), wide.data(), value.data.size());
        return value;
    }
    if (text.starts_with("dword:")) {
        const std::optional<std::uint32_t> number = ParseHexNumber(text.substr(6), 8);
        if (!number) return std::nullopt;
        value.type = REG_DWORD;
        value.data.resize(sizeof(DWORD));
        const DWORD stored = *number;
        // The number is copied in this machine's byte order, so a reader that copies it back into
        // a DWORD gets the same value.
        std::memcpy(value.data.data(), &stored, sizeof(stored));
        return value;
    }
    if (text.starts_with("hex:")) {
        value.type = REG_BINARY;
        text.remove_prefix(4);
    } else if (text.starts_with("hex(")) {
        const std::size_t close = text.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        // In hex(n): the n is the value type written in hex, so hex(7): gives type 7. The bytes
        // are kept exactly as written.
        const std::optional<std::uint32_t> type = ParseHexNumber(text.substr(4, close - 4), 8);
        if (!type) return std::nullopt;
        value.type = *type;
        text.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    std::optional<std::vector<BYTE>> bytes = ParseHexBytes(text);
    if (!bytes) return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

// "[root\path]": the normalised path, or nothing for a root this registry does not have.
std::optional<std::wstring> ParseSection(std::string_view line) {
    // rfind takes the last ']', so a ']' inside the path survives, and any text after the last ']'
    // is ignored.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos || close < 1) return std::nullopt;
    const std::wstring path = NormaliseKeyPath(Wide(line.substr(1, close - 1)));
    // No call could name such a key.
    if (path.find(L'\0') != std::wstring::npos) return std::nullopt;
    // The first component, before any backslash, must equal one of kRoots' names once folded to
    // lower case.
    const std::wstring rootName = path.substr(0, path.find(L'\\'));
    for (const Root& root : kRoots)
        if (rootName == root.name) return path;
    return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() catches a read error partway through; reaching the end of the file alone is not a
    // failure.
    if (in.bad()) return std::nullopt;
    return text;
}

bool KeyExists(const RegistryKeys& keys, const std::wstring& path) {
    // lower_bound finds the first key that does not sort before `path`. A listed key with that
    // exact path is found there, and every descendant comes at or after it.
    const auto found = keys.lower_bound(path);
    if (found == keys.end()) return false;
    if (found->first == path) return true;
    // Ancestors of a listed key exist too. Keys that only begin with the same text ("title2", "title
    // 2") may sort before the first child, so the walk goes on past them.
    const std::wstring prefix = path + L'\\';
    // Example: for path "x" with the keys "x 2" and "x\y", "x 2" sorts first because a space comes
    // before a backslash. It is passed over, and "x\y" then matches.
    for (auto it = found; it != keys.end() && it->first.compare(0, path.size(), path) == 0; ++it)
        if (it->first.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

}  // namespace

RegistryKeys ParseRegistryText(std::string_view text) {
    RegistryKeys keys;
    // A UTF-8 byte order mark at the start of the file is skipped.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    RegistryValues* section = nullptr;
    std::string joined;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Lines end at '\n'; the '\r' of a CRLF line is removed by TrimRight.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        TrimLeft(line);
        TrimRight(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Each header closes the section before it. Values after a "[-...]" deletion header,
            // or after a header that fails to parse, are dropped until the next good header.
            section = nullptr;
            if (line.size() > 1 && line[1] == '-') continue;
            // keys[*path] creates the key even when it has no values, so an empty section still
            // makes the key exist. A repeated section adds to the same map.
            if (const std::optional<std::wstring> path = ParseSection(line)) section = &keys[*path];
            continue;
        }
        std::string_view rest = line;
        std::wstring name;
        // '@' names the key's default value, which is stored under the empty name.
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            const std::optional<std::string> quoted = TakeQuoted(rest);
            // A name holding a NUL byte could not be asked for by any call, so the line is
            // skipped.
            if (!quoted || quoted->find('\0') != std::string::npos) continue;
            name = Fold(Wide(*quoted));
        }
        TrimLeft(rest);
        if (rest.empty() || rest.front() != '=') continue;
        rest.remove_prefix(1);
        TrimLeft(rest);
        if (rest.starts_with("hex")) {
            // The lines a long list goes on over, each ending in "\" but the last.
            joined.assign(rest);
            // Example: "hex:01,\" followed by the line "  02" joins into "hex:01,02".
            while (!joined.empty() && joined.back() == '\\' && !text.empty()) {
                joined.pop_back();
                const std::size_t next = text.find('\n');
                std::string_view more = text.substr(0, next);
                text.remove_prefix(next == std::string_view::npos ? text.size() : next + 1);
                TrimLeft(more);
                TrimRight(more);
                joined += more;
            }
            rest = joined;
        }
        // Lines outside a valid section are still read through, so their continuation lines are
        // used up here and never taken as new lines.
        if (!section) continue;
        // A later line with the same name replaces the earlier value.
        if (std::optional<RegistryValue> value = ParseData(rest)) (*section)[name] = std::move(*value);
    }
    return keys;
}

std::string RegistryFilePath() {
    const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", "/.config");
    // When no configuration folder is known the path is empty, and RegOpenKeyExW treats that as a
    // missing file.
    return config.empty() ? std::string() : config + "/halvorn/registry.reg";
}

}  // namespace Platform

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    // *result is set to null first, so every failure after this point leaves null behind.
    if (!result) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    if (!key) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    std::wstring parent;
    if (Platform::IsRoot(key)) {
        const wchar_t* root = Platform::RootName(key);
        if (!root) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
        parent = root;
    } else {
        parent = key->path;
    }
    // Example: HKEY_CURRENT_USER with the subkey "Software\X\" gives
    // "hkey_current_user\software\x". A null subkey opens the parent again.
    const std::wstring path = Platform::NormaliseKeyPath(parent + L'\\' + (subKey ? subKey : L""));
    const std::string file = Platform::RegistryFilePath();
    const std::optional<std::string> text = file.empty() ? std::nullopt : Platform::ReadWholeFile(file);
    if (!text) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    Platform::RegistryKeys keys = Platform::ParseRegistryText(*text);
    // A root always exists; a key opened before may be gone from the file since.
    if (path.find(L'\\') != std::wstring::npos && !Platform::KeyExists(keys, path))
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    // A key that exists only as an ancestor of listed keys opens with no values.
    const auto found = keys.find(path);
    *result = new HKEY__{path, found == keys.end() ? Platform::RegistryValues{} : std::move(found->second)};
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (!key) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    if (data && !dataSize) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    HKEY open = key;
    // A root handle has no values of its own, so it is opened for this one call and closed
    // straight after.
    if (Platform::IsRoot(key) && RegOpenKeyExW(key, nullptr, 0, KEY_READ, &open) != static_cast<LSTATUS>(ERROR_SUCCESS))
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    // The values are copied before the temporary key is closed, because closing it deletes it.
    const Platform::RegistryValues values = open->values;
    if (open != key) RegCloseKey(open);

    // A null name asks for the default value, which is stored under the empty name.
    const auto found = values.find(Platform::Fold(valueName ? valueName : L""));
    if (found == values.end()) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    const Platform::RegistryValue& value = found->second;
    if (type) *type = value.type;
    const auto size = static_cast<DWORD>(value.data.size());
    // When the buffer is too small, only the needed size is reported and nothing is copied.
    // Example: a 4-byte buffer for a 10-byte value returns ERROR_MORE_DATA with *dataSize set to
    // 10.
    if (data && *dataSize < size) {
        *dataSize = size;
        return static_cast<LSTATUS>(ERROR_MORE_DATA);
    }
    if (data && size) std::memcpy(data, value.data.data(), size);
    // With no data buffer, the call only reports the value's type and size.
    if (dataSize) *dataSize = size;
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegCloseKey(HKEY key) {
    if (!key) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    // Root handles are numbers, not allocations, so they are never deleted.
    if (!Platform::IsRoot(key)) delete key;
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}
