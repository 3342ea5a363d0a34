// The little-endian field writers that the data writers share.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace DataTools {

inline void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

inline void PutF32(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// A short string: the length counting the closing zero, the text and the zero.
inline void PutText(std::string& out, const std::string& text) {
    out.push_back(static_cast<char>(text.size() + 1));
    out += text;
    out.push_back('\0');
}

}  // namespace DataTools
