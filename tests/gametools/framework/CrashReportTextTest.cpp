/*
 * Tests CrashReportText, a UTF-16 text written into a caller's fixed buffer. The cases cover hex
 * and decimal numbers with minimum widths, and UTF-8 and UTF-16 appends cut at a unit limit
 * without splitting a surrogate pair, with bad UTF-8 bytes dropped. They also cover appends that
 * stop at the buffer's end, and RemoveFirst. Every case writes through a GuardedText, whose units
 * past the capacity hold a guard value, so any write past the end shows up as a changed guard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gametools/framework/CrashReportText.h"

namespace {

using GameFramework::CrashReportText;

constexpr char16_t kGuard = 0xBEEF;

// A text of `capacity` units with guard units behind it that no append may touch.
struct GuardedText {
    // units is declared before text, so it is built first and text is handed valid storage: the
    // first capacity units, with 8 guard units behind them.
    explicit GuardedText(std::size_t capacity) : units(capacity + 8, kGuard), text(units.data(), capacity) {}
    // Copies Length() units from Data(), so the result rests on the text's own length, not on a
    // terminator.
    std::u16string Str() const { return std::u16string(text.Data(), text.Length()); }
    bool GuardsWhole(std::size_t capacity) const {
        for (std::size_t i = capacity; i < units.size(); ++i)
            if (units[i] != kGuard) return false;
        return true;
    }
    std::vector<char16_t> units;
    CrashReportText text;
};

TEST(CrashReportText, NumbersAreFormattedWithTheirWidths) {
    struct Case {
        std::uint64_t hex;
        int hexDigits;
        const char16_t* hexText;
        std::int64_t decimal;
        int decimalDigits;
        const char16_t* decimalText;
    };
    // Widths act as minimums: 0xFFFFFFFFFFFFFFFF with 8 digits still prints all 16, and 0x5 with 0
    // prints "5". Decimal 7 with width 2 gives "07", and INT64_MIN prints whole with its sign.
    const Case cases[] = {
        {0, 8, u"00000000", 0, 0, u"0"},
        {0xC0000005u, 8, u"C0000005", 7, 2, u"07"},
        {0x7F3A12BC0040ull, 16, u"00007F3A12BC0040", 2026, 0, u"2026"},
        {0xFFFFFFFFFFFFFFFFull, 8, u"FFFFFFFFFFFFFFFF", -42, 0, u"-42"},
        {0xAB, 2, u"AB", INT64_MIN, 0, u"-9223372036854775808"},
        {0x5, 0, u"5", 12, 2, u"12"},
    };
    for (const Case& c : cases) {
        GuardedText out(64);
        out.text.AppendHex(c.hex, c.hexDigits);
        // The separator checks that each append continues right where the previous one stopped.
        out.text.Append("|");
        out.text.AppendDecimal(c.decimal, c.decimalDigits);
        EXPECT_EQ(out.Str(), std::u16string(c.hexText) + u"|" + c.decimalText);
    }
}

TEST(CrashReportText, Utf8BecomesUtf16AndIsCutWithoutSplittingAPair) {
    struct Case {
        std::string utf8;
        std::size_t maxUnits;
        std::u16string expected;
    };
    // The emoji takes two UTF-16 units. After "a" a limit of 2 leaves one unit, so the pair is
    // dropped whole, while a limit of 3 fits it. The last case cuts 1000 units down to the limit
    // of 260.
    const Case cases[] = {
        {"/home/fay/game", 260, u"/home/fay/game"},
        {"/h\xC3\xA9/\xE4\xB8\xAD", 260, u"/h\u00e9/\u4e2d"},
        {"a\xF0\x9F\x98\x80z", 260, u"a\U0001F600z"},
        {"a\xF0\x9F\x98\x80z", 2, u"a"},  // the pair does not fit whole
        {"a\xF0\x9F\x98\x80z", 3, u"a\U0001F600"},
        {"a\xFF\xC3(b\xED\xA0\x80\xC0\xAF", 260, u"a(b"},  // stray, cut, surrogate and overlong bytes
        {"\xE4\xB8", 260, u""},
        {std::string(1000, 'x'), 260, std::u16string(260, u'x')},
    };
    for (const Case& c : cases) {
        GuardedText out(300);
        out.text.AppendUtf8(c.utf8.data(), c.utf8.size(), c.maxUnits);
        EXPECT_EQ(out.Str(), c.expected) << c.utf8;
    }
    GuardedText out(300);
    const std::u16string pair = u"ab\U0001F600";
    // "ab" plus the pair needs 4 units, but the limit is 3, so the whole pair is left out.
    out.text.AppendUtf16(pair.data(), pair.size(), 3);
    EXPECT_EQ(out.Str(), u"ab");
}

TEST(CrashReportText, AppendsThatDoNotFitStopAtTheEndOfTheBuffer) {
    const std::size_t capacity = 10;
    GuardedText out(capacity);
    // The header alone is 12 units against a capacity of 10, so only "\r\nProcess:" fits. Every
    // later append finds no room and must change neither the text nor the guards.
    out.text.Append("\r\nProcess:  ");
    out.text.AppendUtf8(std::string(1000, 'p').data(), 1000, 260);
    out.text.AppendHex(0x123456789ABCDEF0ull, 16);
    out.text.AppendDecimal(-123456789, 0);
    const std::u16string wide = u"\U0001F600";
    out.text.AppendUtf16(wide.data(), wide.size(), 10);
    EXPECT_EQ(out.Str(), u"\r\nProcess:");
    EXPECT_TRUE(out.GuardsWhole(capacity));

    // A pair that would end past the buffer is left out whole.
    GuardedText nearlyFull(3);
    nearlyFull.text.Append("ab");
    // One unit is left after "ab" and the pair needs two, so nothing is written rather than half a
    // pair.
    nearlyFull.text.AppendUtf8("\xF0\x9F\x98\x80", 4, 10);
    EXPECT_EQ(nearlyFull.Str(), u"ab");
    EXPECT_TRUE(nearlyFull.GuardsWhole(3));
}

TEST(CrashReportText, RemoveFirstTakesOneUnitFromTheFront) {
    GuardedText out(16);
    // On an empty text RemoveFirst leaves the text empty.
    out.text.RemoveFirst();
    EXPECT_EQ(out.Str(), u"");
    out.text.Append("\r\nWindows:");
    // Only the leading '\r' goes, leaving "\nWindows:".
    out.text.RemoveFirst();
    EXPECT_EQ(out.Str(), u"\nWindows:");
}

}  // namespace
