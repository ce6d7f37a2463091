#pragma once

// The editor's and the message view's context menus, opened as the platform
// opens them: a right click or the menu key, delivered through the window.

#include "WindowFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace evantor::testing {

class ContextMenuFixture : public WindowFixture {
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
    // The menu key (or Shift+F10) as the platform hands it to the window,
    // which opens the menu of the control with the focus.
    void menuKey()
    {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }
    // The captions of the menu's last `count` entries, "-" for a separator.
    static QStringList lastEntries(const QMenu& menu, qsizetype count)
    {
        QStringList entries;
        const QList<QAction*> actions = menu.actions();
        for (qsizetype i = std::max<qsizetype>(actions.size() - count, 0); i < actions.size(); ++i)
            entries << (actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text());
        return entries;
    }
};

} // namespace evantor::testing
