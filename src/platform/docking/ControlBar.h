#pragma once

#include <QFrame>
#include <QList>

namespace evantor {

class ControlBarBand;
class DockablePane;

// Whether a band may leave its bar for a floating window of its own.
enum class Dockability { Fixed, Dockable };

// Whether the bar sets its own height to hold its bands, or takes the height
// its parent's layout gives it.
enum class Growth { FitBands, FollowParent };

// A bar that holds controls as bands in rows of a fixed height. Each band is
// a grip of kGripWidth pixels followed by its control; dragging the grip
// moves the band within the bar (tops snap to the rows), and tears a
// dockable band off into a floating window.
//
// Positions given to and reported by the bar are those of the CONTROL, in
// bar coordinates: addBand(w, QPoint(206, 2)) leaves w->pos() == (206, 2)
// with w a direct child of the bar, and its grip at x = 206 - kGripWidth.
class ControlBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 26;
    static constexpr int kRowTop = 2;
    static constexpr int kGripWidth = 9;

    explicit ControlBar(QWidget* parent = nullptr, Growth growth = Growth::FitBands);
    ~ControlBar() override;

    // Puts widget into the bar as a band at pos (its top snapped to a row).
    // A widget that has a DockablePane stays dockable and loses any floating
    // window; any other widget becomes a fixed band.
    void addBand(QWidget* widget, QPoint pos);
    void addBand(QWidget* widget, QPoint pos, Dockability dockability);

    bool hasBand(const QWidget* widget) const;
    ControlBarBand* gripOf(const QWidget* widget) const;
    Dockability dockabilityOf(const QWidget* widget) const;
    void setDockability(const QWidget* widget, Dockability dockability);

    // Moves a band's control to pos, snapped to a row and kept inside the bar.
    void moveBand(QWidget* widget, QPoint pos);

    // Tears a dockable band off into a floating window whose top-left is at
    // globalPos; fixed bands stay.
    void tearOff(QWidget* widget, QPoint globalPos);

    // The row top nearest to y, from the first row down to maxRow.
    static int snapToRow(int y, int maxRow);

    // Every live bar, so that a dragged or floating pane can find the bar
    // under it.
    static const QList<ControlBar*>& bars();
    // The visible bar in window's window whose area holds globalPos.
    static ControlBar* barAt(QPoint globalPos, const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    friend class DockablePane;

    struct Band {
        QWidget* widget;
        ControlBarBand* grip;
        Dockability dockability;
    };

    void insertBand(QWidget* widget, QPoint pos, Dockability dockability);
    void removeBand(const QObject* widget);
    void placeGrip(const Band& band);
    QPoint constrained(const QWidget* widget, QPoint pos) const;
    int lowestRowExcept(const QWidget* widget) const;
    void fitToBands();
    const Band* find(const QWidget* widget) const;

    Growth growth_;
    QList<Band> bands_;
    bool inserting_ = false;
};

} // namespace evantor
