// The whole way a user goes: open, choose a page, pick units, Add, fill in
// the reminded rows, save; checked down to the bytes on disk.

#include "WindowFixture.h"

#include <algorithm>

namespace evantor::testing {
namespace {

using TypicalUse = WindowFixture;

// Each step works on the window state the steps above it leave, so the final byte comparison
// depends on the page text typed, the two files picked and the name typed into the first entry's
// Name= row.
TEST_F(TypicalUse, OpenChooseAddFillInAndSave)
{
    const QString file = openWithKeys(repository());
    EXPECT_TRUE(window->RepPages->isVisible());
    // The chooser holds the opened file's [Repository Pages] keys in file order, which the
    // expected bytes below show as Forms, Dialogs and Data Modules, so index 2 is the last.
    ASSERT_EQ(window->RepPages->count(), 3);
    EXPECT_EQ(window->RepPages->itemText(2), QStringLiteral("Data Modules"));
    // Opening chooses no page; the page text typed next becomes the Page= value of every entry Add
    // writes.
    EXPECT_EQ(window->RepPages->currentText(), QString());
    EXPECT_TRUE(window->SaveRep->isEnabled() && window->AddToRep->isEnabled() && window->AChoosePage->isEnabled());

    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    ASSERT_EQ(window->FBox1->count(), 3);
    clickFile(0);                      // About.pas
    // The Ctrl-click adds Splash.pas to the selection instead of replacing About.pas, so rows 0
    // and 2 are selected and row 1 is not, as checked after Add.
    clickFile(2, Qt::ControlModifier); // Splash.pas
    window->Memo1->setFocus();
    // With the editor focused, Ctrl+A runs Add here rather than selecting all text, as the
    // confirmation and the reminder lines show.
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);

    EXPECT_EQ(dialogs.confirmations, QStringList{QStringLiteral("Add this/theese file(s) to your delphi repository")});
    // Entries carry the system's own form of a path: C:\Work\About.pas on Windows.
    const QString about = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/About.pas")));
    EXPECT_TRUE(window->Messageview->isVisible());
    EXPECT_TRUE(window->AMessageView->isEnabled());
    // Two reminder lines per added file: four for these two, against two for a single file in the
    // Add tests elsewhere.
    EXPECT_EQ(window->Messageview->lines().LineCount(), 4);
    // Line numbers count rows from 0: [C:\Old\Unit], Type=, Name=Old and the blank row are rows 0
    // to 3, the About header is row 4, Type= row 5, so Name= is row 6.
    EXPECT_EQ(QString::fromStdString(window->Messageview->lines().LineAt(0)),
              QStringLiteral("Remember to write a name describing ") + about + QStringLiteral(" on line :6"));
    EXPECT_EQ(window->FBox1->currentRow(), 2); // the last file handled
    EXPECT_TRUE(window->FBox1->isSelected(0) && window->FBox1->isSelected(2) && !window->FBox1->isSelected(1));
    EXPECT_EQ(panel(1), QString()); // shown at the next key

    // Row 6 is the first entry's Name= row: go there and type the name.
    // Down goes by screen lines, and an entry's long path may wrap (it does
    // under Wine, where the temporary folder is C:\users\...\Temp).
    window->Memo1->moveCursor(QTextCursor::Start);
    // The cap of 12 presses keeps a wrap that never reaches block 6 from looping forever; the loop
    // stops at the first press that lands in block 6.
    for (int i = 0; i < 12 && window->Memo1->textCursor().blockNumber() < 6; ++i)
        QTest::keyClick(window->Memo1, Qt::Key_Down);
    // The press that entered block 6 started at column 0 of block 5, and navigation keys show the
    // position from before the key.
    EXPECT_EQ(panel(0), QStringLiteral("  5: 0")); // the position from before the last key
    // These Down presses are the first keys to reach the editor's key handler since Add changed
    // the text.
    EXPECT_EQ(panel(1), QStringLiteral("Modified"));
    QTest::keyClick(window->Memo1, Qt::Key_End);
    QTest::keyClicks(window->Memo1, QStringLiteral("About box"));
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);

    const std::string splash = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/Splash.pas"))).toStdString();
    // The old entry stays first, both new entries go in front of [Repository Pages] in the order
    // picked, each with Page=Forms, and only About's Name= holds the typed text; every row ends in
    // CRLF.
    const std::string expected = "[C:\\Old\\Unit]\r\nType=FormTemplate\r\nName=Old\r\n\r\n"
                                 "["
                                 + about.toStdString()
                                 + "]\r\nType=FormTemplate\r\nName=About box\r\nPage=Forms\r\n"
                                   "Icon=\r\nDescription=\r\nAuthor=\r\nDefaultMainForm=0\r\nAncestor=\r\n\r\n"
                                   "["
                                 + splash
                                 + "]\r\nType=FormTemplate\r\nName=\r\nPage=Forms\r\n"
                                   "Icon=\r\nDescription=\r\nAuthor=\r\nDefaultMainForm=0\r\nAncestor=\r\n\r\n"
                                   "[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules=  \r\n";
    // Compared with == and the file streamed on failure, so a byte difference shows in full in the
    // message.
    EXPECT_TRUE(TempDir::read(file) == expected) << TempDir::read(file);
    EXPECT_EQ(panel(1), QString());
    EXPECT_FALSE(window->Memo1->lines().IsModified());
}

TEST_F(TypicalUse, OneUndoTakesTheWholeAddBackAndRedoPutsItBack)
{
    openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(0);
    clickFile(2, Qt::ControlModifier);
    window->Memo1->setFocus();
    // Taken after the files are picked but before Add, so the undo below is measured against
    // exactly the text Add started from.
    const std::string opened = window->Memo1->lines().Text();
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    const std::string added = window->Memo1->lines().Text();
    ASSERT_NE(added, opened);
    const std::string reminders = window->Messageview->lines().Text();

    // One Ctrl+Z restores the text from before Add, so both entries and their rows form a single
    // undo step.
    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->Memo1->lines().Text(), opened);
    // Undo acts only on the editor; the message view keeps the reminders.
    EXPECT_EQ(window->Messageview->lines().Text(), reminders);      // the reminders stay
    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier); // nothing older to undo
    EXPECT_EQ(window->Memo1->lines().Text(), opened);

    // Ctrl+Shift+Z redoes the whole Add in one step, back to the text with both entries.
    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->Memo1->lines().Text(), added);
}

TEST_F(TypicalUse, AnsweringNoChangesNothing)
{
    openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(1);
    // Queued before the key, so the Add confirmation takes this No.
    dialogs.confirmAnswers.push_back(BoxAnswer::No);
    const std::string before = window->Memo1->lines().Text();
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->Memo1->lines().Text(), before);
    // Answering No also writes no reminders, so the message view stays hidden.
    EXPECT_FALSE(window->Messageview->isVisible());
}

// One case of edits before Add: the text opened, which rows the keys delete, and the text Add
// should then produce.
struct EditAbove {
    const char* name;
    const char* text;
    int firstDeleted; // rows deleted with the keys, from this one on
    // Shift+Down presses from column 0, so this many whole rows, with their line breaks, are
    // selected for Delete.
    int deleted;
    const char* expected; // the text after Add; "<entry>" where the entry goes
};

class EditsBeforeAdd : public WindowFixture, public ::testing::WithParamInterface<EditAbove> {};

// Rows deleted with the keys after Open: the entry still goes in front of
// the page section, or, with the section first, behind the last entry; a
// deleted page section takes none.
TEST_P(EditsBeforeAdd, TheEntryGoesWhereOpeningTheTextNowWouldPutIt)
{
    // Each case opens its own text, picks About.pas under page Forms, deletes rows by keys and
    // then runs Add.
    const EditAbove& c = GetParam();
    openWithKeys(c.text);
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(0);
    window->Memo1->setFocus();
    // Ctrl+Home puts the caret at row 0, column 0, so the Down presses count rows from the top.
    QTest::keyClick(window->Memo1, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < c.firstDeleted; ++i)
        QTest::keyClick(window->Memo1, Qt::Key_Down);
    for (int i = 0; i < c.deleted; ++i)
        QTest::keyClick(window->Memo1, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window->Memo1, Qt::Key_Delete);
    // Kept so the case without a page section can check that Add left the edited text untouched.
    const std::string edited = window->Memo1->lines().Text();
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);

    const std::string expected = c.expected;
    const std::size_t at = expected.find("<entry>");
    // A case whose expected text has no "<entry>" marker, the "no entry" one, expects Add to
    // refuse.
    if (at == std::string::npos) {
        EXPECT_EQ(window->Memo1->lines().Text(), edited);
        EXPECT_EQ(dialogs.informationTexts,
                  QStringList{QStringLiteral("The text no longer holds the page section [Repository Pages], in front "
                                             "of which the entries go. Nothing was added.")});
        EXPECT_TRUE(dialogs.confirmations.isEmpty());
        EXPECT_FALSE(window->Messageview->isVisible());
        return;
    }
    const std::string about = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/About.pas"))).toStdString();
    // "<entry>" is 7 characters, so substr(at + 7) is what follows it; the inserted text opens
    // with CRLF, which gives the blank row in front of the entry's header.
    EXPECT_EQ(window->Memo1->lines().Text(), expected.substr(0, at) + "\r\n[" + about
                                                 + "]\r\nType=FormTemplate\r\nName=\r\nPage=Forms\r\nIcon=\r\n"
                                                   "Description=\r\nAuthor=\r\nDefaultMainForm=0\r\nAncestor=\r\n"
                                                 + expected.substr(at + 7));
    // Rows before the marker: the blank row is row first, the header first+1, Type= first+2 and
    // Name= first+3. In PagesLastFirstSectionDeleted two line breaks precede it, so the reminder
    // names line :5.
    const auto first = std::count(expected.begin(), expected.begin() + std::ptrdiff_t(at), '\n');
    EXPECT_EQ(QString::fromStdString(window->Messageview->lines().LineAt(0)),
              QStringLiteral("Remember to write a name describing %1 on line :%2")
                  .arg(QString::fromStdString(about))
                  .arg(first + 3));
}

// In PagesLastFirstSectionDeleted rows 0 to 2 ([C:\A], k=1 and the blank row) go; in
// PagesFirstSectionDeleted rows 3 to 5 do; in PageSectionDeleted rows 3 and 4, the page section
// itself, go.
INSTANTIATE_TEST_SUITE_P(
    TypicalUse, EditsBeforeAdd,
    ::testing::Values(EditAbove{"PagesLastFirstSectionDeleted",
                                "[C:\\A]\r\nk=1\r\n\r\n[C:\\B]\r\nk=2\r\n\r\n[Repository Pages]\r\nForms=\r\n", 0, 3,
                                "[C:\\B]\r\nk=2\r\n<entry>\r\n[Repository Pages]\r\nForms=\r\n"},
                      EditAbove{"PagesFirstSectionDeleted",
                                "[Repository Pages]\r\nForms=\r\n\r\n[C:\\A]\r\nk=1\r\n\r\n[C:\\B]\r\nk=2\r\n\r\n", 3,
                                3, "[Repository Pages]\r\nForms=\r\n\r\n[C:\\B]\r\nk=2\r\n<entry>\r\n"},
                      EditAbove{"PageSectionDeleted", "[C:\\A]\r\nk=1\r\n\r\n[Repository Pages]\r\nForms=\r\n", 3, 2,
                                "no entry"}),
    [](const auto& info) { return std::string(info.param.name); });

// The chooser's items are reloaded from the second file, one page, while the typed page text
// stays.
TEST_F(TypicalUse, ASecondOpenKeepsThePageText)
{
    openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Custom"));
    openWithKeys("[Repository Pages]\r\nOther=\r\n", QStringLiteral("second.dro"));
    EXPECT_EQ(window->RepPages->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(window->RepPages->count(), 1);
}

} // namespace
} // namespace evantor::testing
