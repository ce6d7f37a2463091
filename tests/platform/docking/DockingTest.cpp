#include "docking/BandGrip.h"
#include "docking/ControlBar.h"
#include "docking/DockSite.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace evantor::testing {
namespace {

// A window as the editor has it: a grown-to-fit bar on top with a fixed tool
// band and the page chooser, and a bottom bar holding the message view, the
// two panes at home in their site.
struct DockHost {
    QWidget window;
    DockSite site{&window};
    ControlBar* top = nullptr;
    ControlBar* bottom = nullptr;
    QWidget* tools = nullptr;
    QComboBox* combo = nullptr;
    QPlainTextEdit* memo = nullptr;

    DockHost()
    {
        window.resize(800, 600);
        top = new ControlBar(&window);
        top->setGeometry(0, 0, 800, 30);
        bottom = new ControlBar(&window, Growth::FollowParent);
        bottom->setGeometry(0, 400, 800, 110);
        site.addBar(top);
        site.addBar(bottom);

        tools = new QWidget;
        tools->resize(182, 22);
        top->addBand(tools, QPoint(11, 2));

        combo = new QComboBox;
        combo->setEditable(true);
        combo->resize(145, 21);
        site.addPane(combo, top, QPoint(206, 2));
        site.setTitleSource(combo, [] { return QStringLiteral("Pages"); });

        memo = new QPlainTextEdit;
        memo->setPlainText(QStringLiteral("Messages"));
        memo->resize(414, 100);
        site.addPane(memo, bottom, QPoint(11, 2));
        site.setTitleSource(memo, [this] { return memo->toPlainText(); });

        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ControlBar* barOf(QWidget* w) const { return w == memo ? bottom : top; }
};

// QTest::mouseMove carries no modifiers, and Ctrl matters to a band's drag.
// Global, because the grip moves under the mouse.
void moveHeld(QWidget* widget, QPoint global, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(widget->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &event);
}

bool isInside(const QWidget* child, const QWidget* ancestor)
{
    return child && ancestor && ancestor->isAncestorOf(child);
}

// The window a torn-off pane went to is discarded once the pane docks.
void expectDiscarded(QPointer<QWidget> window)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

TEST(DockBand, GripSitsLeftOfItsControlAndBandsStartInRows)
{
    DockHost host;
    for (QWidget* w : {host.tools, static_cast<QWidget*>(host.combo)}) {
        BandGrip* grip = host.top->gripOf(w);
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->geometry(), QRect(w->x() - ControlBar::kGripWidth, w->y(), ControlBar::kGripWidth, w->height()));
        EXPECT_TRUE(grip->isVisible());
    }
    EXPECT_EQ(host.combo->pos(), QPoint(206, 2));
    EXPECT_EQ(host.memo->pos(), QPoint(11, 2));
    EXPECT_FALSE(host.site.hasPane(host.tools));
    EXPECT_TRUE(host.site.hasPane(host.combo));
    EXPECT_EQ(host.top->height(), 30);
}

// The bar only reports the gesture; the band leaves once its site holds it
// as a pane, even one that was a band before.
TEST(DockBand, TearsOffOnlyOnceItsSiteHoldsItAsAPane)
{
    DockHost host;
    auto* late = new QComboBox;
    late->resize(100, 21);
    host.top->addBand(late, QPoint(400, 2));
    late->show();
    QSignalSpy asked(host.top, &ControlBar::tearOffRequested);
    BandGrip* grip = host.top->gripOf(late);
    QTest::mouseDClick(grip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).value<QWidget*>(), late);
    EXPECT_EQ(asked.at(0).at(1).toPoint(), grip->mapToGlobal(QPoint(4, 5)));
    EXPECT_TRUE(host.top->hasBand(late));
    EXPECT_FALSE(host.site.isFloating(late));

    host.site.addPane(late, host.top, late->pos());
    EXPECT_EQ(late->pos(), QPoint(400, 2));
    EXPECT_EQ(host.top->gripOf(late), grip);
    QTest::mouseDClick(grip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
    EXPECT_TRUE(host.site.isFloating(late));
    EXPECT_FALSE(host.top->hasBand(late));
}

struct GripDrag {
    const char* name;
    QPoint delta;
    QPoint expectedPos;
    int expectedBarHeight;
};

class DockBandDrag : public ::testing::TestWithParam<GripDrag> {};

TEST_P(DockBandDrag, MovesWithinTheBarSnappingTopsToRows)
{
    const GripDrag& drag = GetParam();
    DockHost host;
    BandGrip* grip = host.top->gripOf(host.combo);
    const QPoint start = grip->mapToGlobal(QPoint(4, 5));
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(start));
    moveHeld(grip, start + QPoint(1, 0));
    moveHeld(grip, start + drag.delta);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(start + drag.delta));

    EXPECT_FALSE(host.site.isFloating(host.combo));
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    EXPECT_EQ(host.combo->pos(), drag.expectedPos);
    EXPECT_EQ(host.top->height(), drag.expectedBarHeight);
    EXPECT_EQ(grip->pos(), drag.expectedPos - QPoint(ControlBar::kGripWidth, 0));
}

INSTANTIATE_TEST_SUITE_P(Docking, DockBandDrag,
                         ::testing::Values(GripDrag{"RightStaysInRow", {50, 10}, {256, 2}, 30},
                                           GripDrag{"DownOpensSecondRow", {50, 16}, {256, 28}, 56},
                                           GripDrag{"UpStaysInFirstRow", {0, -20}, {206, 2}, 30},
                                           GripDrag{"LeftStopsAtGrip", {-200, 0}, {ControlBar::kGripWidth, 2}, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DockBand, DragOutByLessThanItsHeightKeepsItDocked)
{
    DockHost host;
    BandGrip* grip = host.bottom->gripOf(host.memo);
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 50));
    // The bar ends 58 px below the press; 60 more is still within 100.
    const QPoint end = grip->mapToGlobal(QPoint(4, 50 + 58 + 60));
    moveHeld(grip, end);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(end));
    EXPECT_FALSE(host.site.isFloating(host.memo));
    EXPECT_EQ(host.memo->parentWidget(), host.bottom);
    EXPECT_EQ(host.memo->y(), 2);
}

enum class Gesture { DragFarOut, CtrlDrag, DoubleClick };

struct TearOff {
    const char* name;
    Gesture gesture;
    bool memo;
};

// Performs the gesture on w's grip and returns the global mouse position
// where the tear-off should happen.
QPoint perform(Gesture gesture, BandGrip* grip, int paneHeight)
{
    const QPoint start(4, 5);
    QPoint end = grip->mapToGlobal(start);
    switch (gesture) {
    case Gesture::DragFarOut:
        QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
        end += QPoint(30, grip->parentWidget()->height() + paneHeight + 10);
        moveHeld(grip, end);
        break;
    case Gesture::CtrlDrag:
        QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
        end += QPoint(3, 1);
        moveHeld(grip, end, Qt::ControlModifier);
        break;
    case Gesture::DoubleClick:
        QTest::mouseDClick(grip, Qt::LeftButton, Qt::NoModifier, start);
        return end;
    }
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(end));
    return end;
}

class DockTearOff : public ::testing::TestWithParam<TearOff> {};

TEST_P(DockTearOff, FloatsThePaneInItsOwnWindowAtTheMouse)
{
    const TearOff& c = GetParam();
    DockHost host;
    QWidget* pane = c.memo ? static_cast<QWidget*>(host.memo) : host.combo;
    ControlBar* bar = host.barOf(pane);
    QSignalSpy floated(&host.site, &DockSite::floated);
    const QSize size = pane->size();
    const QPoint mouse = perform(c.gesture, bar->gripOf(pane), pane->height());

    ASSERT_TRUE(host.site.isFloating(pane));
    QWidget* window = host.site.floatingWindow(pane);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(floated.count(), 1);
    EXPECT_EQ(floated.at(0).at(0).value<QWidget*>(), pane);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &host.window);
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_EQ(window->windowTitle(), host.site.title(pane));
    EXPECT_FALSE(window->windowTitle().isEmpty());
    EXPECT_EQ(pane->window(), window);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->geometry(), window->rect());
    EXPECT_EQ(window->geometry().topLeft(), mouse);
    EXPECT_EQ(pane->width(), size.width());
    EXPECT_FALSE(bar->hasBand(pane));
    // A window torn off over the bar stays afloat until it leaves and comes back.
    QTest::qWait(0);
    EXPECT_TRUE(host.site.isFloating(pane));
}

INSTANTIATE_TEST_SUITE_P(Docking, DockTearOff,
                         ::testing::Values(TearOff{"ComboDraggedFarOut", Gesture::DragFarOut, false},
                                           TearOff{"ComboCtrlDrag", Gesture::CtrlDrag, false},
                                           TearOff{"ComboDoubleClick", Gesture::DoubleClick, false},
                                           TearOff{"MemoDraggedFarOut", Gesture::DragFarOut, true},
                                           TearOff{"MemoCtrlDrag", Gesture::CtrlDrag, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class DockFixedBand : public ::testing::TestWithParam<Gesture> {};

TEST_P(DockFixedBand, NeverTearsOff)
{
    DockHost host;
    perform(GetParam(), host.top->gripOf(host.tools), host.tools->height());
    EXPECT_EQ(host.tools->parentWidget(), host.top);
    EXPECT_TRUE(host.top->hasBand(host.tools));
    EXPECT_FALSE(host.site.hasPane(host.tools));
    EXPECT_EQ(host.tools->y() % ControlBar::kRowHeight, ControlBar::kRowTop);
}

INSTANTIATE_TEST_SUITE_P(Docking, DockFixedBand,
                         ::testing::Values(Gesture::DragFarOut, Gesture::CtrlDrag, Gesture::DoubleClick));

struct ComboDrop {
    const char* name;
    bool overBottomBar;
};

class DockComboDrag : public ::testing::TestWithParam<ComboDrop> {};

TEST_P(DockComboDrag, StartsAtFivePixelsAndDropsWhereReleased)
{
    DockHost host;
    QLineEdit* edit = host.combo->lineEdit();
    const QPoint press(10, 8);
    const QPoint grab = host.combo->mapFromGlobal(edit->mapToGlobal(press));
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(edit, press + QPoint(4, 0));
    EXPECT_FALSE(host.site.isDragging(host.combo));
    QTest::mouseMove(edit, press + QPoint(5, 0));
    EXPECT_TRUE(host.site.isDragging(host.combo));

    const QPoint target = GetParam().overBottomBar ? host.bottom->mapToGlobal(QPoint(500, grab.y()))
                                                   : host.window.mapToGlobal(QPoint(300, 200));
    const QPoint local = edit->mapFromGlobal(target);
    QTest::mouseMove(edit, local);
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, local);

    EXPECT_FALSE(host.site.isDragging(host.combo));
    EXPECT_FALSE(host.top->hasBand(host.combo));
    EXPECT_TRUE(host.combo->isVisible());
    if (GetParam().overBottomBar) {
        EXPECT_EQ(host.combo->parentWidget(), host.bottom);
        EXPECT_TRUE(host.bottom->hasBand(host.combo));
        EXPECT_EQ(host.combo->pos(), QPoint(500 - grab.x(), ControlBar::kRowTop));
    } else {
        ASSERT_TRUE(host.site.isFloating(host.combo));
        EXPECT_EQ(host.site.floatingWindow(host.combo)->geometry().topLeft(), target - grab);
    }
}

INSTANTIATE_TEST_SUITE_P(Docking, DockComboDrag,
                         ::testing::Values(ComboDrop{"OverTheOtherBar", true}, ComboDrop{"OverNoBar", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DockComboDrag, FourPixelsIsAnOrdinaryPress)
{
    DockHost host;
    QLineEdit* edit = host.combo->lineEdit();
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
    QTest::mouseMove(edit, QPoint(12, 10));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(12, 10));
    EXPECT_FALSE(host.site.isDragging(host.combo));
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    EXPECT_EQ(host.combo->pos(), QPoint(206, 2));
}

TEST(DockComboDrag, ArrowOpensTheListInstead)
{
    DockHost host;
    host.combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    QStyleOptionComboBox option;
    option.initFrom(host.combo);
    option.editable = true;
    const QRect arrow = host.combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxArrow, host.combo);
    QTest::mousePress(host.combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.combo->view()->isVisible(); }));
    EXPECT_FALSE(host.site.isDragging(host.combo));
    host.combo->hidePopup();
    EXPECT_EQ(host.combo->parentWidget(), host.top);
}

struct WindowDock {
    const char* name;
    bool memo;
    bool ontoTop;
};

class DockFloatingWindow : public ::testing::TestWithParam<WindowDock> {};

TEST_P(DockFloatingWindow, MovedOntoABarDocksThereAtItsSize)
{
    const WindowDock& c = GetParam();
    DockHost host;
    QWidget* pane = c.memo ? static_cast<QWidget*>(host.memo) : host.combo;
    ControlBar* target = c.ontoTop ? host.top : host.bottom;
    QSignalSpy docked(&host.site, &DockSite::docked);

    host.site.floatAt(pane, host.window.mapToGlobal(QPoint(300, 150)));
    QPointer<QWidget> window = host.site.floatingWindow(pane);
    ASSERT_TRUE(window);
    window->resize(300, c.memo ? 150 : 24);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->width() == 300; }));
    const QSize floatingSize = pane->size();
    window->move(target->mapToGlobal(QPoint(400, 4)));

    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.site.isFloating(pane); }));
    expectDiscarded(window);
    EXPECT_EQ(pane->parentWidget(), target);
    EXPECT_TRUE(isInside(pane, target));
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->size(), floatingSize);
    EXPECT_EQ(pane->pos(), QPoint(400, ControlBar::kRowTop));
    ASSERT_EQ(docked.count(), 1);
    EXPECT_EQ(docked.at(0).at(0).value<QWidget*>(), pane);
    EXPECT_EQ(docked.at(0).at(1).value<ControlBar*>(), target);
    if (target == host.top) {
        const int rows = (floatingSize.height() + ControlBar::kRowHeight - 1) / ControlBar::kRowHeight;
        EXPECT_EQ(host.top->height(), 2 * ControlBar::kRowTop + ControlBar::kRowHeight * rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Docking, DockFloatingWindow,
                         ::testing::Values(WindowDock{"ComboOntoBottom", false, false},
                                           WindowDock{"ComboOntoTop", false, true},
                                           WindowDock{"MemoOntoTop", true, true},
                                           WindowDock{"MemoOntoBottom", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DockFloatingWindow, MovedElsewhereStaysAfloat)
{
    DockHost host;
    host.site.floatAt(host.memo, host.window.mapToGlobal(QPoint(300, 150)));
    QWidget* window = host.site.floatingWindow(host.memo);
    window->move(host.window.mapToGlobal(QPoint(320, 180)));
    QTest::qWait(0);
    EXPECT_TRUE(host.site.isFloating(host.memo));
    EXPECT_EQ(host.memo->window(), window);
}

struct DockAt {
    QPoint requested;
    QPoint expected;
};

class DockInto : public ::testing::TestWithParam<DockAt> {};

TEST_P(DockInto, PutsThePaneItselfAtTheRowSnappedPoint)
{
    DockHost host;
    host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(300, 150)));
    QPointer<QWidget> window = host.site.floatingWindow(host.combo);
    host.site.dock(host.combo, host.top, GetParam().requested);
    EXPECT_FALSE(host.site.isFloating(host.combo));
    expectDiscarded(window);
    EXPECT_EQ(host.combo->mapTo(host.top, QPoint(0, 0)), GetParam().expected);
    EXPECT_EQ(host.top->gripOf(host.combo)->pos(), GetParam().expected - QPoint(ControlBar::kGripWidth, 0));
}

INSTANTIATE_TEST_SUITE_P(Docking, DockInto,
                         ::testing::Values(DockAt{{206, 2}, {206, 2}}, DockAt{{206, 14}, {206, 2}},
                                           DockAt{{206, 16}, {206, 28}}, DockAt{{0, 2}, {ControlBar::kGripWidth, 2}}));

TEST(DockVisibility, ClosingTheWindowHidesThePaneAndShowingItBringsTheWindowBack)
{
    DockHost host;
    host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(300, 150)));
    QWidget* window = host.site.floatingWindow(host.combo);

    window->close();
    EXPECT_FALSE(host.combo->isVisible());
    EXPECT_TRUE(host.combo->isHidden());
    EXPECT_TRUE(host.site.isFloating(host.combo));

    host.combo->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(host.combo->isVisible());
    EXPECT_EQ(host.site.floatingWindow(host.combo), window);

    host.combo->setVisible(false);
    EXPECT_FALSE(window->isVisible());
    host.combo->setVisible(true);
    EXPECT_TRUE(window->isVisible());
}

struct KeptVisibility {
    const char* name;
    bool closeFirst;
};

class DockVisibilityKept : public ::testing::TestWithParam<KeptVisibility> {};

TEST_P(DockVisibilityKept, DockingBackKeepsIt)
{
    DockHost host;
    host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(300, 150)));
    if (GetParam().closeFirst)
        host.site.floatingWindow(host.combo)->close();
    host.site.dock(host.combo, host.top, QPoint(206, 2));

    const bool shown = !GetParam().closeFirst;
    EXPECT_EQ(host.combo->isVisible(), shown);
    EXPECT_EQ(host.top->gripOf(host.combo)->isVisible(), shown);
    host.combo->show();
    EXPECT_TRUE(host.combo->isVisible());
    EXPECT_TRUE(host.top->gripOf(host.combo)->isVisible());
    EXPECT_FALSE(host.site.isFloating(host.combo));
}

INSTANTIATE_TEST_SUITE_P(Docking, DockVisibilityKept,
                         ::testing::Values(KeptVisibility{"Shown", false}, KeptVisibility{"Closed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DockVisibility, HiddenBandLeavesNoGripAndNoRow)
{
    DockHost host;
    host.combo->move(206, 28);
    EXPECT_EQ(host.top->height(), 56);
    host.combo->hide();
    EXPECT_FALSE(host.top->gripOf(host.combo)->isVisible());
    EXPECT_EQ(host.top->height(), 30);
    host.site.dock(host.combo, host.top, QPoint(206, 2));
    host.combo->show();
    EXPECT_TRUE(host.top->gripOf(host.combo)->isVisible());
    EXPECT_TRUE(host.site.hasPane(host.combo));
}

struct HomeFrom {
    const char* name;
    bool floating;
};

class DockHome : public ::testing::TestWithParam<HomeFrom> {};

TEST_P(DockHome, PutsThePaneBackWhereItWasAdded)
{
    DockHost host;
    if (GetParam().floating) {
        host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(300, 150)));
    } else {
        host.site.dock(host.combo, host.bottom, QPoint(500, 2));
        ASSERT_EQ(host.combo->parentWidget(), host.bottom);
    }
    QPointer<QWidget> window = host.site.floatingWindow(host.combo);
    host.site.dockHome(host.combo);
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    EXPECT_EQ(host.combo->pos(), QPoint(206, 2));
    EXPECT_FALSE(host.site.isFloating(host.combo));
    EXPECT_FALSE(host.bottom->hasBand(host.combo));
    EXPECT_TRUE(host.combo->isVisible());
    if (GetParam().floating)
        expectDiscarded(window);
}

INSTANTIATE_TEST_SUITE_P(Docking, DockHome,
                         ::testing::Values(HomeFrom{"FromAnotherBar", false}, HomeFrom{"FromItsWindow", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the site's own bars take panes: a bar it was not given is no target.
TEST(DockSite, DropOverABarOfNoSiteFloats)
{
    DockHost host;
    auto* stranger = new ControlBar(&host.window);
    stranger->setGeometry(0, 200, 800, 30);
    stranger->show();
    QLineEdit* edit = host.combo->lineEdit();
    const QPoint press(10, 8);
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(edit, press + QPoint(5, 0));
    const QPoint local = edit->mapFromGlobal(stranger->mapToGlobal(QPoint(400, 10)));
    QTest::mouseMove(edit, local);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, local);
    EXPECT_TRUE(host.site.isFloating(host.combo));
    EXPECT_FALSE(stranger->hasBand(host.combo));
}

// A floating window takes its title from its source when it is made, and
// again whenever the source is said to have changed.
TEST(DockSite, TitleFollowsItsSourceWhenAsked)
{
    DockHost host;
    host.memo->setPlainText(QStringLiteral("First"));
    host.site.floatAt(host.memo, host.window.mapToGlobal(QPoint(300, 150)));
    QWidget* window = host.site.floatingWindow(host.memo);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("First"));
    host.memo->setPlainText(QStringLiteral("Second"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("First"));
    host.site.updateTitle(host.memo);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Second"));
    EXPECT_EQ(host.site.title(host.memo), QStringLiteral("Second"));
}

} // namespace
} // namespace evantor::testing
