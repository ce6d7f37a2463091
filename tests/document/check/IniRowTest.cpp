// Rows as the IDE's INI reader, the Windows profile API, reads them: what
// the check and every mend of a row compare, and where in the row it stands.

#include "check/IniRow.h"

#include <gtest/gtest.h>

#include <string>

namespace evantor::testing {
namespace {

using Kind = IniRow::Kind;

TEST(IniRow, NamesAndValuesAreReadAsTheProfileApiReadsThem)
{
    struct Case {
        const char* row;
        Kind kind;
        const char* section;
        const char* key;
        const char* value;
    } const cases[] = {
        {"A=  x  ", Kind::KeyValue, "", "A", "x"},
        {"C=\"q\"", Kind::KeyValue, "", "C", "q"},
        {"C='q'", Kind::KeyValue, "", "C", "q"},
        {"C= \" q \" \t", Kind::KeyValue, "", "C", " q "}, // the blanks inside the quotes are the value's
        {"C=\"q", Kind::KeyValue, "", "C", "\"q"},         // one quote alone is kept
        {"C=\"", Kind::KeyValue, "", "C", "\""},
        {"C=\"q'", Kind::KeyValue, "", "C", "\"q'"},
        {"C=\"\"", Kind::KeyValue, "", "C", ""},
        {"\tAncestor = C:\\D5\\OBJREPOS\\  ", Kind::KeyValue, "", "Ancestor", "C:\\D5\\OBJREPOS\\"},
        {"Data Modules=  ", Kind::KeyValue, "", "Data Modules", ""},
        {"Name=a=b", Kind::KeyValue, "", "Name", "a=b"},
        {"[ C:\\Work\\About ]", Kind::Section, "C:\\Work\\About", "", ""},
        {"  [Repository Pages]\t", Kind::Section, "Repository Pages", "", ""},
        {"[]", Kind::Section, "", "", ""},
        {"[C:\\Work\\About] ; mine", Kind::Section, "C:\\Work\\About", "", ""}, // to the last bracket
        {"[A]B]", Kind::Section, "A]B", "", ""},
        {"[never closed", Kind::Other, "", "", ""},
        {"=value", Kind::Other, "", "", ""},
        {"no key at all", Kind::Other, "", "", ""},
        {" ; a comment", Kind::Comment, "", "", ""},
        {" \t ", Kind::Blank, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string row = c.row;
        const IniRow ini(row);
        EXPECT_EQ(ini.kind(), c.kind);
        EXPECT_EQ(ini.section(), c.section);
        EXPECT_EQ(ini.key(), c.key);
        EXPECT_EQ(ini.value(), c.value);
        // Views into the row itself, so that a mend knows where they stand.
        for (std::string_view part : {ini.section(), ini.key(), ini.value(), ini.rawValue()}) {
            if (!part.empty()) {
                EXPECT_GE(part.data(), row.data());
                EXPECT_LE(part.data() + part.size(), row.data() + row.size());
            }
        }
    }
    EXPECT_EQ(IniRow("A=  x  ").rawValue(), "  x  ");
    EXPECT_TRUE(IniRow(" defaultMAINform = 1").hasKey("DefaultMainForm"));
}

TEST(IniRow, PageRowsNameTheirPageAsAKey)
{
    EXPECT_EQ(IniRow::pageName("Forms="), "Forms");
    EXPECT_EQ(IniRow::pageName(" Data Modules =  "), "Data Modules");
    EXPECT_EQ(IniRow::pageName("  Business  "), "Business");
    EXPECT_EQ(IniRow::pageName("Forms=x"), "Forms");
    EXPECT_EQ(IniRow::pageName(""), "");
}

} // namespace
} // namespace evantor::testing
