// The caret position and the modified indicator under the editor, driven by
// real keys and clicks.

#include "Pointer.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QLabel>
#include <QTextBlock>

namespace evantor::testing {
namespace {

using StatusPanels = WindowFixture;

TEST_F(StatusPanels, ClickingIntoAFreshEditorShowsRowAndColumnZero)
{
    window->StatBar->setPanelText(0, QString());
    QTest::mouseClick(window->Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(panel(0), QStringLiteral("  0: 0"));
    EXPECT_EQ(window->StatBar->panel(0)->width(), 70);
    EXPECT_EQ(window->StatBar->panel(1)->width(), 90);
}

TEST_F(StatusPanels, NavigationKeysShowThePositionFromBeforeTheKey)
{
    openWithKeys(repository());
    window->Memo1->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->Memo1, Qt::Key_Down);
    EXPECT_EQ(panel(0), QStringLiteral("  2: 0"));
    EXPECT_EQ(window->Memo1->caretRow(), 3);

    // Home, End, typing and Enter leave the panel alone.
    QTest::keyClick(window->Memo1, Qt::Key_End);
    QTest::keyClicks(window->Memo1, QStringLiteral("ab"));
    QTest::keyClick(window->Memo1, Qt::Key_Home);
    EXPECT_EQ(panel(0), QStringLiteral("  2: 0"));
    QTest::keyClick(window->Memo1, Qt::Key_Right);
    EXPECT_EQ(panel(0), QStringLiteral("  3: 0"));
    QTest::keyClick(window->Memo1, Qt::Key_Right, Qt::ShiftModifier); // the caret is the selection's end
    QTest::keyClick(window->Memo1, Qt::Key_PageDown);
    EXPECT_EQ(panel(0), QStringLiteral("  3: 2"));
}

TEST_F(StatusPanels, ModifiedAppearsAtTheKeyAfterTheFirstChange)
{
    openWithKeys(repository());
    QTest::keyClicks(window->Memo1, QStringLiteral("x"));
    EXPECT_EQ(panel(1), QString());
    QTest::keyClick(window->Memo1, Qt::Key_Left);
    EXPECT_EQ(panel(1), QStringLiteral("Modified"));

    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier); // Save blanks it
    EXPECT_EQ(panel(1), QString());
    QTest::keyClick(window->Memo1, Qt::Key_Left);
    EXPECT_EQ(panel(1), QString());
    QTest::keyClicks(window->Memo1, QStringLiteral("y"));
    QTest::keyClick(window->Memo1, Qt::Key_Shift);
    EXPECT_EQ(panel(1), QStringLiteral("Modified"));
}

TEST_F(StatusPanels, AfterAddModifiedWaitsForAKeyInTheEditor)
{
    openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(0);
    QTest::keyClick(window->FBox1, Qt::Key_A, Qt::ControlModifier); // Add, from the file list
    ASSERT_EQ(window->Messageview->lines().LineCount(), 2);
    EXPECT_EQ(panel(1), QString());
    QTest::keyClick(window->Memo1, Qt::Key_Control);
    EXPECT_EQ(panel(1), QStringLiteral("Modified"));
}

TEST_F(StatusPanels, EnteringTheEditorFromAnotherControlShowsThePosition)
{
    openWithKeys("ab\r\ncdef\r\n");
    window->Memo1->moveCursor(QTextCursor::End);
    window->Memo1->moveCursor(QTextCursor::Up);
    window->Memo1->moveCursor(QTextCursor::EndOfBlock);
    window->FBox1->setFocus();
    QTest::keyClick(window->FBox1, Qt::Key_Tab); // list -> page chooser -> editor
    QTest::keyClick(window->RepPages, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Memo1);
    EXPECT_EQ(panel(0), QStringLiteral("  1: 4"));
    // Tab itself never reaches the key handler: leaving by Tab shows nothing new.
    window->Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClick(window->Memo1, Qt::Key_Tab);
    EXPECT_EQ(panel(0), QStringLiteral("  1: 4"));
}

// Where the mouse puts the caret at column `column` of row `row`.
QPoint caretPlace(const MemoEdit* editor, int row, int column)
{
    QTextCursor cursor(editor->document()->findBlockByNumber(row));
    cursor.setPosition(cursor.position() + column);
    return editor->viewport()->mapToGlobal(editor->cursorRect(cursor).center());
}

// The second press of a double click selects the word, and shows its end.
TEST_F(StatusPanels, EachPressOfADoubleClickShowsTheCaret)
{
    openWithKeys("ab\r\ncdef ghi\r\n");
    Pointer mouse;
    mouse.click(caretPlace(window->Memo1, 1, 2));
    EXPECT_EQ(panel(0), QStringLiteral("  1: 2"));
    mouse.pressAgain();
    EXPECT_EQ(window->Memo1->textCursor().selectedText(), QStringLiteral("cdef"));
    EXPECT_EQ(panel(0), QStringLiteral("  1: 4"));
    mouse.release();
    EXPECT_EQ(panel(0), QStringLiteral("  1: 4"));
}

// A middle press leaves the caret where it was, as a right press does. On an
// X11 desktop, whose convention it is, the release then pastes the selection
// at the mouse; where the system keeps no selection (Windows) nothing comes.
TEST_F(StatusPanels, AMiddlePressLeavesTheCaretAndOnlyX11PastesTheSelection)
{
    openWithKeys("ab\r\ncdef\r\n");
    window->Memo1->moveCursor(QTextCursor::End);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool pastes = clipboard->supportsSelection();
    if (pastes)
        clipboard->setText(QStringLiteral("xy"), QClipboard::Selection);
    Pointer mouse;
    mouse.press(caretPlace(window->Memo1, 0, 1), Qt::MiddleButton);
    EXPECT_EQ(panel(0), QStringLiteral("  2: 0"));
    mouse.release(Qt::MiddleButton);
    EXPECT_EQ(window->Memo1->lines().LineAt(0), pastes ? "axyb" : "ab");
}

TEST_F(StatusPanels, ARightClickShowsTheCaretWhereItStays)
{
    openWithKeys("ab\r\ncdef\r\n");
    window->Memo1->moveCursor(QTextCursor::End);
    QTest::mouseClick(window->Memo1->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(panel(0), QStringLiteral("  2: 0"));
}

} // namespace
} // namespace evantor::testing
