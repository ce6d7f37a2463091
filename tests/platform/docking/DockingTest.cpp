/*
 * Drives a DockSite holding two ControlBars through mouse gestures and direct calls, and checks
 * where bands and panes end up. DockHost builds the shared scene: a top bar with a fixed tool band
 * and a chooser pane, and a bottom bar with a memo pane, all registered with the site before the
 * window is shown. Gestures go through Pointer in global coordinates. A grip drag moves a band
 * within its bar; a far drag, a Ctrl drag or a double-click tears a pane off; a floating window
 * dragged by its title docks as the mouse enters a bar. Results are read back as positions in the
 * bar, bar heights, the floated and docked signals, and the helpers' checks that no visible band
 * with its grip covers another or leaves its bar.
 */
#include "Pointer.h"

#include "docking/BandGrip.h"
#include "docking/ControlBar.h"
#include "docking/DockSite.h"
#include "docking/FloatingPaneWindow.h"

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
#include <QToolButton>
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
    // Declared before site, so it is built first and outlives it; site is constructed with its
    // address.
    QWidget window;
    DockSite site{&window};
    // Both bars are children of window; these raw pointers only let the tests reach them.
    ControlBar* top = nullptr;
    ControlBar* bottom = nullptr;
    QWidget* tools = nullptr;
    QComboBox* combo = nullptr;
    QPlainTextEdit* memo = nullptr;

    // width: the bars', as wide as the window.
    explicit DockHost(int width = 800)
    {
        // The window is 600 high and the bottom bar, at 400 with a height of 110, lies inside it,
        // leaving room around y 200 between the bars for drops onto no bar.
        window.resize(width, 600);
        // The top bar keeps its default growth: the cases expect it 30 high with one row and 56
        // with two.
        top = new ControlBar(&window);
        top->setGeometry(0, 0, width, 30);
        // Unlike the top bar, this one is built with Growth::FollowParent; DockIntoAFullRow still
        // expects it to grow to hold a new row.
        bottom = new ControlBar(&window, Growth::FollowParent);
        bottom->setGeometry(0, 400, width, 110);
        // Only bars given to addBar are drop targets, as DropOverABarOfNoSiteFloats shows, so both
        // are registered before any pane names them.
        site.addBar(top);
        site.addBar(bottom);

        tools = new QWidget;
        tools->resize(182, 22);
        // A fixed band: it is added to the bar alone, not through the site, so it has a grip but
        // the site never holds it as a pane.
        top->addBand(tools, QPoint(11, 2));

        combo = new QComboBox;
        // Being editable gives the combo a line edit; a press there followed by five pixels of
        // movement starts a drag, while the arrow still opens the list.
        combo->setEditable(true);
        combo->resize(145, 21);
        // Added through the site, so it is a pane whose home is the top bar at (206, 2), the place
        // dockHome returns it to.
        site.addPane(combo, top, QPoint(206, 2));
        // Titles come from a source that is called on demand, not from a stored string.
        site.setTitleSource(combo, [] { return QStringLiteral("Pages"); });

        memo = new QPlainTextEdit;
        memo->setPlainText(QStringLiteral("Messages"));
        memo->resize(414, 100);
        // The memo sits at (11, 2) and is 414 wide; in a 441-wide host that leaves too little room
        // in its row for the chooser.
        site.addPane(memo, bottom, QPoint(11, 2));
        // Reads the memo's text at each call, so a changed text shows up once updateTitle asks
        // again.
        site.setTitleSource(memo, [this] { return memo->toPlainText(); });

        // Shown last, after every band is placed, and awaited so that mapped points and mouse
        // events land on exposed windows.
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Only meaningful for memo and combo: any widget other than memo is taken to live in the top
    // bar.
    ControlBar* barOf(QWidget* w) const { return w == memo ? bottom : top; }
    // The bar that memo or combo does not start in, used as the target for DropOn::TheOtherBar.
    ControlBar* otherBar(QWidget* w) const { return w == memo ? top : bottom; }
    // Null while w is docked, or when its window is not a FloatingPaneWindow, since qobject_cast
    // yields null on a type mismatch.
    FloatingPaneWindow* floating(QWidget* w) { return qobject_cast<FloatingPaneWindow*>(site.floatingWindow(w)); }
};

// Where the mouse holds a floating window by its title.
QPoint titleOf(const FloatingPaneWindow* window)
{
    // The title bar is drawn by the window itself, so its rectangle comes from the window rather
    // than from the system frame.
    const QRect title = window->titleBarRect();
    // Twenty pixels in from the title's left edge and halfway down it, mapped to global
    // coordinates because Pointer is given global points everywhere.
    return window->mapToGlobal(QPoint(title.left() + 20, title.center().y()));
}

QPoint globalTopLeft(const QWidget* w)
{
    // Lets a pane's place be compared with a drop point whatever widget currently holds it.
    return w->mapToGlobal(QPoint(0, 0));
}

// The visible bands of bar, each with its grip.
QList<QRect> bandsOf(const ControlBar* bar)
{
    // The rectangles are in bar coordinates, since a child's geometry is relative to its parent,
    // so they compare directly with bar->rect().
    QList<QRect> bands;
    for (QObject* child : bar->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Hidden bands are skipped along with their grips, because a hidden band takes no room in
        // the bar.
        if (w && bar->hasBand(w) && w->isVisible())
            bands.append(w->geometry().united(bar->gripOf(w)->geometry()));
    }
    // The list follows the order of bar->children(); QList equality is order-sensitive, so
    // comparing two such lists also checks that the bands kept their order.
    return bands;
}

void expectNoBandCovers(const ControlBar* bar)
{
    const QList<QRect> bands = bandsOf(bar);
    // Each pair is tested once: j starts past i, so a band is never compared with itself, which
    // would always intersect.
    for (qsizetype i = 0; i < bands.size(); ++i) {
        for (qsizetype j = i + 1; j < bands.size(); ++j)
            EXPECT_FALSE(bands[i].intersects(bands[j])) << "bands " << i << " and " << j << " cover each other";
    }
}

// Every band of bar wholly inside it, where the user sees all of it.
void expectEveryBandInside(const ControlBar* bar)
{
    // Uses contains, so a band that reaches the bar's last pixel passes, but one that runs past
    // any edge fails.
    for (const QRect& band : bandsOf(bar))
        EXPECT_TRUE(bar->rect().contains(band))
            << "band at " << band.x() << "," << band.y() << " " << band.width() << "x" << band.height()
            << " in a bar of " << bar->width() << "x" << bar->height();
}

bool isInside(const QWidget* child, const QWidget* ancestor)
{
    // Returns false when either pointer is null instead of calling through it.
    return child && ancestor && ancestor->isAncestorOf(child);
}

// The window a torn-off pane went to is discarded once the pane docks.
template <class Window>
void expectDiscarded(const QPointer<Window>& window)
{
    // The window may go some time after the docking call returns. qWaitFor therefore runs events
    // and polls until the QPointer, which is cleared when its object is destroyed, reads null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

// Each grip is kGripWidth wide and flush against its control's left edge, with the control's y and
// height.
TEST(DockBand, GripSitsLeftOfItsControlAndBandsStartInRows)
{
    DockHost host;
    // The static_cast gives the braced list a single element type, QWidget*, so it can be deduced
    // as an initializer_list.
    for (QWidget* w : {host.tools, static_cast<QWidget*>(host.combo)}) {
        BandGrip* grip = host.top->gripOf(w);
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->geometry(),
                  QRect(w->x() - ControlBar::kGripWidth, w->y(), ControlBar::kGripWidth, w->height()));
        EXPECT_TRUE(grip->isVisible());
    }
    EXPECT_EQ(host.combo->pos(), QPoint(206, 2));
    EXPECT_EQ(host.memo->pos(), QPoint(11, 2));
    // tools came from addBand alone and combo from addPane, so only the combo is a pane.
    EXPECT_FALSE(host.site.hasPane(host.tools));
    EXPECT_TRUE(host.site.hasPane(host.combo));
    // Both bands fit in the first row, so the top bar keeps its one-row height of 30.
    EXPECT_EQ(host.top->height(), 30);
}

// The bar only reports the gesture; the band leaves once its site holds it
// as a pane, even one that was a band before.
TEST(DockBand, TearsOffOnlyOnceItsSiteHoldsItAsAPane)
{
    DockHost host;
    auto* late = new QComboBox;
    late->resize(100, 21);
    // Added after the window is shown: a child added to a visible parent stays hidden until it is
    // shown, hence the show below.
    host.top->addBand(late, QPoint(400, 2));
    late->show();
    QSignalSpy asked(host.top, &ControlBar::tearOffRequested);
    BandGrip* grip = host.top->gripOf(late);
    // The spy records tearOffRequested with the band and the press point in global coordinates.
    QTest::mouseDClick(grip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).value<QWidget*>(), late);
    EXPECT_EQ(asked.at(0).at(1).toPoint(), grip->mapToGlobal(QPoint(4, 5)));
    // The request alone changes nothing: late is still a band and not floating, because the site
    // does not yet hold it as a pane.
    EXPECT_TRUE(host.top->hasBand(late));
    EXPECT_FALSE(host.site.isFloating(late));

    // Adding it as a pane at its own position keeps both it and its existing grip where they are.
    host.site.addPane(late, host.top, late->pos());
    EXPECT_EQ(late->pos(), QPoint(400, 2));
    EXPECT_EQ(host.top->gripOf(late), grip);
    // The same gesture now floats it, and it leaves the bar.
    QTest::mouseDClick(grip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
    EXPECT_TRUE(host.site.isFloating(late));
    EXPECT_FALSE(host.top->hasBand(late));
}

// Selects which band a GripDrag case moves.
enum class Moved { Chooser, ToolBand };

// delta is the mouse's move from the grip press; the other fields give where the chooser and the
// tool band must end in the top bar, and the bar's height afterwards.
struct GripDrag {
    const char* name;
    Moved moved;
    QPoint delta;
    QPoint chooserPos;
    QPoint toolsPos;
    int barHeight;
};

class DockBandDrag : public ::testing::TestWithParam<GripDrag> {};

// A band dragged by its grip snaps to the rows, and pushes the bands in its
// way along the row as far as the bar lets them go, then stops beside them.
TEST_P(DockBandDrag, MovesWithinTheBarPushingWhatIsInItsWay)
{
    const GripDrag& drag = GetParam();
    DockHost host;
    QWidget* moved = drag.moved == Moved::Chooser ? static_cast<QWidget*>(host.combo) : host.tools;
    BandGrip* grip = host.top->gripOf(moved);
    // Pressed 4 right and 5 down inside the grip, the point that every grip gesture in this file
    // uses.
    const QPoint start = grip->mapToGlobal(QPoint(4, 5));
    Pointer mouse;
    // Traced with the cases below. Dragged left by 200, the chooser would sit at 6, over the tool
    // band, so the tool band goes to 9 with its grip at 0 and ends at 191; the chooser, one 9-wide
    // grip further on, lands at 200. A downward move of 16 passes halfway to the next row and
    // opens it, growing the bar to 56; a move of 10 does not.
    mouse.drag(start, start + drag.delta);

    // A grip drag never tears anything off: the chooser ends docked in the top bar, with no drag
    // left running.
    EXPECT_FALSE(host.site.isFloating(host.combo));
    EXPECT_FALSE(host.site.isDragging(host.combo));
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    EXPECT_EQ(host.combo->pos(), drag.chooserPos);
    EXPECT_EQ(host.tools->pos(), drag.toolsPos);
    EXPECT_EQ(host.top->height(), drag.barHeight);
    // The grip moves with its band and stays one grip width to its left.
    EXPECT_EQ(grip->pos(), moved->pos() - QPoint(ControlBar::kGripWidth, 0));
    expectNoBandCovers(host.top);
}

// The tool band is 182 wide at 11, the chooser 145 at 206, each behind a
// grip of 9.
INSTANTIATE_TEST_SUITE_P(
    Docking, DockBandDrag,
    ::testing::Values(GripDrag{"RightStaysInRow", Moved::Chooser, {50, 10}, {256, 2}, {11, 2}, 30},
                      GripDrag{"DownOpensSecondRow", Moved::Chooser, {50, 16}, {256, 28}, {11, 2}, 56},
                      GripDrag{"UpStaysInFirstRow", Moved::Chooser, {0, -20}, {206, 2}, {11, 2}, 30},
                      GripDrag{"LeftPushesTheToolBandToTheEdge", Moved::Chooser, {-200, 0}, {200, 2}, {9, 2}, 30},
                      GripDrag{"ToolBandRightPushesTheChooser", Moved::ToolBand, {100, 0}, {302, 2}, {111, 2}, 30},
                      GripDrag{"ToolBandLeftStopsAtTheEdge", Moved::ToolBand, {-30, 0}, {206, 2}, {9, 2}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// A band coming back into a row where another lies goes beside it, not over it.
TEST(DockBandDrag, BackIntoARowItGoesBesideTheBandThere)
{
    DockHost host;
    BandGrip* grip = host.top->gripOf(host.combo);
    Pointer mouse;
    mouse.press(grip->mapToGlobal(QPoint(4, 5)));
    // Moved 26 down, the chooser goes to the second row at y 28, and the bar grows.
    mouse.moveTo(mouse.position() + QPoint(0, 26));
    ASSERT_EQ(host.combo->y(), 28);
    // Over the tool band's place in the row below, then up into its row.
    mouse.moveTo(mouse.position() + QPoint(-150, 0));
    // 206 - 150 = 56: in a row of its own it moves freely, under the place the tool band holds in
    // the row above.
    EXPECT_EQ(host.combo->pos(), QPoint(56, 28));
    // Back up by the same 26 and released. At 56 it would cover the tool band, which spans 11 to
    // 193.
    mouse.moveTo(mouse.position() - QPoint(0, 26));
    mouse.release();
    // Its middle on the tool band's right: the tool band gives way to the
    // edge, and the chooser stops beside it.
    EXPECT_EQ(host.combo->pos(), QPoint(200, 2));
    EXPECT_EQ(host.tools->pos(), QPoint(9, 2));
    EXPECT_EQ(host.top->height(), 30);
    expectNoBandCovers(host.top);
}

// A bar's row that cannot make room gives the band a row of its own.
TEST(DockBandDrag, ABandFindingNoRoomInARowTakesOneOfItsOwn)
{
    DockHost host;
    // 600 plus a grip of 9 cannot fit in the top row: 800 less two grips of 9 and the bands' 182
    // and 145 leaves 455.
    host.memo->resize(600, 100);
    // dock asks for the first row at x 100. With no room there, the pane takes a new row at 28 and
    // keeps its x.
    host.site.dock(host.memo, host.top, QPoint(100, 2));
    EXPECT_EQ(host.memo->pos(), QPoint(100, 28));
    EXPECT_EQ(host.combo->pos(), QPoint(206, 2));
    // This counts the first row plus the rows the 100-high memo spans. With the bar at 30 for one
    // row and 56 for two, five rows give 134.
    EXPECT_EQ(host.top->height(), 2 * ControlBar::kRowTop + 5 * ControlBar::kRowHeight);
    expectNoBandCovers(host.top);

    // Dragged up into the full row, it stays in its own.
    Pointer mouse;
    const QPoint start = host.top->gripOf(host.memo)->mapToGlobal(QPoint(4, 5));
    // Moved 26 up by its grip, towards the full first row.
    mouse.drag(start, start - QPoint(0, 26));
    // Still at 28: the first row has no room even when a drag asks for it.
    EXPECT_EQ(host.memo->pos(), QPoint(100, 28));
    expectNoBandCovers(host.top);
}

// A DockIntoAFullRow case: which bar takes the pane, and so which pane is moved.
struct FullRow {
    const char* name;
    bool bottom; // into the bottom bar, which holds the memo, or the top one
};

class DockIntoAFullRow : public ::testing::TestWithParam<FullRow> {};

// Bars as narrow as the editor's: the pane dropped onto the first row finds
// no room there, even with the bands pushed to the bar's edges. It takes a
// row of its own below them, the bar growing to hold it, and no band moves
// out of the bar. Brought in again by its floating window's title, it docks
// in that row and follows the mouse on while the button is held.
TEST_P(DockIntoAFullRow, ThePaneTakesARowOfItsOwnAndNoBandLeavesTheBar)
{
    const FullRow& c = GetParam();
    DockHost host(441);
    // With bottom set, the combo goes into the bottom bar beside the memo; otherwise the memo goes
    // into the top bar beside the tools and the chooser.
    ControlBar* bar = c.bottom ? host.bottom : host.top;
    QWidget* pane = c.bottom ? static_cast<QWidget*>(host.combo) : host.memo;
    // Even at 300 plus its grip, the memo is too wide for the top row: 441 less two grips and the
    // bands' 182 and 145 leaves only 96.
    if (!c.bottom)
        host.memo->resize(300, 100);
    // A snapshot of the bar's bands before the drop, compared afterwards with what remains to show
    // that nothing moved.
    QList<QRect> before = bandsOf(bar);
    // The lowest pixel row any band reaches now; the new row must start below it.
    int lowest = 0;
    for (const QRect& band : before)
        lowest = std::max(lowest, band.bottom());

    Pointer mouse;
    if (c.bottom) {
        // By its text field, in small steps, as a person drags it.
        mouse.press(host.combo->lineEdit()->mapToGlobal(QPoint(30, 8)));
    } else {
        // Holding Ctrl over the press and a first small move tears the memo off its own bar's
        // grip; Ctrl is then released so the rest of the drag is plain.
        mouse.holdKeys(Qt::ControlModifier);
        mouse.press(host.bottom->gripOf(pane)->mapToGlobal(QPoint(4, 5)));
        mouse.moveTo(mouse.position() + QPoint(3, 1));
        mouse.holdKeys(Qt::NoModifier);
    }
    // Dropped in the bar's first row at x 100, where there is no room.
    mouse.moveTo(bar->mapToGlobal(QPoint(100, 10)));
    mouse.release();

    // The remaining checks need the pane docked, hence ASSERT.
    ASSERT_EQ(pane->parentWidget(), bar);
    EXPECT_GT(pane->y(), lowest);
    // Its top sits on a row: y modulo the row height equals the row top, as 28 does in the second
    // row.
    EXPECT_EQ(pane->y() % ControlBar::kRowHeight, ControlBar::kRowTop);
    // The rows the pane spans, rounded up: a 21-high chooser spans one, a 100-high memo more than
    // one.
    const int rows = (pane->height() + ControlBar::kRowHeight - 1) / ControlBar::kRowHeight;
    // The bar ends one row top below the pane's last row, so it grows exactly enough to hold the
    // pane.
    EXPECT_EQ(bar->height(), pane->y() + rows * ControlBar::kRowHeight + ControlBar::kRowTop);
    expectEveryBandInside(bar);
    expectNoBandCovers(bar);
    QList<QRect> others = bandsOf(bar);
    // The pane's own band and grip are taken out; what remains must equal the snapshot, with the
    // same rectangles in the same order.
    others.removeOne(pane->geometry().united(bar->gripOf(pane)->geometry()));
    EXPECT_EQ(others, before);

    // Floated by a call, then brought back by its title, to test docking from a window into the
    // same full bar.
    host.site.floatAt(pane, host.window.mapToGlobal(QPoint(200, 200)));
    QPointer<FloatingPaneWindow> window = host.floating(pane);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    mouse.press(titleOf(window));
    // The entry point is at y 10 in the bottom bar and y 20 in the top one.
    const QPoint entry = bar->mapToGlobal(QPoint(60, c.bottom ? 10 : 20));
    // A first stop 12 pixels off the entry, above it for the bottom bar and below it for the top;
    // the pane must still be floating there.
    mouse.moveTo(entry - QPoint(0, c.bottom ? 12 : -12));
    ASSERT_TRUE(host.site.isFloating(pane));
    mouse.moveTo(entry, 1);
    // It docks on the move into the bar, again in a row of its own below every other band.
    ASSERT_EQ(pane->parentWidget(), bar);
    EXPECT_GT(pane->y(), lowest);
    const QPoint landed = pane->pos();
    // With the button still held, the band follows the mouse 40 to the right and stays there after
    // the release.
    mouse.moveTo(mouse.position() + QPoint(40, 0));
    EXPECT_EQ(pane->pos(), landed + QPoint(40, 0));
    mouse.release();
    EXPECT_EQ(pane->pos(), landed + QPoint(40, 0));
    expectEveryBandInside(bar);
    expectNoBandCovers(bar);
}

INSTANTIATE_TEST_SUITE_P(Docking, DockIntoAFullRow,
                         ::testing::Values(FullRow{"ChooserIntoTheBottomBar", true},
                                           FullRow{"MemoIntoTheTopBar", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DockBand, DragOutByLessThanItsHeightKeepsItDocked)
{
    DockHost host;
    BandGrip* grip = host.bottom->gripOf(host.memo);
    // The bar ends 58 px below the press; 60 more is still within 100.
    const QPoint start = grip->mapToGlobal(QPoint(4, 50));
    Pointer mouse;
    // That is 118 down from the press: 60 past the bar, still under the memo's height of 100, so
    // the drag stays a move within the bar and the memo ends in the first row.
    mouse.drag(start, start + QPoint(0, 58 + 60));
    EXPECT_FALSE(host.site.isFloating(host.memo));
    EXPECT_EQ(host.memo->parentWidget(), host.bottom);
    EXPECT_EQ(host.memo->y(), 2);
}

// The three ways tearOffByGrip can try to tear a band off.
enum class Gesture { DragFarOut, CtrlDrag, DoubleClick };

// Tears the band of pane off by its grip with the gesture, the button still
// held after a drag; returns where the mouse then is.
QPoint tearOffByGrip(Pointer& mouse, Gesture gesture, ControlBar* bar, QWidget* pane)
{
    const QPoint start = bar->gripOf(pane)->mapToGlobal(QPoint(4, 5));
    switch (gesture) {
    case Gesture::DragFarOut:
        mouse.press(start);
        // Moves down by the bar's height plus the pane's, and 10 more, so the mouse ends further
        // out than the pane is high; DragOutByLessThanItsHeightKeepsItDocked shows that a shorter
        // drag keeps the band docked.
        mouse.moveTo(start + QPoint(30, bar->height() + pane->height() + 10));
        break;
    case Gesture::CtrlDrag:
        mouse.holdKeys(Qt::ControlModifier);
        mouse.press(start);
        // A move of 3 right and 1 down with Ctrl held is enough; Ctrl is let go after it.
        mouse.moveTo(start + QPoint(3, 1));
        mouse.holdKeys(Qt::NoModifier);
        break;
    case Gesture::DoubleClick:
        // Unlike the two drags, this leaves no button held.
        mouse.doubleClick(start);
        break;
    }
    // After a drag, this is where the held mouse now is; after a double-click, it is the grip
    // point itself.
    return mouse.position();
}

// Where DockTearOff drops the torn band: in the window between the bars, or in one of the two
// bars.
enum class DropOn { NoBar, TheOtherBar, ItsOwnBar };

// With memo set the case moves the memo, otherwise the chooser.
struct TornOff {
    const char* name;
    Gesture gesture;
    bool memo;
    DropOn dropOn;
    int x; // where it is dropped: in the bar, or in the window
};

class DockTearOff : public ::testing::TestWithParam<TornOff> {};

// Torn off, the band is dragged on as an outline and goes where the mouse
// is released: floating there, or docked into the bar under the mouse.
TEST_P(DockTearOff, TheBandGoesWhereItIsDropped)
{
    const TornOff& c = GetParam();
    DockHost host;
    QWidget* pane = c.memo ? static_cast<QWidget*>(host.memo) : host.combo;
    ControlBar* home = host.barOf(pane);
    // The grip press in the pane's own coordinates. The grip lies left of the pane, so x is 4 -
    // kGripWidth, which is below zero.
    const QPoint grab = pane->mapFromGlobal(home->gripOf(pane)->mapToGlobal(QPoint(4, 5)));
    QSignalSpy floated(&host.site, &DockSite::floated);
    Pointer mouse;
    tearOffByGrip(mouse, c.gesture, home, pane);
    // After the gesture the band is only being dragged as an outline: it is not floating and is
    // still in its home bar.
    EXPECT_TRUE(host.site.isDragging(pane));
    EXPECT_FALSE(host.site.isFloating(pane));
    EXPECT_TRUE(home->hasBand(pane));

    // A null target means a drop onto no bar.
    ControlBar* target = c.dropOn == DropOn::TheOtherBar ? host.otherBar(pane)
                         : c.dropOn == DropOn::ItsOwnBar ? home
                                                         : nullptr;
    // Drops onto a bar land at y 10, in its first row. Drops onto the window land at y 200,
    // between the 30-high top bar and the bottom bar at 400.
    const QPoint drop = target ? target->mapToGlobal(QPoint(c.x, 10)) : host.window.mapToGlobal(QPoint(c.x, 200));
    mouse.moveTo(drop);
    // Nothing is placed until the release.
    EXPECT_FALSE(host.site.isFloating(pane));
    EXPECT_TRUE(home->hasBand(pane));
    mouse.release();

    EXPECT_FALSE(host.site.isDragging(pane));
    EXPECT_TRUE(pane->isVisible());
    if (target) {
        EXPECT_FALSE(host.site.isFloating(pane));
        EXPECT_EQ(pane->parentWidget(), target);
        // The grab point stays under the mouse: the pane lands at the drop x less grab.x, a few
        // pixels to the right, in the first row.
        EXPECT_EQ(pane->pos(), QPoint(c.x - grab.x(), ControlBar::kRowTop));
        EXPECT_EQ(floated.count(), 0);
        expectNoBandCovers(target);
    } else {
        ASSERT_TRUE(host.site.isFloating(pane));
        EXPECT_EQ(floated.count(), 1);
        // Once floated, it has left its home bar and the floated signal has fired once.
        EXPECT_FALSE(home->hasBand(pane));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.site.floatingWindow(pane)));
        // Again the grab point stays under the mouse: the pane's global top-left is the drop point
        // less grab.
        EXPECT_EQ(globalTopLeft(pane), drop - grab);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Docking, DockTearOff,
    ::testing::Values(TornOff{"ComboDraggedFarOutOntoNoBar", Gesture::DragFarOut, false, DropOn::NoBar, 300},
                      TornOff{"ComboCtrlDragOntoNoBar", Gesture::CtrlDrag, false, DropOn::NoBar, 300},
                      TornOff{"ComboCtrlDragOntoTheOtherBar", Gesture::CtrlDrag, false, DropOn::TheOtherBar, 500},
                      TornOff{"ComboCtrlDragOntoItsOwnBar", Gesture::CtrlDrag, false, DropOn::ItsOwnBar, 500},
                      TornOff{"MemoDraggedFarOutOntoNoBar", Gesture::DragFarOut, true, DropOn::NoBar, 100},
                      TornOff{"MemoDraggedFarOutOntoTheOtherBar", Gesture::DragFarOut, true, DropOn::TheOtherBar, 380},
                      TornOff{"MemoCtrlDragOntoItsOwnBar", Gesture::CtrlDrag, true, DropOn::ItsOwnBar, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter true floats the memo, false the chooser.
class DockDoubleClick : public ::testing::TestWithParam<bool> {};

TEST_P(DockDoubleClick, FloatsThePaneInItsOwnWindowAtTheMouse)
{
    DockHost host;
    QWidget* pane = GetParam() ? static_cast<QWidget*>(host.memo) : host.combo;
    ControlBar* bar = host.barOf(pane);
    QSignalSpy floated(&host.site, &DockSite::floated);
    // The size before floating; the floating pane must keep its width.
    const QSize size = pane->size();
    Pointer mouse;
    const QPoint at = tearOffByGrip(mouse, Gesture::DoubleClick, bar, pane);

    ASSERT_TRUE(host.site.isFloating(pane));
    QWidget* window = host.site.floatingWindow(pane);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(floated.count(), 1);
    EXPECT_EQ(floated.at(0).at(0).value<QWidget*>(), pane);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    // Parented to the host window as a Qt::Tool window: a window of its own that the host owns.
    EXPECT_EQ(window->parentWidget(), &host.window);
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_EQ(window->windowTitle(), host.site.title(pane));
    EXPECT_FALSE(window->windowTitle().isEmpty());
    EXPECT_EQ(pane->window(), window);
    EXPECT_TRUE(pane->isVisible());
    // Filled by the pane, within the title bar and frame it draws itself.
    EXPECT_EQ(pane->geometry(), window->contentsRect());
    // Where it was, unless that would put its title bar on the window's.
    const int clientTop = host.window.geometry().top();
    // The pane goes where the mouse was, but not so high that its title bar, paneMargins().top()
    // above the pane, rises over the host's client top. The chooser's grip in the top bar is near
    // that top and gets pushed down; the memo's, 400 lower, does not, as checked below.
    const int paneTop = std::max(at.y(), clientTop + host.floating(pane)->paneMargins().top());
    EXPECT_EQ(globalTopLeft(pane), QPoint(at.x(), paneTop));
    EXPECT_GE(window->frameGeometry().top(), clientTop);
    EXPECT_EQ(paneTop == at.y(), pane == host.memo);
    EXPECT_EQ(pane->width(), size.width());
    EXPECT_FALSE(bar->hasBand(pane));
    // A window torn off over the bar stays afloat until it leaves and comes back.
    QTest::qWait(0);
    EXPECT_TRUE(host.site.isFloating(pane));
}

INSTANTIATE_TEST_SUITE_P(Docking, DockDoubleClick, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Memo" : "Combo"); });

class DockFixedBand : public ::testing::TestWithParam<Gesture> {};

// The tool band was added with addBand only, so it must survive every gesture made in its bar.
TEST_P(DockFixedBand, NeverTearsOff)
{
    DockHost host;
    Pointer mouse;
    tearOffByGrip(mouse, GetParam(), host.top, host.tools);
    // Released explicitly, since the drags leave the button held.
    mouse.release();
    EXPECT_EQ(host.tools->parentWidget(), host.top);
    EXPECT_TRUE(host.top->hasBand(host.tools));
    EXPECT_FALSE(host.site.hasPane(host.tools));
    // Still on a row top, whatever the gesture did.
    EXPECT_EQ(host.tools->y() % ControlBar::kRowHeight, ControlBar::kRowTop);
}

INSTANTIATE_TEST_SUITE_P(Docking, DockFixedBand,
                         ::testing::Values(Gesture::DragFarOut, Gesture::CtrlDrag, Gesture::DoubleClick));

// A DockComboDrag case: the drop goes over the bottom bar, or over no bar.
struct ComboDrop {
    const char* name;
    bool overBottomBar;
};

class DockComboDrag : public ::testing::TestWithParam<ComboDrop> {};

TEST_P(DockComboDrag, StartsAtFivePixelsAndDropsWhereReleased)
{
    DockHost host;
    QLineEdit* edit = host.combo->lineEdit();
    const QPoint press = edit->mapToGlobal(QPoint(10, 8));
    // The press point in the chooser's coordinates, kept under the mouse once it lands.
    const QPoint grab = host.combo->mapFromGlobal(press);
    Pointer mouse;
    mouse.press(press);
    // Four pixels do not start a drag yet; the fifth does.
    mouse.moveTo(press + QPoint(4, 0));
    EXPECT_FALSE(host.site.isDragging(host.combo));
    mouse.moveTo(press + QPoint(5, 0));
    EXPECT_TRUE(host.site.isDragging(host.combo));

    // Over the bottom bar at the grab's own y, so the chooser's top lands on the first row;
    // otherwise in the window between the bars.
    const QPoint target = GetParam().overBottomBar ? host.bottom->mapToGlobal(QPoint(500, grab.y()))
                                                   : host.window.mapToGlobal(QPoint(300, 200));
    mouse.moveTo(target);
    // It stays in its bar while the button is held: nothing moves before the release.
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    mouse.release();

    EXPECT_FALSE(host.site.isDragging(host.combo));
    EXPECT_FALSE(host.top->hasBand(host.combo));
    EXPECT_TRUE(host.combo->isVisible());
    if (GetParam().overBottomBar) {
        EXPECT_EQ(host.combo->parentWidget(), host.bottom);
        EXPECT_TRUE(host.bottom->hasBand(host.combo));
        // Its x is 500 less grab.x and its y is the first row's top.
        EXPECT_EQ(host.combo->pos(), QPoint(500 - grab.x(), ControlBar::kRowTop));
    } else {
        ASSERT_TRUE(host.site.isFloating(host.combo));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.site.floatingWindow(host.combo)));
        EXPECT_EQ(globalTopLeft(host.combo), target - grab);
    }
}

INSTANTIATE_TEST_SUITE_P(Docking, DockComboDrag,
                         ::testing::Values(ComboDrop{"OverTheOtherBar", true}, ComboDrop{"OverNoBar", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A move from the press, and whether it must start a drag.
struct Distance {
    QPoint move;
    bool starts;
};

class DockComboDragDistance : public ::testing::TestWithParam<Distance> {};

// Five pixels as the crow flies, whichever way: 3 right and 3 down is 4.2.
TEST_P(DockComboDragDistance, StartsAtFivePixelsOfDistance)
{
    DockHost host;
    const QPoint press = host.combo->lineEdit()->mapToGlobal(QPoint(40, 8));
    Pointer mouse;
    mouse.press(press);
    // One move straight to the offset, so the distance checked is the straight line from the
    // press.
    mouse.moveTo(press + GetParam().move, 1);
    EXPECT_EQ(host.site.isDragging(host.combo), GetParam().starts);
    mouse.release();
    EXPECT_FALSE(host.site.isDragging(host.combo));
}

// (3, 4) and (-4, -3) lie exactly 5 away and start a drag; (0, 4) and (-3, -3) fall short.
INSTANTIATE_TEST_SUITE_P(Docking, DockComboDragDistance,
                         ::testing::Values(Distance{{4, 0}, false}, Distance{{3, 3}, false}, Distance{{-3, -3}, false},
                                           Distance{{0, 4}, false}, Distance{{5, 0}, true}, Distance{{3, 4}, true},
                                           Distance{{-4, -3}, true}, Distance{{0, -5}, true}));

TEST(DockComboDrag, FourPixelsIsAnOrdinaryPress)
{
    DockHost host;
    QLineEdit* edit = host.combo->lineEdit();
    // Pressed at (10, 8) in the line edit and moved to (12, 10), about 2.8 pixels away, below the
    // five a drag needs.
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
    QTest::mouseMove(edit, QPoint(12, 10));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(12, 10));
    EXPECT_FALSE(host.site.isDragging(host.combo));
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    // The chooser keeps its home place.
    EXPECT_EQ(host.combo->pos(), QPoint(206, 2));
}

TEST(DockComboDrag, ArrowOpensTheListInstead)
{
    DockHost host;
    host.combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    // An option set up the way the combo draws itself, editable included, so the style returns the
    // arrow rectangle the combo really has.
    QStyleOptionComboBox option;
    option.initFrom(host.combo);
    option.editable = true;
    const QRect arrow =
        host.combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, host.combo);
    // Pressing the arrow's middle opens the popup and starts no drag.
    QTest::mousePress(host.combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.combo->view()->isVisible(); }));
    EXPECT_FALSE(host.site.isDragging(host.combo));
    // The popup is closed before checking that the chooser stayed in its bar.
    host.combo->hidePopup();
    EXPECT_EQ(host.combo->parentWidget(), host.top);
}

// A DockFloatingWindow case: which pane floats, and whether it is dragged onto the top or the
// bottom bar.
struct WindowDock {
    const char* name;
    bool memo;
    bool ontoTop;
};

class DockFloatingWindow : public ::testing::TestWithParam<WindowDock> {};

// Resized by its frame, then dragged by its title: the pane docks at the
// first move that brings the mouse into a bar, at the size it had, and goes
// on under the mouse as a band until the release.
TEST_P(DockFloatingWindow, DraggedByItsTitleDocksAsTheMouseEntersABar)
{
    const WindowDock& c = GetParam();
    DockHost host;
    QWidget* pane = c.memo ? static_cast<QWidget*>(host.memo) : host.combo;
    ControlBar* target = c.ontoTop ? host.top : host.bottom;
    QSignalSpy docked(&host.site, &DockSite::docked);

    host.site.floatAt(pane, host.window.mapToGlobal(QPoint(300, 150)));
    QPointer<FloatingPaneWindow> window = host.floating(pane);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Pointer mouse;
    // The window's bottom-right pixel, where it is resized by its frame.
    const QPoint corner = window->mapToGlobal(QPoint(window->width() - 1, window->height() - 1));
    // Dragged so the pane comes out 300 wide, and 150 high for the memo or 24 for the chooser.
    mouse.drag(corner, corner + QPoint(300 - pane->width(), (c.memo ? 150 : 24) - pane->height()));
    // The resize may land after the drag, so it is waited for; the failure message prints the
    // width if it never arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->width() == 300; })) << pane->width();
    const QSize floatingSize = pane->size();

    const QPoint title = titleOf(window);
    // The title point relative to the pane; it stays under the mouse once docked.
    const QPoint grab = title - globalTopLeft(pane);
    // The entry is at x 460 in the target bar: y 26 in the top bar, within its 30, or y 4 in the
    // bottom one.
    const QPoint entry = target->mapToGlobal(QPoint(460, c.ontoTop ? 26 : 4));
    mouse.press(title);
    // Straight towards the bar in steps; floating until the mouse is in it.
    const QPoint way = entry - title;
    const int steps = 12;
    // Twelve steps along the straight line; the loop stops at the first step that docks.
    for (int i = 1; i <= steps && host.site.isFloating(pane); ++i) {
        const QPoint at = title + way * i / steps;
        mouse.moveTo(at, 1);
        // At each step the pane is floating exactly while the point is not over the target bar.
        EXPECT_EQ(host.site.isFloating(pane), host.site.barAt(at) != target) << "step " << i;
    }
    ASSERT_FALSE(host.site.isFloating(pane));
    expectDiscarded(window);
    EXPECT_EQ(pane->parentWidget(), target);
    EXPECT_TRUE(isInside(pane, target));
    EXPECT_TRUE(pane->isVisible());
    // It docks at the size it had while afloat, not the size it had before.
    EXPECT_EQ(pane->size(), floatingSize);
    const QPoint landed = pane->pos();
    EXPECT_EQ(landed.y(), ControlBar::kRowTop);
    // It lands in the first row, at the mouse's x less the title's grab.x.
    EXPECT_EQ(landed.x(), target->mapFromGlobal(mouse.position()).x() - grab.x());
    ASSERT_EQ(docked.count(), 1);
    EXPECT_EQ(docked.at(0).at(0).value<QWidget*>(), pane);
    EXPECT_EQ(docked.at(0).at(1).value<ControlBar*>(), target);

    // The button still held, it is a band now, and follows the mouse.
    EXPECT_TRUE(host.site.isDragging(pane));
    mouse.moveTo(mouse.position() + QPoint(40, 0));
    EXPECT_EQ(pane->pos(), landed + QPoint(40, 0));
    mouse.release();
    EXPECT_FALSE(host.site.isDragging(pane));
    EXPECT_EQ(pane->pos(), landed + QPoint(40, 0));
    // Docked only once: moving and releasing the band it became emits no second docked.
    EXPECT_EQ(docked.count(), 1);
    expectNoBandCovers(target);
    if (target == host.top) {
        // The top bar fits the pane: a row top above and below, plus the rows the pane's floating
        // height spans, rounded up.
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

// Held over one bar, the window stays afloat there; dragged straight on into
// the other, it docks as the mouse enters that one.
TEST(DockFloatingWindow, HeldOverOneBarItDocksAsTheMouseEntersTheOther)
{
    DockHost host;
    host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(500, 100)));
    QPointer<FloatingPaneWindow> window = host.floating(host.combo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Moved again so the pane sits the title bar's height below the host's top, which puts the
    // title over the top bar.
    host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(500, 0)) + QPoint(0, window->paneMargins().top()));
    // The window's move may take effect later, so this waits until barAt reports the top bar under
    // the title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.site.barAt(titleOf(window)) == host.top; }));

    Pointer mouse;
    mouse.press(titleOf(window));
    // A move of 30 within the top bar it was pressed over, where it stays afloat.
    mouse.moveTo(mouse.position() + QPoint(30, 0));
    EXPECT_TRUE(host.site.isFloating(host.combo));
    const QPoint entry = host.bottom->mapToGlobal(QPoint(300, 0));
    // One pixel above the bottom bar it is still floating; the next move, into the bar, docks it.
    mouse.moveTo(entry - QPoint(0, 1));
    EXPECT_TRUE(host.site.isFloating(host.combo));
    mouse.moveTo(entry, 1);
    EXPECT_FALSE(host.site.isFloating(host.combo));
    EXPECT_EQ(host.combo->parentWidget(), host.bottom);
    mouse.release();
    expectDiscarded(window);
    expectNoBandCovers(host.bottom);
}

// From its window to a band and off again, one press all along.
TEST(DockFloatingWindow, TheBandItBecameTearsOffAgainWhileTheButtonIsHeld)
{
    DockHost host;
    host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(300, 150)));
    QPointer<FloatingPaneWindow> window = host.floating(host.combo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Pointer mouse;
    const QPoint title = titleOf(window);
    mouse.press(title);
    const QPoint entry = host.top->mapToGlobal(QPoint(500, 20));
    // First to the pixel row at the top bar's height, just below the bar, where it is still
    // floating.
    mouse.moveTo(QPoint(entry.x(), host.top->mapToGlobal(QPoint(0, host.top->height())).y()));
    ASSERT_TRUE(host.site.isFloating(host.combo));
    mouse.moveTo(entry, 1);
    ASSERT_EQ(host.combo->parentWidget(), host.top);
    // The outline is held where the mouse took the band.
    const QPoint grab = host.combo->mapFromGlobal(entry);
    mouse.moveTo(entry + QPoint(30, -4));

    // Ctrl tears it off at the next move.
    mouse.holdKeys(Qt::ControlModifier);
    // A one-pixel move with Ctrl held; the tear-off happens on this move.
    mouse.moveTo(mouse.position() + QPoint(1, 0), 1);
    mouse.holdKeys(Qt::NoModifier);
    const QPoint drop = host.window.mapToGlobal(QPoint(450, 250));
    mouse.moveTo(drop);
    // Dragged as an outline, it stays in the top bar until the release.
    EXPECT_TRUE(host.site.isDragging(host.combo));
    EXPECT_EQ(host.combo->parentWidget(), host.top);
    mouse.release();
    ASSERT_TRUE(host.site.isFloating(host.combo));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.site.floatingWindow(host.combo)));
    EXPECT_EQ(globalTopLeft(host.combo), drop - grab);
    EXPECT_FALSE(host.site.isDragging(host.combo));
}

TEST(DockFloatingWindow, DraggedElsewhereByItsTitleItFollowsTheMouseAndStaysAfloat)
{
    DockHost host;
    host.site.floatAt(host.memo, host.window.mapToGlobal(QPoint(300, 150)));
    QWidget* window = host.site.floatingWindow(host.memo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QPoint before = globalTopLeft(host.memo);
    Pointer mouse;
    const QPoint title = titleOf(host.floating(host.memo));
    mouse.press(title);
    mouse.moveTo(title + QPoint(20, 30));
    // The window's move may follow the mouse event later, so this waits for the pane to move by
    // the same (20, 30).
    EXPECT_TRUE(QTest::qWaitFor([&] { return globalTopLeft(host.memo) == before + QPoint(20, 30); }));
    mouse.release();
    EXPECT_TRUE(host.site.isFloating(host.memo));
    // Still the same window, not a new one.
    EXPECT_EQ(host.memo->window(), window);
    EXPECT_FALSE(host.site.isDragging(host.memo));
}

// A point asked of dock in top-bar coordinates, and where the pane must end.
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
    // The pane itself, not its grip, lands on the snapped point.
    host.site.dock(host.combo, host.top, GetParam().requested);
    EXPECT_FALSE(host.site.isFloating(host.combo));
    expectDiscarded(window);
    EXPECT_EQ(host.combo->mapTo(host.top, QPoint(0, 0)), GetParam().expected);
    EXPECT_EQ(host.top->gripOf(host.combo)->pos(), GetParam().expected - QPoint(ControlBar::kGripWidth, 0));
}

// Snapping traced: y 14 is 12 from row 2 and 14 from row 28, so it goes to 2; y 16 is 14 from 2
// and 12 from 28, so it goes to 28. At x 0 there is no room for the grip, so the pane shifts right
// by a grip width.
INSTANTIATE_TEST_SUITE_P(Docking, DockInto,
                         ::testing::Values(DockAt{{206, 2}, {206, 2}}, DockAt{{206, 14}, {206, 2}},
                                           DockAt{{206, 16}, {206, 28}}, DockAt{{0, 2}, {ControlBar::kGripWidth, 2}}));

TEST(DockVisibility, ClosingTheWindowHidesThePaneAndShowingItBringsTheWindowBack)
{
    DockHost host;
    host.site.floatAt(host.combo, host.window.mapToGlobal(QPoint(300, 150)));
    FloatingPaneWindow* window = host.floating(host.combo);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    Pointer mouse;
    mouse.click(window->closeButton()->mapToGlobal(window->closeButton()->rect().center()));
    // Closing only hides the pane; it stays floating.
    EXPECT_FALSE(host.combo->isVisible());
    EXPECT_TRUE(host.combo->isHidden());
    EXPECT_TRUE(host.site.isFloating(host.combo));

    // Showing the pane reopens its own window, the same one as before.
    host.combo->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(host.combo->isVisible());
    EXPECT_EQ(host.site.floatingWindow(host.combo), window);

    // setVisible carries over to the window in either direction.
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
    // Closes the window before docking, so the pane is hidden when it docks.
    if (GetParam().closeFirst)
        host.site.floatingWindow(host.combo)->close();
    host.site.dock(host.combo, host.top, QPoint(206, 2));

    // Docking keeps the pane's shown or hidden state, and its grip follows it.
    const bool shown = !GetParam().closeFirst;
    EXPECT_EQ(host.combo->isVisible(), shown);
    EXPECT_EQ(host.top->gripOf(host.combo)->isVisible(), shown);
    // Showing the pane afterwards brings back both it and its grip.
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
    // Moved into the second row by hand, the pane makes the bar grow to 56 for two rows.
    host.combo->move(206, 28);
    EXPECT_EQ(host.top->height(), 56);
    // Once hidden, the band takes no row: its grip hides and the bar shrinks back to 30.
    host.combo->hide();
    EXPECT_FALSE(host.top->gripOf(host.combo)->isVisible());
    EXPECT_EQ(host.top->height(), 30);
    // Docked back while hidden, then shown: the grip reappears and the combo is still a pane.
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
        // First moved to the bottom bar at (500, 2).
        host.site.dock(host.combo, host.bottom, QPoint(500, 2));
        ASSERT_EQ(host.combo->parentWidget(), host.bottom);
    }
    // Null when the pane is docked; expectDiscarded is only called in the floating case.
    QPointer<QWidget> window = host.site.floatingWindow(host.combo);
    // dockHome returns the pane to the bar and point it was added at, from either start.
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
    // Parented to the window but never given to site.addBar.
    auto* stranger = new ControlBar(&host.window);
    stranger->setGeometry(0, 200, 800, 30);
    stranger->show();
    QLineEdit* edit = host.combo->lineEdit();
    const QPoint press(10, 8);
    // Sent to the line edit in its own coordinates: a press, a 5-pixel move to start the drag,
    // then a move onto the stranger bar and the release.
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(edit, press + QPoint(5, 0));
    const QPoint local = edit->mapFromGlobal(stranger->mapToGlobal(QPoint(400, 10)));
    QTest::mouseMove(edit, local);
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, local);
    // Over a bar the site does not know, the drop floats the pane.
    EXPECT_TRUE(host.site.isFloating(host.combo));
    EXPECT_FALSE(stranger->hasBand(host.combo));
}

// A floating window takes its title from its source when it is made, and
// again whenever the source is said to have changed.
TEST(DockSite, TitleFollowsItsSourceWhenAsked)
{
    DockHost host;
    host.memo->setPlainText(QStringLiteral("First"));
    // The window takes the source's text at the moment it is made.
    host.site.floatAt(host.memo, host.window.mapToGlobal(QPoint(300, 150)));
    QWidget* window = host.site.floatingWindow(host.memo);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("First"));
    host.memo->setPlainText(QStringLiteral("Second"));
    // Changing the text alone does not retitle the window.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("First"));
    host.site.updateTitle(host.memo);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Second"));
    // title() also reads the current source, not the window's stored title.
    EXPECT_EQ(host.site.title(host.memo), QStringLiteral("Second"));
}

} // namespace
} // namespace evantor::testing
