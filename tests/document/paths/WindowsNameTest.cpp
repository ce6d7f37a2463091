// The names that Windows, and Wine with it, opens as something other than
// what they say, which Add does not write.

#include "paths/WindowsName.h"

#include <gtest/gtest.h>

#include <optional>

namespace evantor::testing {
namespace {

using Fault = WindowsName::Fault;

TEST(WindowsName, DeviceNamesAndNamesThatLoseTheirEndAreFound)
{
    struct Case {
        const char* path;
        std::optional<Fault> fault;
        const char* name;
    } const cases[] = {
        {"C:\\Work\\Unit1.pas", std::nullopt, ""},
        {"C:\\Work\\aux.pas", Fault::DeviceName, "aux.pas"},
        {"C:\\Work\\CON.PAS", Fault::DeviceName, "CON.PAS"},
        {"C:\\Work\\nul", Fault::DeviceName, "nul"},
        {"C:\\Work\\prn.old.pas", Fault::DeviceName, "prn.old.pas"},
        {"C:\\Work\\com1.pas", Fault::DeviceName, "com1.pas"},
        {"C:\\Work\\Lpt9.pas", Fault::DeviceName, "Lpt9.pas"},
        {"C:\\Work\\aux .pas", Fault::DeviceName, "aux .pas"},
        {"\\\\server\\share\\con.pas", Fault::DeviceName, "con.pas"},
        // Names that only begin like a device's, and ports Windows has not.
        {"C:\\Work\\com0.pas", std::nullopt, ""},
        {"C:\\Work\\com10.pas", std::nullopt, ""},
        {"C:\\Work\\lpt.pas", std::nullopt, ""},
        {"C:\\Work\\console.pas", std::nullopt, ""},
        {"C:\\Work\\auxiliary.pas", std::nullopt, ""},
        // A folder may bear a device's name: Windows reads only the last.
        {"C:\\aux\\Unit1.pas", std::nullopt, ""},
        // A dot or a blank at the end, which Windows drops.
        {"C:\\Work\\Unit1.pas.", Fault::DroppedEnd, "Unit1.pas."},
        {"C:\\Work\\Unit1.pas ", Fault::DroppedEnd, "Unit1.pas "},
        {"C:\\Work.\\Unit1.pas", Fault::DroppedEnd, "Work."},
        {"C:/Old /Unit1.pas", Fault::DroppedEnd, "Old "},
        {"C:\\Work\\Unit1..pas", std::nullopt, ""},
        {"C:\\", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<WindowsName::Problem> problem = WindowsName::problemOf(QString::fromLatin1(c.path));
        ASSERT_EQ(problem.has_value(), c.fault.has_value());
        if (problem) {
            EXPECT_EQ(problem->fault, *c.fault);
            EXPECT_EQ(problem->name, QString::fromLatin1(c.name));
        }
    }
}

TEST(WindowsName, OnlyWindowsPathsAreWindowsNames)
{
    EXPECT_TRUE(WindowsName::isWindowsPath(QStringLiteral("C:\\Work\\aux.pas")));
    EXPECT_TRUE(WindowsName::isWindowsPath(QStringLiteral("z:/tmp/aux.pas")));
    EXPECT_TRUE(WindowsName::isWindowsPath(QStringLiteral("\\\\server\\share\\aux.pas")));
    // Kylix reads native paths, where aux.pas is a file like any other.
    EXPECT_FALSE(WindowsName::isWindowsPath(QStringLiteral("/home/user/aux.pas")));
    EXPECT_FALSE(WindowsName::isWindowsPath(QStringLiteral("aux.pas")));
}

} // namespace
} // namespace evantor::testing
