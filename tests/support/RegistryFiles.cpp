/*
 * Writes text in the registry editor's format, with CRLF line endings, and redirects the
 * configuration folder for one test. RegistryScope saves XDG_CONFIG_HOME, points it at its folder
 * until it is destroyed, and Write puts the built text in that folder's registry file.
 */
#include "tests/support/RegistryFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace TestSupport {

namespace {

constexpr std::size_t kBytesPerLine = 16;

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    // The value is zero-padded to at least `digits` lowercase hex digits.
    std::snprintf(text, sizeof(text), "%0*x", digits, value);
    return text;
}

}  // namespace

std::string StringData(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Only backslash and quote are escaped; other characters, line breaks included, are
        // written as they are.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string DwordData(std::uint32_t value) { return "dword:" + Hex(value, 8); }

std::string HexData(const std::vector<std::uint8_t>& bytes, std::uint32_t type) {
    // Type 3 writes plain "hex:", and other types write their number in hex, so type 7 gives
    // "hex(7):" and type 11 gives "hex(b):".
    std::string out = type == 3 ? "hex:" : "hex(" + Hex(type, 1) + "):";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Before byte 16, 32 and so on, a continuation goes in: a comma, a backslash, CRLF and two
        // spaces.
        if (i > 0) out += (i % kBytesPerLine == 0) ? ",\\\r\n  " : ",";
        out += Hex(bytes[i], 2);
    }
    return out;
}

std::string BuildRegistryFile(const std::vector<RegistryFileKey>& keys) {
    std::string out = "Windows Registry Editor Version 5.00\r\n";
    for (const RegistryFileKey& key : keys) {
        out += "\r\n[" + key.path + "]\r\n";
        for (const RegistryFileValue& entry : key.entries)
            out += (entry.name.empty() ? std::string("@") : StringData(entry.name)) + "=" + entry.data + "\r\n";
    }
    return out;
}

RegistryScope::RegistryScope(const std::string& configFolder) : m_folder(configFolder) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        m_hadOld = true;
        // The old value is copied so that the destructor can restore it.
        m_old = old;
    }
    std::filesystem::create_directories(m_folder + "/halvorn");
    setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
}

RegistryScope::~RegistryScope() {
    // Without an old value, the variable is removed rather than left pointing at the folder.
    if (m_hadOld)
        setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void RegistryScope::Write(const std::string& text) const {
    // Truncation replaces any file left by an earlier Write.
    std::ofstream out(m_folder + "/halvorn/registry.reg", std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write the registry file");
}

}  // namespace TestSupport
