// Check repository over real files: on Linux inside a Wine prefix laid out
// as Wine makes one, in a scratch folder; on Windows (and under Wine) in a
// scratch folder read as it stands. "$" in a text stands for the IDE's
// folder as the entries name it: C:\Program Files (x86)\Borland\Delphi7 in
// the prefix, the folder's own Windows path on Windows. The installations of
// each IDE are laid out as small folder trees of empty files, as an
// installation lays its repository's files out.

#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "ScopedEnvironment.h"
#include "ScratchWinePrefix.h"
#include "TempDir.h"

#include "RepositoryState.h"
#include "check/RepositoryCheck.h"
#include "paths/EntryFiles.h"
#include "paths/WinePrefix.h"
#include "text/ByteRowStorage.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <utility>

namespace evantor::testing {
namespace {

using Lines = std::vector<std::string>;

#ifdef _WIN32
// Chosen at compile time but tested with a plain if, not #ifdef, so both branches of every test
// still compile on each platform. SetUp uses it to pick a scratch folder read as it stands or a
// Wine prefix, and several tests use it to pick their expected lines or to skip.
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// Returns text with every occurrence of from replaced by to. Example: replaced("[$\\A]", "$",
// "C:\\X") gives "[C:\\X\\A]". Used both for "$" in entry texts and for turning "/" into "\\\\" in
// folder names.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    // The next search starts just after the inserted text, at + to.size(), so a replacement that
    // itself contains from is not found and replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The fixture's text buffer, message view, repository state and recording host (buffer, messages,
// state, host) are not declared here; they come from the RepositoryUnderTest base. The fields
// below only say where the IDE's folder lies and how entries name it.
class RepositoryCheckTest : public ::testing::Test, protected RepositoryUnderTest {
protected:
    // Builds the IDE's folder, programs/Borland/Delphi7 with an empty Bin inside. It also sets the
    // two names each path has: the path this test opens and the Windows path the entries use.
    // check() and files() depend on all of them.
    void SetUp() override
    {
        if (kOnWindows) {
            // On Windows the scratch folder itself stands for the programs' folder. The canonical
            // form takes links and dot segments out, so the paths the check builds match the ones
            // the expected lines spell.
            base = QFileInfo(dir.root()).canonicalFilePath();
            programs = base;
            programsWindows = QDir::toNativeSeparators(base).toStdString();
        } else {
            // On Linux a scratch Wine prefix is made; its drive_c is drive C:, so the same folder
            // is named "C:\\Program Files (x86)" in the entries.
            wine.emplace();
            // A fatal failure in SetUp keeps the test body from running, so no test goes on
            // without a prefix.
            ASSERT_TRUE(wine->made);
            base = wine->base;
            programs = wine->root + QStringLiteral("/drive_c/Program Files (x86)");
            programsWindows = "C:\\Program Files (x86)";
        }
        // ide is the path this test writes to, ideWindows the same folder as the entries name it.
        // Example on Linux: "C:\\Program Files (x86)\\Borland\\Delphi7".
        ide = programs + QStringLiteral("/Borland/Delphi7");
        ideWindows = programsWindows + "\\Borland\\Delphi7";
        // check() writes the repository file without making folders, so Bin must exist before the
        // first check.
        ASSERT_TRUE(QDir().mkpath(ide + QStringLiteral("/Bin")));
        repository = ide + QStringLiteral("/Bin/delphi32.dro");
    }

    // Empty files under the IDE's folder, their folders made as needed.
    void files(std::initializer_list<const char*> names) const
    {
        // Each name is relative to the IDE's folder and uses forward slashes. Its folders are made
        // first, and opening for writing leaves an empty file behind, or empties one already
        // there. An ASSERT here returns only from this helper; the calling test goes on and fails
        // later.
        for (const char* name : names) {
            const QString file = ide + QLatin1Char('/') + QLatin1String(name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name;
        }
    }

    // Puts the IDE's folder, as entries name it, in place of each "$". Example on Linux:
    // "$\\Work\\About" becomes "C:\\Program Files (x86)\\Borland\\Delphi7\\Work\\About".
    std::string expand(std::string_view text) const { return replaced(std::string(text), "$", ideWindows); }

    // Opens the text as the IDE's repository file and checks it: the
    // message view's lines.
    Lines check(std::string_view text, const QString& file = QString())
    {
        // With no file given, the text goes to the fixture's repository file in Bin.
        const QString path = file.isEmpty() ? repository : file;
        QFile out(path);
        // The text is expanded before it is written, so the file holds real paths. Truncate keeps
        // a longer text from an earlier call in the same test from leaving its tail behind.
        const std::string bytes = expand(text);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.data(), qint64(bytes.size()));
        out.close();
        // Open reads the file into the buffer. The host's references are cleared only after it, so
        // those left after Check are the rows this check reported.
        state.Open(path);
        host.references.clear();
        state.Check();
        Lines lines;
        // Collects every line of the message view, from its first, in order; the callback returns
        // true each time so no line is left out.
        messages.ForEachLine(0, [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
        });
        return lines;
    }

    // Expands each expected message line, since messages name paths with the IDE's folder in them.
    Lines expanded(std::initializer_list<const char*> lines) const
    {
        Lines out;
        for (const char* line : lines)
            out.push_back(expand(line));
        return out;
    }

    // Made on every platform, but on Linux the Wine prefix supplies the folders instead.
    TempDir dir;                           // on Windows
    std::optional<ScratchWinePrefix> wine; // on Linux
    // The scratch root: the folders outside the IDE's tree (an outside folder, a gone drive
    // target, native installations) are made under it.
    QString base;
    QString programs;            // where the IDEs are installed
    std::string programsWindows; // the same as their entries name it
    // ide and repository are paths this test opens; ideWindows is what "$" expands to in entries
    // and messages.
    QString ide;
    std::string ideWindows;
    QString repository;
};

// Repository files as they are found: each has all its files in place, so
// nothing is a problem, whatever form its entries take.
TEST_F(RepositoryCheckTest, RealWorldLayoutsWithTheirFilesInPlaceHaveNoProblems)
{
    // One real-world file: the empty files to lay out, the repository text with "$" for the IDE's
    // folder, and the message lines expected, also with "$".
    struct Layout {
        const char* name;
        std::initializer_list<const char*> files;
        const char* text;
        Lines messages;
    };
    // Each layout has every file its entries need. The expected message is therefore only the
    // summary, except for names the IDE completes from its own current folder, which are listed as
    // not checked.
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
         {"no errors, no warnings, no notes in 3 entries"}},
        {"names relative to the drive or its root, which only the IDE's current folder completes",
         {},
         "[\\Work\\AboutBox]\r\nType=FormTemplate\r\nName=About box\r\nPage=Forms\r\nIcon=\\Work\\About.ico\r\n\r\n"
         "[C:Work\\Dialog]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Forms\r\nAncestor=C:Base\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\n",
         {"Not checked, as their paths cannot be read on this system: 2 entries with relative names, whose folder "
          "only the IDE knows (\\Work\\AboutBox, C:Work\\Dialog)",
          "no errors, no warnings, no notes in 2 entries"}},
        {"Designer keys: a CLX form's file is .xfm",
         {"ObjRepos/Clx.pas", "ObjRepos/Clx.xfm", "ObjRepos/Vcl.pas", "ObjRepos/Vcl.dfm"},
         "[$\\ObjRepos\\Clx]\r\nType=FormTemplate\r\nName=CLX form\r\nPage=Forms\r\nDesigner=xfm\r\n\r\n"
         "[$\\ObjRepos\\Vcl]\r\nType=FormTemplate\r\nName=VCL form\r\nPage=Forms\r\nDesigner=dfm\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\n",
         {"no errors, no warnings, no notes in 2 entries"}},
        {"project templates",
         {"ObjRepos/MDIApp/MDIApp.dpr", "ObjRepos/SDIApp/SDIApp.dpr"},
         "[$\\ObjRepos\\MDIApp\\MDIApp]\r\nType=ProjectTemplate\r\nName=MDI Application\r\nPage=Projects\r\n"
         "DefaultProject=0\r\n\r\n"
         "[$\\ObjRepos\\SDIApp\\SDIApp.dpr]\r\nType=ProjectTemplate\r\nName=SDI Application\r\nPage=Projects\r\n\r\n"
         "[Repository Pages]\r\nProjects=\r\n",
         {"no errors, no warnings, no notes in 2 entries"}},
        {"a page listed behind a blank row of the page section, which the IDE reads whole",
         {"ObjRepos/Vcl.pas", "ObjRepos/Vcl.dfm"},
         "[Repository Pages]\r\nForms=\r\n\r\nDialogs=\r\n\r\n"
         "[$\\ObjRepos\\Vcl]\r\nType=FormTemplate\r\nName=VCL form\r\nPage=Dialogs\r\n",
         {"no errors, no warnings, no notes in 1 entry"}},
        {"C++Builder's entries: units .cpp with their .h, projects .bpr",
         {"ObjRepos/OkCancl1.cpp", "ObjRepos/OkCancl1.dfm", "ObjRepos/OkCancl1.h", "Work/About.cpp", "Work/About.dfm",
          "Work/About.h", "ObjRepos/MDIApp/MDIApp.bpr"},
         "[$\\ObjRepos\\OkCancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Dialogs\r\n\r\n"
         "[$\\Work\\About.cpp]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\nAncestor=$"
         "\\ObjRepos\\OkCancl1\r\n\r\n"
         "[$\\ObjRepos\\MDIApp\\MDIApp]\r\nType=ProjectTemplate\r\nName=MDI Application\r\nPage=Projects\r\n\r\n"
         "[Repository Pages]\r\nForms=\r\nDialogs=\r\nProjects=\r\n",
         {"no errors, no warnings, no notes in 3 entries"}},
    };
    // All layouts share one IDE folder and one repository file; each check overwrites the file and
    // opens it again.
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Files of earlier layouts stay in place. Since every layout expects no problems, a file
        // made for an earlier one can only be extra, never missing.
        files(layout.files);
        Lines want;
        // The expected lines are expanded like the text, as messages name the expanded paths.
        for (const std::string& line : layout.messages)
            want.push_back(expand(line));
        EXPECT_EQ(check(layout.text), want);
        // A check with no findings tells the host no rows: only findings carry a reference, and
        // the summary carries none.
        EXPECT_EQ(host.references.size(), 0u);
    }
}

// Every kind of finding in one file, with its row; beside each, what looks
// alike and is none.
TEST_F(RepositoryCheckTest, EachFindingNamesItsEntryAndItsRow)
{
    // NoForm.pas has no .dfm, and Base.pas stands alone as an ancestor's unit. Gone, Project\\Gone
    // and Nowhere have no files at all, and Images\\Gone.ico is missing.
    files({"ObjRepos/OkCancl1.pas", "ObjRepos/OkCancl1.dfm", "ObjRepos/NoForm.pas", "ObjRepos/Base.pas",
           "Work/About.pas", "Work/About.dfm", "Images/Here.ico"});
    // Rows are counted from 0, as the trailing comments number them. Rows that look wrong but
    // yield nothing: the ancestor okcancl1.PAS matches an entry despite letter case and extension,
    // and Page=dialogs matches Dialogs=.
    const std::string text =
        "; written by hand\r\n" // 0 a comment: fine
        "stray row\r\n"         // 1
        "[$\\ObjRepos\\OkCancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Dialogs\r\n"
        "Icon=$\\Images\\Here.ico\r\nDescription=\r\nAuthor=\r\nAncestor=\r\n\r\n" // 2-10: fine
        "[$\\ObjRepos\\NoForm]\r\nType=FormTemplate\r\nName=No form\r\nPage=Business\r\n"
        "Icon=$\\Images\\Gone.ico\r\n\r\n" // 11-16
        "[$\\ObjRepos\\Gone]\r\nType=FormTemplate\r\nName=   \r\nPage=\" Forms \"\r\n"
        "Ancestor=$\\ObjRepos\\okcancl1.PAS\r\n\r\n" // 17-22
        "[$\\ObjRepos\\Project\\Gone]\r\nType=ProjectTemplate\r\nPage=dialogs\r\nthis is no key\r\n"
        "Ancestor=$\\ObjRepos\\Base\r\n\r\n" // 23-28
        "[$\\Work\\About.pas]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\n"
        "Ancestor=$\\Work\\  \r\n\r\n" // 29-34
        "[$\\work\\about.pas]\r\nType=FormTemplate\r\nName=About twice\r\nPage=Forms\r\n"
        "Ancestor=$\\ObjRepos\\Nowhere\r\n\r\n"                         // 35-40
        "[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules\r\n"; // 41-44

    // The buffer must end up holding exactly the bytes written: the expanded text, unchanged by
    // the check.
    const std::string before = expand(text);
    const Lines lines = check(text);
    // Findings come in row order; where two share a row (17 and 23) they come in the order shown.
    // Summary: 8 errors (rows 1, 11, 17 twice, 23, 26, 35, 44), 4 warnings (15, 19, 23, 39), 3
    // notes (14, 20, 33). The 6 entries include the second About section.
    const Lines want = expanded({
        "error: The row \"stray row\" stands in no section and is no comment, so the IDE ignores it; row on line :1",
        "error: $\\ObjRepos\\NoForm: the form file $\\ObjRepos\\NoForm.dfm does not exist, so the IDE fails when the "
        "entry is picked; entry on line :11",
        "note: $\\ObjRepos\\NoForm: the page \"Business\" is not listed in [Repository Pages], so the IDE shows the "
        "entry on an extra page of that name; Page= on line :14",
        "warning: $\\ObjRepos\\NoForm: the icon \"$\\Images\\Gone.ico\" does not exist, so the IDE shows the entry "
        "without its picture; Icon= on line :15",
        "error: $\\ObjRepos\\Gone: the unit $\\ObjRepos\\Gone.pas does not exist, so the IDE fails when the entry is "
        "picked; entry on line :17",
        "error: $\\ObjRepos\\Gone: the form file $\\ObjRepos\\Gone.dfm does not exist, so the IDE fails when the "
        "entry is picked; entry on line :17",
        "warning: $\\ObjRepos\\Gone: the name is empty, so the IDE shows the entry without one; Name= on line :19",
        "note: $\\ObjRepos\\Gone: the page \" Forms \" is not listed in [Repository Pages], so the IDE shows the "
        "entry on an extra page of that name; Page= on line :20",
        "warning: $\\ObjRepos\\Project\\Gone: the entry has no Name=, so the IDE shows it without a name; entry on "
        "line :23",
        "error: $\\ObjRepos\\Project\\Gone: the project file $\\ObjRepos\\Project\\Gone.dpr does not exist, so the "
        "IDE fails when the project is picked; entry on line :23",
        "error: $\\ObjRepos\\Project\\Gone: the row \"this is no key\" is neither blank nor key=value, so the IDE "
        "ignores it; row on line :26",
        "note: $\\Work\\About.pas: the ancestor \"$\\Work\\\" names a folder rather than an entry, so the entry has "
        "no form to inherit from; Ancestor= on line :33",
        "error: $\\work\\about.pas: this section stands a second time (first at line 29), and the IDE reads only "
        "the first; section on line :35",
        "warning: $\\work\\about.pas: the ancestor \"$\\ObjRepos\\Nowhere\" is neither an entry of this file nor an "
        "existing file, so the IDE cannot find the form this one inherits from; Ancestor= on line :39",
        "error: Repository Pages: the row \"Data Modules\" is neither blank nor key=value, so the IDE ignores it; "
        "row on line :44",
        "8 errors, 4 warnings, 3 notes in 6 entries",
    });
    EXPECT_EQ(lines, want);
    // Each finding tells the window its row; the summary speaks of none.
    const std::vector<std::pair<std::int32_t, std::int32_t>> rows = {{0, 1},   {1, 11},  {2, 14},  {3, 15},  {4, 17},
                                                                     {5, 17},  {6, 19},  {7, 20},  {8, 23},  {9, 23},
                                                                     {10, 26}, {11, 33}, {12, 35}, {13, 39}, {14, 44}};
    EXPECT_EQ(host.references, rows);
    // The host's log must end with reportStarts, and the message view must have been shown.
    EXPECT_EQ(host.log.back(), "reportStarts");
    EXPECT_TRUE(host.messagesShown);
    // Nothing of the text changes, not even its flag.
    EXPECT_EQ(buffer.Text(), before);
    EXPECT_FALSE(buffer.IsModified());
}

// Check reads the buffer as edited, not the file on disk.
TEST_F(RepositoryCheckTest, TheTextAsEditedIsChecked)
{
    files({"Work/About.pas", "Work/About.dfm"});
    check("[$\\Work\\About]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\n\r\n[Repository Pages]\r\nForms=\r\n");
    // The inserted row becomes row 2 of the first entry and is never saved, so the icon warning
    // can only come from the edited buffer.
    buffer.InsertAt(2, expand("Icon=$\\Work\\About.ico"));
    state.Check();
    // The warning names row 2, the inserted row, and the view holds just two lines: the earlier
    // check's lines were replaced, not appended to.
    EXPECT_EQ(messages.LineAt(0),
              expand("warning: $\\Work\\About: the icon \"$\\Work\\About.ico\" does not exist, so the IDE "
                     "shows the entry without its picture; Icon= on line :2"));
    EXPECT_EQ(messages.LineAt(1), "no errors, 1 warning, no notes in 1 entry");
    EXPECT_EQ(messages.LineCount(), 2);
    // The insert set the flag, and Check leaves it as it was.
    EXPECT_TRUE(buffer.IsModified()); // as the edit left it
}

TEST_F(RepositoryCheckTest, AFileWithoutAPageSectionSaysSoAtItsEnd)
{
    files({"Work/About.pas", "Work/About.dfm"});
    // The finding's row is the one just past the last row. Example: a text of four rows, 0 to 3,
    // gives ":4"; an empty text gives ":0".
    const std::string noPages = "warning: There is no [Repository Pages] section, so the IDE shows each entry on an "
                                "extra page named after its Page=, and Add writes new entries at the end of the text; "
                                "the end on line :";
    // Without a page list no page is wrong: the one finding is the section.
    EXPECT_EQ(check("[$\\Work\\About]\r\nType=FormTemplate\r\nName=About\r\nPage=Nowhere\r\n"),
              (Lines{noPages + "4", "no errors, 1 warning, no notes in 1 entry"}));
    // A header that Open does not take as the page section, with a blank
    // behind it, is no page section for Add either.
    EXPECT_EQ(check("[Repository Pages] \r\nForms=\r\n"),
              (Lines{noPages + "2", "no errors, 1 warning, no notes in 0 entries"}));
    // An empty text has no rows and no entries, yet still lacks the page section, so the end lies
    // at row 0.
    EXPECT_EQ(check(""), (Lines{noPages + "0", "no errors, 1 warning, no notes in 0 entries"}));
}

// A path that only the IDE can complete, or that this system cannot reach,
// is never reported as missing: the first line says which were left out.
TEST_F(RepositoryCheckTest, PathsThatCannotBeReadHereAreListedAtTheTopNotReported)
{
    // Five relative names A to E plus C:Work\\Unit1 and \\Work\\Unit2 make the 7 relative entries.
    // The list shows the first three and then "and 4 more".
    std::string text;
    for (const char* name : {"A", "B", "C", "D", "E"})
        text += std::string("[\\ObjRepos\\") + name + "]\r\nType=FormTemplate\r\nName=x\r\n\r\n";
    // Entries counted: 5 + Borland.EmptyProject + C:Work + \\Work + Q: + the native path = 10, and
    // the network path makes 11 off Windows.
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
    // Each group of the not-checked line ends with "; ", and the groups that follow differ by
    // platform.
    const std::string notChecked =
        "Not checked, as their paths cannot be read on this system: 7 entries with relative names, whose folder "
        "only the IDE knows (\\ObjRepos\\A, \\ObjRepos\\B, \\ObjRepos\\C and 4 more); 1 entry whose name is no "
        "file's, as the IDE names its own templates (Borland.EmptyProject); ";
    // On Windows the two errors are Q:\\Work\\Unit4's unit and form file, which are not found. The
    // native path is listed as unread there.
    if (kOnWindows) {
        // Drive Q: is read as it stands: it is not there, nor its files.
        EXPECT_EQ(lines.back(), "2 errors, no warnings, no notes in 10 entries");
        EXPECT_EQ(lines[0], notChecked
                                + "1 entry with a Linux path, which only the IDE on Linux reads "
                                  "(/usr/local/kylix3/objrepos/okcancl1)");
    } else {
        // On Linux Q: is a drive the prefix lacks, so it is listed, not reported. The two errors
        // come from the native path's unit and form file, read through Linux itself.
        EXPECT_EQ(lines[0], notChecked
                                + "1 entry on a drive that the Wine prefix does not have (Q:\\Work\\Unit4); "
                                  "1 entry with a network path, which only Windows reaches "
                                  "(\\\\server\\share\\Unit3)");
        // The Kylix entry's two files are read natively, and are not there.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3], "2 errors, no warnings, no notes in 11 entries");
    }
}

// Only on Linux do Windows paths need a prefix to be read; here the repository file lies outside
// every prefix.
TEST_F(RepositoryCheckTest, WithoutAWinePrefixWindowsPathsAreNotChecked)
{
    if (kOnWindows)
        GTEST_SKIP() << "Windows reads its own paths";
    // Outside every prefix, and neither WINEPREFIX nor ~/.wine is one.
    const QString outside = base + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    // WINEPREFIX is pointed at a folder that is no prefix, so the C: path has no drive behind it.
    // The entry is then listed as not checked, and its missing icon gives no warning.
    const ScopedEnvironment winePrefix("WINEPREFIX", outside);
    EXPECT_EQ(check("[C:\\Work\\About]\r\nType=FormTemplate\r\nName=About\r\nIcon=C:\\Work\\About.ico\r\n\r\n"
                    "[Repository Pages]\r\nForms=\r\n",
                    outside + QStringLiteral("/delphi32.dro")),
              (Lines{"Not checked, as their paths cannot be read on this system: 1 entry with a Windows path, as no "
                     "Wine prefix holds this file (C:\\Work\\About)",
                     "no errors, no warnings, no notes in 1 entry"}));
}

// A drive whose link leads round to itself reaches nothing, for Wine as for
// the check: its entries are said to be on such a drive, not missing. A
// drive whose folder is gone holds no files, as Wine finds none.
TEST_F(RepositoryCheckTest, ADriveWhoseLinkLoopsIsSaidToLoop)
{
    // Drive links exist only in a Wine prefix's dosdevices folder.
    if (kOnWindows)
        GTEST_SKIP() << "Windows has no drive links";
    const QString devices = wine->root + QStringLiteral("/dosdevices/");
    // e: is a relative link to "e:" itself, so following it never ends.
    ASSERT_TRUE(QFile::link(QStringLiteral("e:"), devices + QStringLiteral("e:")));
    // f: leads to a folder that does not exist. It does not loop, so its entries are read and
    // found missing.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/gone"), devices + QStringLiteral("f:")));
    // The F: entry's header is row 5, after the E: entry's four rows and a blank one. Its unit and
    // form file are the two errors, while E: gets only the not-checked line.
    EXPECT_EQ(check("[E:\\Work\\About]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\n\r\n"
                    "[F:\\Work\\Main]\r\nType=FormTemplate\r\nName=Main\r\nPage=Forms\r\n\r\n"
                    "[Repository Pages]\r\nForms=\r\n"),
              (Lines{"Not checked, as their paths cannot be read on this system: 1 entry on a drive whose link in the "
                     "Wine prefix loops, so that Wine reaches nothing on it (E:\\Work\\About)",
                     "error: F:\\Work\\Main: the unit F:\\Work\\Main.pas does not exist, so the IDE fails when the "
                     "entry is picked; entry on line :5",
                     "error: F:\\Work\\Main: the form file F:\\Work\\Main.dfm does not exist, so the IDE fails when "
                     "the entry is picked; entry on line :5",
                     "2 errors, no warnings, no notes in 2 entries"}));
}

// Kylix's own files name native paths, which Linux reads natively: letter
// case counts there, as it does for the IDE.
TEST_F(RepositoryCheckTest, NativePathsAreReadNatively)
{
    // Native paths are read through Linux, where letter case counts.
    if (kOnWindows)
        GTEST_SKIP() << "a Linux path is not read on Windows (see the test above)";
    // Only lower-case files are laid out, so the entry spelling ObjRepos with capitals names files
    // that are not there.
    files({"objrepos/okcancl1.pas", "objrepos/okcancl1.xfm", "objrepos/about.pas", "objrepos/about.xfm"});
    const std::string native = ide.toStdString();
    // "%" here is the IDE's folder as a Linux path, since these entries name native paths and not
    // Windows ones.
    const std::string text = replaced("[%/objrepos/okcancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Dialogs\r\n"
                                      "Designer=xfm\r\n\r\n"
                                      "[%/ObjRepos/about]\r\nType=FormTemplate\r\nName=About\r\nPage=Dialogs\r\n"
                                      "Designer=xfm\r\n\r\n"
                                      "[Repository Pages]\r\nDialogs=\r\n",
                                      "%", native);
    // The second entry starts at row 6, after the first entry's five rows and a blank. Its unit
    // and .xfm form file (Designer=xfm) are both missing because of the capitals.
    EXPECT_EQ(check(text), (Lines{"error: " + native + "/ObjRepos/about: the unit " + native
                                      + "/ObjRepos/about.pas does not exist, so the IDE "
                                        "fails when the entry is picked; entry on line :6",
                                  "error: " + native + "/ObjRepos/about: the form file " + native
                                      + "/ObjRepos/about.xfm does not exist, so "
                                        "the IDE fails when the entry is picked; entry on line :6",
                                  "2 errors, no warnings, no notes in 2 entries"}));
}

// What counts as a file: as the IDE finds one, on the system's own objects.
TEST_F(RepositoryCheckTest, FilesAreFoundAsTheIdeFindsThem)
{
    // Folder.pas is made a folder by the file laid out inside it, so a name ending .pas can lead
    // to a folder.
    files({"Work/About.pas", "Work/Folder.pas/inside.txt"});
    using P = EntryFiles::Presence;
    struct Case {
        const char* path;
        P presence;
    };
    // Each path is looked up as an entry's file would be, and the result says whether it is a
    // file, a folder or missing. A trailing separator or no extension does not change how a folder
    // is found.
    std::vector<Case> cases = {
        {"$\\Work\\About.pas", P::Exists},
        {"$\\WORK\\about.PAS", P::Exists}, // Wine and Windows do not mind letter
                                           // case
        {"$/Work/About.pas", P::Exists},
        {"$\\Work\\Folder.pas", P::Folder}, // a folder is no unit
        {"$\\Work\\Other.pas", P::Missing},
        {"$\\Gone\\About.pas", P::Missing},
        {"$\\Work\\", P::Folder},
        {"$\\work", P::Folder},
        {"$\\Gone\\", P::Missing},
    };
    // Symbolic links exist only on the Linux side. A link to an existing file counts as that file,
    // and a link whose target is gone counts as missing.
    if (!kOnWindows) {
        ASSERT_TRUE(QFile::link(ide + QStringLiteral("/Work/About.pas"), ide + QStringLiteral("/Work/Linked.pas")));
        ASSERT_TRUE(QFile::link(ide + QStringLiteral("/Work/Gone.pas"), ide + QStringLiteral("/Work/Dangling.pas")));
        cases.push_back({"$\\Work\\Linked.pas", P::Exists});
        cases.push_back({"$\\Work\\Dangling.pas", P::Missing});
    }
    // Builds the path resolver the check uses directly, from the buffer's code page and the prefix
    // found for the repository file. No text needs to be opened for it.
    EntryFiles entryFiles =
        EntryFiles::forSystem(buffer.codePage(), WinePrefix::forRepository(repository, buffer), repository);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Only the presence is compared; the expanded path is what an entry would carry.
        EXPECT_EQ(entryFiles.find(expand(c.path)).presence, c.presence);
    }
}

// An IDE's installation: its folder, its repository file, the files that
// its entries lead to, and the file's rows ("$" the IDE's folder as the
// entries name it). Each is laid out as an installation of its IDE lays
// it out, with every file present.
struct Layout {
    // Shown in traces only.
    const char* name;
    // install() appends "-N" to this folder, so each installation gets a folder of its own.
    const char* folder; // below the programs' folder; for Kylix below the scratch folder
    // When true, the folder lies under the scratch root and the entries name it by its Linux path,
    // with no prefix involved.
    bool native;        // Kylix: native paths, no Wine prefix
    // Relative to the installation's folder, e.g. "Bin/delphi32.dro".
    const char* repository;
    // Names relative to the installation's folder; each becomes an empty file.
    std::vector<const char*> files;
    // The repository file's rows, without line ends. "$" stands for the installation's folder as
    // its entries name it, and the trailing comments give each row's index.
    std::vector<const char*> rows;
};

// Delphi 5: absolute paths in capitals where the folders are not, and
// values with blanks behind them as the IDE shipped them; the first form's
// ancestor is the folder ObjRepos itself.
const Layout kDelphi5 = {"Delphi 5",
                         "Borland/Delphi5",
                         false,
                         "Bin/delphi32.dro",
                         {"ObjRepos/OkCancl1.pas", "ObjRepos/OkCancl1.dfm", "ObjRepos/OkCancl1.ico",
                          "ObjRepos/OKCNHLP1.PAS", "ObjRepos/OKCNHLP1.DFM", "ObjRepos/OKCNHLP1.ICO",
                          "ObjRepos/About.pas", "ObjRepos/About.dfm", "ObjRepos/About.ico",
                          "ObjRepos/MdiApp/MDIAPP.DPR", "ObjRepos/MdiApp/MDIAPP.ICO", "ObjRepos/SdiApp/SDIAPP.DPR",
                          "ObjRepos/SdiApp/sdiapp.ico"},
                         {
                             "[$\\OBJREPOS\\OKCANCL1]",                        // 0
                             "Type=FormTemplate",                              // 1
                             "Name=Standard Dialog",                           // 2
                             "Page=Dialogs",                                   // 3
                             "Icon=$\\OBJREPOS\\OKCANCL1.ICO",                 // 4
                             "Description=OK, Cancel along bottom of dialog.", // 5
                             "Author=Borland",                                 // 6
                             "DefaultMainForm=0",                              // 7
                             "DefaultNewForm=0",                               // 8
                             "Ancestor=$\\OBJREPOS\\  ",                       // 9
                             "",                                               // 10
                             "[$\\OBJREPOS\\OKCNHLP1]",                        // 11
                             "Type=FormTemplate",                              // 12
                             "Name=Standard Dialog with Help",                 // 13
                             "Page=Dialogs  ",                                 // 14
                             "Icon=$\\OBJREPOS\\OKCNHLP1.ICO",                 // 15
                             "Description=OK, Cancel, Help along bottom.",     // 16
                             "Author=Borland",                                 // 17
                             "DefaultMainForm=0",                              // 18
                             "DefaultNewForm=0",                               // 19
                             "Ancestor=$\\OBJREPOS\\OKCANCL1  ",               // 20
                             "",                                               // 21
                             "[$\\OBJREPOS\\ABOUT]",                           // 22
                             "Type=FormTemplate",                              // 23
                             "Name=About box",                                 // 24
                             "Page=Forms",                                     // 25
                             "Icon=$\\OBJREPOS\\ABOUT.ICO",                    // 26
                             "Description=Displays product information.",      // 27
                             "Author=Borland",                                 // 28
                             "DefaultMainForm=0",                              // 29
                             "DefaultNewForm=0",                               // 30
                             "Ancestor=",                                      // 31
                             "",                                               // 32
                             "[$\\OBJREPOS\\MDIAPP\\MDIAPP]",                  // 33
                             "Type=ProjectTemplate",                           // 34
                             "Name=MDI Application",                           // 35
                             "Page=Projects",                                  // 36
                             "Icon=$\\OBJREPOS\\MDIAPP\\MDIAPP.ICO",           // 37
                             "Description=Multiple document interface.",       // 38
                             "Author=Borland",                                 // 39
                             "DefaultProject=0",                               // 40
                             "",                                               // 41
                             "[$\\OBJREPOS\\SDIAPP\\SDIAPP]",                  // 42
                             "Type=ProjectTemplate",                           // 43
                             "Name=SDI Application",                           // 44
                             "Page=Projects",                                  // 45
                             "Icon=$\\OBJREPOS\\SDIAPP\\SDIAPP.ICO",           // 46
                             "Description=Single document interface.",         // 47
                             "Author=Borland",                                 // 48
                             "DefaultProject=0",                               // 49
                             "",                                               // 50
                             "[Repository Pages]",                             // 51
                             "Forms=",                                         // 52
                             "Dialogs=",                                       // 53
                             "Projects=",                                      // 54
                             "Data Modules=  ",                                // 55
                             "Business=",                                      // 56
                         }};

// Delphi 7: Designer= on every entry, a CLX form (.xfm) beside VCL ones, a
// value in quotes, one form that new applications take as their main form.
const Layout kDelphi7 = {"Delphi 7",
                         "Borland/Delphi7",
                         false,
                         "Bin/delphi32.dro",
                         {"ObjRepos/OkCancl1.pas", "ObjRepos/OkCancl1.dfm", "ObjRepos/OkCancl1.ico",
                          "ObjRepos/QAbout.pas", "ObjRepos/QAbout.xfm", "ObjRepos/QAbout.ico",
                          "ObjRepos/MDIApp/MDIApp.dpr", "ObjRepos/MDIApp/MDIApp.ico", "ObjRepos/SDIApp/SDIApp.dpr",
                          "ObjRepos/SDIApp/SDIApp.ico"},
                         {
                             "[$\\ObjRepos\\OkCancl1]",                                    // 0
                             "Type=FormTemplate",                                          // 1
                             "Name=Standard Dialog",                                       // 2
                             "Page=Dialogs",                                               // 3
                             "Icon=$\\ObjRepos\\OKCANCL1.ICO",                             // 4
                             "Description=OK, Cancel along bottom of dialog.",             // 5
                             "Author=Borland",                                             // 6
                             "DefaultMainForm=0",                                          // 7
                             "DefaultNewForm=0",                                           // 8
                             "Ancestor=",                                                  // 9
                             "Designer=dfm",                                               // 10
                             "",                                                           // 11
                             "[$\\ObjRepos\\QAbout]",                                      // 12
                             "Type=FormTemplate",                                          // 13
                             "Name=CLX About box",                                         // 14
                             "Page=Forms",                                                 // 15
                             "Icon=\"$\\ObjRepos\\QAbout.ico\"",                           // 16
                             "Description=\"Product information, for Windows and Linux\"", // 17
                             "Author=Borland",                                             // 18
                             "DefaultMainForm=1",                                          // 19
                             "DefaultNewForm=0",                                           // 20
                             "Ancestor=",                                                  // 21
                             "Designer=xfm",                                               // 22
                             "",                                                           // 23
                             "[$\\ObjRepos\\MDIApp\\MDIApp]",                              // 24
                             "Type=ProjectTemplate",                                       // 25
                             "Name=MDI Application",                                       // 26
                             "Page=Projects",                                              // 27
                             "Icon=$\\ObjRepos\\MDIApp\\MDIApp.ico",                       // 28
                             "Description=Multiple document interface.",                   // 29
                             "Author=Borland",                                             // 30
                             "DefaultProject=0",                                           // 31
                             "Designer=dfm",                                               // 32
                             "",                                                           // 33
                             "[$\\ObjRepos\\SDIApp\\SDIApp]",                              // 34
                             "Type=ProjectTemplate",                                       // 35
                             "Name=SDI Application",                                       // 36
                             "Page=Projects",                                              // 37
                             "Icon=$\\ObjRepos\\SDIApp\\SDIApp.ico",                       // 38
                             "Description=Single document interface.",                     // 39
                             "Author=Borland",                                             // 40
                             "DefaultProject=0",                                           // 41
                             "Designer=dfm",                                               // 42
                             "",                                                           // 43
                             "[Repository Pages]",                                         // 44
                             "Forms=",                                                     // 45
                             "Dialogs=",                                                   // 46
                             "Projects=",                                                  // 47
                             "Data Modules=",                                              // 48
                         }};

// C++Builder: relative names, the file in Bin, its entries' files in the
// ObjRepos folder beside it, a project's in a folder there named after it.
const Layout kCppBuilder = {"C++Builder",
                            "Borland/CBuilder5",
                            false,
                            "Bin/bcb.dro",
                            {"ObjRepos/OKCANCL1.CPP", "ObjRepos/OKCANCL1.DFM", "ObjRepos/OKCANCL1.H",
                             "ObjRepos/OKCANCL1.ICO", "ObjRepos/OKCNHLP1.CPP", "ObjRepos/OKCNHLP1.DFM",
                             "ObjRepos/OKCNHLP1.H", "ObjRepos/OKCNHLP1.ICO", "ObjRepos/MDIApp/MDIAPP.BPR",
                             "ObjRepos/MDIApp/MDIAPP.ICO"},
                            {
                                "[OKCANCL1]",                                     // 0
                                "Type=FormTemplate",                              // 1
                                "Name=Standard Dialog",                           // 2
                                "Page=Dialogs",                                   // 3
                                "Icon=OKCANCL1.ICO",                              // 4
                                "Description=OK, Cancel along bottom of dialog.", // 5
                                "Author=Borland",                                 // 6
                                "DefaultMainForm=0",                              // 7
                                "DefaultNewForm=0",                               // 8
                                "Ancestor=",                                      // 9
                                "",                                               // 10
                                "[OKCNHLP1]",                                     // 11
                                "Type=FormTemplate",                              // 12
                                "Name=Standard Dialog with Help",                 // 13
                                "Page=Dialogs",                                   // 14
                                "Icon=OKCNHLP1.ICO",                              // 15
                                "Description=OK, Cancel, Help along bottom.",     // 16
                                "Author=Borland",                                 // 17
                                "DefaultMainForm=0",                              // 18
                                "DefaultNewForm=0",                               // 19
                                "Ancestor=OKCANCL1",                              // 20
                                "",                                               // 21
                                "[MDIAPP]",                                       // 22
                                "Type=ProjectTemplate",                           // 23
                                "Name=MDI Application",                           // 24
                                "Page=Projects",                                  // 25
                                "Icon=MDIAPP.ICO",                                // 26
                                "Description=Multiple document interface.",       // 27
                                "Author=Borland",                                 // 28
                                "DefaultProject=0",                               // 29
                                "",                                               // 30
                                "[Repository Pages]",                             // 31
                                "Forms=",                                         // 32
                                "Dialogs=",                                       // 33
                                "Projects=",                                      // 34
                            }};

// Kylix: native paths, read natively (letter case counts), no Designer=:
// its forms are CLX forms.
const Layout kKylix = {"Kylix",
                       "kylix3",
                       true,
                       "bin/delphi69dro",
                       {"objrepos/okcancl1.pas", "objrepos/okcancl1.xfm", "objrepos/okcancl1.ico",
                        "objrepos/okcnhlp1.pas", "objrepos/okcnhlp1.xfm", "objrepos/okcnhlp1.ico",
                        "objrepos/mdiapp/mdiapp.dpr", "objrepos/mdiapp/mdiapp.ico"},
                       {
                           "[$/objrepos/okcancl1]",                          // 0
                           "Type=FormTemplate",                              // 1
                           "Name=Standard Dialog",                           // 2
                           "Page=Dialogs",                                   // 3
                           "Icon=$/objrepos/okcancl1.ico",                   // 4
                           "Description=OK, Cancel along bottom of dialog.", // 5
                           "Author=Borland",                                 // 6
                           "DefaultMainForm=0",                              // 7
                           "DefaultNewForm=0",                               // 8
                           "Ancestor=",                                      // 9
                           "",                                               // 10
                           "[$/objrepos/okcnhlp1]",                          // 11
                           "Type=FormTemplate",                              // 12
                           "Name=Standard Dialog with Help",                 // 13
                           "Page=Dialogs",                                   // 14
                           "Icon=$/objrepos/okcnhlp1.ico",                   // 15
                           "Description=OK, Cancel, Help along bottom.",     // 16
                           "Author=Borland",                                 // 17
                           "DefaultMainForm=0",                              // 18
                           "DefaultNewForm=0",                               // 19
                           "Ancestor=$/objrepos/okcancl1",                   // 20
                           "",                                               // 21
                           "[$/objrepos/mdiapp/mdiapp]",                     // 22
                           "Type=ProjectTemplate",                           // 23
                           "Name=MDI Application",                           // 24
                           "Page=Projects",                                  // 25
                           "Icon=$/objrepos/mdiapp/mdiapp.ico",              // 26
                           "Description=Multiple document interface.",       // 27
                           "Author=Borland",                                 // 28
                           "DefaultProject=0",                               // 29
                           "",                                               // 30
                           "[Repository Pages]",                             // 31
                           "Forms=",                                         // 32
                           "Dialogs=",                                       // 33
                           "Projects=",                                      // 34
                       }};

using K = Finding::Kind;
using S = Finding::Subject;

// A finding as the variants name it: its kind, what it is, its row.
struct Expected {
    // kind and subject together say which finding it is; row is the 0-based text row it points at.
    K kind;
    S subject;
    std::int32_t row;
    // The defaulted comparison compares all three fields, which EXPECT_EQ on whole vectors needs.
    bool operator==(const Expected&) const = default;
};

// googletest finds this through argument-dependent lookup and uses it to print Expected values in
// failure messages: the kind's name, the subject's number and the row.
void PrintTo(const Expected& e, std::ostream* os)
{
    *os << Finding::kindName(e.kind) << " #" << int(e.subject) << " on " << e.row;
}

// A stock layout changed: files taken away, added or moved (a path's start
// replaced), rows written otherwise.
struct Variant {
    // Shown in traces only.
    const char* name;
    const Layout* layout;
    // Names are matched exactly against the layout's file list, letter case included.
    std::vector<const char*> removed;
    // Added after the removals, so a variant can swap one file for another, such as .xfm for .dfm.
    std::vector<const char*> added;
    // Pairs of row index and new text. Each index must lie within the layout's rows, and the new
    // text still has "$" expanded.
    std::vector<std::pair<int, const char*>> rows;
    // Expected in the check's order, which is row order. Example: a finding on row 0 comes before
    // Delphi 5's note on row 9.
    std::vector<Expected> findings;
    // A prefix and its replacement, applied to every file name, added ones included. With nullptr
    // nothing moves.
    std::pair<const char*, const char*> moved = {nullptr, nullptr};
};

// Lays whole installations out beside the fixture's own IDE folder. Each install() gets a fresh
// numbered folder, so files from an earlier install never satisfy a later one.
class InstalledLayouts : public RepositoryCheckTest {
protected:
    // Lays the layout, changed by variant, out in a folder of its own, and
    // opens its repository file. Returns the IDE's folder.
    QString install(const Layout& layout, const Variant* variant = nullptr)
    {
        // Example: the first install of kDelphi5 goes to programs + "/Borland/Delphi5-1". A native
        // layout goes under the scratch root instead.
        QString folder = (layout.native ? base : programs) + QLatin1Char('/') + QLatin1String(layout.folder)
                         + QStringLiteral("-%1").arg(++installs);
        // On the Windows side, separators are doubled both after the programs' folder and within
        // the layout's folder. Example: "C:\\Program Files (x86)" + "\\\\Borland\\\\Delphi5-1". A
        // native layout's entries name the folder's own Linux path.
        entriesFolder = layout.native ? folder.toStdString()
                                      : programsWindows + "\\\\" + replaced(layout.folder, "/", "\\\\") + "-"
                                            + std::to_string(installs);
        std::vector<std::string> names(layout.files.begin(), layout.files.end());
        if (variant) {
            // Erase-remove drops every name that appears in the variant's removed list.
            names.erase(std::remove_if(names.begin(), names.end(),
                                       [&](const std::string& name) {
                                           return std::find_if(variant->removed.begin(), variant->removed.end(),
                                                               [&](const char* r) { return name == r; })
                                                  != variant->removed.end();
                                       }),
                        names.end());
            names.insert(names.end(), variant->added.begin(), variant->added.end());
            // Replaces the prefix of each matching name. Example: with {"ObjRepos/",
            // "Templates/"}, "ObjRepos/OKCANCL1.CPP" becomes "Templates/OKCANCL1.CPP", which
            // leaves no ObjRepos folder at all.
            if (variant->moved.first) {
                for (std::string& name : names) {
                    if (name.starts_with(variant->moved.first))
                        name = variant->moved.second + name.substr(std::strlen(variant->moved.first));
                }
            }
        }
        // Each file is made empty with its folders, as files() does, but under this installation's
        // folder.
        for (const std::string& name : names) {
            const QString file = folder + QLatin1Char('/') + QString::fromStdString(name);
            EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << name;
        }
        std::vector<std::string> rows(layout.rows.begin(), layout.rows.end());
        if (variant) {
            // A variant row replaces the stock row at that index, so row numbers and the findings'
            // rows stay those of the stock layout.
            for (const auto& [row, text] : variant->rows)
                rows[std::size_t(row)] = text;
        }
        // Every row, the last one too, ends in CRLF, and "$" becomes the folder the entries name.
        std::string text;
        for (const std::string& row : rows)
            text += replaced(row, "$", entriesFolder) + "\r\n";
        // For kKylix this is "bin/delphi69dro", with no dot, as the layout names it.
        const QString file = folder + QLatin1Char('/') + QLatin1String(layout.repository);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.data(), qint64(text.size()));
        out.close();
        // Opened through the state, so findings() and messageLines() afterwards see this
        // installation. The folder is returned for callers that spell paths in expected lines.
        state.Open(file);
        return folder;
    }

    // The check's findings of the opened file, as its fields give them.
    std::vector<Expected> findings()
    {
        // Resolves paths with the prefix and file path the opened state holds. Then the check runs
        // directly on the buffer, without the message view, and only kind, subject and row are
        // kept for comparison.
        EntryFiles files = EntryFiles::forSystem(buffer.codePage(), state.Prefix(), state.FilePath());
        const RepositoryCheck check(buffer, files);
        std::vector<Expected> found;
        for (const Finding& finding : check.findings())
            found.push_back({finding.kind, finding.subject, finding.row});
        return found;
    }

    // The message view after Check repository.
    Lines messageLines()
    {
        // Runs Check through the state, which refills the message view, and returns all its lines.
        state.Check();
        Lines lines;
        messages.ForEachLine(0, [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
        });
        return lines;
    }

    // Folders appear in messages with the platform's own separators.
    std::string shown(const QString& path) const { return QDir::toNativeSeparators(path).toStdString(); }

    // Counts installs in this test; the first one gets the suffix -1.
    int installs = 0;
    // Used to spell the expected messages of the install just made.
    std::string entriesFolder; // the last install's folder as its entries name it
};

// Each stock installation, every file in place: no error and no warning.
// Delphi 5's ancestor that names the folder ObjRepos is its one note.
TEST_F(InstalledLayouts, AStockInstallationOfEachIdePassesTheCheck)
{
    {
        SCOPED_TRACE("Delphi 5");
        install(kDelphi5);
        EXPECT_EQ(messageLines(),
                  (Lines{"note: " + entriesFolder + "\\OBJREPOS\\OKCANCL1: the ancestor \"" + entriesFolder
                             + "\\OBJREPOS\\\" names a folder rather than an entry, so the entry has no form to "
                               "inherit from; Ancestor= on line :9",
                         "no errors, no warnings, 1 note in 5 entries"}));
    }
    {
        SCOPED_TRACE("Delphi 7");
        install(kDelphi7);
        EXPECT_EQ(messageLines(), (Lines{"no errors, no warnings, no notes in 4 entries"}));
    }
    {
        SCOPED_TRACE("C++Builder");
        const QString folder = install(kCppBuilder);
        // Relative names lead to one line first: where they were looked up, ObjRepos beside Bin (a
        // project's in its own folder there), then Bin itself.
        EXPECT_EQ(messageLines(),
                  (Lines{"Relative names were looked up in " + shown(folder + QStringLiteral("/ObjRepos"))
                             + " (a project's in its folder there), then in " + shown(folder + QStringLiteral("/Bin")),
                         "no errors, no warnings, no notes in 3 entries"}));
    }
    // Native installations are read only on Linux.
    if (!kOnWindows) {
        SCOPED_TRACE("Kylix");
        install(kKylix);
        EXPECT_EQ(messageLines(), (Lines{"no errors, no warnings, no notes in 3 entries"}));
    }
}

// Each layout broken in one place gives its finding, of its kind, on its
// row; beside them changes that the IDE reads as it read the stock file.
TEST_F(InstalledLayouts, EachBrokenInstallationGivesItsFindingOnItsRow)
{
    // Every Delphi 5 variant keeps this note unless it rewrites row 9. The "ancestor folder that
    // is gone" variant does, and gets an unknown ancestor instead.
    const Expected ancestorFolder{K::Note, S::AncestorIsFolder, 9}; // Delphi 5's own
    // Readings these variants rely on: " 1 " and 0x1 count as 1 and True as 0. A section in other
    // case and with blanks counts as the same section. A missing Name= is reported on the entry's
    // header row, an empty one on its own row. Only the second default form or project is warned
    // about, and a type other than the templates shown looks for no project file.
    std::vector<Variant> variants = {
        {"Delphi 5: a form file gone",
         &kDelphi5,
         {"ObjRepos/OkCancl1.dfm"},
         {},
         {},
         {{K::Error, S::MissingForm, 0}, ancestorFolder}},
        {"Delphi 5: a unit gone",
         &kDelphi5,
         {"ObjRepos/About.pas"},
         {},
         {},
         {ancestorFolder, {K::Error, S::MissingUnit, 22}}},
        {"Delphi 5: an icon gone",
         &kDelphi5,
         {"ObjRepos/OKCNHLP1.ICO"},
         {},
         {},
         {ancestorFolder, {K::Warning, S::MissingIcon, 15}}},
        {"Delphi 5: a project file gone from its folder",
         &kDelphi5,
         {"ObjRepos/MdiApp/MDIAPP.DPR"},
         {},
         {},
         {ancestorFolder, {K::Error, S::MissingProject, 33}}},
        {"Delphi 5: an ancestor that is nowhere",
         &kDelphi5,
         {},
         {},
         {{20, "Ancestor=$\\OBJREPOS\\NOWHERE  "}},
         {ancestorFolder, {K::Warning, S::UnknownAncestor, 20}}},
        {"Delphi 5: an ancestor folder that is gone",
         &kDelphi5,
         {},
         {},
         {{9, "Ancestor=$\\GONE\\  "}},
         {{K::Warning, S::UnknownAncestor, 9}}},
        {"Delphi 5: a page not listed",
         &kDelphi5,
         {},
         {},
         {{25, "Page=Business Forms"}},
         {ancestorFolder, {K::Note, S::PageNotListed, 25}}},
        {"Delphi 5: an empty page",
         &kDelphi5,
         {},
         {},
         {{25, "Page=  "}},
         {ancestorFolder, {K::Note, S::EmptyPage, 25}}},
        {"Delphi 5: a page in quotes and blanks, as listed",
         &kDelphi5,
         {},
         {},
         {{25, "Page=\t\"Forms\" "}, {3, "  Page = Dialogs\t"}},
         {ancestorFolder}},
        {"Delphi 5: an empty name",
         &kDelphi5,
         {},
         {},
         {{13, "Name=  "}},
         {ancestorFolder, {K::Warning, S::EmptyName, 13}}},
        {"Delphi 5: no name",
         &kDelphi5,
         {},
         {},
         {{13, "Title=Standard Dialog with Help"}},
         {ancestorFolder, {K::Warning, S::NoName, 11}}},
        {"Delphi 5: two main forms",
         &kDelphi5,
         {},
         {},
         {{7, "DefaultMainForm=1"}, {18, "DefaultMainForm= 1 "}},
         {ancestorFolder, {K::Warning, S::SecondDefaultMainForm, 18}}},
        {"Delphi 5: two default projects, the second in hexadecimal",
         &kDelphi5,
         {},
         {},
         {{40, "DefaultProject=1"}, {49, "DefaultProject=0x1"}},
         {ancestorFolder, {K::Warning, S::SecondDefaultProject, 49}}},
        {"Delphi 5: a section twice",
         &kDelphi5,
         {},
         {},
         {{22, "[ $\\objrepos\\okcancl1 ]"}},
         {ancestorFolder, {K::Error, S::SectionTwice, 22}}},
        {"Delphi 5: a broken row",
         &kDelphi5,
         {},
         {},
         {{27, "Displays product information."}},
         {ancestorFolder, {K::Error, S::BrokenRow, 27}}},
        {"Delphi 7: the CLX form's .xfm gone, a .dfm in its place",
         &kDelphi7,
         {"ObjRepos/QAbout.xfm"},
         {"ObjRepos/QAbout.dfm"},
         {},
         {{K::Error, S::MissingForm, 12}}},
        {"Delphi 7: Designer=xfm for a VCL form",
         &kDelphi7,
         {},
         {},
         {{10, "Designer=xfm"}},
         {{K::Error, S::MissingForm, 0}}},
        {"Delphi 7: a second main form",
         &kDelphi7,
         {},
         {},
         {{7, "DefaultMainForm=1"}},
         {{K::Warning, S::SecondDefaultMainForm, 19}}},
        {"Delphi 7: DefaultMainForm=True reads as 0", &kDelphi7, {}, {}, {{7, "DefaultMainForm=True"}}, {}},
        {"Delphi 7: an icon in quotes gone",
         &kDelphi7,
         {"ObjRepos/QAbout.ico"},
         {},
         {},
         {{K::Warning, S::MissingIcon, 16}}},
        {"Delphi 7: a project of another type, its files gone",
         &kDelphi7,
         {"ObjRepos/SDIApp/SDIApp.dpr", "ObjRepos/SDIApp/SDIApp.ico"},
         {},
         {{35, "Type=WebServerTemplate"}},
         {{K::Warning, S::MissingIcon, 38}}},
        {"C++Builder: a unit's header gone",
         &kCppBuilder,
         {"ObjRepos/OKCANCL1.H"},
         {},
         {},
         {{K::Error, S::MissingHeader, 0}}},
        {"C++Builder: a form file gone",
         &kCppBuilder,
         {"ObjRepos/OKCNHLP1.DFM"},
         {},
         {},
         {{K::Error, S::MissingForm, 11}}},
        {"C++Builder: a project file gone",
         &kCppBuilder,
         {"ObjRepos/MDIApp/MDIAPP.BPR"},
         {},
         {},
         {{K::Error, S::MissingProject, 22}}},
        {"C++Builder: a project's icon in ObjRepos, not in its folder",
         &kCppBuilder,
         {"ObjRepos/MDIApp/MDIAPP.ICO"},
         {"ObjRepos/MDIAPP.ICO"},
         {},
         {{K::Warning, S::MissingIcon, 26}}},
        {"C++Builder: an icon in the file's own folder",
         &kCppBuilder,
         {"ObjRepos/OKCANCL1.ICO"},
         {"Bin/okcancl1.ico"},
         {},
         {}},
        {"C++Builder: an unknown ancestor",
         &kCppBuilder,
         {},
         {},
         {{20, "Ancestor=OKCANCL2"}},
         {{K::Warning, S::UnknownAncestor, 20}}},
        {"C++Builder: ObjRepos in small letters", &kCppBuilder, {}, {}, {}, {}, {"ObjRepos/", "objrepos/"}},
        {"C++Builder: no ObjRepos beside Bin",
         &kCppBuilder,
         {},
         {},
         {},
         {{K::Error, S::MissingUnit, 0},
          {K::Error, S::MissingForm, 0},
          {K::Error, S::MissingHeader, 0},
          {K::Warning, S::MissingIcon, 4},
          {K::Error, S::MissingUnit, 11},
          {K::Error, S::MissingForm, 11},
          {K::Error, S::MissingHeader, 11},
          {K::Warning, S::MissingIcon, 15},
          {K::Error, S::MissingProject, 22},
          {K::Warning, S::MissingIcon, 26}},
         {"ObjRepos/", "Templates/"}},
    };
    // Native layouts are read only on Linux, so their variants are added only there.
    if (!kOnWindows) {
        variants.push_back({"Kylix: a .dfm where the CLX form's .xfm belongs",
                            &kKylix,
                            {"objrepos/okcancl1.xfm"},
                            {"objrepos/okcancl1.dfm"},
                            {},
                            {{K::Error, S::MissingForm, 0}}});
        // Linux reads native paths with letter case, so OKCNHLP1.pas does not count as
        // okcnhlp1.pas and the unit is missing on row 11.
        variants.push_back({"Kylix: a unit in other letter case",
                            &kKylix,
                            {"objrepos/okcnhlp1.pas"},
                            {"objrepos/OKCNHLP1.pas"},
                            {},
                            {{K::Error, S::MissingUnit, 11}}});
        variants.push_back({"Kylix: a project file gone",
                            &kKylix,
                            {"objrepos/mdiapp/mdiapp.dpr"},
                            {},
                            {},
                            {{K::Error, S::MissingProject, 22}}});
        variants.push_back({"Kylix: an ancestor that is no entry",
                            &kKylix,
                            {},
                            {},
                            {{20, "Ancestor=$/objrepos/okcancl2"}},
                            {{K::Warning, S::UnknownAncestor, 20}}});
        // The test expects a native layout's forms to stay CLX forms whatever Designer= says, so
        // the stock .xfm files are found and nothing is reported.
        variants.push_back({"Kylix: Designer=dfm or Designer= still a CLX form",
                            &kKylix,
                            {},
                            {},
                            {{8, "Designer=dfm"}, {19, "Designer="}},
                            {}});
    }
    // Each variant is a fresh installation, and its findings must match in kind, subject, row and
    // order.
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        install(*variant.layout, &variant);
        EXPECT_EQ(findings(), variant.findings);
    }
}

// Rows and names as the profile API and Windows take them, beyond what the
// stock layouts hold: a key where no section is, a header with a comment
// behind its bracket, relative names that climb out of the file's folder.
TEST_F(InstalledLayouts, RowsAndRelativeNamesAreTakenAsTheIdeTakesThem)
{
    // These cases are written to the fixture's own repository file in the Delphi7 folder, so "$"
    // names it and relative names start from its Bin.
    files({"ObjRepos/OkCancl1.pas", "ObjRepos/OkCancl1.dfm", "ObjRepos/OkCancl1.ico", "ObjRepos/Base.pas",
           "Work/About.pas", "Work/About.dfm"});
    // One entry's rows after its header, ending with a blank row. The page section comes after it
    // in each case.
    const std::string about = "Type=FormTemplate\r\nName=About\r\nPage=Forms\r\n\r\n";
    const std::string pages = "[Repository Pages]\r\nForms=\r\n";
    // entries is the entry count the check gives, compared apart from the findings.
    struct Case {
        const char* name;
        std::string text;
        std::vector<Expected> findings;
        std::int32_t entries;
    } const cases[] = {
        {"a key before the first section, which the IDE reads in none",
         "Key=value\r\n; a comment\r\n[$\\Work\\About]\r\n" + about + pages,
         {{K::Error, S::RowOutsideSection, 0}},
         1},
        {"a header with a comment behind its bracket", "[$\\Work\\About] ; mine\r\n" + about + pages, {}, 1},
        {"a bracket never closed is a row of the entry above",
         "[$\\Work\\About]\r\n" + about.substr(0, about.size() - 2) + "[never closed\r\n\r\n" + pages,
         {{K::Error, S::BrokenRow, 4}},
         1},
        {"relative names that climb out of Bin to ObjRepos beside it",
         "[..\\ObjRepos\\OkCancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Forms\r\n"
         "Icon=.\\..\\OBJREPOS\\okcancl1.ico\r\nAncestor=..\\ObjRepos\\Base\r\n\r\n"
             + pages,
         {},
         1},
        {"a relative name that climbs to a folder that is not there",
         "[..\\Gone\\OkCancl1]\r\nType=FormTemplate\r\nName=Dialog\r\nPage=Forms\r\n\r\n" + pages,
         {{K::Error, S::MissingUnit, 0}, {K::Error, S::MissingForm, 0}},
         1},
    };
    // Example for the unclosed bracket: about without its last CRLF gives rows 1 to 3. "[never
    // closed" is then row 4, read as a broken row inside the About entry, and the entry count
    // stays 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // check() writes and opens the text, and findings() then checks the opened buffer again
        // directly.
        check(c.text);
        EXPECT_EQ(findings(), c.findings);
        // A separate check counts the entries; a row before any section or a header that is never
        // closed adds none.
        EntryFiles files = EntryFiles::forSystem(buffer.codePage(), state.Prefix(), state.FilePath());
        EXPECT_EQ(RepositoryCheck(buffer, files).entries(), c.entries);
    }
}

// What a mend acts on: the entry a finding speaks of, the missing file with
// its folder as the entry names them, the page as the IDE reads it.
TEST_F(InstalledLayouts, FindingsCarryWhatAMendActsOn)
{
    // Delphi 5 with its form file and the about box's icon removed. Row 25 becomes a quoted page
    // with blanks, and row 28 a row with no "=". These give five findings in row order: form (0),
    // ancestor folder (9), page (25), icon (26) and broken row (28).
    const Variant variant{"Delphi 5",
                          &kDelphi5,
                          {"ObjRepos/OkCancl1.dfm", "ObjRepos/About.ico"},
                          {},
                          {{25, "Page= \"Business Forms\" "}, {28, "stray"}},
                          {}};
    install(kDelphi5, &variant);
    EntryFiles files = EntryFiles::forSystem(buffer.codePage(), state.Prefix(), state.FilePath());
    const RepositoryCheck check(buffer, files);
    ASSERT_EQ(check.findings().size(), 5u);
    const Finding& form = check.findings()[0];
    EXPECT_EQ(form.subject, S::MissingForm);
    EXPECT_EQ(form.entryRow, 0);
    // The file keeps the entry's path as it is written, in capitals, with the form's extension
    // added. folder is that path without its last part.
    EXPECT_EQ(form.file, entriesFolder + "\\OBJREPOS\\OKCANCL1.dfm");
    EXPECT_EQ(form.folder, entriesFolder + "\\OBJREPOS");
    const Finding& page = check.findings()[2];
    EXPECT_EQ(page.subject, S::PageNotListed);
    EXPECT_EQ(page.row, 25);
    // row points at the Page= row, and entryRow at the header of the entry it belongs to, row 22.
    EXPECT_EQ(page.entryRow, 22);
    // The page as the profile API reads it: quotes and the blanks outside them are gone.
    EXPECT_EQ(page.page, "Business Forms");
    const Finding& icon = check.findings()[3];
    EXPECT_EQ(icon.subject, S::MissingIcon);
    // The icon's file is the Icon= value as written, not a path built from the entry's name.
    EXPECT_EQ(icon.file, entriesFolder + "\\OBJREPOS\\ABOUT.ICO");
    EXPECT_EQ(icon.folder, entriesFolder + "\\OBJREPOS");
    const Finding& row = check.findings()[4];
    EXPECT_EQ(row.subject, S::BrokenRow);
    // A broken row also names the entry it stands in.
    EXPECT_EQ(row.entryRow, 22);
    // Errors: missing form and broken row. Warning: the icon. Notes: the ancestor folder and the
    // unlisted page.
    EXPECT_EQ(check.count(K::Error), 2u);
    EXPECT_EQ(check.count(K::Warning), 1u);
    EXPECT_EQ(check.count(K::Note), 2u);
    EXPECT_EQ(check.summary(), "2 errors, 1 warning, 2 notes in 5 entries");
}

} // namespace
} // namespace evantor::testing
