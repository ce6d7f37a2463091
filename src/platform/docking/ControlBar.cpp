#include "docking/ControlBar.h"

#include "docking/BandGrip.h"

#include <QChildEvent>
#include <QLayout>

#include <algorithm>
#include <climits>
#include <cmath>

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
    const int bottom = widget->y() + std::max(widget->height(), 1) - 1;
    return std::max(0, (bottom - ControlBar::kRowTop) / ControlBar::kRowHeight);
}

} // namespace

ControlBar::ControlBar(QWidget* parent, Growth growth) : QFrame(parent), growth_(growth)
{
    setFocusPolicy(Qt::NoFocus);
}

ControlBar::~ControlBar() = default;

int ControlBar::snapToRow(int y, int maxRow)
{
    const long row = std::lround(double(y - kRowTop) / kRowHeight);
    return kRowTop + int(std::clamp<long>(row, 0, std::max(maxRow, 0))) * kRowHeight;
}

void ControlBar::addBand(QWidget* widget, QPoint pos)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    if (!find(widget)) {
        auto* grip = new BandGrip(this, widget);
        connect(grip, &BandGrip::tearOffRequested, this,
                [this, widget](QPoint globalPos) { Q_EMIT tearOffRequested(widget, globalPos); });
        bands_.append({widget, grip});
        widget->installEventFilter(this);
    }
    widget->move(std::max(pos.x(), kGripWidth), snapToRow(pos.y(), INT_MAX));
    const Band& band = *find(widget);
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
    if (!find(widget))
        return;
    widget->move(constrained(widget, pos));
}

QPoint ControlBar::constrained(const QWidget* widget, QPoint pos) const
{
    // Room for one new row below the others, so a band can open a row.
    const int maxRow = growth_ == Growth::FitBands
                           ? lowestRowExcept(widget) + 1
                           : (height() - 2 * kRowTop - widget->height()) / kRowHeight;
    const int x = std::clamp(pos.x(), kGripWidth, std::max(kGripWidth, width() - kGripWidth));
    return {x, snapToRow(pos.y(), maxRow)};
}

int ControlBar::lowestRowExcept(const QWidget* widget) const
{
    int lowest = -1;
    for (const Band& band : bands_) {
        if (band.widget != widget && !explicitlyHidden(band.widget))
            lowest = std::max(lowest, lastRowOf(band.widget));
    }
    return lowest;
}

void ControlBar::fitToBands()
{
    if (growth_ != Growth::FitBands)
        return;
    const int rows = std::max(1, lowestRowExcept(nullptr) + 1);
    const int needed = 2 * kRowTop + rows * kRowHeight;
    setMinimumHeight(needed);
    if (height() == needed)
        return;
    resize(width(), needed);
    updateGeometry();
    // Layouts that keep a child's own height only look at it again when asked.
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
    case QEvent::HideToParent:
        band->grip->setVisible(event->type() == QEvent::ShowToParent);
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
    if (event->type() == QEvent::ChildRemoved)
        removeBand(event->child());
}

void ControlBar::removeBand(const QObject* widget)
{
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
