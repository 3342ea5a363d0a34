/*
 * Tests CString formatting into texts much longer than their format, copy-on-write sharing of
 * buffers between copies, and the one shared text behind every empty string. It also tests the
 * messages and status carried by the engine's exception types.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "particles/base/CEmberException.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/base/CException.h"
#include "particles/base/CString.h"

namespace {

using Engine::CString;

TEST(CString, FormatsTextsLongerThanTwiceTheFormat) {
    const std::string name(1000, 'n');
    CString text;
    text.Format("[%s|%d]", name.c_str(), 12345);
    EXPECT_EQ(std::string(text.GetString()), "[" + name + "|12345]");
    // One bracket, 1000 name characters, a bar, five digits and a closing bracket make 1008.
    EXPECT_EQ(text.GetLength(), 1008);

    text.Format("%d.%d.%d", 1, 1, 16);
    EXPECT_STREQ(text, "1.1.16");
}

TEST(CString, CopiesShareUntilOneIsWritten) {
    CString a("shared text");
    CString b = a;
    // A copy shares its source's text pointer until one of them is written.
    EXPECT_EQ(a.GetString(), b.GetString());

    // GetBuffer gives b its own buffer of 20 characters and leaves a's text untouched.
    char* buffer = b.GetBuffer(20);
    EXPECT_NE(a.GetString(), b.GetString());
    buffer[0] = 'S';
    std::strcpy(buffer + 11, " and more");
    // 20 is the length of "Shared text and more".
    b.ReleaseBuffer(20);
    EXPECT_STREQ(a, "shared text");
    EXPECT_STREQ(b, "Shared text and more");

    a = b;
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_TRUE(a == b);
    b.Empty();
    EXPECT_STREQ(a, "Shared text and more");

    // Every empty string is the same static text.
    CString e1, e2("");
    EXPECT_EQ(e1.GetString(), e2.GetString());
    EXPECT_EQ(b.GetString(), e1.GetString());
    EXPECT_EQ(e1.GetLength(), 0);
}

TEST(CString, ExceptionsCarryTheFormattedMessage) {
    try {
        // The message is formatted printf style from the arguments.
        throw EmberParticles::CEmberException("Unable to find Ember emitter '%s'", "smoke");
    } catch (const EmberParticles::CEmberException& error) {
        EXPECT_STREQ(error.GetMessage(), "Unable to find Ember emitter 'smoke'");
    }
    try {
        throw EmberParticles::EmberGraphics::CEmberGraphicsException(-1, "Unable to load bitmap");
    } catch (const EmberParticles::EmberGraphics::CEmberGraphicsException& error) {
        EXPECT_STREQ(error.GetMessage(), "Unable to load bitmap");
        EXPECT_EQ(error.GetStatus(), -1);
    }
    // A copied exception keeps its message.
    const Engine::CException copied(CString("archive"));
    const Engine::CException copy = copied;
    EXPECT_STREQ(copy.GetMessage(), "archive");
}

}  // namespace
