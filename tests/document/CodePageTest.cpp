/*
 * Tests the single-byte code page. Every nonzero byte must decode and re-encode unchanged.
 * Encoding must report where it fails. Case folding must pair only letters.
 */
#include "document/CodePage.h"

#include <gtest/gtest.h>

namespace evantor {
namespace {

const CodePage& cp1252 = CodePage::windows1252();

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    std::string bytes;
    // Byte zero is left out: `fromUnicode` refuses NUL, as the next test shows.
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    const QString text = cp1252.toUnicode(bytes);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(cp1252.encode(text), bytes);
    // Bytes with no assigned character decode to the code unit of equal value, so they still
    // round-trip.
    for (const unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(cp1252.toUnicode(std::string(1, char(undefined))), QString(QChar(char16_t(undefined))));
    EXPECT_EQ(cp1252.toUnicode("\x80\x9f"), QStringLiteral(u"\u20ac\u0178"));
}

TEST(CodePage, NamesTheFirstCharacterItCannotHold)
{
    std::string out = "keep";
    // The result is the index of the first character that cannot be held, here 2. `nullopt` means
    // every character was appended.
    EXPECT_EQ(cp1252.fromUnicode(QStringLiteral(u"ab\u2028c\u65e5"), out), 2);
    EXPECT_EQ(out, "keep"); // nothing appended on failure
    EXPECT_EQ(cp1252.fromUnicode(QStringView(u"a\0b", 3), out), 1); // NUL never goes in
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

} // namespace
} // namespace evantor
