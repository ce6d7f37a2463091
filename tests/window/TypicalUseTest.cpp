// The whole way a user goes: open, choose a page, pick units, Add, fill in
// the reminded rows, save; checked down to the bytes on disk.

#include "WindowFixture.h"

namespace evantor::testing {
namespace {

using TypicalUse = WindowFixture;

TEST_F(TypicalUse, OpenChooseAddFillInAndSave)
{
    const QString file = openWithKeys(repository());
    EXPECT_TRUE(window->RepPages->isVisible());
    ASSERT_EQ(window->RepPages->count(), 3);
    EXPECT_EQ(window->RepPages->itemText(2), QStringLiteral("Data Modules"));
    EXPECT_EQ(window->RepPages->currentText(), QString());
    EXPECT_TRUE(window->SaveRep->isEnabled() && window->AddToRep->isEnabled() && window->AChoosePage->isEnabled());

    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    ASSERT_EQ(window->FBox1->count(), 3);
    clickFile(0);                      // About.pas
    clickFile(2, Qt::ControlModifier); // Splash.pas
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);

    EXPECT_EQ(dialogs.confirmations, QStringList{QStringLiteral("Add this/theese file(s) to your delphi repository")});
    // Entries carry the system's own form of a path: C:\Work\About.pas on Windows.
    const QString about = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/About.pas")));
    EXPECT_TRUE(window->Messageview->isVisible());
    EXPECT_TRUE(window->AMessageView->isEnabled());
    EXPECT_EQ(window->Messageview->lines().LineCount(), 4);
    EXPECT_EQ(QString::fromStdString(window->Messageview->lines().LineAt(0)),
              QStringLiteral("Remember to write a name describing ") + about + QStringLiteral(" on line :6"));
    EXPECT_EQ(window->FBox1->currentRow(), 2); // the last file handled
    EXPECT_TRUE(window->FBox1->isSelected(0) && window->FBox1->isSelected(2) && !window->FBox1->isSelected(1));
    EXPECT_EQ(panel(1), QString()); // shown at the next key

    // Row 6 is the first entry's Name= row: go there and type the name.
    // Down goes by screen lines, and an entry's long path may wrap (it does
    // under Wine, where the temporary folder is C:\users\...\Temp).
    window->Memo1->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 12 && window->Memo1->textCursor().blockNumber() < 6; ++i)
        QTest::keyClick(window->Memo1, Qt::Key_Down);
    EXPECT_EQ(panel(0), QStringLiteral("  5: 0")); // the position from before the last key
    EXPECT_EQ(panel(1), QStringLiteral("Modified"));
    QTest::keyClick(window->Memo1, Qt::Key_End);
    QTest::keyClicks(window->Memo1, QStringLiteral("About box"));
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);

    const std::string splash = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/Splash.pas"))).toStdString();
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
    const std::string opened = window->Memo1->lines().Text();
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    const std::string added = window->Memo1->lines().Text();
    ASSERT_NE(added, opened);
    const std::string reminders = window->Messageview->lines().Text();

    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->Memo1->lines().Text(), opened);
    EXPECT_EQ(window->Messageview->lines().Text(), reminders);      // the reminders stay
    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier); // nothing older to undo
    EXPECT_EQ(window->Memo1->lines().Text(), opened);

    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->Memo1->lines().Text(), added);
}

TEST_F(TypicalUse, AnsweringNoChangesNothing)
{
    openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(1);
    dialogs.confirmAnswers.push_back(BoxAnswer::No);
    const std::string before = window->Memo1->lines().Text();
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->Memo1->lines().Text(), before);
    EXPECT_FALSE(window->Messageview->isVisible());
}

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
