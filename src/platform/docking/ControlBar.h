#pragma once

#include <QFrame>
#include <QList>

namespace evantor {

class BandGrip;

// Whether the bar sets its own height to hold its bands, or takes the height
// its parent's layout gives it.
enum class Growth { FitBands, FollowParent };

// A bar that lays controls out as bands in rows of a fixed height. Each band
// is a grip of kGripWidth pixels followed by its control; dragging the grip
// moves the band within the bar (tops snap to the rows). The bar knows
// nothing of where else a band may go: a grip's tear-off gesture is
// reported by tearOffRequested, and whoever answers it takes the control
// out (which ends the band) or leaves it, and the drag goes on as a move.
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
    ~ControlBar() override;

    // Puts widget into the bar as a band at pos (its top snapped to a row),
    // or moves it there if it is one.
    void addBand(QWidget* widget, QPoint pos);

    bool hasBand(const QWidget* widget) const;
    BandGrip* gripOf(const QWidget* widget) const;

    // Moves a band's control to pos, snapped to a row and kept inside the bar.
    void moveBand(QWidget* widget, QPoint pos);

    // The row top nearest to y, from the first row down to maxRow.
    static int snapToRow(int y, int maxRow);

Q_SIGNALS:
    // The user asked to take band out of the bar, with the mouse at globalPos.
    void tearOffRequested(QWidget* band, QPoint globalPos);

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
    QPoint constrained(const QWidget* widget, QPoint pos) const;
    int lowestRowExcept(const QWidget* widget) const;
    void fitToBands();
    const Band* find(const QWidget* widget) const;

    Growth growth_;
    QList<Band> bands_;
};

} // namespace evantor
