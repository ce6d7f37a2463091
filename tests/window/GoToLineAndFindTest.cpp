// The boxes "Go to line" (Ctrl+G) and "Find" (Ctrl+F, F3, Shift+F3), driven
// with real keys and clicks on the real boxes beside the real window.

#include "WindowFixture.h"

#include "boxes/BoxPlacement.h"
#include "boxes/FindBox.h"
#include "boxes/GoToLineBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>

#include <optional>

namespace evantor::testing {
namespace {

QString caretText(int row, int column)
{
    return QStringLiteral("  %1: %2").arg(row).arg(column);
}

// The file: rows 0 to 8, the last one empty behind the final line break.
using GoToLine = WindowFixture;

struct RowTyped {
    const char* typed;
    std::optional<int> row; // nothing: refused
};

void PrintTo(const RowTyped& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class GoToLineTyped : public GoToLine, public ::testing::WithParamInterface<RowTyped> {};

TEST_P(GoToLineTyped, TakesTheCaretToTheStartOfTheRowOrRefusesInTheBox)
{
    openWithKeys(repository());
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_Down);
    QTest::keyClick(window->Memo1, Qt::Key_End);
    const QString before = panel(0);
    QTest::keyClick(window->Memo1, Qt::Key_G, Qt::ControlModifier);
    GoToLineBox* box = window->GoToLineDialog;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Go to line"));
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    EXPECT_EQ(box->rowField()->text(), QStringLiteral("1")); // the caret's row, to be typed over
    EXPECT_TRUE(box->rowField()->hasSelectedText());

    QTest::keyClick(box->rowField(), Qt::Key_Delete);
    QTest::keyClicks(box->rowField(), QLatin1String(GetParam().typed));
    QTest::keyClick(box->rowField(), Qt::Key_Return);
    if (const std::optional<int> row = GetParam().row) {
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(window->Memo1->caretRow(), *row);
        EXPECT_EQ(window->Memo1->caretColumn(), 0);
        EXPECT_EQ(panel(0), caretText(*row, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Memo1; }));
    } else {
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->message(), QStringLiteral("\"%1\" is not a row number.").arg(QLatin1String(GetParam().typed)));
        EXPECT_EQ(window->Memo1->caretRow(), 1);
        // Esc closes the box, and nothing moved: the editor has the focus
        // back.
        QTest::keyClick(box->rowField(), Qt::Key_Escape);
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Memo1; }));
        EXPECT_EQ(window->Memo1->caretRow(), 1);
        EXPECT_EQ(window->Memo1->caretColumn(), 17);
        EXPECT_EQ(panel(0), before);
    }
}

INSTANTIATE_TEST_SUITE_P(GoToLine, GoToLineTyped,
                         ::testing::Values(RowTyped{"0", 0}, RowTyped{"8", 8}, RowTyped{" 5 ", 5}, RowTyped{"9", 8},
                                           RowTyped{"123456789012345", 8}, RowTyped{"abc", {}}, RowTyped{"4x", {}},
                                           RowTyped{"-1", {}}, RowTyped{"", {}}));

TEST_F(GoToLine, ARefusedNumberCanBeTypedAgain)
{
    openWithKeys(repository());
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_G, Qt::ControlModifier);
    GoToLineBox* box = window->GoToLineDialog;
    QTest::keyClicks(box->rowField(), QStringLiteral("four"));
    QTest::mouseClick(box->okButton(), Qt::LeftButton);
    EXPECT_FALSE(box->message().isEmpty());
    // The refused text is selected: typing replaces it and the refusal goes.
    QTest::keyClicks(box->rowField(), QStringLiteral("4"));
    EXPECT_EQ(box->message(), QString());
    QTest::mouseClick(box->okButton(), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(panel(0), caretText(4, 0));
    EXPECT_EQ(window->Memo1->textCursor().block().text(), QStringLiteral("[Repository Pages]"));
}

// "Alpha" three times, in three cases, and one "alpha" in the middle of a
// row; the caret starts at the top.
class Find : public WindowFixture {
public:
    // Where the match is: row and its first column, its text.
    struct Match {
        int row;
        int column;
        QString text;
        bool operator==(const Match&) const = default;
    };

protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        openWithKeys("[Alpha]\r\nName=alpha\r\nAuthor=ALPHA and alpha\r\n");
        window->Memo1->setFocus();
        QTest::keyClick(window->Memo1, Qt::Key_F, Qt::ControlModifier);
        box = window->FindDialog;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box->textField(); }));
    }

    // Enter in the box's text field: the next match.
    void enter() { QTest::keyClick(box->textField(), Qt::Key_Return); }

    // The match selected; the status bar shows the caret at its end.
    Match selected() const
    {
        const QTextCursor c = window->Memo1->textCursor();
        QTextCursor start = c;
        start.setPosition(c.selectionStart());
        EXPECT_EQ(panel(0), caretText(c.blockNumber(), c.positionInBlock()));
        return {start.blockNumber(), start.positionInBlock(), c.selectedText()};
    }

    FindBox* box = nullptr;
};

void PrintTo(const Find::Match& m, std::ostream* os)
{
    *os << '{' << m.row << ", " << m.column << ", " << m.text.toStdString() << '}';
}

TEST_F(Find, EnterFindsEachMatchDownwardsAndGoesRoundAtTheEnd)
{
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Find"));
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->downButton()->isChecked());
    QTest::keyClicks(box->textField(), QStringLiteral("alpha"));
    const Find::Match matches[] = {{0, 1, QStringLiteral("Alpha")},
                                   {1, 5, QStringLiteral("alpha")},
                                   {2, 7, QStringLiteral("ALPHA")},
                                   {2, 17, QStringLiteral("alpha")}};
    for (const Find::Match& match : matches) {
        enter();
        EXPECT_EQ(selected(), match);
        EXPECT_EQ(box->message(), QString());
    }
    enter();
    EXPECT_EQ(selected(), matches[0]);
    EXPECT_EQ(box->message(), QStringLiteral("Passed the end of the text and went on from the start."));
    // The box stays open with the focus, and the editor works on beside it.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box->textField());
    QTest::mouseClick(box->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(selected(), matches[1]);
    EXPECT_EQ(box->message(), QString());
    EXPECT_TRUE(dialogs.informationTexts.isEmpty());
}

TEST_F(Find, MatchCaseAndUpFindTheExactTextBackwards)
{
    QTest::keyClicks(box->textField(), QStringLiteral("alpha"));
    QTest::mouseClick(box->matchCaseBox(), Qt::LeftButton);
    QTest::mouseClick(box->upButton(), Qt::LeftButton);
    ASSERT_TRUE(box->matchCaseBox()->isChecked());
    ASSERT_TRUE(box->upButton()->isChecked());
    box->textField()->setFocus();
    // From the top, upwards: round the start first.
    enter();
    EXPECT_EQ(selected(), (Find::Match{2, 17, QStringLiteral("alpha")}));
    EXPECT_EQ(box->message(), QStringLiteral("Passed the start of the text and went on from the end."));
    enter();
    EXPECT_EQ(selected(), (Find::Match{1, 5, QStringLiteral("alpha")}));
    enter();
    EXPECT_EQ(selected(), (Find::Match{2, 17, QStringLiteral("alpha")}));
}

TEST_F(Find, ATextNotFoundIsSaidInTheBoxAndNothingMoves)
{
    QTest::keyClick(box->textField(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_Down);
    QTest::keyClick(window->Memo1, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(window->Memo1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(box->textField()->text(), QStringLiteral("N")); // the selection, to be typed over
    QTest::keyClicks(box->textField(), QStringLiteral("Beta"));
    enter();
    EXPECT_EQ(box->message(), QStringLiteral("Cannot find \"Beta\"."));
    EXPECT_EQ(window->Memo1->textCursor().selectedText(), QStringLiteral("N"));
    EXPECT_TRUE(dialogs.informationTexts.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box->textField(); }));
}

TEST_F(Find, EscClosesTheBoxAndF3AndShiftF3FindTheLastTextFromTheEditor)
{
    QTest::keyClicks(box->textField(), QStringLiteral("alpha"));
    enter();
    QTest::keyClick(box->textField(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    QTest::mouseClick(window->Memo1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->Memo1->cursorRect(QTextCursor(window->Memo1->document()->findBlockByNumber(1))).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Memo1; }));
    QTest::keyClick(window->Memo1, Qt::Key_F3);
    EXPECT_EQ(selected(), (Find::Match{1, 5, QStringLiteral("alpha")}));
    QTest::keyClick(window->Memo1, Qt::Key_F3);
    EXPECT_EQ(selected(), (Find::Match{2, 7, QStringLiteral("ALPHA")}));
    QTest::keyClick(window->Memo1, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (Find::Match{1, 5, QStringLiteral("alpha")}));
    QTest::keyClick(window->Memo1, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(window->Memo1, Qt::Key_F3, Qt::ShiftModifier); // round the start
    EXPECT_EQ(selected(), (Find::Match{2, 17, QStringLiteral("alpha")}));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), window->Memo1);

    // A text gone from the editor: F3 opens the box to say so.
    QTest::keyClick(window->Memo1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window->Memo1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window->Memo1, Qt::Key_Delete);
    QTest::keyClick(window->Memo1, Qt::Key_F3);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->message(), QStringLiteral("Cannot find \"alpha\"."));
}

TEST_F(Find, TheBoxsFieldKeepsItsOwnKeysWhileCommandKeysWorkFromIt)
{
    QTest::keyClicks(box->textField(), QStringLiteral("alpha"));
    QTest::keyClick(box->textField(), Qt::Key_A, Qt::ControlModifier); // select all, not Add
    EXPECT_EQ(box->textField()->selectedText(), QStringLiteral("alpha"));
    EXPECT_TRUE(dialogs.informationTexts.isEmpty());
    // F3 finds what the open box holds, Enter pressed or not.
    QTest::keyClick(box->textField(), Qt::Key_F3);
    EXPECT_EQ(selected(), (Find::Match{0, 1, QStringLiteral("Alpha")}));
    EXPECT_EQ(QApplication::focusWidget(), box->textField());
}

enum class Room { OnTheRight, OnTheLeft, NoneCaretAtTop, NoneCaretLow };

// Where the Find box shows on the screen: beside the main window where the
// screen has room, else over the text in the half the caret is not in,
// never over the title bar. The window is placed and sized for each case.
class FindBoxPlace : public WindowFixture, public ::testing::WithParamInterface<Room> {
protected:
    // The window's frame at `frame`, its client area as the frame leaves it.
    void frameWindowAt(QRect frame)
    {
        const QMargins margins = frameMargins();
        window->resize(frame.size().shrunkBy(margins));
        window->move(frame.topLeft());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() == frame; }))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    }
    QMargins frameMargins() const
    {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
    QRect textOnScreen() const
    {
        const QWidget* view = window->Memo1->viewport();
        return {view->mapToGlobal(QPoint(0, 0)), view->size()};
    }
    QRect caretRowOnScreen() const
    {
        const QWidget* view = window->Memo1->viewport();
        const QRect caret = window->Memo1->cursorRect();
        return {view->mapToGlobal(QPoint(0, caret.top())), QSize(view->width(), caret.height())};
    }
    // Over the text, between its top and its bottom.
    void expectOverTheText(QRect box) const
    {
        const QRect text = textOnScreen();
        EXPECT_TRUE(box.top() >= text.top() && box.bottom() <= text.bottom() && box.intersects(text))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " over " << text.x() << ","
            << text.y() << " " << text.width() << "x" << text.height();
    }
    // The box's frame once the window manager has put it where it goes.
    QRect boxOnScreen(const FindBox* box) const
    {
        if (QGuiApplication::platformName() != u"xcb")
            return box->frameGeometry();
        // Framed, and where it stays for a while: the manager may move it
        // once more after it has framed it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->frameGeometry() != box->geometry(); }, 3000));
        QRect last;
        for (int i = 0; i < 50 && box->frameGeometry() != last; ++i) {
            last = box->frameGeometry();
            QTest::qWait(150);
        }
        return last;
    }
};

TEST_P(FindBoxPlace, BesideTheWindowOrOverTheTextAwayFromTheCaret)
{
    const Room room = GetParam();
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Row" + std::to_string(i) + "=\r\n";
    openWithKeys(text);
    const QRect screen = window->screen()->availableGeometry();
    const QSize box = FindBox(window.get(), window->Memo1).sizeHint().grownBy(frameMargins());
    switch (room) {
    case Room::OnTheRight:
        frameWindowAt({screen.topLeft() + QPoint(10, 10), QSize(screen.width() - box.width() - 30, 460)});
        break;
    case Room::OnTheLeft:
        frameWindowAt({QPoint(screen.left() + box.width() + 20, screen.top() + 30),
                       QSize(screen.width() - box.width() - 20, 460)});
        break;
    case Room::NoneCaretAtTop:
    case Room::NoneCaretLow:
        frameWindowAt(screen);
        break;
    }
    window->Memo1->setFocus();
    if (room == Room::NoneCaretLow) {
        // Down to a row near the view's bottom.
        const int bottom = window->Memo1->viewport()->height() - 30;
        while (window->Memo1->cursorRect().top() < bottom)
            QTest::keyClick(window->Memo1, Qt::Key_Down);
    }
    const QRect caretRow = caretRowOnScreen();
    QTest::keyClick(window->Memo1, Qt::Key_F, Qt::ControlModifier);
    FindBox* find = window->FindDialog;
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    const QRect at = boxOnScreen(find);
    const QRect main = window->frameGeometry();

    EXPECT_TRUE(screen.contains(at));
    switch (room) {
    case Room::OnTheRight:
        EXPECT_EQ(at.left(), main.right() + 1);
        EXPECT_EQ(at.top(), main.top());
        break;
    case Room::OnTheLeft:
        EXPECT_EQ(at.right(), main.left() - 1);
        EXPECT_EQ(at.top(), main.top());
        break;
    case Room::NoneCaretAtTop:
    case Room::NoneCaretLow: {
        const QRect text = textOnScreen();
        // Over the text, so below the title bar: at its right, or from its
        // left edge where the text is narrower than the box, as far as the
        // screen lets it (under Wine its fonts make the box wider).
        expectOverTheText(at);
        EXPECT_GE(at.top(), window->geometry().top());
        EXPECT_FALSE(at.intersects(caretRow));
        const int left = std::max(text.right() + 1 - BoxPlacement::kInset - at.width(), text.left());
        EXPECT_EQ(at.left(), std::max(std::min(left, screen.right() + 1 - at.width()), screen.left()));
        EXPECT_EQ(at.center().y() > text.center().y(), room == Room::NoneCaretAtTop);
        break;
    }
    }
}

std::string roomName(const ::testing::TestParamInfo<Room>& info)
{
    static const char* const names[] = {"OnTheRight", "OnTheLeft", "NoneCaretAtTop", "NoneCaretLow"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Find, FindBoxPlace,
                         ::testing::Values(Room::OnTheRight, Room::OnTheLeft, Room::NoneCaretAtTop, Room::NoneCaretLow),
                         roomName);

// A match found under the box over the text: the box goes to the other half.
TEST_F(FindBoxPlace, AMatchFoundUnderTheBoxIsUncovered)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Row" + std::to_string(i) + "=\r\n";
    openWithKeys(text);
    frameWindowAt(window->screen()->availableGeometry());
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_F, Qt::ControlModifier);
    FindBox* find = window->FindDialog;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    const QRect before = boxOnScreen(find);
    ASSERT_GT(before.center().y(), textOnScreen().center().y());
    // The row under the middle of the box.
    const QPoint under =
        window->Memo1->viewport()->mapFromGlobal(QPoint(textOnScreen().left() + 5, before.center().y()));
    const int row = window->Memo1->cursorForPosition(under).blockNumber();
    QTest::keyClicks(find->textField(), QStringLiteral("Row%1=").arg(row));
    QTest::keyClick(find->textField(), Qt::Key_Return);
    ASSERT_EQ(window->Memo1->textCursor().blockNumber(), row);

    const QRect after = boxOnScreen(find);
    EXPECT_FALSE(after.intersects(caretRowOnScreen()));
    expectOverTheText(after);
    EXPECT_LT(after.center().y(), textOnScreen().center().y());
    // Found again, now clear of it, it stays.
    QTest::keyClick(find->textField(), Qt::Key_Return);
    EXPECT_EQ(boxOnScreen(find).topLeft(), after.topLeft());
}

} // namespace
} // namespace evantor::testing
