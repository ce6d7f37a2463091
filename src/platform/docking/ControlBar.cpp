/*
 * Keeps a bar's bands, each a control that is a direct child of the bar plus a grip placed just
 * left of it, in the bands_ list, searched in order. Every placement goes through settle, which
 * hands the other shown bands to BandPlacement as rectangles that include their grips, then moves
 * the widgets whose places changed. An event filter on each control keeps its grip beside it and
 * the bar's height in step after every move, resize, show or hide. childEvent drops a band whose
 * control stops being a child.
 */
#include "docking/ControlBar.h"

#include "docking/BandGrip.h"
#include "docking/BandPlacement.h"

#include <QChildEvent>
#include <QLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace evantor {

namespace {

// A widget hidden by its owner, as opposed to one merely not shown yet or
// hidden on its way to a new parent.
bool explicitlyHidden(const QWidget* widget)
{
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

int lastRowOf(const QWidget* widget)
{
    // A band lies in every row its height reaches into, and a zero height counts as 1. A control
    // at y 28 that is 26 high ends at 53, and (53 - 2) / 26 = 1, the second row.
    const int bottom = widget->y() + std::max(widget->height(), 1) - 1;
    return std::max(0, (bottom - ControlBar::kRowTop) / ControlBar::kRowHeight);
}

} // namespace

ControlBar::ControlBar(QWidget* parent, Growth growth) : QFrame(parent), growth_(growth)
{
    setFocusPolicy(Qt::NoFocus);
}

int ControlBar::snapToRow(int y, int maxRow)
{
    // Rounds to the nearest row, clamped to 0..maxRow, with a negative maxRow acting as 0. For y
    // 16, (16 - 2) / 26 ≈ 0.54, so row 1 at top 28; for y 14, ≈ 0.46, so row 0 at top 2.
    const long row = std::lround(double(y - kRowTop) / kRowHeight);
    return kRowTop + int(std::clamp<long>(row, 0, std::max(maxRow, 0))) * kRowHeight;
}

void ControlBar::addBand(QWidget* widget, QPoint pos)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    if (!find(widget)) {
        // A grip is made only the first time; a second call for the same widget just places the
        // band again.
        auto* grip = new BandGrip(this, widget);
        connect(grip, &BandGrip::tearOffRequested, this,
                [this, widget](QPoint globalPos, QPoint grabOffset, TearOff gesture) {
                    Q_EMIT tearOffRequested(widget, globalPos, grabOffset, gesture);
                });
        bands_.append({widget, grip});
        widget->installEventFilter(this);
    }
    // Looked up after the append, which may have moved the list's elements.
    const Band& band = *find(widget);
    settle(widget, pos, Origin::Outside);
    // Placed here as well, since moving a control to where it already is sends no Move event for
    // the filter.
    placeGrip(band);
    // A fresh child of a hidden bar appears with it; one put into a shown bar
    // waits for its own show(), and its grip with it.
    band.grip->setVisible(!widget->isHidden() || (!explicitlyHidden(widget) && !isVisible()));
    fitToBands();
}

bool ControlBar::hasBand(const QWidget* widget) const
{
    return find(widget) != nullptr;
}

BandGrip* ControlBar::gripOf(const QWidget* widget) const
{
    const Band* band = find(widget);
    return band ? band->grip : nullptr;
}

const ControlBar::Band* ControlBar::find(const QWidget* widget) const
{
    for (const Band& band : bands_) {
        if (band.widget == widget)
            return &band;
    }
    return nullptr;
}

void ControlBar::moveBand(QWidget* widget, QPoint pos)
{
    if (find(widget))
        settle(widget, pos, Origin::ItsPlace);
}

void ControlBar::continueDrag(QWidget* widget, QPoint globalPos)
{
    if (const Band* band = find(widget))
        band->grip->continueDrag(globalPos);
}

void ControlBar::endDrag(QWidget* widget)
{
    if (const Band* band = find(widget))
        band->grip->endDrag();
}

bool ControlBar::isDragging(const QWidget* widget) const
{
    const Band* band = find(widget);
    return band && band->grip->isDragging();
}

void ControlBar::settle(QWidget* widget, QPoint pos, Origin origin)
{
    const auto bandRect = [](const QWidget* w) {
        return QRect(w->x() - kGripWidth, w->y(), w->width() + kGripWidth, std::max(w->height(), 1));
    };
    QList<QWidget*> others;
    QList<QRect> rects;
    for (const Band& band : std::as_const(bands_)) {
        // Explicitly hidden bands take no room, so a band may be placed over them; the
        // ShowToParent case settles them again when they are shown.
        if (band.widget != widget && !explicitlyHidden(band.widget)) {
            others.append(band.widget);
            rects.append(bandRect(band.widget));
        }
    }
    BandPlacement placement(rects, width());
    std::optional<QRect> from;
    if (origin == Origin::ItsPlace)
        from = bandRect(widget);
    const QRect placed =
        placement.place(QSize(widget->width() + kGripWidth, widget->height()), pos - QPoint(kGripWidth, 0), from);
    // placement.others() keeps the order of rects, so index i names the same widget in both. Only
    // bands that really moved are moved, because each move sets off the filter's grip placement
    // and fitToBands.
    for (qsizetype i = 0; i < others.size(); ++i) {
        if (placement.others()[i] != rects[i])
            others[i]->move(placement.others()[i].topLeft() + QPoint(kGripWidth, 0));
    }
    // Back from the band's left edge to the control's: pos (206, 2) was asked for as (197, 2), and
    // a band placed there leaves the control at (206, 2).
    widget->move(placed.topLeft() + QPoint(kGripWidth, 0));
}

int ControlBar::lowestRowExcept(const QWidget* widget) const
{
    // Stays -1 when there is no other shown band, so fitToBands still counts one row.
    int lowest = -1;
    for (const Band& band : bands_) {
        if (band.widget != widget && !explicitlyHidden(band.widget))
            lowest = std::max(lowest, lastRowOf(band.widget));
    }
    return lowest;
}

void ControlBar::fitToBands()
{
    const int rows = std::max(1, lowestRowExcept(nullptr) + 1);
    const int needed = heightForRows(rows);
    // FitBands follows the rows both ways; FollowParent only grows when the current height is too
    // small. Two rows need 2 * 2 + 2 * 26 = 56 pixels.
    const bool resized = growth_ == Growth::FitBands ? height() != needed : height() < needed;
    if (minimumHeight() == needed && !resized)
        return;
    setMinimumHeight(needed);
    if (resized)
        resize(width(), needed);
    updateGeometry();
    // Layouts that keep a child's own height, or fit a panel to its
    // children's least heights, only look at them again when asked.
    if (QWidget* parent = parentWidget(); parent && parent->layout())
        parent->layout()->invalidate();
}

void ControlBar::placeGrip(const Band& band)
{
    const QRect r = band.widget->geometry();
    band.grip->setGeometry(r.x() - kGripWidth, r.y(), kGripWidth, r.height());
}

bool ControlBar::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    const Band* band = find(static_cast<QWidget*>(watched));
    if (!band)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        placeGrip(*band);
        fitToBands();
        break;
    case QEvent::ShowToParent:
        // Shown again where another band may have gone meanwhile.
        settle(band->widget, band->widget->pos(), Origin::Outside);
        band->grip->setVisible(true);
        fitToBands();
        break;
    case QEvent::HideToParent:
        band->grip->setVisible(false);
        fitToBands();
        break;
    default:
        break;
    }
    return false;
}

void ControlBar::childEvent(QChildEvent* event)
{
    QFrame::childEvent(event);
    // Also reached when a control is given another parent. A grip's own removal matches no band
    // and does nothing.
    if (event->type() == QEvent::ChildRemoved)
        removeBand(event->child());
}

void ControlBar::removeBand(const QObject* widget)
{
    // Compares pointers only, since on ChildRemoved the child may already be partly destroyed.
    auto it = std::find_if(bands_.begin(), bands_.end(), [&](const Band& b) { return b.widget == widget; });
    if (it == bands_.end())
        return;
    // The grip may be the widget whose mouse handler tore the band off.
    BandGrip* grip = it->grip;
    bands_.erase(it);
    grip->hide();
    grip->deleteLater();
    fitToBands();
}

} // namespace evantor
