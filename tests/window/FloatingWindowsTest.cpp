// The page chooser and the message view torn off, closed and brought back
// through the "&Floating windows" submenu, opened as a user opens it.

#include "Pointer.h"
#include "WindowFixture.h"

#include "docking/BandGrip.h"
#include "docking/ControlBar.h"
#include "docking/DockSite.h"
#include "docking/FloatingPaneWindow.h"
#include "filebrowser/DriveComboBox.h"

#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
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

    void showMessages()
    {
        QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
        showWorkFolder();
        clickFile(0);
        QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(window->Messageview->isVisible());
    }

    // Tears pane off its home bar with Ctrl held, and drops it over the editor.
    void tearOff(Pointer& mouse, QWidget* pane, ControlBar* home)
    {
        mouse.holdKeys(Qt::ControlModifier);
        mouse.press(home->gripOf(pane)->mapToGlobal(QPoint(4, 5)));
        mouse.moveTo(mouse.position() + QPoint(3, 1));
        mouse.holdKeys(Qt::NoModifier);
        mouse.moveTo(window->Memo1->mapToGlobal(QPoint(150, 120)));
        mouse.release();
        ASSERT_TRUE(site().isFloating(pane));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(site().floatingWindow(pane)));
    }

    // The controls Tab leads to from the editor, once round.
    QList<QWidget*> tabCycleFromTheEditor()
    {
        Pointer mouse;
        mouse.click(window->Memo1->viewport()->mapToGlobal(QPoint(100, 50)));
        EXPECT_EQ(QApplication::focusWidget(), window->Memo1);
        const QList<QWidget*> controls{window->RepPages,          window->Memo1,          window->Messageview,
                                       window->DirectoryListBox1, window->DriveComboBox1, window->FBox1};
        QList<QWidget*> cycle;
        for (int i = 0; i < 6 && QApplication::focusWidget(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QWidget* owner = nullptr;
            for (QWidget* control : controls) {
                if (control == focus || control->isAncestorOf(focus))
                    owner = control;
            }
            cycle.append(owner);
            if (owner == window->Memo1)
                break;
        }
        return cycle;
    }
};

enum class WayHome { DraggedOntoItsBar, Submenu };

struct Homecoming {
    const char* name;
    bool messageView;
    WayHome way;
};

class TabOrderAfterDocking : public FloatingWindows, public ::testing::WithParamInterface<Homecoming> {};

// A pane back in the window takes its place in the Tab cycle again: the page
// chooser, the editor, the message view, the folder list, the drive chooser,
// the file list.
TEST_P(TabOrderAfterDocking, PutsThePaneBackInItsPlace)
{
    const Homecoming& c = GetParam();
    openWithKeys(repository());
    if (c.messageView)
        showMessages();
    QWidget* pane = c.messageView ? static_cast<QWidget*>(window->Messageview) : window->RepPages;
    ControlBar* home = c.messageView ? window->ControlBar2 : window->ControlBar1;
    Pointer mouse;
    tearOff(mouse, pane, home);
    auto* floating = qobject_cast<FloatingPaneWindow*>(site().floatingWindow(pane));
    ASSERT_NE(floating, nullptr);

    if (c.way == WayHome::DraggedOntoItsBar) {
        const QRect title = floating->titleBarRect();
        mouse.press(floating->mapToGlobal(QPoint(title.left() + 20, title.center().y())));
        mouse.moveTo(home->mapToGlobal(QPoint(60, 10)));
        mouse.release();
    } else {
        mouse.click(floating->closeButton()->mapToGlobal(floating->closeButton()->rect().center()));
        ASSERT_FALSE(pane->isVisible());
        // Back to the main window, by a click where nothing takes the focus.
        mouse.click(window->StatBar->mapToGlobal(QPoint(300, 5)));
        throughSubmenu([] {}, c.messageView ? 1 : 0);
    }
    ASSERT_FALSE(site().isFloating(pane));
    ASSERT_EQ(pane->parentWidget(), home);
    ASSERT_TRUE(pane->isVisible());

    QList<QWidget*> expected;
    if (c.messageView)
        expected.append(window->Messageview);
    expected << window->DirectoryListBox1 << window->DriveComboBox1 << window->FBox1 << window->RepPages
             << window->Memo1;
    EXPECT_EQ(tabCycleFromTheEditor(), expected);
}

INSTANTIATE_TEST_SUITE_P(FloatingWindows, TabOrderAfterDocking,
                         ::testing::Values(Homecoming{"ChooserDraggedHome", false, WayHome::DraggedOntoItsBar},
                                           Homecoming{"ChooserThroughTheSubmenu", false, WayHome::Submenu},
                                           Homecoming{"MessageViewDraggedHome", true, WayHome::DraggedOntoItsBar},
                                           Homecoming{"MessageViewThroughTheSubmenu", true, WayHome::Submenu}),
                         [](const auto& info) { return std::string(info.param.name); });

// While a pane floats, the window's cycle goes round without it.
TEST_F(FloatingWindows, AFloatingPaneIsOutOfTheWindowsTabCycle)
{
    openWithKeys(repository());
    showMessages();
    Pointer mouse;
    tearOff(mouse, window->Messageview, window->ControlBar2);
    EXPECT_EQ(tabCycleFromTheEditor(), (QList<QWidget*>{window->DirectoryListBox1, window->DriveComboBox1,
                                                        window->FBox1, window->RepPages, window->Memo1}));
}

// Where a control shows in the main window, clipped by every control round it.
QRect shownIn(const QWidget* window, const QWidget* control)
{
    QRect shown(control->mapTo(window, QPoint(0, 0)), control->size());
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
        if (w == window)
            break;
    }
    return shown;
}

// The page chooser dragged by its text field into the bottom bar beside the
// message view, which fills its rows: it takes a row of its own, the panel
// and the bar grow to show it, and the message view stays whole where it
// was. Dragged in again by its floating window, it follows the mouse while
// the button is held.
TEST_F(FloatingWindows, TheChooserDockedBesideTheMessageViewTakesARowOfItsOwn)
{
    openWithKeys(repository());
    showMessages();
    QWidget* chooser = window->RepPages;
    ControlBar* bar = window->ControlBar2;
    const QRect messages = shownIn(window.get(), window->Messageview);
    ASSERT_EQ(messages.size(), window->Messageview->size());
    const int editorHeight = window->Memo1->height();

    Pointer mouse;
    mouse.press(window->RepPages->lineEdit()->mapToGlobal(QPoint(30, 8)));
    mouse.moveTo(bar->mapToGlobal(QPoint(120, 20)));
    mouse.release();

    ASSERT_EQ(chooser->parentWidget(), bar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownIn(window.get(), chooser).size() == chooser->size(); }))
        << "shown " << shownIn(window.get(), chooser).height() << " of " << chooser->height();
    EXPECT_EQ(shownIn(window.get(), window->Messageview).size(), window->Messageview->size());
    EXPECT_EQ(window->Messageview->pos(), QPoint(11, 2));
    EXPECT_EQ(chooser->y(), 2 + 4 * ControlBar::kRowHeight);
    EXPECT_EQ(window->Memo1->height(), editorHeight - ControlBar::kRowHeight);
    EXPECT_EQ(bar->mapTo(window.get(), QPoint(0, bar->height())).y(), window->height());

    site().floatAt(chooser, window->mapToGlobal(QPoint(450, 150)));
    auto* floating = qobject_cast<FloatingPaneWindow*>(site().floatingWindow(chooser));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Memo1->height() == editorHeight; }));
    const QRect title = floating->titleBarRect();
    mouse.press(floating->mapToGlobal(QPoint(title.left() + 20, title.center().y())));
    const QPoint entry = bar->mapToGlobal(QPoint(60, 10));
    mouse.moveTo(entry - QPoint(0, 12));
    mouse.moveTo(entry, 1);
    ASSERT_EQ(chooser->parentWidget(), bar);
    const int landed = chooser->mapToGlobal(QPoint(0, 0)).x();
    for (int step = 1; step <= 5; ++step) {
        mouse.moveTo(mouse.position() + QPoint(8, 0), 1);
        EXPECT_EQ(chooser->mapToGlobal(QPoint(0, 0)).x(), landed + 8 * step) << "step " << step;
    }
    mouse.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownIn(window.get(), chooser).size() == chooser->size(); }));
    EXPECT_EQ(shownIn(window.get(), window->Messageview).size(), window->Messageview->size());
}

// The page chooser pushed to the top bar's right end and torn off there by
// a double click on its grip: its window lands below the main window's
// title bar, not on its buttons, and stays on the screen.
TEST_F(FloatingWindows, AChooserTornOffByADoubleClickLeavesTheTitleBarFree)
{
    openWithKeys(repository());
    ControlBar* bar = window->ControlBar1;
    Pointer mouse;
    const QPoint grip = bar->gripOf(window->RepPages)->mapToGlobal(QPoint(4, 5));
    mouse.drag(grip, bar->mapToGlobal(QPoint(bar->width() - 2, 5)));
    ASSERT_EQ(window->RepPages->x() + window->RepPages->width(), bar->width());
    mouse.doubleClick(bar->gripOf(window->RepPages)->mapToGlobal(QPoint(4, 5)));

    ASSERT_TRUE(site().isFloating(window->RepPages));
    QWidget* floating = site().floatingWindow(window->RepPages);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));
    QTest::qWait(QGuiApplication::platformName() == u"xcb" ? 300 : 0);
    const QRect frame = floating->frameGeometry();
    const QRect main = window->frameGeometry();
    const QRect titleBar(main.topLeft(), QPoint(main.right(), window->geometry().top() - 1));
    EXPECT_FALSE(frame.intersects(titleBar));
    EXPECT_GE(frame.top(), window->geometry().top());
    EXPECT_TRUE(window->screen()->availableGeometry().contains(frame));
}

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
    EXPECT_TRUE(floating->windowTitle().startsWith(QStringLiteral("Remember to write a name")))
        << floating->windowTitle().toStdString();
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
