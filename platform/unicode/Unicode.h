// Text encodings at the boundaries of the program. Inside, wide text is std::wstring holding one
// code point per element (wchar_t is 32 bits here); narrow text is UTF-8. Files, packs and streams
// that hold UTF-16 are converted here as they are read and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// UTF-8 to wide. A byte that does not start a valid sequence is skipped; decoding stops at the
// first zero byte when `stopAtZero` is set.
void Utf8ToWide(std::wstring& out, std::string_view in, bool stopAtZero = true);
// Wide to UTF-8. A code point that UTF-8 cannot hold (a lone surrogate, above U+10FFFF) is dropped.
void WideToUtf8(std::string& out, std::wstring_view in, bool stopAtZero = true);

// UTF-16 code units to wide: surrogate pairs join; a lone surrogate becomes U+FFFD.
std::wstring Utf16ToWide(const std::uint16_t* units, std::size_t count);
std::wstring Utf16ToWide(std::u16string_view in);
// Wide to UTF-16 code units: code points above U+FFFF become surrogate pairs; code points that
// cannot be encoded become U+FFFD.
std::u16string WideToUtf16(std::wstring_view in);

}  // namespace Platform
