// Check repository over real files: on Linux inside a Wine prefix laid out
// as Wine makes one, in a scratch folder; on Windows (and under Wine) in a
// scratch folder read as it stands. "$" in a text stands for the IDE's
// folder as the entries name it: C:\Program Files (x86)\Borland\Delphi7 in
// the prefix, the folder's own Windows path on Windows.

#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "ScopedEnvironment.h"
#include "ScratchWinePrefix.h"
#include "TempDir.h"

#include "RepositoryState.h"
#include "paths/EntryFiles.h"
#include "paths/WinePrefix.h"
#include "text/ByteRowStorage.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

namespace evantor::testing {
namespace {

using Lines = std::vector<std::string>;

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class RepositoryCheckTest : public ::testing::Test, protected RepositoryUnderTest {
protected:
    void SetUp() override
    {
        if (kOnWindows) {
            base = QFileInfo(dir.root()).canonicalFilePath();
            ide = base + QStringLiteral("/Borland/Delphi7");
            ideWindows = QDir::toNativeSeparators(ide).toStdString();
        } else {
            wine.emplace();
            ASSERT_TRUE(wine->made);
            base = wine->base;
            ide = wine->root + QStringLiteral("/drive_c/Program Files (x86)/Borland/Delphi7");
            ideWindows = "C:\\Program Files (x86)\\Borland\\Delphi7";
        }
        ASSERT_TRUE(QDir().mkpath(ide + QStringLiteral("/Bin")));
        repository = ide + QStringLiteral("/Bin/delphi32.dro");
    }

    // Empty files under the IDE's folder, their folders made as needed.
    void files(std::initializer_list<const char*> names) const
    {
        for (const char* name : names) {
            const QString file = ide + QLatin1Char('/') + QLatin1String(name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name;
        }
    }

    std::string expand(std::string_view text) const { return replaced(std::string(text), "$", ideWindows); }

    // Opens the text as the IDE's repository file and checks it: the
    // message view's lines.
    Lines check(std::string_view text, const QString& file = QString())
    {
        const QString path = file.isEmpty() ? repository : file;
        QFile out(path);
        const std::string bytes = expand(text);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.data(), qint64(bytes.size()));
        out.close();
        state.Open(path);
        host.references.clear();
        state.Check();
        Lines lines;
        messages.ForEachLine(0, [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
        });
        return lines;
    }

    Lines expanded(std::initializer_list<const char*> lines) const
    {
        Lines out;
        for (const char* line : lines)
            out.push_back(expand(line));
        return out;
    }

    TempDir dir;                           // on Windows
    std::optional<ScratchWinePrefix> wine; // on Linux
    QString base;
    QString ide;
    std::string ideWindows;
    QString repository;
};

// Repository files as they are found: each has all its files in place, so
// nothing is a problem, whatever form its entries take.
TEST_F(RepositoryCheckTest, RealWorldLayoutsWithTheirFilesInPlaceHaveNoProblems)
{
    struct Layout {
        const char* name;
        std::initializer_list<const char*> files;
        const char* text;
        Lines messages;
    };
    const Layout layouts[] = {
        {"entries with and without extensions, a path in capitals",
         {"ObjRepos/OkCancl1.pas", "ObjRepos/OkCancl1.dfm", "ObjRepos/OkCancl1.ico", "Work/About.pas",
          "Work/About.dfm"},
         "[$\\ObjRepos\\OkCancl1]\r\nType=FormTemplate\r\nName=Standard Dialog\r\nPage=Dialogs\r\n"
         "Icon=$\\ObjRepos\\OkCancl1.ico\r\nDescription=\r\nAuthor=\r\nDefaultMainForm=0\r\nDefaultNewForm=0\r\n"
         "Ancestor=\r\n\r\n"
         "[$\\Work\\About.pas]\r\nType=FormTemplate\r\nName=About box\r\nPage=Forms\r\nIcon=\r\n"
         "Ancestor=$\\ObjRepos\\OkCancl1.pas\r\n\r\n"
         "[$\\WORK\\ABOUT]\r\nType=FormTemplate\r\nName=About again\r\nPage=forms\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\nDialogs=\r\n",
         {"No problems in 3 entries"}},
        {"relative names, whose folder only the IDE knows",
         {"ObjRepos/OkCancl1.pas", "ObjRepos/OkCancl1.dfm"},
         "[ObjRepos\\AboutBox]\r\nType=FormTemplate\r\nName=About box\r\nPage=Forms\r\nIcon=ObjRepos\\About.ico\r\n"
         "Ancestor=ObjRepos\\OkCancl1\r\n\r\n"
         "[$\\ObjRepos\\OkCancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Forms\r\nAncestor=ObjRepos\\Base\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\n",
         {"Not checked, as their paths cannot be read on this system: 2 entries with relative names, whose folder "
          "only the IDE knows (ObjRepos\\AboutBox, $\\ObjRepos\\OkCancl1)",
          "No problems in 2 entries"}},
        {"Designer keys: a CLX form's file is .xfm",
         {"ObjRepos/Clx.pas", "ObjRepos/Clx.xfm", "ObjRepos/Vcl.pas", "ObjRepos/Vcl.dfm"},
         "[$\\ObjRepos\\Clx]\r\nType=FormTemplate\r\nName=CLX form\r\nPage=Forms\r\nDesigner=xfm\r\n\r\n"
         "[$\\ObjRepos\\Vcl]\r\nType=FormTemplate\r\nName=VCL form\r\nPage=Forms\r\nDesigner=dfm\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\n",
         {"No problems in 2 entries"}},
        {"project templates",
         {"ObjRepos/MDIApp/MDIApp.dpr", "ObjRepos/SDIApp/SDIApp.dpr"},
         "[$\\ObjRepos\\MDIApp\\MDIApp]\r\nType=ProjectTemplate\r\nName=MDI Application\r\nPage=Projects\r\n"
         "DefaultProject=0\r\n\r\n"
         "[$\\ObjRepos\\SDIApp\\SDIApp.dpr]\r\nType=ProjectTemplate\r\nName=SDI Application\r\nPage=Projects\r\n\r\n"
         "[Repository Pages]\r\nProjects=\r\n",
         {"No problems in 2 entries"}},
        {"C++Builder's entries: units .cpp, projects .bpr",
         {"ObjRepos/OkCancl1.cpp", "ObjRepos/OkCancl1.dfm", "Work/About.cpp", "Work/About.dfm",
          "ObjRepos/MDIApp/MDIApp.bpr"},
         "[$\\ObjRepos\\OkCancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Dialogs\r\n\r\n"
         "[$\\Work\\About.cpp]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\nAncestor=$"
         "\\ObjRepos\\OkCancl1\r\n\r\n"
         "[$\\ObjRepos\\MDIApp\\MDIApp]\r\nType=ProjectTemplate\r\nName=MDI Application\r\nPage=Projects\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\nDialogs=\r\nProjects=\r\n",
         {"No problems in 3 entries"}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        files(layout.files);
        Lines want;
        for (const std::string& line : layout.messages)
            want.push_back(expand(line));
        EXPECT_EQ(check(layout.text), want);
        EXPECT_EQ(host.references.size(), 0u);
    }
}

// Every kind of finding in one file, with its row; beside each, what looks
// alike and is none.
TEST_F(RepositoryCheckTest, EachFindingNamesItsEntryAndItsRow)
{
    files({"ObjRepos/OkCancl1.pas", "ObjRepos/OkCancl1.dfm", "ObjRepos/NoForm.pas", "ObjRepos/Base.pas",
           "Work/About.pas", "Work/About.dfm", "Images/Here.ico"});
    const std::string text =
        "; written by hand\r\n" // 0 a comment: fine
        "stray row\r\n"         // 1
        "[$\\ObjRepos\\OkCancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Dialogs\r\n"
        "Icon=$\\Images\\Here.ico\r\nDescription=\r\nAuthor=\r\nAncestor=\r\n\r\n" // 2-10: fine
        "[$\\ObjRepos\\NoForm]\r\nType=FormTemplate\r\nName=No form\r\nPage=Business\r\n"
        "Icon=$\\Images\\Gone.ico\r\n\r\n" // 11-16
        "[$\\ObjRepos\\Gone]\r\nType=FormTemplate\r\nName=   \r\nPage=Forms \r\n"
        "Ancestor=$\\ObjRepos\\okcancl1.PAS\r\n\r\n" // 17-22
        "[$\\ObjRepos\\Project\\Gone]\r\nType=ProjectTemplate\r\nPage=dialogs\r\nthis is no key\r\n"
        "Ancestor=$\\ObjRepos\\Base\r\n\r\n" // 23-28
        "[$\\Work\\About.pas]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\n"
        "Ancestor=$\\ObjRepos\\OkCancl1 \r\n\r\n" // 29-34
        "[$\\work\\about.pas]\r\nType=FormTemplate\r\nName=About twice\r\nPage=Forms\r\n"
        "Ancestor=$\\ObjRepos\\Nowhere\r\n\r\n"                         // 35-40
        "[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules\r\n"; // 41-44

    const std::string before = expand(text);
    const Lines lines = check(text);
    const Lines want = expanded({
        "The row \"stray row\" stands in no section and is no comment, so the IDE ignores it; row on line :1",
        "$\\ObjRepos\\NoForm: the form file $\\ObjRepos\\NoForm.dfm does not exist, so the IDE fails when the entry "
        "is picked; entry on line :11",
        "$\\ObjRepos\\NoForm: the page \"Business\" is not listed in [Repository Pages], so the IDE shows the entry "
        "on an extra page of that name; Page= on line :14",
        "$\\ObjRepos\\NoForm: the icon \"$\\Images\\Gone.ico\" does not exist, so the IDE shows the entry without its "
        "picture; Icon= on line :15",
        "$\\ObjRepos\\Gone: the unit $\\ObjRepos\\Gone.pas does not exist, so the IDE fails when the entry is "
        "picked; entry on line :17",
        "$\\ObjRepos\\Gone: the form file $\\ObjRepos\\Gone.dfm does not exist, so the IDE fails when the entry is "
        "picked; entry on line :17",
        "$\\ObjRepos\\Gone: the name is empty, so the IDE shows the entry without one; Name= on line :19",
        "$\\ObjRepos\\Gone: the page \"Forms \", blanks included, is not listed in [Repository Pages], so the IDE "
        "shows the entry on an extra page of that name; Page= on line :20",
        "$\\ObjRepos\\Project\\Gone: the entry has no Name=, so the IDE shows it without a name; entry on line :23",
        "$\\ObjRepos\\Project\\Gone: the project file $\\ObjRepos\\Project\\Gone.dpr does not exist, so the IDE "
        "fails when the project is picked; entry on line :23",
        "$\\ObjRepos\\Project\\Gone: the row \"this is no key\" is neither blank nor key=value, so the IDE ignores "
        "it; row on line :26",
        "$\\Work\\About.pas: the ancestor \"$\\ObjRepos\\OkCancl1 \", blanks included, is neither an entry of this "
        "file nor an existing file, so the IDE fails when the entry is picked; Ancestor= on line :33",
        "$\\work\\about.pas: this section stands a second time (first at line 29), and the IDE reads only the "
        "first; section on line :35",
        "$\\work\\about.pas: the ancestor \"$\\ObjRepos\\Nowhere\" is neither an entry of this file nor an existing "
        "file, so the IDE fails when the entry is picked; Ancestor= on line :39",
        "Repository Pages: the row \"Data Modules\" is neither blank nor key=value, so the IDE ignores it; row on "
        "line :44",
        "15 problems in 6 entries",
    });
    EXPECT_EQ(lines, want);
    // Each finding tells the window its row; the summary speaks of none.
    const std::vector<std::pair<std::int32_t, std::int32_t>> rows = {{0, 1},   {1, 11},  {2, 14},  {3, 15},  {4, 17},
                                                                     {5, 17},  {6, 19},  {7, 20},  {8, 23},  {9, 23},
                                                                     {10, 26}, {11, 33}, {12, 35}, {13, 39}, {14, 44}};
    EXPECT_EQ(host.references, rows);
    EXPECT_EQ(host.log.back(), "reportStarts");
    EXPECT_TRUE(host.messagesShown);
    // Nothing of the text changes, not even its flag.
    EXPECT_EQ(buffer.Text(), before);
    EXPECT_FALSE(buffer.IsModified());
}

TEST_F(RepositoryCheckTest, TheTextAsEditedIsChecked)
{
    files({"Work/About.pas", "Work/About.dfm"});
    check("[$\\Work\\About]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\n\r\n[Repository Pages]\r\nForms=\r\n");
    buffer.InsertAt(2, expand("Icon=$\\Work\\About.ico"));
    state.Check();
    EXPECT_EQ(messages.LineAt(0), expand("$\\Work\\About: the icon \"$\\Work\\About.ico\" does not exist, so the IDE "
                                         "shows the entry without its picture; Icon= on line :2"));
    EXPECT_EQ(messages.LineAt(1), "1 problem in 1 entry");
    EXPECT_EQ(messages.LineCount(), 2);
    EXPECT_TRUE(buffer.IsModified()); // as the edit left it
}

TEST_F(RepositoryCheckTest, AFileWithoutAPageSectionSaysSoAtItsEnd)
{
    files({"Work/About.pas", "Work/About.dfm"});
    // Without a page list no page is wrong: the one finding is the section.
    EXPECT_EQ(check("[$\\Work\\About]\r\nType=FormTemplate\r\nName=About\r\nPage=Nowhere\r\n"),
              expanded({"There is no [Repository Pages] section, so the IDE has no pages to show the entries on, and "
                        "Add writes new entries at the end of the text; the end on line :4",
                        "1 problem in 1 entry"}));
    // A header that Open does not take as the page section, with a blank
    // behind it, is no page section for Add either.
    EXPECT_EQ(check("[Repository Pages] \r\nForms=\r\n"),
              expanded({"There is no [Repository Pages] section, so the IDE has no pages to show the entries on, and "
                        "Add writes new entries at the end of the text; the end on line :2",
                        "1 problem in 0 entries"}));
    EXPECT_EQ(check(""), expanded({"There is no [Repository Pages] section, so the IDE has no pages to show the "
                                   "entries on, and Add writes new entries at the end of the text; the end on line :0",
                                   "1 problem in 0 entries"}));
}

// A path that only the IDE can complete, or that this system cannot reach,
// is never reported as missing: the first line says which were left out.
TEST_F(RepositoryCheckTest, PathsThatCannotBeReadHereAreListedAtTheTopNotReported)
{
    std::string text;
    for (const char* name : {"A", "B", "C", "D", "E"})
        text += std::string("[ObjRepos\\") + name + "]\r\nType=FormTemplate\r\nName=x\r\n\r\n";
    text += "[Borland.EmptyProject]\r\nType=ProjectTemplate\r\nName=Empty project\r\n\r\n"
            "[C:Work\\Unit1]\r\nType=FormTemplate\r\nName=x\r\n\r\n"
            "[\\Work\\Unit2]\r\nType=FormTemplate\r\nName=x\r\n\r\n"
            "[Q:\\Work\\Unit4]\r\nType=FormTemplate\r\nName=x\r\n\r\n"
            "[/usr/local/kylix3/objrepos/okcancl1]\r\nType=FormTemplate\r\nName=x\r\n\r\n";
    // Windows reaches a network path as it stands, however long that takes.
    if (!kOnWindows)
        text += "[\\\\server\\share\\Unit3]\r\nType=FormTemplate\r\nName=x\r\n\r\n";
    text += "[Repository Pages]\r\nForms=\r\n";
    const Lines lines = check(text);
    ASSERT_FALSE(lines.empty());
    if (kOnWindows) {
        // Drive Q: is read as it stands: it is not there, nor its files.
        EXPECT_EQ(lines.back(), "2 problems in 10 entries");
        EXPECT_EQ(lines[0], "Not checked, as their paths cannot be read on this system: 8 entries with relative "
                            "names, whose folder only the IDE knows (ObjRepos\\A, ObjRepos\\B, ObjRepos\\C and 5 "
                            "more); 1 entry with a Linux path, which only the IDE on Linux reads "
                            "(/usr/local/kylix3/objrepos/okcancl1)");
    } else {
        EXPECT_EQ(lines[0], "Not checked, as their paths cannot be read on this system: 8 entries with relative "
                            "names, whose folder only the IDE knows (ObjRepos\\A, ObjRepos\\B, ObjRepos\\C and 5 "
                            "more); 1 entry on a drive that the Wine prefix does not have (Q:\\Work\\Unit4); 1 entry "
                            "with a network path, which only Windows reaches (\\\\server\\share\\Unit3)");
        // The Kylix entry's two files are read natively, and are not there.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3], "2 problems in 11 entries");
    }
}

TEST_F(RepositoryCheckTest, WithoutAWinePrefixWindowsPathsAreNotChecked)
{
    if (kOnWindows)
        GTEST_SKIP() << "Windows reads its own paths";
    // Outside every prefix, and neither WINEPREFIX nor ~/.wine is one.
    const QString outside = base + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    const ScopedEnvironment winePrefix("WINEPREFIX", outside);
    EXPECT_EQ(check("[C:\\Work\\About]\r\nType=FormTemplate\r\nName=About\r\nIcon=C:\\Work\\About.ico\r\n\r\n"
                    "[Repository Pages]\r\nForms=\r\n",
                    outside + QStringLiteral("/delphi32.dro")),
              (Lines{"Not checked, as their paths cannot be read on this system: 1 entry with a Windows path, as no "
                     "Wine prefix holds this file (C:\\Work\\About)",
                     "No problems in 1 entry"}));
}

// Kylix's own files name native paths, which Linux reads natively: letter
// case counts there, as it does for the IDE.
TEST_F(RepositoryCheckTest, NativePathsAreReadNatively)
{
    if (kOnWindows)
        GTEST_SKIP() << "a Linux path is not read on Windows (see the test above)";
    files({"objrepos/okcancl1.pas", "objrepos/okcancl1.xfm", "objrepos/about.pas", "objrepos/about.xfm"});
    const std::string native = ide.toStdString();
    const std::string text = replaced("[%/objrepos/okcancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Dialogs\r\n"
                                      "Designer=xfm\r\n\r\n"
                                      "[%/ObjRepos/about]\r\nType=FormTemplate\r\nName=About\r\nPage=Dialogs\r\n"
                                      "Designer=xfm\r\n\r\n"
                                      "[Repository Pages]\r\nDialogs=\r\n",
                                      "%", native);
    EXPECT_EQ(check(text), (Lines{native + "/ObjRepos/about: the unit " + native
                                      + "/ObjRepos/about.pas does not exist, so the IDE "
                                        "fails when the entry is picked; entry on line :6",
                                  native + "/ObjRepos/about: the form file " + native
                                      + "/ObjRepos/about.xfm does not exist, so "
                                        "the IDE fails when the entry is picked; entry on line :6",
                                  "2 problems in 2 entries"}));
}

// What counts as a file: as the IDE finds one, on the system's own objects.
TEST_F(RepositoryCheckTest, FilesAreFoundAsTheIdeFindsThem)
{
    files({"Work/About.pas", "Work/Folder.pas/inside.txt"});
    using P = EntryFiles::Presence;
    struct Case {
        const char* path;
        P presence;
    };
    std::vector<Case> cases = {
        {"$\\Work\\About.pas", P::Exists},
        {"$\\WORK\\about.PAS", P::Exists}, // Wine and Windows do not mind letter
                                           // case
        {"$/Work/About.pas", P::Exists},
        {"$\\Work\\Folder.pas", P::Missing}, // a folder is no unit
        {"$\\Work\\Other.pas", P::Missing},
        {"$\\Gone\\About.pas", P::Missing},
        {"$\\Work\\", P::Missing},
    };
    if (!kOnWindows) {
        ASSERT_TRUE(QFile::link(ide + QStringLiteral("/Work/About.pas"), ide + QStringLiteral("/Work/Linked.pas")));
        ASSERT_TRUE(QFile::link(ide + QStringLiteral("/Work/Gone.pas"), ide + QStringLiteral("/Work/Dangling.pas")));
        cases.push_back({"$\\Work\\Linked.pas", P::Exists});
        cases.push_back({"$\\Work\\Dangling.pas", P::Missing});
    }
    EntryFiles entryFiles = EntryFiles::forSystem(buffer.codePage(), WinePrefix::forRepository(repository, buffer));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(entryFiles.find(expand(c.path)).presence, c.presence);
    }
}

} // namespace
} // namespace evantor::testing
