// From a reminder to the row it names: double clicks on the message view's
// lines, docked and floating, Enter on them, F8 and Shift+F8 round the
// reminders, and the rows followed through the edits made after the Add.

#include "GeneratedRepository.h"
#include "WindowFixture.h"

#include "docking/DockSite.h"

#include <QTextBlock>

namespace evantor::testing {
namespace {

struct Caret {
    int row;
    int column;
    QString panel; // the status bar's caret position
    bool operator==(const Caret&) const = default;
};

void PrintTo(const Caret& caret, std::ostream* os)
{
    *os << '{' << caret.row << ", " << caret.column << ", \"" << caret.panel.toStdString() << "\"}";
}

Caret at(int row, int column)
{
    return {row, column, QStringLiteral("  %1: %2").arg(row).arg(column)};
}

class Reminders : public WindowFixture {
protected:
    // Opens the repository, types the page Forms and adds About.pas and
    // Splash.pas with Ctrl+A: the four reminders name rows 6, 12, 16, 22.
    void addTwoUnits(std::string_view text = repository())
    {
        openWithKeys(text);
        QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
        showWorkFolder();
        clickFile(0);
        clickFile(2, Qt::ControlModifier);
        QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(view()->lines().LineCount(), 4);
    }

    // Ctrl+Home, then Down over the wrapped lines, in the focused view.
    void caretToMessageLine(int row)
    {
        QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 20 && view()->textCursor().blockNumber() < row; ++i)
            QTest::keyClick(view(), Qt::Key_Down);
        ASSERT_EQ(view()->textCursor().blockNumber(), row);
    }

    MessageView* view() const { return window->Messageview; }
    QString messageLine(int row) const { return view()->document()->findBlockByNumber(row).text(); }
    // The line in hand, as the view shows it selected.
    QString marked() const { return view()->textCursor().selectedText(); }

    // Double-clicks a line of the message view where it stands. The view
    // has no scroll bars: the caret brings the line into sight first, as
    // the arrow keys would.
    void doubleClickLine(int row)
    {
        const QTextCursor line(view()->document()->findBlockByNumber(row));
        view()->setTextCursor(line);
        view()->ensureCursorVisible();
        const QRect rect = view()->cursorRect(line);
        ASSERT_TRUE(view()->viewport()->rect().contains(rect.center()));
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(rect.left() + 3, rect.center().y()));
    }

    Caret caret() const { return {window->Memo1->caretRow(), window->Memo1->caretColumn(), panel(0)}; }
    bool editorFocused() const
    {
        return QTest::qWaitFor([this] { return QApplication::focusWidget() == window->Memo1; });
    }
};

enum class Place { Docked, Floating };

class ReminderDoubleClick : public Reminders, public ::testing::WithParamInterface<Place> {};

TEST_P(ReminderDoubleClick, PutsTheCaretBehindTheKeyOfItsRowAndFocusesTheEditor)
{
    addTwoUnits();
    if (GetParam() == Place::Floating) {
        window->dockSite().floatAt(view(), window->mapToGlobal(QPoint(100, 400)));
        ASSERT_TRUE(window->dockSite().isFloating(view()));
        QWidget* floating = window->dockSite().floatingWindow(view());
        floating->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(floating));
    }
    const QString messages = view()->toPlainText();

    doubleClickLine(2);
    EXPECT_TRUE(editorFocused());
    EXPECT_EQ(caret(), at(16, 5));
    EXPECT_EQ(window->Memo1->textCursor().block().text(), QStringLiteral("Name="));
    EXPECT_EQ(marked(), messageLine(2));

    doubleClickLine(1);
    EXPECT_EQ(caret(), at(12, 9));
    EXPECT_EQ(window->Memo1->textCursor().block().text(), QStringLiteral("Ancestor="));
    EXPECT_EQ(marked(), messageLine(1));
    EXPECT_EQ(view()->toPlainText(), messages); // nothing typed, nothing rewritten
}

INSTANTIATE_TEST_SUITE_P(Reminders, ReminderDoubleClick, ::testing::Values(Place::Docked, Place::Floating),
                         [](const auto& info) { return info.param == Place::Docked ? "Docked" : "Floating"; });

TEST_F(Reminders, ShowTheirRowInALongText)
{
    addTwoUnits(generatedRepository(300)); // the entries go in behind row 3,300
    window->Memo1->moveCursor(QTextCursor::Start);
    doubleClickLine(3);
    EXPECT_GT(window->Memo1->caretRow(), 3300);
    EXPECT_TRUE(window->Memo1->viewport()->rect().contains(window->Memo1->cursorRect()));
}

TEST_F(Reminders, EnterOnAReminderGoesThereOnAnyOtherLineItTypesABreak)
{
    addTwoUnits();
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_Tab); // to the message view
    ASSERT_EQ(QApplication::focusWidget(), view());
    caretToMessageLine(3);
    const QString messages = view()->toPlainText();
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_TRUE(editorFocused());
    EXPECT_EQ(caret(), at(22, 9));
    EXPECT_EQ(view()->toPlainText(), messages);

    // A line the user typed leads nowhere: Enter breaks it, a double click
    // selects a word, and the caret stays where it was.
    QTest::keyClick(window->Memo1, Qt::Key_Tab);
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view(), QStringLiteral("my notes"));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->toPlainText(), messages + QStringLiteral("my notes\n"));
    doubleClickLine(4);
    EXPECT_EQ(QApplication::focusWidget(), view());
    EXPECT_EQ(marked(), QStringLiteral("my"));
    EXPECT_EQ(caret(), at(22, 9));
}

TEST_F(Reminders, F8AndShiftF8GoRoundTheRemindersFromTheEditorAndTheMessageView)
{
    addTwoUnits();
    window->Memo1->setFocus();
    const Caret forward[] = {at(6, 5), at(12, 9), at(16, 5), at(22, 9), at(6, 5)};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(window->Memo1, Qt::Key_F8);
        EXPECT_EQ(caret(), forward[i]) << "F8 number " << i + 1;
        EXPECT_EQ(marked(), messageLine(i % 4));
    }
    QTest::keyClick(window->Memo1, Qt::Key_F8, Qt::ShiftModifier); // round the start
    EXPECT_EQ(caret(), at(22, 9));
    EXPECT_EQ(marked(), messageLine(3));
    // The Delphi IDE's keys for its messages do the same.
    QTest::keyClick(window->Memo1, Qt::Key_F7, Qt::AltModifier);
    EXPECT_EQ(caret(), at(16, 5));
    QTest::keyClick(window->Memo1, Qt::Key_F8, Qt::AltModifier);
    EXPECT_EQ(caret(), at(22, 9));

    // From the message view, from the line the user put the caret on.
    QTest::keyClick(window->Memo1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view());
    caretToMessageLine(1);
    QTest::keyClick(view(), Qt::Key_F8);
    EXPECT_EQ(caret(), at(12, 9));
    EXPECT_TRUE(editorFocused());
    EXPECT_EQ(marked(), messageLine(1));
}

TEST_F(Reminders, FollowTheirRowsThroughRowsInsertedAndDeletedAbove)
{
    addTwoUnits();
    window->Memo1->setFocus();
    // A row typed in below the first one.
    QTest::keyClick(window->Memo1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window->Memo1, Qt::Key_End);
    QTest::keyClick(window->Memo1, Qt::Key_Return);
    QTest::keyClicks(window->Memo1, QStringLiteral("; a note"));
    doubleClickLine(0);
    EXPECT_EQ(caret(), at(7, 5));
    doubleClickLine(3);
    EXPECT_EQ(caret(), at(23, 9));

    // The blank row in front of the second entry deleted, from row 7 down.
    doubleClickLine(0);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(window->Memo1, Qt::Key_Down);
    QTest::keyClick(window->Memo1, Qt::Key_Home);
    ASSERT_EQ(window->Memo1->textCursor().block().text(), QString());
    QTest::keyClick(window->Memo1, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window->Memo1, Qt::Key_Delete);
    doubleClickLine(2);
    EXPECT_EQ(caret(), at(16, 5));

    // The named row itself deleted: the row that took its place.
    QTest::keyClick(window->Memo1, Qt::Key_Home);
    QTest::keyClick(window->Memo1, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window->Memo1, Qt::Key_Delete);
    doubleClickLine(2);
    EXPECT_EQ(caret(), at(16, 10));
    EXPECT_EQ(window->Memo1->textCursor().block().text(), QStringLiteral("Page=Forms"));
    // The reminder's text stays as it was written.
    EXPECT_TRUE(messageLine(2).endsWith(QStringLiteral(" on line :16")));
}

TEST_F(Reminders, AfterTheAddIsUndoneLeadWhereTheEntriesWere)
{
    addTwoUnits();
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(window->Memo1->lines().Text(), repository());
    for (int line : {0, 3}) {
        doubleClickLine(line);
        EXPECT_EQ(caret(), at(3, 0)) << "line " << line;
    }
    QTest::keyClick(window->Memo1, Qt::Key_F8);
    EXPECT_EQ(caret(), at(3, 0));
}

TEST_F(Reminders, LinesTypedIntoTheMessageViewMoveNoReminder)
{
    addTwoUnits();
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_Tab);
    QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(view(), QStringLiteral("my notes"));
    QTest::keyClick(view(), Qt::Key_Return, Qt::ShiftModifier); // Enter alone would go to the row
    ASSERT_EQ(messageLine(0), QStringLiteral("my notes"));

    doubleClickLine(0);
    EXPECT_EQ(QApplication::focusWidget(), view());
    EXPECT_EQ(caret().row, 0);
    doubleClickLine(1);
    EXPECT_EQ(caret(), at(6, 5));
    for (const Caret& next : {at(12, 9), at(16, 5), at(22, 9), at(6, 5)}) {
        QTest::keyClick(window->Memo1, Qt::Key_F8);
        EXPECT_EQ(caret(), next);
    }
}

TEST_F(Reminders, LeadNowhereOnceAnotherFileIsOpen)
{
    addTwoUnits();
    openWithKeys(repository(), QStringLiteral("second.dro"));
    window->Memo1->moveCursor(QTextCursor::End);
    const Caret before = caret();
    doubleClickLine(0);
    QTest::keyClick(window->Memo1, Qt::Key_F8);
    EXPECT_EQ(caret(), before);
    EXPECT_EQ(view()->lines().LineCount(), 4); // the messages themselves stay
}

} // namespace
} // namespace evantor::testing
