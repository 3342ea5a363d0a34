/*
 * Turns ASCII, UTF-16 and UTF-8 text and integers into UTF-16 code units in the caller's fixed
 * buffer, allocating nothing. Every unit goes through Put, which refuses it once the length
 * reaches capacity, so an append that runs out just stops. The text appenders check room for a
 * whole character first, so a surrogate pair is never half-written; the number appenders do not,
 * and a number can be cut mid-way.
 */
#include "gametools/framework/CrashReportText.h"

namespace GameFramework {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Decodes one character of UTF-8 at `text`; returns the bytes it takes, 0 for a byte that starts
// none (the caller skips it). Overlong forms, surrogates and values past U+10FFFF start none.
std::size_t DecodeUtf8(const unsigned char* text, std::size_t bytes, char32_t& out) {
    const unsigned char lead = text[0];
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead's low bits start the value, and least is the smallest value this length may
        // hold; for C3 A9 the value becomes (0x03 << 6) | 0x29 = 0xE9, which passes 0x80.
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input starts no character.
    if (length > bytes) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    // An overlong form such as C0 80 decodes to 0, below least 0x80, and is refused.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

}  // namespace

bool CrashReportText::Put(char16_t unit) {
    if (m_length >= m_capacity) return false;
    m_buffer[m_length++] = unit;
    return true;
}

void CrashReportText::Append(const char* text) {
    for (; *text; ++text)
        if (!Put(static_cast<char16_t>(static_cast<unsigned char>(*text)))) return;
}

void CrashReportText::AppendUtf16(const char16_t* text, std::size_t count, std::size_t maxUnits) {
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A high surrogate in the last position is taken as a single unit.
        const std::size_t units = IsHighSurrogate(text[i]) && i + 1 < count ? 2 : 1;
        // Both limits are checked for the whole pair before any unit goes in, so the pair is
        // written whole or not at all.
        if (taken + units > maxUnits || m_length + units > m_capacity) return;
        for (std::size_t k = 0; k < units; ++k) Put(text[i + k]);
        taken += units;
        i += units - 1;
    }
}

void CrashReportText::AppendUtf8(const char* text, std::size_t bytes, std::size_t maxUnits) {
    const auto* next = reinterpret_cast<const unsigned char*>(text);
    std::size_t left = bytes;
    std::size_t taken = 0;
    while (left > 0) {
        char32_t c = 0;
        const std::size_t used = DecodeUtf8(next, left, c);
        // A byte that starts no character is stepped over by one, so the next byte is tried as a
        // lead.
        next += used ? used : 1;
        left -= used ? used : 1;
        if (!used) continue;
        const std::size_t units = c >= 0x10000 ? 2 : 1;
        if (taken + units > maxUnits || m_length + units > m_capacity) return;
        if (units == 2) {
            // For U+1F600, 0xF600 remains; its high ten bits 0x3D give 0xD83D and its low ten bits
            // 0x200 give 0xDE00.
            Put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            Put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            Put(static_cast<char16_t>(c));
        }
        taken += units;
    }
}

void CrashReportText::AppendHex(std::uint64_t value, int minDigits) {
    char digits[16];
    int count = 0;
    // Digits are gathered lowest first and written in reverse; the do loop gives zero one digit.
    do {
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits; ++i) Put(u'0');
    while (count > 0) Put(static_cast<char16_t>(digits[--count]));
}

void CrashReportText::AppendDecimal(std::int64_t value, int minDigits) {
    // The magnitude as unsigned, so that the smallest value has one too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign precedes the padding, and minDigits counts digits only, so -5 with two digits
    // becomes -05.
    if (value < 0) Put(u'-');
    for (int i = count; i < minDigits; ++i) Put(u'0');
    while (count > 0) Put(static_cast<char16_t>(digits[--count]));
}

void CrashReportText::RemoveFirst() {
    if (m_length == 0) return;
    // Every later unit moves down by one, so the cost grows with the length.
    for (std::size_t i = 1; i < m_length; ++i) m_buffer[i - 1] = m_buffer[i];
    --m_length;
}

}  // namespace GameFramework
