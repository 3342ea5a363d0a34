// Windows language names reach the C library only as a locale it has.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwctype>
#include <string>

#include "platform/win32/base/Win32Locale.h"

namespace {

// Puts the test's locale categories back as they were.
class Locale : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctype = std::setlocale(LC_CTYPE, nullptr);
        m_collate = std::setlocale(LC_COLLATE, nullptr);
    }
    void TearDown() override {
        std::setlocale(LC_CTYPE, m_ctype.c_str());
        std::setlocale(LC_COLLATE, m_collate.c_str());
    }

    std::string m_ctype;
    std::string m_collate;
};

TEST_F(Locale, EveryWindowsNameSetsTheUnicodeLocale) {
    for (const char* name :
         {"english", "russian", "German", "English_United States.1252", "", "C.UTF-8", "/etc/passwd", "%s%s%n"}) {
        SCOPED_TRACE(name);
        EXPECT_STREQ(Platform::LocaleFor(name), "C.UTF-8");
        ASSERT_NE(Platform::SetLocale(LC_CTYPE, name), nullptr);
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    }
    // The Unicode locale classifies letters of every script.
    EXPECT_TRUE(std::iswalpha(L'\x0416'));  // Cyrillic Zhe
    EXPECT_EQ(std::towlower(L'\x0416'), L'\x0436');
}

TEST_F(Locale, TheCLocaleStaysC) {
    Platform::SetLocale(LC_COLLATE, "english");
    ASSERT_NE(Platform::SetLocale(LC_COLLATE, "C"), nullptr);
    EXPECT_STREQ(std::setlocale(LC_COLLATE, nullptr), "C");
}

}  // namespace
