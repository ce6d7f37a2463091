// Check repository on the real window, by its keys: the findings in the
// message view, shown as Add shows it, the text left as it was, and each
// finding leading to its row as a reminder does.

#include "WindowFixture.h"

#include <QTextBlock>

namespace evantor::testing {
namespace {

class CheckRepository : public WindowFixture {
protected:
    // Double-clicks a line of the message view where it stands, brought
    // into sight first: the view has no scroll bars.
    void doubleClickMessage(int row)
    {
        MessageView* view = window->Messageview;
        const QTextCursor line(view->document()->findBlockByNumber(row));
        view->setTextCursor(line);
        view->ensureCursorVisible();
        const QRect rect = view->cursorRect(line);
        ASSERT_TRUE(view->viewport()->rect().contains(rect.center()));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(rect.left() + 3, rect.center().y()));
    }
};

TEST_F(CheckRepository, CtrlF9ListsTheFindingsInTheMessageViewAndChangesNothing)
{
    // Before a file is loaded there is nothing to check.
    EXPECT_FALSE(window->CheckRep->isEnabled());
    QTest::keyClick(window->Memo1, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_FALSE(window->Messageview->isVisible());

    // Entries as Add writes them on this system: the units in Work exist,
    // their form files do not. Native paths of Linux are Kylix's, whose
    // forms are CLX forms.
#ifdef _WIN32
    const std::string form = ".dfm";
#else
    const std::string form = ".xfm";
#endif
    const std::string about = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/About"))).toStdString();
    const std::string main = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/Main.pas"))).toStdString();
    dir.write(QStringLiteral("Work/Main") + QString::fromStdString(form), "object Main: TForm end");
    openWithKeys("[" + about
                 + "]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\n\r\n"
                   "["
                 + main
                 + "]\r\nType=FormTemplate\r\nName=\r\nPage=Business\r\n\r\n"
                   "[Repository Pages]\r\nForms=\r\nDialogs=\r\n");
    ASSERT_TRUE(window->CheckRep->isEnabled());
    EXPECT_EQ(window->CheckRep->text(), QStringLiteral("Check repository"));
    window->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Memo1, QStringLiteral("Reports="));
    const std::string typed = window->Memo1->lines().Text();
    QTest::keyClick(window->Memo1, Qt::Key_F9, Qt::ControlModifier);

    EXPECT_TRUE(window->Messageview->isVisible());
    EXPECT_TRUE(window->AMessageView->isEnabled());
    const LineBuffer& messages = window->Messageview->lines();
    ASSERT_EQ(messages.LineCount(), 4) << messages.Text();
    EXPECT_EQ(messages.LineAt(0), "error: " + about + ": the form file " + about + form
                                      + " does not exist, so the IDE fails when "
                                        "the entry is picked; entry on line :0");
    EXPECT_EQ(messages.LineAt(1), "warning: " + main
                                      + ": the name is empty, so the IDE shows the entry without one; Name= on "
                                        "line :7");
    EXPECT_EQ(messages.LineAt(2), "note: " + main
                                      + ": the page \"Business\" is not listed in [Repository Pages], so the IDE "
                                        "shows the entry on an extra page of that name; Page= on line :8");
    EXPECT_EQ(messages.LineAt(3), "1 error, 1 warning, 1 note in 2 entries");
    // The text as typed, still modified.
    EXPECT_EQ(window->Memo1->lines().Text(), typed);
    EXPECT_TRUE(window->Memo1->lines().IsModified());

    // A second check reads the text as it is then, into an emptied view.
    QTest::keyClick(window->Memo1, Qt::Key_Return);
    QTest::keyClicks(window->Memo1, QStringLiteral("Stray"));
    QTest::keyClick(window->Memo1, Qt::Key_F9, Qt::ControlModifier);
    ASSERT_EQ(messages.LineCount(), 5) << messages.Text();
    EXPECT_EQ(messages.LineAt(3),
              "error: Repository Pages: the row \"Stray\" is neither blank nor key=value, so the IDE "
              "ignores it; row on line :14");
    EXPECT_EQ(messages.LineAt(4), "2 errors, 1 warning, 1 note in 2 entries");
}

TEST_F(CheckRepository, EachFindingLeadsToItsRowAsAReminderDoes)
{
    const std::string about = QDir::toNativeSeparators(dir.path(QStringLiteral("Work/About"))).toStdString();
    openWithKeys("[" + about
                 + "]\r\nType=FormTemplate\r\nName=\r\nPage=Business\r\n\r\n"
                   "[Repository Pages]\r\nForms=\r\n");
    QTest::keyClick(window->Memo1, Qt::Key_F9, Qt::ControlModifier);
    ASSERT_EQ(window->Messageview->lines().LineCount(), 4); // the form file, the name, the page, the sum

    // A double click: the caret behind the row's key, in the editor.
    doubleClickMessage(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Memo1; }));
    EXPECT_EQ(window->Memo1->caretRow(), 2);
    EXPECT_EQ(panel(0), QStringLiteral("  2: 5"));
    // F8 on to the next finding, and round past the sum to the first.
    QTest::keyClick(window->Memo1, Qt::Key_F8);
    EXPECT_EQ(panel(0), QStringLiteral("  3: 13"));
    QTest::keyClick(window->Memo1, Qt::Key_F8);
    EXPECT_EQ(window->Memo1->caretRow(), 0);
    // A finding follows its row through a row typed in above it.
    window->Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(window->Memo1, QStringLiteral("; note"));
    QTest::keyClick(window->Memo1, Qt::Key_Return);
    doubleClickMessage(2);
    EXPECT_EQ(panel(0), QStringLiteral("  4: 13"));
}

} // namespace
} // namespace evantor::testing
