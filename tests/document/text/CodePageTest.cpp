/*
 * Checks the CodePage conversions that the text code relies on. Windows-1252 must turn every
 * nonzero byte into one character and back. fromUnicode gives the index of the first character it
 * cannot encode and appends nothing in that case. equalIgnoringCase folds only the letters of the
 * code page. On Windows, the system ANSI page must match GetACP, and pages 1251 and 932 are
 * checked against known conversions.
 */
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace evantor {
namespace {

const CodePage& cp1252 = CodePage::windows1252();

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    const QString text = cp1252.toUnicode(bytes);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(cp1252.encode(text), bytes);
    // Bytes the code page leaves undefined map to the character of the same value, which is how
    // all 255 bytes above survive the round trip.
    for (const unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(cp1252.toUnicode(std::string(1, char(undefined))), QString(QChar(char16_t(undefined))));
    EXPECT_EQ(cp1252.toUnicode("\x80\x9f"), QStringLiteral(u"\u20ac\u0178"));
}

TEST(CodePage, NamesTheFirstCharacterItCannotHold)
{
    std::string out = "keep";
    // The result is the index of the first character that cannot be encoded: here the one at 2,
    // before the later character at 4.
    EXPECT_EQ(cp1252.fromUnicode(QStringLiteral(u"ab\u2028c\u65e5"), out), 2);
    EXPECT_EQ(out, "keep");                                         // nothing appended on failure
    EXPECT_EQ(cp1252.fromUnicode(QStringView(u"a\0b", 3), out), 1); // NUL never goes in
    // std::nullopt means every character was encoded, and the bytes were appended after what out
    // already held.
    EXPECT_EQ(cp1252.fromUnicode(QStringLiteral(u"\u00e9\u20ac"), out), std::nullopt);
    EXPECT_EQ(out, "keep\xe9\x80");
}

TEST(CodePage, FoldsTheLettersOfTheCodePage)
{
    EXPECT_TRUE(cp1252.equalIgnoringCase("[REPOSITORY Pages]", "[repository pages]"));
    EXPECT_TRUE(cp1252.equalIgnoringCase("\xc0\xde\x8a\x8c\x8e\x9f", "\xe0\xfe\x9a\x9c\x9e\xff"));
    EXPECT_FALSE(cp1252.equalIgnoringCase("\xd7", "\xf7")); // times and divide are no letters
    EXPECT_FALSE(cp1252.equalIgnoringCase("[", "{"));
    EXPECT_FALSE(cp1252.equalIgnoringCase("ab", "ab "));
    EXPECT_FALSE(cp1252.isMultiByte());
}

#ifdef _WIN32
// Whatever code page the system is set to; the Windows test run repeats this
// under a Cyrillic and a Japanese locale.
TEST(CodePage, TakesTheSystemsCodePage)
{
    const CodePage& ansi = CodePage::ansi();
    EXPECT_EQ(ansi.id(), GetACP());
    // Set by the test run that chose the system's locale.
    if (const char* expected = std::getenv("EVANTOR_EXPECTED_CODE_PAGE")) {
        EXPECT_EQ(ansi.id(), unsigned(std::atoi(expected)));
    }
    std::string out;
    switch (ansi.id()) {
    case 1251:
        EXPECT_EQ(ansi.toUnicode("\xc0\xff"), QStringLiteral(u"\u0410\u044f"));
        EXPECT_TRUE(ansi.equalIgnoringCase("[\xc0\xc1 Pages]", "[\xe0\xe1 pages]"));
        EXPECT_EQ(ansi.fromUnicode(QStringLiteral(u"\u0410\u00e9"), out), 1);
        break;
    case 932:
        EXPECT_TRUE(ansi.isMultiByte());
        EXPECT_TRUE(ansi.isLeadByte(0x93));
        EXPECT_FALSE(ansi.isLeadByte('A'));
        EXPECT_EQ(ansi.toUnicode("\x93\xfa\x96\x7b"), QStringLiteral(u"\u65e5\u672c"));
        EXPECT_EQ(ansi.encode(QStringLiteral(u"[\u65e5\u672c]")), "[\x93\xfa\x96\x7b]");
        EXPECT_EQ(ansi.fromUnicode(QStringLiteral(u"ab\u0101"), out), 2);
        EXPECT_TRUE(ansi.equalIgnoringCase("[Repository \x93\xfa]", "[REPOSITORY \x93\xfa]"));
        EXPECT_FALSE(ansi.equalIgnoringCase("\x93\xfa", "\x93\xfb"));
        break;
    default:
        break;
    }
    EXPECT_EQ(out, "");
    // The round trip over single bytes holds only where each byte is a whole character.
    if (!ansi.isMultiByte()) {
        std::string bytes;
        for (int b = 1; b < 256; ++b)
            bytes += char(b);
        EXPECT_EQ(ansi.encode(ansi.toUnicode(bytes)), bytes);
    }
}
#endif

} // namespace
} // namespace evantor
