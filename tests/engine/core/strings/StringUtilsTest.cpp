/*
 * Checks the string helpers: replacing and erasing substrings, case-insensitive replacement,
 * splitting, trimming and case change, UTF-8 and wide conversion, number formatting and parsing,
 * and lists of numbers read from text. Number reading and printing must ignore the process's
 * LC_NUMERIC locale. Several helpers change their argument in place, while Trim and the Copy forms
 * return a new string.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "engine/core/math/Vector2.h"
#include "engine/core/strings/StringUtils.h"
#include "tests/support/TestLocale.h"

namespace {

using namespace Halvorn;

TEST(StringUtils, ReplaceAllNeverSearchesInsertedText) {
    struct Case {
        std::string text, search, replacement, expected;
        int count;
    };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa", 3}, {"a.b.c", ".", "", "abc", 2},          {"abc", "", "x", "abc", 0},
        {"", "a", "b", "", 0},           {"xyxy", "xy", "xyxy", "xyxyxyxy", 2},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        int count = -1;
        // count receives the number of replacements; -1 would show that it was never written.
        ReplaceAll(text, c.search, c.replacement, &count);
        EXPECT_EQ(text, c.expected) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    std::wstring wide = L"a\\b\\c";
    ReplaceAll(wide, L"\\", L"/");
    EXPECT_EQ(wide, L"a/b/c");
    EraseAll(wide, L"/");
    EXPECT_EQ(wide, L"abc");
}

TEST(StringUtils, ReplaceAllNoCaseKeepsReplacementCase) {
    std::string text = "DATA/data/x";
    // The argument order is search, text, replacement; matching ignores case and the replacement
    // goes in as written.
    ReplaceAllNoCase("Data", text, "d");
    EXPECT_EQ(text, "d/d/x");
    std::string grow = "Ab-aB";
    ReplaceAllNoCase("ab", grow, "AbAB");
    EXPECT_EQ(grow, "AbAB-AbAB");
    // Case folding covers accented letters too, so É and é match.
    std::wstring wide = L"\u00c9t\u00e9 \u00e9T\u00c9";
    ReplaceAllNoCase(std::wstring(L"\u00e9t\u00e9"), wide, std::wstring(L"X"));
    EXPECT_EQ(wide, L"X X");
}

TEST(StringUtils, SplitGivesTheNamesBetweenSeparatorsAndDropsEmptyOnes) {
    struct Case {
        std::string text;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {",a,,b,", {"a", "b"}}, {",,", {}},          {",", {}},           {"", {}},
        {"abc", {"abc"}},       {"a,b", {"a", "b"}}, {" , ", {" ", " "}},
    };
    for (const Case& c : cases) {
        // The output is cleared first, so "stale" must not survive. Empty pieces are dropped, but
        // a piece made of spaces is kept.
        std::vector<std::string> parts{"stale"};
        Split(c.text, ',', parts);
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

TEST(StringUtils, CaseAndTrim) {
    std::string s = "  Hello World\t\n";
    TrimLeft(s);
    EXPECT_EQ(s, "Hello World\t\n");
    TrimRight(s);
    EXPECT_EQ(s, "Hello World");
    ToLower(s);
    EXPECT_EQ(s, "hello world");
    ToUpper(s);
    EXPECT_EQ(s, "HELLO WORLD");
    std::string chars = "xxaxx";
    TrimLeft(chars, 'x');
    TrimRight(chars, 'x');
    EXPECT_EQ(chars, "a");
    // Trim removes tabs and line feeds as well as spaces.
    EXPECT_EQ(Trim(L" \t wide \n"), L"wide");
    EXPECT_EQ(TrimLeftCopy(L"  a "), L"a ");
    EXPECT_EQ(TrimRightCopy(L"  a "), L"  a");
    EXPECT_EQ(ToLowerCopy(std::wstring(L"\u00c9COLE")), L"\u00e9cole");
    std::string graphic =
        "a b\tc\x01"
        "d";
    // Spaces and tabs are removed along with control characters such as \x01.
    RemoveNonGraphicChars(graphic);
    EXPECT_EQ(graphic, "abcd");
}

TEST(StringUtils, AddTrailingBackslash) {
    // An empty path becomes a lone backslash, and an existing trailing backslash is not doubled.
    EXPECT_EQ(AddTrailingBackslash(""), "\\");
    EXPECT_EQ(AddTrailingBackslash("data\\"), "data\\");
    EXPECT_EQ(AddTrailingBackslash("data"), "data\\");
}

TEST(StringUtils, WideNarrowConversion) {
    EXPECT_EQ(ToWide("h\xC3\xA9llo"), L"h\u00e9llo");
    // \xFF starts no valid UTF-8 sequence, so it is dropped rather than replaced.
    EXPECT_EQ(ToWide("a\xFF"
                     "b"),
              L"ab");  // an undecodable byte is skipped
    // A code point beyond 16 bits becomes four UTF-8 bytes; 0xDC00 is a lone low surrogate and is
    // dropped.
    EXPECT_EQ(ToNarrow(L"h\u00e9llo \U0001F600"), "h\xC3\xA9llo \xF0\x9F\x98\x80");
    EXPECT_EQ(ToNarrow(std::wstring(L"a") + static_cast<wchar_t>(0xDC00) + L"b"), "ab");
    EXPECT_EQ(ToWide(static_cast<const char*>(nullptr)), L"");
    std::wstring target = L"old";
    // Overwrites the target rather than appending to it.
    NarrowToWideInto(target, "new");
    EXPECT_EQ(target, L"new");
}

TEST(StringUtils, NumbersToText) {
    struct IntCase {
        int value, digits;
        const char* text;
    };
    const IntCase ints[] = {{7, 3, "007"},     {-7, 3, "-007"}, {7, 0, "7"},
                            {1234, 2, "1234"}, {0, 0, "0"},     {-2147483647 - 1, 0, "-2147483648"}};
    for (const IntCase& c : ints) EXPECT_EQ(IntToString(c.value, c.digits), c.text) << c.value;
    EXPECT_EQ(UIntToString(4294967295u, 0), "4294967295");
    EXPECT_EQ(UIntToWString(5, 2), L"05");
    EXPECT_EQ(ShortToWString(65535), L"65535");
    EXPECT_EQ(IntToWString(-3, 2), L"-03");

    struct FloatCase {
        float value;
        int decimals;
        const char* text;
    };
    // -1.25 to one place gives "-1.2".
    const FloatCase floats[] = {{2.0f, 0, "2"}, {0.5f, 2, "0.50"}, {-1.25f, 1, "-1.2"}, {3.14159f, 3, "3.142"}};
    for (const FloatCase& c : floats) EXPECT_EQ(FloatToString(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(FloatToWString(1.5f, 1), L"1.5");
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
}

TEST(StringUtils, NumbersIgnoreTheProcessLocale) {
    // A locale with a decimal comma must not change how data files read or how numbers print.
    if (!TestSupport::LocaleAvailable(TestSupport::kCommaLocale)) GTEST_SKIP() << "no German locale installed";
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copies the old name, since the text setlocale returns may change with the next call, and
    // restores it at the end.
    const std::string saved = old ? old : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, TestSupport::kCommaLocale), nullptr);
    // Confirms that the locale really switched, so the checks below mean something.
    ASSERT_EQ(*localeconv()->decimal_point, ',') << "the locale has a decimal comma";
    EXPECT_FLOAT_EQ(ToFloat("1.5"), 1.5f);
    EXPECT_EQ(FloatToString(1.5f, 1), "1.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(StringUtils, TextToNumbers) {
    int i = -1;
    // Reads the leading number and ignores the rest; the value is both returned and stored in the
    // argument.
    EXPECT_EQ(FromString("42abc", i), 42);
    EXPECT_EQ(i, 42);
    std::uint32_t u = 0;
    EXPECT_EQ(FromString("4000000000", u), 4000000000u);
    float f = 0;
    EXPECT_FLOAT_EQ(FromString(" 2.5", f), 2.5f);
    bool b = false;
    // "3" reads as true, while ToBool gives false for "0" and for a word such as "yes".
    EXPECT_TRUE(FromString("3", b));
    EXPECT_FALSE(ToBool("0"));
    EXPECT_FALSE(ToBool("yes"));
    // Text with no number reads as 0.
    EXPECT_FLOAT_EQ(ToFloat("x"), 0.0f);
}

TEST(StringUtils, NumberLists) {
    float f[3] = {9, 9, 9};
    // Commas and spaces both separate numbers, and only as many values as the count are written.
    GameTools::ParseFloatList("0.5, 1 -2", f, 2);
    EXPECT_FLOAT_EQ(f[0], 0.5f);
    EXPECT_FLOAT_EQ(f[1], 1.0f);
    EXPECT_FLOAT_EQ(f[2], 9.0f);  // past the count: untouched

    std::int32_t ints[2] = {5, 5};
    ParseInts("10x20", ints, 2);
    EXPECT_EQ(ints[0], 10);  // one token, read by atoi up to its first non-digit
    EXPECT_EQ(ints[1], 5);

    float letters[2] = {7, 7};
    // "x1" is a single token that reads as 0, and ";" also separates numbers.
    GameTools::ParseFloatList("x1;2", letters, 2);
    EXPECT_FLOAT_EQ(letters[0], 0.0f);
    EXPECT_FLOAT_EQ(letters[1], 2.0f);

    std::uint32_t us[3] = {0, 0, 0};
    // Reads at most three of the four values.
    GameTools::ParseUIntList("1,2,3,4", us, 3);
    EXPECT_EQ(us[2], 3u);

    float wide[2] = {0, 0};
    // Parentheses and semicolons act as separators in the wide form as well.
    ParseFloats(L"(1.5 ; -3)", wide, 2);
    EXPECT_FLOAT_EQ(wide[0], 1.5f);
    EXPECT_FLOAT_EQ(wide[1], -3.0f);

    struct Pair {
        const char* text;
        float x, y;
    };
    // Missing or unreadable components are 0, and numbers after the second are ignored.
    const Pair pairs[] = {{"", 0, 0}, {"3", 3, 0}, {"1.5, -2 9", 1.5f, -2}, {"x", 0, 0}};
    for (const Pair& p : pairs) {
        const Vector2 v = ToVector2(p.text);
        EXPECT_FLOAT_EQ(v.x, p.x) << p.text;
        EXPECT_FLOAT_EQ(v.y, p.y) << p.text;
        const Vector2 parsed = ParseVec2(std::string(p.text));
        EXPECT_FLOAT_EQ(parsed.x, p.x) << p.text;
        EXPECT_FLOAT_EQ(parsed.y, p.y) << p.text;
    }

    float v4[4] = {1, 1, 1, 1};
    ToVector4("1 2", v4);
    EXPECT_FLOAT_EQ(v4[1], 2.0f);
    EXPECT_FLOAT_EQ(v4[2], 0.0f);  // missing numbers are zero
    std::int32_t pair[2] = {3, 3};
    // An empty text sets both values to 0 rather than leaving them as they were.
    ToUIntPair("", pair);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 0);

    float untouched[1] = {4};
    // An empty text writes nothing, unlike ToUIntPair.
    GameTools::ParseFloatList("", untouched, 1);
    EXPECT_FLOAT_EQ(untouched[0], 4.0f);
}

}  // namespace
