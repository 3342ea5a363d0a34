/*
 * Converts text between UTF-8, UTF-16 and wide strings that hold one code point per element, with
 * one shared surrogate test. Malformed UTF-8 is skipped one byte at a time. Lone surrogates become
 * U+FFFD when converting toward wide or UTF-16, and are dropped when converting toward UTF-8.
 */
#include "platform/unicode/Unicode.h"

namespace Platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

void Utf8ToWide(std::wstring& out, std::string_view in, bool stopAtZero) {
    out.clear();
    // One wide element per input byte is the most the output can need, since each byte yields at
    // most one code point.
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b == 0 && stopAtZero) break;
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t c;
        std::uint32_t min;
        if ((b & 0xE0) == 0xC0) {
            // A lead byte of 110xxxxx starts two bytes, 1110xxxx three and 11110xxx four; min
            // rejects overlong forms, so C0 80, which decodes to 0 below 0x80, is refused.
            len = 2, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, c = b & 0x07, min = 0x10000;
        } else {
            ++i;  // a stray continuation or invalid lead byte
            continue;
        }
        // A sequence cut short by the end of the input fails here, before any byte past n is read.
        bool ok = i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!ok || c < min || c > 0x10FFFF || IsSurrogate(c)) {
            // Only the lead byte is dropped, so a valid sequence that starts at the next byte is
            // still decoded.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += len;
    }
}

void WideToUtf8(std::string& out, std::wstring_view in, bool stopAtZero) {
    out.clear();
    // Reserves one byte per code point; longer encodings grow the string as needed.
    out.reserve(in.size());
    for (wchar_t wc : in) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c == 0 && stopAtZero) break;
        if (IsSurrogate(c) || c > 0x10FFFF) continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes cover U+10000 to U+10FFFF: U+1F600 gives F0 9F 98 80.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::wstring Utf16ToWide(const std::uint16_t* units, std::size_t count) {
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t u = units[i];
        // A high surrogate joins only when a low one follows inside count: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (IsSurrogate(u)) {
            out += static_cast<wchar_t>(kReplacement);
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view in) {
    return Utf16ToWide(reinterpret_cast<const std::uint16_t*>(in.data()), in.size());
}

std::u16string WideToUtf16(std::wstring_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (wchar_t wc : in) {
        std::uint32_t c = static_cast<std::uint32_t>(wc);
        // The substitution comes before the split, so each invalid code point yields exactly one
        // UTF-16 unit.
        if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace Platform
