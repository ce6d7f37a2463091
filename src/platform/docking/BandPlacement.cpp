#include "docking/BandPlacement.h"

#include "docking/ControlBar.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace evantor {

namespace {

int rightOf(const QRect& r)
{
    return r.x() + r.width();
}

bool shareARow(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool coverEachOther(const QRect& a, const QRect& b)
{
    return shareARow(a, b) && a.x() < rightOf(b) && b.x() < rightOf(a);
}

int lastRowOf(const QRect& r)
{
    return std::max(0, (r.bottom() - ControlBar::kRowTop) / ControlBar::kRowHeight);
}

int rowTop(int row)
{
    return ControlBar::kRowTop + row * ControlBar::kRowHeight;
}

} // namespace

BandPlacement::BandPlacement(QList<QRect> others, int barWidth) : others_(std::move(others)), barWidth_(barWidth) {}

int BandPlacement::lowestRow() const
{
    int lowest = -1;
    for (const QRect& r : others_)
        lowest = std::max(lowest, lastRowOf(r));
    return lowest;
}

std::optional<QList<QRect>> BandPlacement::pushedBy(const QRect& band, const QRect& wanted,
                                                    const std::optional<QRect>& from) const
{
    std::vector<QRect> rects(others_.cbegin(), others_.cend());
    const auto staysInBar = [&](std::size_t i) {
        return rects[i].x() >= 0 && rightOf(rects[i]) <= std::max(barWidth_, rightOf(others_[qsizetype(i)]));
    };
    // Every push moves a band further the one way, so the chain ends; the
    // depth only guards against bands that covered each other beforehand.
    const std::size_t maxDepth = rects.size() * rects.size() + 1;
    std::function<bool(const QRect&, int, std::size_t)> pushAway = [&](const QRect& pusher, int direction,
                                                                       std::size_t depth) {
        if (depth > maxDepth)
            return false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (&rects[i] == &pusher || !coverEachOther(rects[i], pusher))
                continue;
            int away = direction;
            if (away == 0) {
                // A band that shared its rows before keeps its side; one met
                // in new rows goes to the side its middle is on, seen from
                // where the band was asked to go.
                const QRect& reference = from && shareARow(*from, rects[i]) ? *from : wanted;
                away = rects[i].center().x() >= reference.center().x() ? 1 : -1;
            }
            rects[i].moveLeft(away > 0 ? rightOf(pusher) : pusher.x() - rects[i].width());
            if (!staysInBar(i) || !pushAway(rects[i], away, depth + 1))
                return false;
        }
        return true;
    };
    if (!pushAway(band, 0, 0))
        return std::nullopt;
    return QList<QRect>(rects.cbegin(), rects.cend());
}

std::optional<BandPlacement::Fit> BandPlacement::fitInRow(QSize size, int x, int top,
                                                          const std::optional<QRect>& from) const
{
    const int maxX =
        size.width() <= barWidth_ ? barWidth_ - size.width() : std::max(0, barWidth_ - 2 * ControlBar::kGripWidth);
    const int start = std::clamp(x, 0, maxX);
    // Blocked, the band stops beside what blocks it: the nearest place first,
    // on the side it came from when both are as near.
    const int firstStep = from && from->x() > start ? 1 : -1;
    const QRect wanted(QPoint(start, top), size);
    for (int distance = 0; distance <= maxX; ++distance) {
        for (int step : {firstStep, -firstStep}) {
            const int candidate = start + step * distance;
            if (candidate < 0 || candidate > maxX)
                continue;
            const QRect band(QPoint(candidate, top), size);
            if (std::optional<QList<QRect>> others = pushedBy(band, wanted, from))
                return Fit{band, *others};
            if (distance == 0)
                break;
        }
    }
    return std::nullopt;
}

QRect BandPlacement::place(QSize size, QPoint wanted, std::optional<QRect> from)
{
    size.setHeight(std::max(size.height(), 1));
    // The row below every other band is free, so some row always has room.
    const int maxRow = lowestRow() + 1;
    const int wantedRow = (ControlBar::snapToRow(wanted.y(), maxRow) - ControlBar::kRowTop) / ControlBar::kRowHeight;

    // The row asked for, then the others from the nearest on.
    QList<int> rows;
    for (int row = 0; row <= maxRow; ++row)
        rows.append(row);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return std::abs(a - wantedRow) < std::abs(b - wantedRow); });
    for (int row : rows) {
        if (std::optional<Fit> fit = fitInRow(size, wanted.x(), rowTop(row), from)) {
            others_ = fit->others;
            return fit->band;
        }
    }
    // Not reached: nothing lies in the free row to stop the band there.
    return {QPoint(std::clamp(wanted.x(), 0, std::max(0, barWidth_ - size.width())), rowTop(maxRow)), size};
}

} // namespace evantor
