#pragma once

#include <QList>
#include <QRect>

#include <optional>

namespace evantor {

// Where the bands of one bar go when one of them moves, so that none ever
// covers another. Works on the bands' whole rectangles, grip included, in bar
// coordinates; a band lies in every row its height reaches into.
//
// The band that moves pushes the bands it would cover along the row, each
// on to the next, away from it: those that lay on its right to the right,
// the others to the left (for a band coming from other rows, by their
// middles). Pushed bands stay in the bar: they do not cross its left edge
// nor, unless they already did, its right one. Where they cannot give way
// the moving band stops beside them, and where the row has no room at all
// it takes the nearest row with room, a new one below the others if need
// be: the bar grows to hold it. A band wider than the bar may go as far
// right as leaves its grip and as much again inside.
class BandPlacement {
public:
    BandPlacement(QList<QRect> others, int barWidth);

    // Where the band of `size` asked for at `wanted` (its grip's top-left,
    // before snapping to a row) goes; `from` is where it was in this bar, if
    // it was. others() then holds where the other bands went, in their order.
    QRect place(QSize size, QPoint wanted, std::optional<QRect> from);
    const QList<QRect>& others() const { return others_; }

private:
    // The others once a band at `band` (asked for at `wanted`) has pushed
    // them; nothing when one of them would have to leave the bar.
    std::optional<QList<QRect>> pushedBy(const QRect& band, const QRect& wanted,
                                         const std::optional<QRect>& from) const;
    struct Fit {
        QRect band;
        QList<QRect> others;
    };

    // The position in the row at `top` nearest to x where the band fits,
    // with the others as it leaves them.
    std::optional<Fit> fitInRow(QSize size, int x, int top, const std::optional<QRect>& from) const;
    int lowestRow() const;

    QList<QRect> others_;
    int barWidth_;
};

} // namespace evantor
