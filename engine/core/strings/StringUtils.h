// Text helpers used everywhere: case, trimming, search and replace, splitting, narrow/wide
// conversion, numbers to and from text, number lists from data files, and the fatal-error box.
//
// Narrow text is UTF-8 and wide text holds one code point per element. Case mapping and
// classification of narrow text act per byte on ASCII; wide text uses the C.UTF-8 tables. Numbers
// are always written and read with "." as the decimal point, whatever the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Halvorn {

struct Vector2;

// Case and white space.
void ToLower(std::string& text);
void ToLower(std::wstring& text);
std::string ToLowerCopy(const std::string& text);
std::wstring ToLowerCopy(const std::wstring& text);
void ToUpper(std::string& text);
std::wstring Trim(const std::wstring& text);
void TrimLeft(std::string& text);
void TrimLeft(std::wstring& text);
void TrimLeft(std::string& text, char c);
std::wstring TrimLeftCopy(const std::wstring& text);
void TrimRight(std::string& text);
void TrimRight(std::wstring& text);
void TrimRight(std::string& text, char c);
std::wstring TrimRightCopy(const std::wstring& text);
void RemoveNonGraphicChars(std::string& text);

// Search and replace. Inserted text is never searched again; an empty search text replaces nothing.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement, int* count = nullptr);
void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
void ReplaceAllNoCase(const std::string& search, std::string& text, const std::string& replacement);
void ReplaceAllNoCase(const std::wstring& search, std::wstring& text, const std::wstring& replacement);
void EraseAll(std::string& text, const std::string& search);
void EraseAll(std::wstring& text, const std::wstring& search);

// Cuts the text at every separator. Every caller splits a list of names, and no name is empty:
// empty parts (around adjacent separators, at either end, or a text of separators only) are
// dropped, so an empty text gives no parts.
void Split(const std::string& text, char separator, std::vector<std::string>& parts);
std::string AddTrailingBackslash(const std::string& path);

// Narrow (UTF-8) and wide conversion. Bytes that do not decode are skipped; code points that
// cannot be encoded are dropped.
std::wstring ToWide(const char* text);
std::wstring ToWide(const std::string& text);
std::string ToNarrow(const wchar_t* text);
std::string ToNarrow(const std::wstring& text);
void NarrowToWideInto(std::wstring& target, const char* source);
void WideToNarrowInto(std::string& target, const wchar_t* source);

// Numbers to text. A digit count N prints at least N digits (leading zeros after the sign);
// decimals prints exactly that many decimals, with no point for 0.
std::string IntToString(std::int32_t value, int digits = 0);
std::wstring IntToWString(std::int32_t value, int digits = 0);
std::string UIntToString(std::uint32_t value, int digits = 0);
std::wstring UIntToWString(std::uint32_t value, int digits = 0);
std::wstring ShortToWString(std::uint16_t value);
std::string FloatToString(float value, int decimals);
std::wstring FloatToWString(float value, int decimals);
std::string BoolToString(bool value);

// Text to numbers, with the C library's lenient rules (leading digits count, anything else is 0).
float ToFloat(const char* text);
float ToFloat(const std::string& text);
bool ToBool(const char* text);
bool ToBool(const std::string& text);
int FromString(const char* text, int& out);
std::uint32_t FromString(const char* text, std::uint32_t& out);
float FromString(const char* text, float& out);
bool FromString(const char* text, bool& out);
// Two floats, missing ones 0.
Vector2 ToVector2(const char* text);
Vector2 ParseVec2(const std::string& text);
// Four floats, missing ones 0.
void ToVector4(const char* text, float out[4]);
// Two integers, missing ones 0.
void ToUIntPair(const char* text, std::int32_t out[2]);

// Strict readers: the whole text must be one decimal number that fits the type (no leading space,
// no trailing text); false leaves `out` alone. A float must be finite.
bool ParseWholeInt(const std::string& text, std::int32_t& out);
bool ParseWholeUInt(const std::string& text, std::uint32_t& out);
bool ParseWholeFloat(const std::string& text, float& out);

// The C library's number readers, independent of the process locale.
double CAtof(const char* text);
int CAtoi(const char* text);
std::uint32_t CStrtoul(const char* text);
double CWtof(const wchar_t* text);

// Number lists: tokens are runs of letters, digits, '+', '-' and '.'; at most `count` values are
// stored, elements no token reaches keep their value.
void ParseInts(const char* text, std::int32_t* out, int count);
void ParseFloats(const wchar_t* text, float* out, int count);

// Shows an error box with no owner and returns 0.
int ShowErrorMessageBox(const std::wstring& caption, const std::wstring& text);

}  // namespace Halvorn

namespace GameTools {
void ParseFloatList(const char* text, float* out, int count);
void ParseUIntList(const char* text, std::uint32_t* out, int count);
}  // namespace GameTools
