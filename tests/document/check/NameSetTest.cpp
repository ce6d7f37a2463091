#include "check/NameSet.h"

#include <gtest/gtest.h>

#include <string>

namespace evantor::testing {
namespace {

// Names numbered in the order they came, through many growths of the table,
// each found again and nothing else found.
TEST(NameSet, KeepsEveryNameOnceWithItsNumberThroughGrowth)
{
    NameSet set;
    EXPECT_EQ(set.find("unit1.pas"), NameSet::kNone);
    const auto name = [](int i) { return "unit" + std::to_string(i) + (i % 2 ? ".pas" : ".dfm"); };
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(set.insert(name(i)), std::make_pair(std::uint32_t(i), true));
    EXPECT_EQ(set.insert(""), std::make_pair(std::uint32_t(20000), true));
    for (int i = 0; i < 20000; i += 7) {
        EXPECT_EQ(set.insert(name(i)), std::make_pair(std::uint32_t(i), false));
        EXPECT_EQ(set.find(name(i)), std::uint32_t(i));
    }
    EXPECT_EQ(set.size(), 20001u);
    EXPECT_EQ(set.find(""), 20000u);
    // A prefix, a longer name and another case are other names.
    for (const char* other : {"unit1.pa", "unit1.pass", "UNIT1.PAS", "unit20000.dfm"})
        EXPECT_EQ(set.find(other), NameSet::kNone) << other;
}

} // namespace
} // namespace evantor::testing
