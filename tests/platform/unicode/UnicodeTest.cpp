/*
 * Converts between wide strings, UTF-16 and UTF-8 in both directions. It shows a round trip above
 * U+FFFF and what each direction does with lone surrogates, bad bytes and code points it cannot
 * encode.
 */
#include <gtest/gtest.h>

#include "platform/unicode/Unicode.h"

namespace {

TEST(Unicode, Utf16RoundTripsOutsideBasicPlane) {
    const std::wstring text = L"A\u00e9\u4e2d\U0001F600z";
    const std::u16string units = Platform::WideToUtf16(text);
    // The emoji is U+1F600. 0x1F600 − 0x10000 = 0xF600. Its high ten bits, 0x3D, give 0xD83D, and
    // its low ten bits, 0x200, give 0xDE00.
    ASSERT_EQ(units.size(), 6u);  // the emoji takes a surrogate pair
    EXPECT_EQ(units[3], 0xD83D);
    EXPECT_EQ(units[4], 0xDE00);
    EXPECT_EQ(Platform::Utf16ToWide(units), text);
}

TEST(Unicode, LoneSurrogatesBecomeReplacement) {
    // 0xD800 is followed by 'b', which is not a low surrogate, and 0xDC00 has no high surrogate
    // before it. Each of them becomes U+FFFD.
    const std::u16string units = {u'a', static_cast<char16_t>(0xD800), u'b', static_cast<char16_t>(0xDC00)};
    EXPECT_EQ(Platform::Utf16ToWide(units), L"a\uFFFDb\uFFFD");
}

TEST(Unicode, Utf8DecodeSkipsInvalidBytes) {
    struct Case {
        std::string in;
        std::wstring out;
    };
    const Case cases[] = {
        {"plain", L"plain"},
        {"\xC3\xA9t\xC3\xA9", L"\u00e9t\u00e9"},
        {"a\xFF"
         "b",
         L"ab"},                  // not a lead byte
        {"a\xC3", L"a"},          // truncated sequence
        {"\xC0\xAF", L""},        // overlong form
        {"\xED\xA0\x80x", L"x"},  // encoded surrogate
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
        {std::string("a\0b", 3), L"a"},  // stops at the terminating zero
    };
    for (const Case& c : cases) {
        std::wstring out;
        Platform::Utf8ToWide(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(Unicode, Utf8EncodeDropsUnencodable) {
    std::string out;
    // The lone 0xD800 is dropped. The emoji becomes its four bytes F0 9F 98 80.
    Platform::WideToUtf8(out, std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"\U0001F600");
    EXPECT_EQ(out, "a\xF0\x9F\x98\x80");
}

}  // namespace
