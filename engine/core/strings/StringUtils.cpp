/*
 * Implements the text helpers over std::string and std::wstring. Narrow case mapping, trimming and
 * token tests are hand-written ASCII checks. Wide text goes through the C.UTF-8 locale that
 * WideLocale makes once, and every number conversion uses the C locale from NumberLocale, so the
 * process locale never changes a result. Shared templates do the trimming, replacing and list
 * parsing for both character widths, and ParseList hands each token to a store callback that each
 * number-list reader supplies. UTF-8 to wide conversion goes to the platform Unicode functions,
 * with a null pointer giving empty text.
 */
#include "engine/core/strings/StringUtils.h"

#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include "engine/core/math/Vector2.h"
#include "engine/core/strings/WideCharacters.h"
#include "platform/unicode/Unicode.h"
#include "platform/win32/window/Win32MessageBox.h"

namespace Halvorn {

namespace {

// The C.UTF-8 locale for wide classification and the C locale for numbers, made once; the
// process locale is never consulted.
locale_t WideLocale() {
    // The initializer runs once, on the first call; if the C.UTF-8 locale cannot be made, the
    // plain C locale takes its place.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

locale_t NumberLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return, which together
// with the space are the C locale's white space.
inline bool AsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Printable ASCII without the space, '!' to '~'; control bytes, DEL and bytes from 0x80 up all
// fail, whichever way char is signed.
inline bool AsciiGraph(char c) { return c > ' ' && c < 127; }
inline bool AsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline wchar_t WideLower(wchar_t c) { return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), WideLocale())); }
inline bool WideSpace(wchar_t c) { return iswspace_l(static_cast<wint_t>(c), WideLocale()); }
inline bool WideAlnum(wchar_t c) { return iswalnum_l(static_cast<wint_t>(c), WideLocale()); }

template <class S, class Pred>
void TrimLeftIf(S& text, Pred pred) {
    std::size_t i = 0;
    while (i < text.size() && pred(text[i])) ++i;
    text.erase(0, i);
}

template <class S, class Pred>
void TrimRightIf(S& text, Pred pred) {
    // erase(n) with n equal to the size removes nothing, so text with no trailing match is
    // unchanged and text that matches throughout becomes empty.
    std::size_t n = text.size();
    while (n > 0 && pred(text[n - 1])) --n;
    text.erase(n);
}

template <class S>
void ReplaceAllImpl(S& text, const S& search, const S& replacement, int* count) {
    // The count is reset even when the search text is empty, so the caller then reads 0.
    if (count) *count = 0;
    if (search.empty()) return;
    std::size_t pos = 0;
    while ((pos = text.find(search, pos)) != S::npos) {
        if (count) ++*count;
        text.replace(pos, search.size(), replacement);
        // Moving past the inserted text keeps a replacement that contains the search text from
        // being searched again: "a" to "aa" on "aa" gives "aaaa" with a count of 2.
        pos += replacement.size();
    }
}

template <class S>
void ReplaceAllNoCaseImpl(const S& search, S& text, const S& replacement) {
    if (search.empty()) return;
    // Matches are found in a lowered copy. Each one is replaced in text and mirrored in lowered
    // with the lowered replacement, so both strings keep the same positions.
    S lowered = ToLowerCopy(text);
    const S lowSearch = ToLowerCopy(search);
    const S lowReplacement = ToLowerCopy(replacement);
    std::size_t pos = 0;
    while ((pos = lowered.find(lowSearch, pos)) != S::npos) {
        // search.size() equals lowSearch.size(), since lowering maps each element to exactly one
        // element.
        text.replace(pos, search.size(), replacement);
        lowered.replace(pos, lowSearch.size(), lowReplacement);
        pos += replacement.size();
    }
}

// Shared by the four number-list parsers: tokens are alphanumerics and the signs + - .
template <class Ch, class IsAlnum, class Store>
void ParseList(const Ch* text, int count, IsAlnum isAlnum, Store store) {
    // A null text or a count of 0 or less stores nothing.
    if (!text || count <= 0) return;
    std::basic_string<Ch> token;
    int stored = 0;
    for (const Ch* p = text;; ++p) {
        const Ch c = *p;
        // The terminating zero is never a token character, so reaching it flushes the last token.
        // Letters count too, so "1e5" is one token and "x" is a token that reads as 0.
        const bool tokenChar = c != 0 && (isAlnum(c) || c == Ch('+') || c == Ch('-') || c == Ch('.'));
        if (tokenChar) {
            token += c;
            continue;
        }
        if (!token.empty()) {
            store(stored++, token.c_str());
            token.clear();
            // Stops as soon as count values are stored, so later text is never read: "1, 2 3" with
            // count 2 stores 1 and 2, and the comma and spaces only end tokens.
            if (stored >= count) return;
        }
        if (c == 0) return;
    }
}

std::string FormatInteger(long long value, int digits) {
    // printf's "%.Ni": at least N digits, zeros after the sign.
    const bool negative = value < 0;
    // Negating in unsigned arithmetic gives the magnitude of any negative value without signed
    // overflow. For example, -5 with 3 digits gives body "5", then "005", then "-005".
    unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string body = std::to_string(magnitude);
    if (digits > 0 && body.size() < static_cast<std::size_t>(digits)) body.insert(0, digits - body.size(), '0');
    return negative ? "-" + body : body;
}

}  // namespace

void ToLower(std::string& text) {
    // Only 'A' to 'Z' change, so the bytes of multibyte UTF-8 characters pass through unchanged.
    for (char& c : text) c = AsciiLower(c);
}
void ToLower(std::wstring& text) {
    // towlower_l with the C.UTF-8 locale also maps letters beyond ASCII.
    for (wchar_t& c : text) c = WideLower(c);
}
std::string ToLowerCopy(const std::string& text) {
    std::string copy = text;
    ToLower(copy);
    return copy;
}
std::wstring ToLowerCopy(const std::wstring& text) {
    std::wstring copy = text;
    ToLower(copy);
    return copy;
}
void ToUpper(std::string& text) {
    for (char& c : text) c = AsciiUpper(c);
}
std::wstring Trim(const std::wstring& text) {
    std::wstring copy = text;
    TrimLeftIf(copy, WideSpace);
    TrimRightIf(copy, WideSpace);
    return copy;
}
void TrimLeft(std::string& text) { TrimLeftIf(text, AsciiSpace); }
void TrimLeft(std::wstring& text) { TrimLeftIf(text, WideSpace); }
void TrimLeft(std::string& text, char c) {
    TrimLeftIf(text, [c](char x) { return x == c; });
}
std::wstring TrimLeftCopy(const std::wstring& text) {
    std::wstring copy = text;
    TrimLeft(copy);
    return copy;
}
void TrimRight(std::string& text) { TrimRightIf(text, AsciiSpace); }
void TrimRight(std::wstring& text) { TrimRightIf(text, WideSpace); }
void TrimRight(std::string& text, char c) {
    TrimRightIf(text, [c](char x) { return x == c; });
}
std::wstring TrimRightCopy(const std::wstring& text) {
    std::wstring copy = text;
    TrimRight(copy);
    return copy;
}
bool IsGraphic(wchar_t c) { return iswgraph_l(static_cast<wint_t>(c), WideLocale()); }

void RemoveNonGraphicChars(std::string& text) {
    std::string kept;
    // "a b\tc" becomes "abc", and a multibyte UTF-8 character keeps all its bytes.
    kept.reserve(text.size());
    // Bytes of multibyte characters are kept: they are graphic characters of the text.
    for (char c : text)
        if (AsciiGraph(c) || static_cast<unsigned char>(c) >= 0x80) kept += c;
    text.swap(kept);
}

void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement, int* count) {
    ReplaceAllImpl(text, search, replacement, count);
}
void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
    ReplaceAllImpl(text, search, replacement, nullptr);
}
void ReplaceAllNoCase(const std::string& search, std::string& text, const std::string& replacement) {
    ReplaceAllNoCaseImpl(search, text, replacement);
}
void ReplaceAllNoCase(const std::wstring& search, std::wstring& text, const std::wstring& replacement) {
    ReplaceAllNoCaseImpl(search, text, replacement);
}
void EraseAll(std::string& text, const std::string& search) { ReplaceAll(text, search, std::string()); }
void EraseAll(std::wstring& text, const std::wstring& search) { ReplaceAll(text, search, std::wstring()); }

void Split(const std::string& text, char separator, std::vector<std::string>& parts) {
    parts.clear();
    for (std::size_t start = 0; start < text.size();) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) at = text.size();
        // Empty parts are skipped here: "a,,b," with ',' gives "a" and "b".
        if (at > start) parts.push_back(text.substr(start, at - start));
        // After the last part, at is text.size(), so start passes the end and the loop stops.
        start = at + 1;
    }
}

std::string AddTrailingBackslash(const std::string& path) {
    // An empty path becomes a lone backslash.
    if (!path.empty() && path.back() == '\\') return path;
    return path + '\\';
}

void NarrowToWideInto(std::wstring& target, const char* source) {
    // A null source leaves the target empty rather than keeping its old content.
    if (!source) {
        target.clear();
        return;
    }
    Platform::Utf8ToWide(target, source);
}
void WideToNarrowInto(std::string& target, const wchar_t* source) {
    if (!source) {
        target.clear();
        return;
    }
    Platform::WideToUtf8(target, source);
}
std::wstring ToWide(const char* text) {
    std::wstring out;
    NarrowToWideInto(out, text);
    return out;
}
std::wstring ToWide(const std::string& text) {
    std::wstring out;
    // The std::string overloads call the platform directly, since their text cannot be null.
    Platform::Utf8ToWide(out, text);
    return out;
}
std::string ToNarrow(const wchar_t* text) {
    std::string out;
    WideToNarrowInto(out, text);
    return out;
}
std::string ToNarrow(const std::wstring& text) {
    std::string out;
    Platform::WideToUtf8(out, text);
    return out;
}

// Widening to long long keeps the sign of the int and the full range of the unsigned value.
std::string IntToString(std::int32_t value, int digits) { return FormatInteger(value, digits); }
std::wstring IntToWString(std::int32_t value, int digits) { return ToWide(IntToString(value, digits)); }
std::string UIntToString(std::uint32_t value, int digits) { return FormatInteger(value, digits); }
std::wstring UIntToWString(std::uint32_t value, int digits) { return ToWide(UIntToString(value, digits)); }
std::wstring ShortToWString(std::uint16_t value) { return UIntToWString(value, 0); }
std::string FloatToString(float value, int decimals) {
    // A negative decimal count is treated as 0.
    if (decimals < 0) decimals = 0;
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, decimals);
    // A result that does not fit the 512-byte buffer, as with a very large decimal count, gives an
    // empty string.
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer, result.ptr);
}
std::wstring FloatToWString(float value, int decimals) { return ToWide(FloatToString(value, decimals)); }
// "1" and "0", the forms ToBool reads back.
std::string BoolToString(bool value) { return value ? "1" : "0"; }

// Reading with the C locale takes "." as the decimal point. Text with no leading number gives 0.
double CAtof(const char* text) { return text ? strtod_l(text, nullptr, NumberLocale()) : 0.0; }
int CAtoi(const char* text) { return text ? static_cast<int>(strtol_l(text, nullptr, 10, NumberLocale())) : 0; }
std::uint32_t CStrtoul(const char* text) {
    return text ? static_cast<std::uint32_t>(strtoul_l(text, nullptr, 10, NumberLocale())) : 0;
}
double CWtof(const wchar_t* text) { return text ? wcstod_l(text, nullptr, NumberLocale()) : 0.0; }

bool ParseWholeInt(const std::string& text, std::int32_t& out) {
    // strtoll would skip leading white space, so it is refused here to keep the whole-text rule.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    char* end = nullptr;
    errno = 0;
    // errno is cleared first, so only an ERANGE from this call is seen.
    const long long value = strtoll_l(text.c_str(), &end, 10, NumberLocale());
    // An end pointer at anything but the terminator means text was left unread: "12x" fails, and
    // so does "-" alone, where nothing is read.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool ParseWholeUInt(const std::string& text, std::uint32_t& out) {
    // Only a leading digit is allowed, because strtoull accepts "-1" and returns it negated as a
    // huge value. A leading "+" is refused too.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull_l(text.c_str(), &end, 10, NumberLocale());
    if (errno != 0 || *end != '\0' || value > UINT32_MAX) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool ParseWholeFloat(const std::string& text, float& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, NumberLocale());
    // strtod reads "inf" and "nan", which isfinite rejects. Values beyond FLT_MAX, such as "1e39",
    // would be infinite as a float and fail as well.
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
    out = static_cast<float>(value);
    return true;
}

float ToFloat(const char* text) { return static_cast<float>(CAtof(text)); }
float ToFloat(const std::string& text) { return ToFloat(text.c_str()); }
// Goes through the integer reader: "2" is true, while "0.5" and "true" both read as 0 and are
// false.
bool ToBool(const char* text) { return CAtoi(text) != 0; }
bool ToBool(const std::string& text) { return ToBool(text.c_str()); }
// Each FromString overload stores the value in out and also returns it.
int FromString(const char* text, int& out) { return out = CAtoi(text); }
std::uint32_t FromString(const char* text, std::uint32_t& out) { return out = CStrtoul(text); }
float FromString(const char* text, float& out) { return out = ToFloat(text); }
bool FromString(const char* text, bool& out) { return out = ToBool(text); }

Vector2 ToVector2(const char* text) {
    // Both components start at 0, so a component with no token stays 0: "7" gives (7, 0).
    float xy[2] = {0.0f, 0.0f};
    GameTools::ParseFloatList(text, xy, 2);
    return {xy[0], xy[1]};
}
Vector2 ParseVec2(const std::string& text) { return ToVector2(text.c_str()); }
void ToVector4(const char* text, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    GameTools::ParseFloatList(text, out, 4);
}
void ToUIntPair(const char* text, std::int32_t out[2]) {
    out[0] = out[1] = 0;
    ParseInts(text, out, 2);
}

void ParseInts(const char* text, std::int32_t* out, int count) {
    // Letters are token characters here as well, so a word reads as 0 and takes up a slot.
    ParseList(text, count, AsciiAlnum, [out](int i, const char* token) { out[i] = CAtoi(token); });
}
void ParseFloats(const wchar_t* text, float* out, int count) {
    ParseList(text, count, WideAlnum,
              [out](int i, const wchar_t* token) { out[i] = static_cast<float>(CWtof(token)); });
}

int ShowErrorMessageBox(const std::wstring& caption, const std::wstring& text) {
    // The box's result is ignored, and the call returns after the box is closed.
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR);
    return 0;
}

}  // namespace Halvorn

namespace GameTools {

// Lives in GameTools but reuses the Halvorn helpers from this file, so it splits tokens the same
// way ParseInts does.
void ParseFloatList(const char* text, float* out, int count) {
    Halvorn::ParseList(text, count, Halvorn::AsciiAlnum,
                       [out](int i, const char* token) { out[i] = static_cast<float>(Halvorn::CAtof(token)); });
}

void ParseUIntList(const char* text, std::uint32_t* out, int count) {
    Halvorn::ParseList(text, count, Halvorn::AsciiAlnum,
                       [out](int i, const char* token) { out[i] = Halvorn::CStrtoul(token); });
}

}  // namespace GameTools
