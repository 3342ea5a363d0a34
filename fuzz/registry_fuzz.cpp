// Reads arbitrary bytes as the registry file: parsed directly, then written where the registry calls
// look for it and every key and value the parse found is opened and queried through them, with a
// buffer one byte short and one that fits. What the calls return must be what the parse found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/win32/base/Win32Registry.h"
#include "tests/support/TempDir.h"

namespace {

// Creates the folder and points XDG_CONFIG_HOME at the temporary directory only once per process,
// so every run rewrites the same registry.reg beneath it.
const std::string& RegistryFile() {
    static const TestSupport::TempDir config;
    static const std::string path = [] {
        std::filesystem::create_directories(config / "halvorn");
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        return config / "halvorn/registry.reg";
    }();
    return path;
}

// A first query with no buffer gives the type and size. The value is then read into a buffer with
// a guard byte of 0xA5. For a 4-byte value, a size of 3 must give ERROR_MORE_DATA and report 4. A
// size of 5 must give 4 bytes equal to the parsed data, with buffer[4] still 0xA5.
void CheckValue(HKEY key, const std::wstring& name, const Platform::RegistryValue& expected) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        FuzzSupport::Fail("a parsed value is not found");
    if (type != expected.type || size != expected.data.size()) FuzzSupport::Fail("a value's type or size differs");
    std::vector<BYTE> buffer(size + 1, 0xA5);
    // An empty value has no shorter buffer, and size - 1 would wrap to the largest DWORD.
    if (size > 0) {
        DWORD shortSize = size - 1;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, buffer.data(), &shortSize) != ERROR_MORE_DATA ||
            shortSize != size)
            FuzzSupport::Fail("a short buffer is not refused");
    }
    // One byte more than needed, so any write past the value lands on the guard byte.
    DWORD fullSize = size + 1;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, buffer.data(), &fullSize) != ERROR_SUCCESS ||
        fullSize != size || (size > 0 && std::memcmp(buffer.data(), expected.data.data(), size) != 0) ||
        buffer[size] != 0xA5)
        FuzzSupport::Fail("a value reads back other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The parse comes first so that its keys are the expected result for the calls that read the
    // written file.
    const Platform::RegistryKeys keys = Platform::ParseRegistryText(text);
    {
        // Truncation keeps no tail from a longer earlier input. The inner scope closes the stream
        // so the file is complete before any call opens it.
        std::ofstream out(RegistryFile(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const struct {
        const wchar_t* name;
        HKEY root;
    } roots[] = {{L"hkey_classes_root", HKEY_CLASSES_ROOT},
                 {L"hkey_current_user", HKEY_CURRENT_USER},
                 {L"hkey_local_machine", HKEY_LOCAL_MACHINE},
                 {L"hkey_users", HKEY_USERS},
                 {L"hkey_current_config", HKEY_CURRENT_CONFIG}};
    for (const auto& [path, values] : keys) {
        // The root is the text before the first backslash. "hkey_users\a\b" gives root
        // "hkey_users" and subkey "a\b", while a bare "hkey_users" gives an empty subkey.
        const std::wstring rootName = path.substr(0, path.find(L'\\'));
        const std::wstring subKey = rootName.size() < path.size() ? path.substr(rootName.size() + 1) : std::wstring();
        HKEY root = nullptr;
        for (const auto& candidate : roots)
            if (rootName == candidate.name) root = candidate.root;
        // Parsed paths must match one of these lowercase root names exactly.
        if (!root) FuzzSupport::Fail("a key under no root");
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            FuzzSupport::Fail("a parsed key does not open");
        for (const auto& [name, value] : values) CheckValue(key, name, value);
        RegCloseKey(key);
    }
    return 0;
}
