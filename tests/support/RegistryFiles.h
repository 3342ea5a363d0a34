// Registry files in the form the registry stand-in reads, and a configuration folder that holds one
// for the length of a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

struct RegistryFileValue {
    std::string name;  // empty: the key's default value ("@")
    std::string data;  // the value's text as written after "=" (a string is quoted by StringData)
};

struct RegistryFileKey {
    std::string path;  // "HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Title"
    std::vector<RegistryFileValue> entries;
};

// `text` quoted, with "\" and """ escaped.
std::string StringData(const std::string& text);
std::string DwordData(std::uint32_t value);
// "hex:" (type 3) or "hex(N):" bytes, sixteen to a line with the editor's line continuations.
std::string HexData(const std::vector<std::uint8_t>& bytes, std::uint32_t type = 3);

// The editor's header line, then every key with its entries.
std::string BuildRegistryFile(const std::vector<RegistryFileKey>& keys);

// Points XDG_CONFIG_HOME at `configFolder` (created as needed) until scope end and writes
// "halvorn/registry.reg" there; with no text, no file is written.
class RegistryScope {
public:
    explicit RegistryScope(const std::string& configFolder);
    ~RegistryScope();
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;

    void Write(const std::string& text) const;
    void Write(const std::vector<RegistryFileKey>& keys) const { Write(BuildRegistryFile(keys)); }

private:
    std::string m_folder;
    std::string m_old;
    bool m_hadOld = false;
};

}  // namespace TestSupport
