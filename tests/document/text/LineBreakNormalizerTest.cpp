/*
 * Feeds each input to LineBreakNormalizer in three pieces, cut at every pair of positions,
 * including empty pieces. After finish, the output must equal normalizeBreaks applied to the whole
 * input. This way a CR at the end of one piece and an LF at the start of the next still count as
 * one break.
 */
#include "ReferenceText.h"

#include "text/CodePage.h"
#include "text/LineBreakNormalizer.h"

#include <gtest/gtest.h>

namespace evantor {
namespace {

// However the bytes arrive in pieces, the result is that of the whole.
TEST(LineBreakNormalizer, PiecesGiveTheSameResultAsTheWhole)
{
    for (const std::string input : {"a\r\nb\rc\nd\n\re\r\r\n\n", "\r", "\n\n", "x\r\n\r", "\r\r\r"}) {
        const std::string expected = testing::normalizeBreaks(input);
        for (std::size_t cut1 = 0; cut1 <= input.size(); ++cut1) {
            for (std::size_t cut2 = cut1; cut2 <= input.size(); ++cut2) {
                LineBreakNormalizer normalizer(CodePage::windows1252());
                std::string out;
                normalizer.feed(std::string_view(input).substr(0, cut1), out);
                normalizer.feed(std::string_view(input).substr(cut1, cut2 - cut1), out);
                normalizer.feed(std::string_view(input).substr(cut2), out);
                // Called after the last piece; inputs ending in "\r" check that a break at the
                // very end is still written.
                normalizer.finish(out);
                ASSERT_EQ(out, expected) << ::testing::PrintToString(input) << " cut at " << cut1 << ", " << cut2;
            }
        }
    }
}

} // namespace
} // namespace evantor
