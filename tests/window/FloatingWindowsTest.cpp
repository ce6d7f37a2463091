// The page chooser and the message view torn off, closed and brought back
// through the "&Floating windows" submenu, opened as a user opens it.

#include "WindowFixture.h"

#include "docking/ControlBar.h"
#include "docking/DockSite.h"

#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace evantor::testing {
namespace {

class FloatingWindows : public WindowFixture {
protected:
    // Opens File, then its submenu with the keyboard, lets look() see the
    // submenu and chooses the entry at `choose` (or none with -1).
    void throughSubmenu(const std::function<void()>& look, int choose = -1)
    {
        QMenu* file = window->File1;
        QMenu* sub = window->Etellerandet1;
        QTimer::singleShot(0, file, [=] {
            EXPECT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
            file->setActiveAction(sub->menuAction());
            QTest::keyClick(file, Qt::Key_Right);
            QTimer::singleShot(0, sub, [=] {
                EXPECT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }));
                look();
                sub->close();
                file->close();
            });
        });
        QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
        if (choose >= 0)
            sub->actions().at(choose)->trigger();
    }

    DockSite& site() const { return window->dockSite(); }
};

TEST_F(FloatingWindows, AClosedChooserComesBackHomeThroughTheSubmenu)
{
    openWithKeys(repository());
    site().floatAt(window->RepPages, window->mapToGlobal(QPoint(300, 300)));
    ASSERT_TRUE(site().isFloating(window->RepPages));
    site().floatingWindow(window->RepPages)->close();
    EXPECT_FALSE(window->RepPages->isVisible());

    bool checked = true;
    throughSubmenu([&] { checked = window->MChosepage1->isChecked(); }, 0);
    EXPECT_FALSE(checked);
    EXPECT_TRUE(window->RepPages->isVisible());
    EXPECT_FALSE(site().isFloating(window->RepPages));
    EXPECT_EQ(window->RepPages->mapTo(window->ControlBar1, QPoint(0, 0)), QPoint(206, 2));
}

TEST_F(FloatingWindows, AClosedMessageViewComesBackHomeThroughTheSubmenu)
{
    openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(0);
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    site().floatAt(window->Messageview, window->mapToGlobal(QPoint(100, 400)));
    site().floatingWindow(window->Messageview)->close();
    EXPECT_FALSE(window->Messageview->isVisible());

    bool checked = true;
    throughSubmenu([&] { checked = window->MMessageview1->isChecked(); }, 1);
    EXPECT_FALSE(checked);
    EXPECT_TRUE(window->Messageview->isVisible());
    EXPECT_FALSE(site().isFloating(window->Messageview));
    EXPECT_EQ(window->Messageview->parentWidget(), window->ControlBar2);
    EXPECT_EQ(window->Messageview->pos(), QPoint(11, 2));
}

TEST_F(FloatingWindows, AVisibleChooserStaysWhereItIsEvenFloating)
{
    openWithKeys(repository());
    site().floatAt(window->RepPages, window->mapToGlobal(QPoint(300, 300)));
    bool checked = false;
    throughSubmenu([&] { checked = window->MChosepage1->isChecked(); }, 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(site().isFloating(window->RepPages));
    EXPECT_TRUE(window->RepPages->isVisible());
}

TEST_F(FloatingWindows, MessageViewEntryIsGreyedUntilTheFirstAddThenChecked)
{
    openWithKeys(repository());
    bool enabled = true;
    throughSubmenu([&] { enabled = window->MMessageview1->isEnabled(); });
    EXPECT_FALSE(enabled);

    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(0);
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    bool checked = false;
    throughSubmenu([&] {
        enabled = window->MMessageview1->isEnabled();
        checked = window->MMessageview1->isChecked();
    });
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
}

TEST_F(FloatingWindows, ASecondOpenShowsTheClosedChooserInItsFloatingWindow)
{
    openWithKeys(repository());
    site().floatAt(window->RepPages, window->mapToGlobal(QPoint(300, 300)));
    site().floatingWindow(window->RepPages)->close();
    openWithKeys(repository(), QStringLiteral("second.dro"));
    EXPECT_TRUE(window->RepPages->isVisible());
    ASSERT_TRUE(site().isFloating(window->RepPages));
    EXPECT_TRUE(site().floatingWindow(window->RepPages)->isVisible());
}

TEST_F(FloatingWindows, AFloatingMessageViewsTitleEmptiesAtTheNextAdd)
{
    openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(0);
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    site().floatAt(window->Messageview, window->mapToGlobal(QPoint(100, 400)));
    QWidget* floating = site().floatingWindow(window->Messageview);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->windowTitle().startsWith(QStringLiteral("Remember to write a name"))) << floating->windowTitle().toStdString();
    // The first line of the message view, not the whole of it.
    EXPECT_FALSE(floating->windowTitle().contains(u'\n'));
    EXPECT_LE(floating->windowTitle().size(), 60);
    EXPECT_TRUE(window->Messageview->toPlainText().startsWith(floating->windowTitle().chopped(1)));
    // Shortcuts work from the floating window too.
    floating->activateWindow();
    window->Messageview->setFocus();
    QTest::keyClick(window->Messageview, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialogs.confirmations.size(), 2);
    EXPECT_EQ(floating->windowTitle(), QString());
    // The title bar stays blank: the platform would put the program's name
    // in an empty title, so it is given a blank one.
    ASSERT_NE(floating->windowHandle(), nullptr);
    EXPECT_EQ(floating->windowHandle()->title(), QStringLiteral(" "));
    EXPECT_EQ(window->Messageview->lines().LineCount(), 2);
}

} // namespace
} // namespace evantor::testing
