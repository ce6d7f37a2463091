// The editor's and the message view's context menus, opened as the platform
// opens them: a right click or the menu key, delivered through the window.

#include "WindowFixture.h"

#include "boxes/GoToLineBox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace evantor::testing {
namespace {

class ContextMenus : public WindowFixture {
protected:
    // Runs inMenu on the context menu while it is open: the menu runs its
    // own loop. inMenu closes it, or chooses an entry.
    void whileOpen(const std::function<void(QMenu&)>& inMenu)
    {
        QTimer::singleShot(0, window.get(), [inMenu] {
            QMenu* menu = nullptr;
            const bool open = QTest::qWaitFor([&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible();
            });
            ASSERT_TRUE(open) << "no context menu";
            inMenu(*menu);
        });
    }
    void rightClick(QWidget* viewport, QPoint pos)
    {
        QWidget* top = viewport->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, viewport->mapTo(top, pos));
    }
    // Where a line of the message view stands, brought into sight first: the
    // view has no scroll bars, and its lines wrap as its font has them.
    QPoint messageLine(int row) const
    {
        MessageView* view = window->Messageview;
        const QTextCursor line(view->document()->findBlockByNumber(row));
        view->setTextCursor(line);
        view->ensureCursorVisible();
        const QPoint at = view->cursorRect(line).center() + QPoint(3, 0);
        EXPECT_TRUE(view->viewport()->rect().contains(at)) << "line " << row << " out of sight";
        return at;
    }
    static void choose(QMenu& menu, const QString& caption)
    {
        for (QAction* entry : menu.actions()) {
            if (entry->text().section(u'\t', 0, 0) == caption) {
                menu.setActiveAction(entry);
                QTest::keyClick(&menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << caption.toStdString();
        menu.close();
    }
    // Ctrl+A after Open: the reminders of About.pas lead to rows 6 and 12.
    void addOneUnit()
    {
        openWithKeys(repository());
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
    whileOpen([&](QMenu& menu) {
        const QList<QAction*> actions = menu.actions();
        qtsFirst = !actions.isEmpty() && actions.first()->text().contains(QStringLiteral("Undo"));
        for (qsizetype i = actions.size() - 9; i >= 0 && i < actions.size(); ++i)
            entries << (actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text());
        choose(menu, QStringLiteral("Go to line..."));
    });
    rightClick(window->Memo1->viewport(), QPoint(40, 40));
    EXPECT_TRUE(qtsFirst);
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("-"), QStringLiteral("Find...\tCtrl+F"), QStringLiteral("Find next\tF3"),
                           QStringLiteral("Go to line...\tCtrl+G"), QStringLiteral("-"),
                           QStringLiteral("Next reminder\tF8"), QStringLiteral("Previous reminder\tShift+F8"),
                           QStringLiteral("-"), QStringLiteral("Check repository\tCtrl+F9")}));
    ASSERT_NE(window->GoToLineDialog, nullptr);
    EXPECT_TRUE(window->GoToLineDialog->isVisible());
    QTest::keyClick(window->GoToLineDialog->rowField(), Qt::Key_Escape);
}

TEST_F(ContextMenus, TheMessageViewsGoesToTheRowOfTheReminderClicked)
{
    addOneUnit();
    MessageView* view = window->Messageview;
    bool usable = false;
    whileOpen([&](QMenu& menu) {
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
    rightClick(view->viewport(), messageLine(2));
    EXPECT_FALSE(usable);
}

TEST_F(ContextMenus, TheMenuKeyOpensTheMessageViewsAtTheCaretsLine)
{
    addOneUnit();
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_Tab);
    MessageView* view = window->Messageview;
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    whileOpen([&](QMenu& menu) { choose(menu, QStringLiteral("Go to row")); });
    // What the platform makes of the menu key (or Shift+F10) in the window.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(window->windowHandle(), &menuKey);
    EXPECT_EQ(panel(0), QStringLiteral("  6: 5"));
}

} // namespace
} // namespace evantor::testing
