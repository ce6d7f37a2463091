// The checksum that a backup records must be XXH64 exactly, on every system
// and however the text is handed in, or a backup written on one system, or
// by a save that handed its text in other pieces, would not prove itself.

#include "files/TextDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace evantor::testing {
namespace {

std::string bytes256x3And12345()
{
    std::string text;
    for (int round = 0; round < 3; ++round)
        for (int byte = 0; byte < 256; ++byte)
            text += char(byte);
    return text + "12345";
}

// Reference values of the xxHash library's XXH64 with seed 0, across the
// lengths that take each of its paths: under 4, under 32 with a 4-byte
// tail, several stripes with every kind of tail.
TEST(TextDigest, IsXxh64OfTheBytes)
{
    const struct {
        std::string text;
        std::uint64_t checksum;
    } cases[] = {
        {"", 0xEF46DB3751D8E999ULL},
        {"a", 0xD24EC4F1A98C6E5BULL},
        {"abc", 0x44BC2CF5AD770999ULL},
        {"0123456789abcdef0123456789abcdefXYZ", 0x654F6A2B39E4D8C1ULL},
        {bytes256x3And12345(), 0xAE0A5BD1B9A11AB8ULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(TextDigest::of(c.text).checksum, c.checksum);
        EXPECT_EQ(TextDigest::of(c.text).size, std::int64_t(c.text.size()));
    }
}

TEST(TextDigest, IsTheSameInAnyPieces)
{
    const std::string text = bytes256x3And12345();
    const TextDigest whole = TextDigest::of(text);
    for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(31), std::size_t(32), std::size_t(33),
                                    std::size_t(100), std::size_t(500)}) {
        SCOPED_TRACE(piece);
        TextDigester digester;
        for (std::size_t at = 0; at < text.size(); at += piece)
            digester.add(std::string_view(text).substr(at, piece));
        digester.add({});
        EXPECT_TRUE(digester.digest() == whole);
    }
    // One byte more or less, or one byte other, is another digest.
    EXPECT_FALSE(TextDigest::of(text.substr(1)) == whole);
    std::string other = text;
    other[400] ^= 1;
    EXPECT_FALSE(TextDigest::of(other) == whole);
}

} // namespace
} // namespace evantor::testing
