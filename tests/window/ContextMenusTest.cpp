// The editor's and the message view's context menus, opened as the platform
// opens them: a right click or the menu key, delivered through the window.

#include "ContextMenuFixture.h"

#include "boxes/GoToLineBox.h"

#include <QTextBlock>

namespace evantor::testing {
namespace {

// Adds one setup step to the window fixture: an Add that leaves reminder lines in the message view
// for the Go to row checks below.
class ContextMenus : public ContextMenuFixture {
protected:
    // Ctrl+A after Open: the reminders of About.pas lead to rows 6 and 12.
    void addOneUnit()
    {
        openWithKeys(repository());
        // Types the page Forms into the chooser's text field, then picks the first file of the
        // Work folder as the unit Add is to take.
        QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
        showWorkFolder();
        clickFile(0);
        QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(window->Messageview->lines().LineCount(), 2);
    }
};

TEST_F(ContextMenus, TheEditorsOffersTheCommandsWithTheirKeysBelowQtsOwnEntries)
{
    openWithKeys(repository());
    QStringList entries;
    bool qtsFirst = false;
    // The handler is queued before the click because the menu runs its own loop; the right click
    // returns only once the handler has closed the menu or chosen from it.
    whileOpen([&](QMenu& menu) {
        const QList<QAction*> actions = menu.actions();
        qtsFirst = !actions.isEmpty() && actions.first()->text().contains(QStringLiteral("Undo"));
        // Only the last twelve entries are compared, so Qt's own entries above them may vary;
        // separators come back as "-".
        entries = lastEntries(menu, 12);
        choose(menu, QStringLiteral("Go to line..."));
    });
    rightClick(window->Memo1->viewport(), QPoint(40, 40));
    EXPECT_TRUE(qtsFirst);
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("-"), QStringLiteral("Find...\tCtrl+F"), QStringLiteral("Find next\tF3"),
                           QStringLiteral("Go to line...\tCtrl+G"), QStringLiteral("-"),
                           QStringLiteral("Next reminder\tF8"), QStringLiteral("Previous reminder\tShift+F8"),
                           QStringLiteral("-"), QStringLiteral("Check repository\tCtrl+F9"), QStringLiteral("-"),
                           // The mends that fit the caret's row, the header of an entry.
                           QStringLiteral("Move folder...\tCtrl+Shift+M"), QStringLiteral("Remove entry")}));
    ASSERT_NE(window->GoToLineDialog, nullptr);
    EXPECT_TRUE(window->GoToLineDialog->isVisible());
    // Escape in the row field dismisses the dialog that the chosen entry opened.
    QTest::keyClick(window->GoToLineDialog->rowField(), Qt::Key_Escape);
}

TEST_F(ContextMenus, TheMessageViewsGoesToTheRowOfTheReminderClicked)
{
    addOneUnit();
    MessageView* view = window->Messageview;
    bool usable = false;
    whileOpen([&](QMenu& menu) {
        // Go to row is the menu's last entry, so its enabled state is read there while the menu is
        // still open.
        usable = menu.actions().last()->isEnabled();
        choose(menu, QStringLiteral("Go to row"));
    });
    rightClick(view->viewport(), messageLine(1));
    EXPECT_TRUE(usable);
    EXPECT_EQ(window->Memo1->caretRow(), 12);
    EXPECT_EQ(panel(0), QStringLiteral("  12: 9"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Memo1; }));

    // On a line that leads nowhere the entry is greyed.
    whileOpen([&](QMenu& menu) {
        usable = menu.actions().last()->isEnabled();
        EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("Go to row"));
        menu.close();
    });
    // The same entry on a line that leads to no row must come up greyed.
    rightClick(view->viewport(), messageLine(2));
    EXPECT_FALSE(usable);
}

TEST_F(ContextMenus, TheMenuKeyOpensTheMessageViewsAtTheCaretsLine)
{
    addOneUnit();
    window->Memo1->setFocus();
    // Tab moves the focus from the editor to the message view, the next control in the cycle.
    QTest::keyClick(window->Memo1, Qt::Key_Tab);
    MessageView* view = window->Messageview;
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    whileOpen([&](QMenu& menu) { choose(menu, QStringLiteral("Go to row")); });
    // A keyboard context-menu event with no position, sent to the window, opens the menu for the
    // caret's line rather than for a mouse point.
    menuKey();
    EXPECT_EQ(panel(0), QStringLiteral("  6: 5"));
}

} // namespace
} // namespace evantor::testing
