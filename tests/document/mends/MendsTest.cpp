// The mends of what the check finds, on the repository state: where Remove
// entry and List page act, what each finding offers, and Move folder from
// the folder the entries name to the one the files now lie in, the check
// run again behind it.

#include "RecordingHost.h"
#include "ReferenceText.h"
#include "RepositoryUnderTest.h"
#include "ScopedEnvironment.h"
#include "ScratchWinePrefix.h"
#include "TempDir.h"

#include "RepositoryState.h"
#include "mends/EntryRows.h"
#include "mends/PageSection.h"
#include "mends/PathRows.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

namespace evantor::testing {
namespace {

// Every row a comment, a header, a key or blank, numbered down the left.
const char* const kEntries = "; templates\r\n" //  0
                             "[A]\r\n"
                             "Name=A\r\n"
                             "\r\n"
                             "[B]\r\n" //  4
                             "Name=B\r\n"
                             "\r\n"
                             "Page=late\r\n" //  7: behind a blank row, still B's
                             "; the next group\r\n"
                             "\r\n"
                             "[C]\r\n" // 10
                             "Name=C\r\n"
                             "[Repository Pages]\r\n" // 12
                             "Forms=\r\n"
                             "  dialogs = x\r\n"
                             ";Comment=\r\n"
                             "Bare\r\n"
                             " \r\n" // 17: blank too
                             "Late=\r\n";

LineBuffer& textOf(ByteRowStorage& storage, LineBuffer& buffer, const char* bytes)
{
    storage.replaceText(std::string(bytes));
    return buffer;
}

TEST(EntryRows, AnEntryRunsFromItsHeaderThroughItsLastKeyAndTheBlankRowBehind)
{
    const struct {
        int row;
        std::optional<std::pair<int, int>> rows; // header, count
        const char* text = kEntries;
    } cases[] = {
        {0, std::nullopt},
        {1, {{1, 3}}},
        {3, {{1, 3}}},
        {4, {{4, 4}}},
        {9, {{4, 4}}}, // the comment and blank row behind stay
        {10, {{10, 2}}},
        {11, {{10, 2}}}, // up to the next header
        {12, std::nullopt},
        {18, std::nullopt},
        {99, std::nullopt},
        {-1, std::nullopt},
        {1, {{0, 2}}, "[X]\r\nN=1\r\n"}, // the empty last row is no line
        {0, {{0, 2}}, "[X]\r\nN=1"},
        {0, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(std::string(c.text)) << " row " << c.row);
        ByteRowStorage storage;
        LineBuffer buffer(storage);
        const std::optional<EntryRows> entry = EntryRows::around(textOf(storage, buffer, c.text), c.row);
        ASSERT_EQ(entry.has_value(), c.rows.has_value());
        if (entry) {
            EXPECT_EQ(std::make_pair(entry->header(), entry->count()), *c.rows);
        }
    }
}

TEST(PageSection, ListsThePagesOfTheWholeSectionAndTakesNewOnesBeforeItsFirstBlankRow)
{
    ByteRowStorage storage;
    LineBuffer buffer(storage);
    const std::optional<PageSection> pages = PageSection::of(textOf(storage, buffer, kEntries));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->header(), 12);
    EXPECT_EQ(pages->end(), 17);
    for (const char* listed : {"Forms", "DIALOGS", "Bare", "Late"})
        EXPECT_TRUE(pages->lists(listed)) << listed;
    for (const char* unlisted : {"Comment", ";Comment", "x", ""})
        EXPECT_FALSE(pages->lists(unlisted)) << unlisted;
    EXPECT_FALSE(PageSection::of(textOf(storage, buffer, "[A]\r\nName=A\r\n")));

    for (const char* name : {"Forms", "Data Modules", "\xc9t\xe9"})
        EXPECT_TRUE(PageSection::canList(name)) << name;
    for (const char* name : {"", " Forms", "Forms ", "a=b", "[Forms]", ";Forms", "a\r\nb"})
        EXPECT_FALSE(PageSection::canList(name)) << name;
}

class MendsOfState : public ::testing::Test, protected RepositoryUnderTest {
protected:
    void open(std::string_view bytes) { state.Open(dir.write(QStringLiteral("templates.dro"), bytes)); }

    TempDir dir;
#ifndef _WIN32
    ScopedEnvironment noWinePrefix{"WINEPREFIX", dir.path(QStringLiteral("no-wine-prefix"))};
#endif
};

TEST_F(MendsOfState, RemoveEntryTakesTheEntryOutAsOneEditAndNothingElse)
{
    const auto without = [](int first, int count) {
        ReferenceText model{kEntries};
        model.removeRows(first, count);
        return model.text;
    };
    const struct {
        int row;
        const char* entry; // as a finding names it; empty from a row
        std::string after;
        const char* told;
    } cases[] = {
        {5, "", without(4, 4), ""},
        {2, "A", without(1, 3), ""},
        {11, "", without(10, 2), ""},
        {2, "B", kEntries, "The entry [B] is no longer where the finding found it, so nothing was removed."},
        {13, "", kEntries, "Line :13 is in no entry, so there is no entry to remove."},
        {0, "", kEntries, "Line :0 is in no entry, so there is no entry to remove."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        open(kEntries);
        host.information.clear();
        state.RemoveEntry(c.row, c.entry);
        EXPECT_EQ(buffer.Text(), c.after);
        EXPECT_EQ(buffer.IsModified(), c.after != kEntries);
        EXPECT_EQ(host.information.join(QString()), QLatin1String(c.told));
    }
}

TEST_F(MendsOfState, ListPageJoinsTheListInFrontOfItsBlankRow)
{
    open(kEntries);
    state.ListPage("Reports");
    EXPECT_EQ(buffer.LineAt(17), "Reports=");
    EXPECT_EQ(buffer.LineAt(18), " ");
    EXPECT_EQ(buffer.RowCount(), 21);
    EXPECT_TRUE(host.information.isEmpty());
    // Listed already, behind the blank row too, as the IDE reads the list.
    for (const char* listed : {"REPORTS", "late"})
        state.ListPage(listed);
    EXPECT_EQ(host.information, (QStringList{QStringLiteral("The page \"REPORTS\" is listed already."),
                                             QStringLiteral("The page \"late\" is listed already.")}));
    EXPECT_EQ(buffer.RowCount(), 21);

    // A list that runs to the end of the text, with and without a break there.
    open("[Repository Pages]\r\nForms=\r\n");
    state.ListPage("Dialogs");
    EXPECT_EQ(buffer.Text(), "[Repository Pages]\r\nForms=\r\nDialogs=\r\n");
    open("[Repository Pages]\r\nForms=");
    state.ListPage("Dialogs");
    EXPECT_EQ(buffer.Text(), "[Repository Pages]\r\nForms=\r\nDialogs=");

    host.information.clear();
    open("[A]\r\nPage=Forms\r\n");
    state.ListPage("Forms");
    EXPECT_EQ(buffer.Text(), "[A]\r\nPage=Forms\r\n");
    EXPECT_EQ(host.information,
              QStringList{QStringLiteral("There is no [Repository Pages] section to list the page \"Forms\" in.")});
}

// Add's next block still goes in front of the page section after an entry
// above it is gone, or a page was listed above it.
// Add finds the page section in the text as it stands: after the mends, the
// entry lands where it would in the mended text opened anew.
TEST_F(MendsOfState, AddAfterTheMendsGoesWhereItWouldInTheMendedTextOpenedAnew)
{
    const std::string text = "[A]\r\nName=A\r\n\r\n[Repository Pages]\r\nForms=\r\n\r\n[B]\r\nName=B\r\n";
    open(text);
    ASSERT_EQ(state.InsertLine(), 2);
    state.RemoveEntry(0);
    state.ListPage("Dialogs");
    state.RemoveEntry(4);
    ASSERT_EQ(buffer.Text(), "[Repository Pages]\r\nForms=\r\nDialogs=\r\n\r\n");
    const std::string mended = buffer.Text();
    const std::vector<QString> units{QStringLiteral("C:\\Work\\About.pas")};
    state.Add(QStringLiteral("Forms"), units);
    const std::string added = buffer.Text();
    open(mended);
    state.Add(QStringLiteral("Forms"), units);
    EXPECT_EQ(added, buffer.Text());
    EXPECT_EQ(buffer.LineAt(0), "[Repository Pages]");
}

TEST_F(MendsOfState, EachRowAndEachFindingSaysWhatMendsIt)
{
    const std::string work = QDir::toNativeSeparators(QFileInfo(dir.root()).canonicalFilePath()).toStdString();
    dir.write(QStringLiteral("About.pas"), "unit About;");
    open("[" + work + "/Gone/Unit1]\r\nType=FormTemplate\r\nName=U\r\nPage=Business \r\nIcon=" + work
         + "/Icons/u.ico\r\n\r\n[" + work + "/About]\r\nType=FormTemplate\r\nName=\r\nPage=Forms\r\n\r\n"
         + "[Repository Pages]\r\nForms=\r\n");
    const std::string gone = work + "/Gone";
    const std::string about = work + "/About";
    const auto fits = [](const Mends& m) { return std::vector<std::string>{m.folder, m.entry, m.unlistedPage}; };
    using Fit = std::vector<std::string>;
    EXPECT_EQ(fits(state.MendsAt(0)), (Fit{gone, gone + "/Unit1", ""}));
    EXPECT_EQ(fits(state.MendsAt(3)), (Fit{gone, gone + "/Unit1", "Business"}));
    EXPECT_EQ(fits(state.MendsAt(9)), (Fit{work, about, ""})); // Forms is listed
    EXPECT_EQ(fits(state.MendsAt(12)), (Fit{"", "", ""}));

    state.Check();
    std::vector<std::pair<int, Fit>> told;
    for (const auto& [row, mends] : host.mends)
        told.emplace_back(row, fits(mends));
    const std::string unit1 = gone + "/Unit1";
    EXPECT_EQ(told, (std::vector<std::pair<int, Fit>>{
                        {0, {gone, unit1, ""}},       // the unit
                        {1, {gone, unit1, ""}},       // its form file
                        {2, {"", unit1, "Business"}}, // the page, read without its blank
                        {3, {work + "/Icons", unit1, ""}},
                        {4, {work, about, ""}}, // the form file of About
                        {5, {"", about, ""}},   // the empty name
                    }))
        << buffer.Text();
}

// A plan is made over the text as it stood; a text changed since is left
// alone whole, and so is one a refused plan was made for.
TEST_F(MendsOfState, AMoveLeavesATextAloneThatItsPlanDidNotRead)
{
    open("[C:\\Old\\A]\r\nIcon=C:\\Old\\A.ico\r\n\r\n[Repository Pages]\r\n");
    const PathRows rows(buffer);
    const FolderMove plan = state.PlanFolderMove(rows, QStringLiteral("C:\\Old"), QStringLiteral("D:\\New"));
    ASSERT_EQ(plan.changes().size(), 2u);
    buffer.ReplaceRow(1, "Icon=C:\\Old\\B.ico");
    const std::string edited = buffer.Text();
    EXPECT_FALSE(state.MoveRows(plan));
    EXPECT_EQ(buffer.Text(), edited);
    EXPECT_EQ(host.information,
              QStringList{QStringLiteral("The text changed since Move folder read it, so nothing was moved.")});
    EXPECT_FALSE(state.MoveRows(state.PlanFolderMove(rows, QStringLiteral("C:\\Old"), QString())));
    EXPECT_EQ(buffer.Text(), edited);
}

// A To whose names Windows would open as something else is refused, typed
// as a Windows path or given as a folder of this system.
TEST_F(MendsOfState, AToTheIdeWouldOpenAsSomethingElseIsRefused)
{
    open("[C:\\Old\\A]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\n");
    const PathRows rows(buffer);
    const QString from = QStringLiteral("C:\\Old");
    EXPECT_EQ(state.PlanFolderMove(rows, from, QStringLiteral("D:\\Work\\aux")).refusal(),
              QStringLiteral("To, D:\\Work\\aux, holds aux, the name of a device on Windows, which the IDE "
                             "would open in its place."));
    EXPECT_EQ(state.PlanFolderMove(rows, from, QStringLiteral("D:\\Work.\\New")).refusal(),
              QStringLiteral("To, D:\\Work.\\New, holds the name \"Work.\", which ends in a dot or a blank that "
                             "Windows drops, so the IDE would open another folder."));
    EXPECT_TRUE(state.PlanFolderMove(rows, from, QStringLiteral("D:\\Work\\New")).refusal().isEmpty());
}

#ifndef _WIN32
// The whole template folder of a repository in a Wine prefix moved to a
// folder that drive D: reaches: one Move folder, to the folder as Linux
// names it, and the check finds every file again.
TEST_F(MendsOfState, MoveFolderWritesToAsTheIdeSeesItAndChecksAgain)
{
    ScratchWinePrefix wine;
    ASSERT_TRUE(wine.made);
    for (const char* file : {"About.pas", "About.dfm", "About.ico", "Main.pas", "Main.dfm"})
        wine.write(QStringLiteral("elsewhere/Templates/") + QLatin1String(file), "x");
    const QString repository =
        wine.write(QStringLiteral("wine/drive_c/Delphi7/Bin/delphi32.dro"),
                   "[C:\\Old Templates\\About]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\n"
                   "Icon=C:\\OLD TEMPLATES\\About.ico\r\n\r\n"
                   "[C:\\Old Templates\\Main]\r\nType=FormTemplate\r\nName=Main\r\nPage=Forms\r\n"
                   "Ancestor=C:\\Old Templates\\About\r\n\r\n[Repository Pages]\r\nForms=\r\n");
    state.Open(repository);
    state.Check();
    ASSERT_EQ(messages.LineAt(messages.LineCount() - 1), "4 errors, 1 warning, no notes in 2 entries")
        << messages.Text();
    ASSERT_EQ(host.mends.front().second.folder, "C:\\Old Templates");

    const PathRows rows(buffer);
    const QString to = wine.base + QStringLiteral("/elsewhere/Templates/");
    const FolderMove plan = state.PlanFolderMove(rows, QStringLiteral("C:\\Old Templates"), to);
    ASSERT_TRUE(plan.refusal().isEmpty()) << plan.refusal().toStdString();
    std::vector<std::pair<int, std::string>> changes;
    for (const FolderMove::Change& change : plan.changes())
        changes.emplace_back(change.row, change.after);
    EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{0, "[D:\\Templates\\About]"},
                                                                 {4, "Icon=D:\\Templates\\About.ico"},
                                                                 {6, "[D:\\Templates\\Main]"},
                                                                 {10, "Ancestor=D:\\Templates\\About"}}));
    const std::string before = buffer.Text();
    host.log.clear();
    state.MoveFolder(QStringLiteral("C:\\Old Templates"), to);
    EXPECT_EQ(messages.Text(), "no errors, no warnings, no notes in 2 entries\r\n");
    EXPECT_EQ(host.log.back(), "reportStarts");
    // Every other row as it was.
    ByteRowStorage beforeStorage;
    LineBuffer old(beforeStorage);
    beforeStorage.replaceText(std::string(before));
    ASSERT_EQ(buffer.RowCount(), old.RowCount());
    for (std::int32_t row = 0; row < old.RowCount(); ++row) {
        if (row != 0 && row != 4 && row != 6 && row != 10) {
            EXPECT_EQ(buffer.LineAt(row), old.LineAt(row)) << row;
        }
    }

    // A Windows path stands as typed; a folder of this system that no drive
    // reaches, or a name that is no full path, is refused.
    EXPECT_EQ(state.PlanFolderMove(PathRows(buffer), QStringLiteral("d:/templates"), QStringLiteral(" E:/Moved "))
                  .changes()
                  .front()
                  .after,
              "[E:/Moved\\About]");
    ASSERT_TRUE(wine.removeDrive('z'));
    state.Open(repository);
    EXPECT_EQ(
        state.PlanFolderMove(PathRows(buffer), QStringLiteral("C:\\Old Templates"), QStringLiteral("/srv/x")).refusal(),
        QStringLiteral("The IDE cannot read To, /srv/x: no drive of the Wine prefix %1 reaches it.").arg(wine.root));
    EXPECT_EQ(state.PlanFolderMove(PathRows(buffer), QStringLiteral("C:\\Old Templates"), QStringLiteral("Templates"))
                  .refusal(),
              QStringLiteral("To, Templates, is no full path."));
    host.information.clear();
    state.MoveFolder(QStringLiteral("C:\\Old Templates"), QStringLiteral("Templates"));
    EXPECT_EQ(host.information, QStringList{QStringLiteral("To, Templates, is no full path.")});
}

// Without a prefix a folder of this system is written as it is named, as
// Add writes native entries.
TEST_F(MendsOfState, WithoutAPrefixToIsTheNativeFolder)
{
    open("[/home/you/old/Unit1]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\n");
    ASSERT_FALSE(state.Prefix());
    const FolderMove plan =
        state.PlanFolderMove(PathRows(buffer), QStringLiteral("/home/you/old"), QStringLiteral("/srv/new/"));
    ASSERT_EQ(plan.changes().size(), 1u) << plan.refusal().toStdString();
    EXPECT_EQ(plan.changes().front().after, "[/srv/new/Unit1]");
}
#endif

} // namespace
} // namespace evantor::testing
