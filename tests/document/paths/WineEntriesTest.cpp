// Add writes entries that the IDE reading the file can open: with the Wine
// prefix that holds the file, or whose IDE reads its Windows entries, the
// Windows paths Wine gives the units; otherwise the paths as handed in.

#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "ScopedEnvironment.h"
#include "ScratchWinePrefix.h"

#include "RepositoryState.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <gtest/gtest.h>

namespace evantor::testing {
namespace {

class WineEntries : public ::testing::Test, protected RepositoryUnderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.made);
        about = scratch.write(QStringLiteral("wine/drive_c/Work/About.pas"), "unit About;");
        shared = scratch.write(QStringLiteral("elsewhere/Shared/Main.pas"), "unit Main;");
        outside = scratch.write(QStringLiteral("outside/src/Unit1.pas"), "unit Unit1;");
        outsideOnZ = QStringLiteral("Z:") + QString(outside).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }

    void open(const QString& name, std::string_view bytes) { state.Open(scratch.write(name, bytes)); }

    // The section headers of the text, in order.
    std::vector<std::string> headers() const
    {
        std::vector<std::string> found;
        buffer.ForEachLine(0, [&](std::string_view row) {
            if (row.starts_with('['))
                found.emplace_back(row);
            return true;
        });
        return found;
    }

    static std::string windowsRepository()
    {
        return "[C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepos\\OKCANCL1]\r\nType=FormTemplate\r\n\r\n"
               "[Repository Pages]\r\nForms=\r\n";
    }
    static constexpr const char* kOldEntry = "[C:\\Program Files (x86)\\Borland\\Delphi7\\ObjRepos\\OKCANCL1]";
    static constexpr const char* kInPrefix = "wine/drive_c/Program Files (x86)/Borland/Delphi7/Bin/delphi32.dro";

    ScratchWinePrefix scratch;
    QString about, shared, outside, outsideOnZ;
};

TEST_F(WineEntries, InsideAPrefixEachUnitGetsItsWindowsPath)
{
    open(QLatin1String(kInPrefix), windowsRepository());
    ASSERT_TRUE(state.Prefix());
    EXPECT_EQ(state.Prefix()->root(), scratch.root);
    state.Add(QStringLiteral("Forms"), {about, shared, outside});
    EXPECT_EQ(headers(), (std::vector<std::string>{kOldEntry, "[C:\\Work\\About.pas]", "[D:\\Shared\\Main.pas]",
                                                   "[" + outsideOnZ.toStdString() + "]", "[Repository Pages]"}));
    // The file list finds its rows by the paths as it gave them.
    EXPECT_EQ(host.handled, (QStringList{about, shared, outside}));
    // The reminders name the entries as written.
    EXPECT_EQ(messages.LineAt(0), "Remember to write a name describing C:\\Work\\About.pas on line :5");
    EXPECT_EQ(messages.LineAt(3), "if D:\\Shared\\Main.pas is inherited from another form then please remember "
                                  "to write the path to the ancestor form on line :21");
    EXPECT_EQ(messages.LineAt(4), "Remember to write a name describing " + outsideOnZ.toStdString() + " on line :25");
    EXPECT_TRUE(host.information.isEmpty());
}

TEST_F(WineEntries, AUnitNoDriveReachesIsSkippedWithAWord)
{
    ASSERT_TRUE(scratch.removeDrive('z'));
    open(QLatin1String(kInPrefix), windowsRepository());
    state.Add(QStringLiteral("Forms"), {outside, about});
    EXPECT_EQ(
        host.information,
        QStringList{
            QStringLiteral("%1 is skipped: no drive of the Wine prefix %2 reaches it.").arg(outside, scratch.root)});
    EXPECT_EQ(headers(), (std::vector<std::string>{kOldEntry, "[C:\\Work\\About.pas]", "[Repository Pages]"}));
    EXPECT_EQ(host.handled, (QStringList{outside, about}));
    EXPECT_EQ(messages.LineCount(), 2);
    EXPECT_EQ(state.InsertLine(), 12);
}

// Wine opens a device for aux.pas and con.pas (aux hung the IDE, con gave
// "Invalid handle"), and Unit1.pas for "Unit1.pas." and "Unit1.pas ": Add
// skips such units with the reason and adds the rest.
TEST_F(WineEntries, AUnitWindowsWouldOpenAsSomethingElseIsSkippedWithAWord)
{
    open(QLatin1String(kInPrefix), windowsRepository());
    QStringList units;
    for (const char* name : {"aux.pas", "con.pas", "nul", "COM1.pas", "Unit1.pas.", "Unit1.pas "})
        units << scratch.write(QStringLiteral("wine/drive_c/Work/") + QLatin1String(name), "unit x;");
    state.Add(QStringLiteral("Forms"), {units[0], units[1], units[2], units[3], about, units[4], units[5]});
    const QString device =
        QStringLiteral("%1 is skipped: %2 is the name of a device on Windows, which the IDE would open in its place.");
    const QString droppedEnd = QStringLiteral("%1 is skipped: the name \"%2\" ends in a dot or a blank, which Windows "
                                              "drops, so the IDE would open another file.");
    EXPECT_EQ(
        host.information,
        (QStringList{device.arg(units[0], QStringLiteral("aux.pas")), device.arg(units[1], QStringLiteral("con.pas")),
                     device.arg(units[2], QStringLiteral("nul")), device.arg(units[3], QStringLiteral("COM1.pas")),
                     droppedEnd.arg(units[4], QStringLiteral("Unit1.pas.")),
                     droppedEnd.arg(units[5], QStringLiteral("Unit1.pas "))}));
    EXPECT_EQ(headers(), (std::vector<std::string>{kOldEntry, "[C:\\Work\\About.pas]", "[Repository Pages]"}));
    EXPECT_EQ(messages.LineCount(), 2);
}

// Kylix reads native paths, where such names are files like any other.
TEST_F(WineEntries, NativeEntriesTakeNamesThatWindowsWouldNot)
{
    const ScopedEnvironment winePrefix("WINEPREFIX", std::nullopt);
    open(QStringLiteral("outside/delphi69dro"),
         "[/usr/local/kylix3/objrepos/okcancl1]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\n");
    const QString aux = scratch.write(QStringLiteral("outside/src/aux.pas"), "unit aux;");
    state.Add(QStringLiteral("Forms"), {aux});
    EXPECT_TRUE(host.information.isEmpty());
    ASSERT_EQ(headers().size(), 3u);
    EXPECT_EQ(headers()[1], "[" + aux.toStdString() + "]");
}

// Outside any prefix, Windows entries mean an IDE under Wine reads the file:
// the prefix WINEPREFIX names gives the paths. Native entries (Kylix) and a
// file of no paths stay native, as does a file no prefix can be found for.
TEST_F(WineEntries, OutsideAPrefixTheFileSaysWhichPathsItTakes)
{
    struct Case {
        const char* name;
        std::string text;
        std::optional<QString> winePrefix;
        std::vector<std::string> added;
    } const cases[] = {
        {"Windows entries", windowsRepository(), scratch.root, {"[C:\\Work\\About.pas]", "[D:\\Shared\\Main.pas]"}},
        {"Windows entries, no prefix",
         windowsRepository(),
         scratch.base + QStringLiteral("/none"),
         {"[" + about.toStdString() + "]", "[" + shared.toStdString() + "]"}},
        {"native entries",
         "[/usr/local/kylix3/objrepos/okcancl1]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\n",
         scratch.root,
         {"[" + about.toStdString() + "]", "[" + shared.toStdString() + "]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment winePrefix("WINEPREFIX", c.winePrefix);
        open(QStringLiteral("outside/delphi32.dro"), c.text);
        host.information.clear();
        state.Add(QStringLiteral("Forms"), {about, shared});
        std::vector<std::string> found = headers();
        ASSERT_EQ(found.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(found.begin() + 1, found.end() - 1), c.added);
        EXPECT_TRUE(host.information.isEmpty());
    }
}

} // namespace
} // namespace evantor::testing
