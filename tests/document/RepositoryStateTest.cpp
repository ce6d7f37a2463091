/*
 * Drives `RepositoryState` over files in a temporary folder, with a host that records what it is
 * told and answers from a queue. Open reads the page names and fixes the insert line. Save writes
 * the buffer back and asks before replacing a file changed elsewhere. Add writes one ten-row entry
 * per path in front of the blank row that precedes the page section, with a reminder for each
 * `Name=` and `Ancestor=` row. The tests check the text, the messages, the host's log and the
 * insert line after each step.
 */
#include "FailureOf.h"
#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "TempDir.h"

#include "RepositoryError.h"
#include "RepositoryState.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace evantor::testing {
namespace {

using Pages = std::vector<std::string>;

class RepositoryStateTest : public ::testing::Test, protected RepositoryUnderTest {
protected:
    // Writes the bytes under the name in the folder, opens that file and returns its path; the
    // case loops reuse the default name.
    QString open(std::string_view bytes, const QString& name = QStringLiteral("templates.dro"))
    {
        QString file = dir.write(name, bytes);
        state.Open(file);
        return file;
    }

    // Copies every row out, so a test can compare a slice of the text at once.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        out.reserve(std::size_t(buffer.RowCount()));
        for (std::int32_t i = 0; i < buffer.RowCount(); ++i)
            out.push_back(buffer.LineAt(i));
        return out;
    }

    TempDir dir;
};

std::string workedExample()
{
    std::string text;
    for (int i = 0; i < 41; ++i)
        text += "Key" + std::to_string(i) + "=\r\n";
    text += "\r\n[Repository Pages]\r\nForms=\r\nTools=\r\nSamples=\r\nData Sets=\r\nReports=\r\n";
    return text;
}

TEST_F(RepositoryStateTest, OpenReadsPagesAndFixesTheInsertLine)
{
    open(workedExample());
    EXPECT_EQ(buffer.LineCount(), 48);
    EXPECT_EQ(host.pages, (Pages{"Forms", "Tools", "Samples", "Data Sets", "Reports"}));
    EXPECT_EQ(state.InsertLine(), 41);
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_TRUE(host.pagesShown && host.fileUsable);
    EXPECT_FALSE(host.messagesShown);
    // Opening reports the open alone: no save and no report of messages.
    EXPECT_EQ(host.log, (std::vector<std::string>{"opened"}));
}

TEST_F(RepositoryStateTest, PageSectionShapes)
{
    struct Case {
        const char* name;
        const char* text;
        Pages pages;
        int insertLine;
    } const cases[] = {
        {"header first, two final breaks",
         "[Repository Pages]\r\nA=\r\nB=\r\nC=\r\n\r\n[x]\r\nk=\r\n\r\n",
         {"A", "B", "C", ""},
         7},
        {"header last", "[x]\r\nk=\r\n\r\n[Repository Pages]", {}, 2},
        {"header alone", "[Repository Pages]", {}, 0},
        {"header in capitals", "[x]\r\n\r\n[REPOSITORY PAGES]\r\nA=", {"A"}, 1},
        {"blank behind the header is no header", "[x]\r\n\r\n[Repository Pages] \r\nA=", {}, 4},
        {"page names as an INI file reads keys",
         "[Repository Pages]\r\nForms\r\nData Modules=  \r\n Tools = x\r\n",
         {"Forms", "Data Modules", "Tools"},
         3},
        {"no page section", "[x]\r\nk=\r\n", {}, 2},
    };
    // With the header last, the insert line is the blank in front of it: row 2 of `[x]`, `k=`,
    // blank, header. With the header first, it is the last row. With no section, or a blank behind
    // the bracket, it is the row count. A row without `=` still names a page, and blanks around a
    // key are dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text);
        EXPECT_EQ(host.pages, c.pages);
        EXPECT_EQ(state.InsertLine(), c.insertLine);
    }
}

TEST_F(RepositoryStateTest, CancelledDialogChangesNothing)
{
    const QString file = open(workedExample());
    buffer.InsertAt(0, "typed");
    // No path, as from a cancelled dialog, keeps the file, the insert line and the typed row, and
    // reports nothing.
    state.Open(std::nullopt);
    EXPECT_EQ(state.FilePath(), QDir::toNativeSeparators(file));
    EXPECT_EQ(state.InsertLine(), 41);
    EXPECT_EQ(buffer.LineAt(0), "typed");
    EXPECT_EQ(host.log, (std::vector<std::string>{"opened"}));
}

TEST_F(RepositoryStateTest, SaveWritesTheTextBackAndClearsTheFlag)
{
    const QString file = open("[Repository Pages]\nForms=\n");
    buffer.InsertAt(0, "x");
    state.Save();
    // A file read with bare LF breaks is written with CRLF on every row.
    EXPECT_EQ(TempDir::read(file), "x\r\n[Repository Pages]\r\nForms=\r\n");
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(host.log, (std::vector<std::string>{"opened", "saved"}));
    EXPECT_TRUE(host.confirmations.isEmpty()); // an unchanged file needs no question
}

TEST_F(RepositoryStateTest, FailedOpenWithholdsSaveAndAdd)
{
    const QString good = open(workedExample());
    const QString bad = dir.write(QStringLiteral("binary.dro"), std::string("[x]\r\n\0tail", 10));
    EXPECT_THROW(state.Open(bad), RepositoryError);
    EXPECT_EQ(state.FilePath(), QDir::toNativeSeparators(bad));
    EXPECT_EQ(buffer.Text(), "");
    EXPECT_FALSE(host.fileUsable);
    EXPECT_TRUE(host.pagesShown);
    EXPECT_EQ(state.InsertLine(), 41);
    // While the open has failed, neither Save nor Add writes, edits or asks anything. A good open
    // afterwards restores both.
    state.Save();
    state.Add(QStringLiteral("Forms"), {QStringLiteral("/w/a.pas")});
    EXPECT_EQ(TempDir::read(bad), std::string("[x]\r\n\0tail", 10));
    EXPECT_EQ(buffer.Text(), "");
    EXPECT_TRUE(host.confirmations.isEmpty());

    state.Open(good);
    EXPECT_TRUE(host.fileUsable);
    EXPECT_TRUE(state.IsLoaded());
}

TEST_F(RepositoryStateTest, SaveAsksBeforeReplacingAFileChangedElsewhere)
{
    const QString file = open("[Repository Pages]\r\nForms=\r\n");
    buffer.InsertAt(0, "mine");
    // The file changes behind the state, so Save must ask. A No leaves the other content on disk
    // and the buffer still modified.
    dir.write(QStringLiteral("templates.dro"), "theirs, and longer than before\r\n");
    host.answers = {Answer::No};
    state.Save();
    ASSERT_EQ(host.confirmations.size(), 1);
    EXPECT_TRUE(host.confirmations[0].contains(QDir::toNativeSeparators(file)));
    EXPECT_EQ(TempDir::read(file), "theirs, and longer than before\r\n");
    EXPECT_TRUE(buffer.IsModified());

    state.Save(); // Yes this time
    EXPECT_EQ(TempDir::read(file), "mine\r\n[Repository Pages]\r\nForms=\r\n");
    // After its own save the file is known again, so no third question is asked and the count
    // stays at 2.
    state.Save(); // and the file is ours again
    EXPECT_EQ(host.confirmations.size(), 2);
}

// A folder that took the file's name is not saved over: the save says what
// is there now, with no question before.
TEST_F(RepositoryStateTest, SaveRefusesAFolderThatTookTheFilesName)
{
    const QString file = open("[Repository Pages]\r\nForms=\r\n");
    buffer.InsertAt(0, "mine");
    // A folder now holds the file's name, so creating the file fails with the system's reason. On
    // POSIX that is the `EISDIR` text.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
#ifdef _WIN32
    const QString now = QStringLiteral("it is now a folder, not a regular file");
#else
    const QString now = QString::fromLocal8Bit(std::strerror(EISDIR));
#endif
    EXPECT_EQ(host.toldOf([&] { state.Save(); }),
              QStringLiteral("Cannot create file %1: %2").arg(QDir::toNativeSeparators(file), now));
    EXPECT_TRUE(host.confirmations.isEmpty());
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_TRUE(buffer.IsModified());
    // No other entry is left behind in the folder.
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("templates.dro")});
}

TEST_F(RepositoryStateTest, AddWritesABlockPerFileInFrontOfTheBlankBeforeThePages)
{
    open(workedExample());
    // The insert line is 41. Three entries of ten rows, each led by a blank, fill rows 41–70. The
    // old blank moves to 71 and the header to 72.
    state.Add(QStringLiteral("Forms"), {QStringLiteral("C:\\Work\\About.pas"), QStringLiteral("C:\\Splash.pas"),
                                        QStringLiteral("C:\\Work\\Main.pas")});
    EXPECT_EQ(state.InsertLine(), 71);
    EXPECT_EQ(host.handled, (QStringList{QStringLiteral("C:\\Work\\About.pas"), QStringLiteral("C:\\Splash.pas"),
                                         QStringLiteral("C:\\Work\\Main.pas")}));
    const auto r = rows();
    EXPECT_EQ(
        std::vector<std::string>(r.begin() + 40, r.begin() + 52),
        (std::vector<std::string>{"Key40=", "", "[C:\\Work\\About.pas]", "Type=FormTemplate", "Name=", "Page=Forms",
                                  "Icon=", "Description=", "Author=", "DefaultMainForm=0", "Ancestor=", ""}));
    EXPECT_EQ(r[52], "[C:\\Splash.pas]");
    EXPECT_EQ(r[71], "");
    EXPECT_EQ(r[72], "[Repository Pages]");
    EXPECT_EQ(messages.LineCount(), 6);
    // The numbers in reminders are 0-based rows: `Name=` of the first entry is `r[44]`, the same
    // row `host.references` pairs with message 0.
    EXPECT_EQ(messages.LineAt(0), "Remember to write a name describing C:\\Work\\About.pas on line :44");
    EXPECT_EQ(messages.LineAt(1), "if C:\\Work\\About.pas is inherited from another form then please remember "
                                  "to write the path to the ancestor form on line :50");
    EXPECT_EQ(messages.LineAt(2), "Remember to write a name describing C:\\Splash.pas on line :54");
    // Each reminder points at the row it names, for the window to go there.
    using Refs = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(host.references, (Refs{{0, 44}, {1, 50}, {2, 54}, {3, 60}, {4, 64}, {5, 70}}));
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_TRUE(host.messagesShown);
    EXPECT_EQ(host.confirmations, QStringList{QStringLiteral("Add this/theese file(s) to your delphi repository")});

    // A second Add stacks behind the first and replaces the reminders.
    state.Add(QStringLiteral("  "), {QStringLiteral("/src/x.pas")});
    EXPECT_EQ(buffer.LineAt(72), "[/src/x.pas]");
    EXPECT_EQ(buffer.LineAt(74 + 1), "Page=  ");
    EXPECT_EQ(messages.LineCount(), 2);
    EXPECT_EQ(state.InsertLine(), 81);
}

TEST_F(RepositoryStateTest, AddStopsWithoutChangesWhenItCannotGoOn)
{
    open(workedExample());
    messages.AppendLine("earlier");
    const std::string before = buffer.Text();

    // Four calls stop before writing: no page, no paths, a No to the question, and a page outside
    // the code page. Only the third reaches the question, and two of the four inform the user.
    state.Add(QString(), {QStringLiteral("/a.pas")});
    EXPECT_EQ(host.information, QStringList{QStringLiteral("Please choose a repository page before importing!")});
    state.Add(QStringLiteral("Forms"), {});
    host.answers = {Answer::No};
    state.Add(QStringLiteral("Forms"), {QStringLiteral("/a.pas")});
    state.Add(QStringLiteral(u"P\u65e5"), {QStringLiteral("/a.pas")}); // a page the file cannot hold

    EXPECT_EQ(buffer.Text(), before);
    // A stopped Add leaves even the earlier messages alone.
    EXPECT_EQ(messages.Text(), "earlier\r\n");
    EXPECT_EQ(host.information.size(), 2);
    EXPECT_EQ(host.confirmations.size(), 1);
    EXPECT_FALSE(host.messagesShown);
    EXPECT_EQ(state.InsertLine(), 41);
}

TEST_F(RepositoryStateTest, AddSkipsAPathTheCodePageCannotHold)
{
    open(workedExample());
    // The path that cannot be encoded is reported and skipped. The other is written in its
    // single-byte form: one entry moves the insert line from 41 to 51 and gives two reminders.
    state.Add(QStringLiteral("Forms"), {QStringLiteral(u"/w/\u65e5.pas"), QStringLiteral(u"/w/\u00e9.pas")});
    ASSERT_EQ(host.information.size(), 1);
    EXPECT_TRUE(host.information[0].contains(QStringLiteral(u"/w/\u65e5.pas")));
    EXPECT_EQ(buffer.LineAt(42), "[/w/\xe9.pas]");
    EXPECT_EQ(state.InsertLine(), 51);
    EXPECT_EQ(messages.LineCount(), 2);
}

// Where the row at the insert line is not a separator, or lies behind the
// text, every block still lands whole and no existing line changes section;
// the reminders name the rows where the lines really are.
TEST_F(RepositoryStateTest, BlocksLandWholeWhereverTheInsertLinePoints)
{
    struct Case {
        const char* name;
        const char* text;
        int blockStart;
        const char* lastOldRow;
    } const cases[] = {
        {"header first, one final break", "[Repository Pages]\r\nForms=\r\n", 2, "Forms="},
        {"no page section, no final break", "[x]\r\nk=v", 2, "k=v"},
        {"no page section, final break", "[x]\r\nk=v\r\n", 2, "k=v"},
        {"empty file", "", 0, nullptr},
        {"no blank before the header", "[x]\r\nk=v\r\n[Repository Pages]\r\nForms=", 2, "k=v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.text);
        const std::int32_t before = buffer.LineCount();
        state.Add(QStringLiteral("Forms"), {QStringLiteral("/w/a.pas"), QStringLiteral("/w/b.pas")});
        // Two entries always add 20 rows from `blockStart`, where the first entry's blank lands.
        // For example, `[x]` and `k=v` without a final break take the blank at row 2 rather than
        // joining `k=v`. An empty file starts at 0, and a header with no blank before it is pushed
        // down behind the block.
        EXPECT_EQ(buffer.LineCount(), before + 20);
        if (c.lastOldRow) {
            EXPECT_EQ(buffer.LineAt(c.blockStart - 1), c.lastOldRow);
        }
        EXPECT_EQ(buffer.LineAt(c.blockStart), "");
        EXPECT_EQ(buffer.LineAt(c.blockStart + 1), "[/w/a.pas]");
        EXPECT_EQ(buffer.LineAt(c.blockStart + 9), "Ancestor=");
        EXPECT_EQ(buffer.LineAt(c.blockStart + 11), "[/w/b.pas]");
        EXPECT_EQ(messages.LineAt(0),
                  "Remember to write a name describing /w/a.pas on line :" + std::to_string(c.blockStart + 3));
        EXPECT_EQ(messages.LineAt(3).substr(messages.LineAt(3).rfind(':')), ":" + std::to_string(c.blockStart + 19));
        EXPECT_EQ(state.InsertLine(), c.blockStart + 20);
    }
}

// A text opened without a page section takes its entries at its end, also
// when the user has deleted rows since, so that the row Open fixed lies
// behind the text.
TEST_F(RepositoryStateTest, InsertLineBehindTheTextAppendsTheBlock)
{
    open("[x]\r\nk=\r\n\r\n[y]\r\nk=\r\nl=\r\nm=\r\n");
    textStorage.replaceText("[x]\r\nk=\r\n"); // the user deleted most of the rows
    state.Add(QStringLiteral("Forms"), {QStringLiteral("/w/a.pas")});
    EXPECT_EQ(buffer.Text(), "[x]\r\nk=\r\n\r\n[/w/a.pas]\r\nType=FormTemplate\r\nName=\r\nPage=Forms\r\nIcon=\r\n"
                             "Description=\r\nAuthor=\r\nDefaultMainForm=0\r\nAncestor=\r\n");
    EXPECT_EQ(messages.LineAt(0), "Remember to write a name describing /w/a.pas on line :5");
    EXPECT_EQ(state.InsertLine(), 12);
}

// The ten rows of an entry for path, each with its line break.
std::string entryRows(std::string_view path)
{
    // A leading break makes the blank row, then the header and eight keys follow, ten rows in all.
    return "\r\n[" + std::string(path)
           + "]\r\nType=FormTemplate\r\nName=\r\nPage=Forms\r\nIcon=\r\nDescription=\r\nAuthor=\r\n"
             "DefaultMainForm=0\r\nAncestor=\r\n";
}

// Rows typed or deleted after Open: Add puts its entries where it would
// have put them had the file been opened now, and without edits exactly
// where the insert line points. "<entry>" marks the row the entry must go
// in front of.
TEST_F(RepositoryStateTest, AddFindsThePageSectionAgainAfterEdits)
{
    const std::string pages = "[Repository Pages]\r\nForms=\r\nTools=\r\n";
    const std::string pagesLast = "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n\r\n" + pages;
    const std::string pagesFirst = "[Repository Pages]\r\nForms=\r\n\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n\r\n";
    struct Case {
        const char* name;
        std::string opened;
        std::string edited; // the text once the user is done; empty: as opened
        std::string expected;
    } const cases[] = {
        {"pages last, no edit", pagesLast, "", "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n<entry>\r\n" + pages},
        {"pages last, the first section deleted", pagesLast, "[B]\r\nk=2\r\n\r\n" + pages,
         "[B]\r\nk=2\r\n<entry>\r\n" + pages},
        {"pages last, every entry deleted", pagesLast, "\r\n" + pages, "<entry>\r\n" + pages},
        {"pages last, rows typed above", pagesLast, "[N]\r\nk=0\r\nk=00\r\n\r\n" + pagesLast,
         "[N]\r\nk=0\r\nk=00\r\n\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n<entry>\r\n" + pages},
        {"pages last, a page typed into the section", pagesLast,
         "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n\r\n[Repository Pages]\r\nForms=\r\nData=\r\nTools=\r\n",
         "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n<entry>\r\n[Repository Pages]\r\nForms=\r\nData=\r\nTools=\r\n"},
        {"pages first, no edit", pagesFirst, "", pagesFirst.substr(0, pagesFirst.size() - 2) + "<entry>\r\n"},
        {"pages first, a section deleted", pagesFirst, "[Repository Pages]\r\nForms=\r\n\r\n[B]\r\nk=2\r\n\r\n",
         "[Repository Pages]\r\nForms=\r\n\r\n[B]\r\nk=2\r\n<entry>\r\n"},
        {"pages first, a page deleted", pagesFirst, "[Repository Pages]\r\n\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n\r\n",
         "[Repository Pages]\r\n\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n<entry>\r\n"},
        {"pages moved from first to last", pagesFirst, "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n\r\n" + pages,
         "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n<entry>\r\n" + pages},
        {"a page section typed into a file without one", "[A]\r\nk=1\r\n", "[A]\r\nk=1\r\n\r\n" + pages,
         "[A]\r\nk=1\r\n<entry>\r\n" + pages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.opened);
        if (!c.edited.empty())
            textStorage.replaceText(std::string(c.edited));
        state.Add(QStringLiteral("Forms"), {QStringLiteral("/w/a.pas")});
        const std::size_t at = c.expected.find("<entry>");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(buffer.Text(),
                  c.expected.substr(0, at) + entryRows("/w/a.pas") + c.expected.substr(at + std::strlen("<entry>")));
        // The reminder names the row where the entry's name really is.
        const auto first = std::int32_t(std::count(c.expected.begin(), c.expected.begin() + std::ptrdiff_t(at), '\n'));
        EXPECT_EQ(messages.LineAt(0),
                  "Remember to write a name describing /w/a.pas on line :" + std::to_string(first + 3));
        EXPECT_EQ(state.InsertLine(), first + 10);
    }
}

// Once the user deleted the page section, Add has no place for the entries:
// it says so and writes nothing, not even at the text's end.
TEST_F(RepositoryStateTest, AddWritesNothingOnceThePageSectionIsGone)
{
    open(workedExample());
    messages.AppendLine("earlier");
    // `Forms=` remains but no header does, so Add informs the user and stops before its question.
    textStorage.replaceText("[x]\r\nk=\r\n\r\nForms=\r\n");
    state.Add(QStringLiteral("Forms"), {QStringLiteral("/w/a.pas")});
    EXPECT_EQ(buffer.Text(), "[x]\r\nk=\r\n\r\nForms=\r\n");
    EXPECT_EQ(host.information, QStringList{QStringLiteral("The text no longer holds the page section [Repository "
                                                           "Pages], in front of which the entries go. Nothing was "
                                                           "added.")});
    EXPECT_TRUE(host.confirmations.isEmpty());
    EXPECT_EQ(messages.Text(), "earlier\r\n");
    EXPECT_FALSE(host.messagesShown);

    // Typed back, in capitals, it takes the entries again.
    textStorage.replaceText("[x]\r\nk=\r\n\r\n[REPOSITORY PAGES]\r\nForms=\r\n");
    state.Add(QStringLiteral("Forms"), {QStringLiteral("/w/a.pas")});
    // The header is found regardless of case. The entry goes after `k=`, in front of the blank
    // that precedes the header.
    EXPECT_EQ(buffer.Text(), "[x]\r\nk=\r\n" + entryRows("/w/a.pas") + "\r\n[REPOSITORY PAGES]\r\nForms=\r\n");
}

// Files as the development environment writes them round-trip untouched.
TEST_F(RepositoryStateTest, RealFileShapesRoundTripByteForByte)
{
    const char* shapes[] = {
        "[Repository Pages]\r\nForms=\r\nData Modules=  \r\n\r\n[C:\\Delphi\\Objrepos\\About]\r\nType=FormTemplate\r\n"
        "Name=About box\r\nDefaultMainForm=0\r\nDefaultNewForm=0\r\nAncestor=\r\nDesigner=dfm\r\n\r\n",
        "[C:\\Repo\\Proj]\r\nType=ProjectTemplate\r\nDefaultProject=1\r\n\r\n[Repository Pages]\r\nForms=\r\n"
        "Dialogs=\r\nProjects=",
    };
    for (const char* shape : shapes) {
        const QString file = open(shape);
        state.Save();
        // Both shapes come back byte for byte: trailing blanks after `=` and a file without a
        // final break. Unlike the LF file above, neither gains CRs.
        EXPECT_EQ(TempDir::read(file), shape);
    }
}

} // namespace
} // namespace evantor::testing
