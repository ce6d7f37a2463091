#pragma once

#include <QFrame>
#include <QList>

#include <algorithm>

namespace evantor {

class BandGrip;

// Whether the bar sets its own height to hold its bands, or takes the height
// its parent's layout gives it and asks for more (its minimum height) when
// its bands need more rows.
enum class Growth { FitBands, FollowParent };

// How the user asked for a band to be torn off: by dragging it (the drag goes
// on), or by a double click on its grip.
enum class TearOff { Dragged, DoubleClicked };

// A bar that lays controls out as bands in rows of a fixed height. Each band
// is a grip of kGripWidth pixels followed by its control; dragging the grip
// moves the band within the bar (tops snap to the rows), and no band ever
// covers another (see BandPlacement). The bar knows nothing of where else a
// band may go: a grip's tear-off gesture is reported by tearOffRequested,
// and whoever answers it takes the drag over (endDrag) or leaves it, and the
// drag goes on as a move.
//
// Positions given to and reported by the bar are those of the CONTROL, in
// bar coordinates: addBand(w, QPoint(206, 2)) leaves w->pos() == (206, 2)
// with w a direct child of the bar, and its grip at x = 206 - kGripWidth.
// A control given another parent leaves the bar, and its grip with it.
class ControlBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 26;
    static constexpr int kRowTop = 2;
    static constexpr int kGripWidth = 9;

    explicit ControlBar(QWidget* parent = nullptr, Growth growth = Growth::FitBands);

    // Puts widget into the bar as a band at pos (its top snapped to a row),
    // or moves it there if it is one.
    void addBand(QWidget* widget, QPoint pos);

    bool hasBand(const QWidget* widget) const;
    BandGrip* gripOf(const QWidget* widget) const;

    // Moves a band's control to pos, snapped to a row and kept inside the
    // bar, pushing the bands in its way.
    void moveBand(QWidget* widget, QPoint pos);

    // The band goes on being dragged by its grip from globalPos, the button
    // held, as if the grip had been pressed there.
    void continueDrag(QWidget* widget, QPoint globalPos);
    // The band's drag by its grip is over: someone else follows the mouse.
    void endDrag(QWidget* widget);
    bool isDragging(const QWidget* widget) const;

    // The row top nearest to y, from the first row down to maxRow.
    static int snapToRow(int y, int maxRow);
    // The height of a bar of rows rows of bands.
    static constexpr int heightForRows(int rows) { return 2 * kRowTop + rows * kRowHeight; }
    // The height of a bar whose one band, at the first row, is bandHeight
    // high.
    static constexpr int heightFor(int bandHeight)
    {
        return heightForRows(std::max(1, (bandHeight + kRowHeight - 1) / kRowHeight));
    }

Q_SIGNALS:
    // The user asked to take band out of the bar, with the mouse at
    // globalPos holding the band's control at grabOffset from its top-left.
    void tearOffRequested(QWidget* band, QPoint globalPos, QPoint grabOffset, TearOff gesture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    struct Band {
        QWidget* widget;
        BandGrip* grip;
    };

    void removeBand(const QObject* widget);
    void placeGrip(const Band& band);
    // Whether a band being placed comes from where it lies in this bar, or
    // from outside it (just put in, or shown again).
    enum class Origin { ItsPlace, Outside };

    // Puts widget's control at pos, or as near as the other bands let it,
    // pushing those in its way.
    void settle(QWidget* widget, QPoint pos, Origin origin);
    int lowestRowExcept(const QWidget* widget) const;
    void fitToBands();
    const Band* find(const QWidget* widget) const;

    Growth growth_;
    QList<Band> bands_;
};

} // namespace evantor
