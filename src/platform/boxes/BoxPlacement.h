#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace evantor {

// Where a modeless box that works on a window's text goes, as editors place
// their Find box: beside the window where the screen has room for the whole
// box, on its right, else on its left; otherwise over the text, at its
// right, in the half that the caret's row is not in, so that neither the
// window's title bar nor the row worked on is covered. Everything is in
// screen coordinates; the box's size is that of its frame.
class BoxPlacement {
public:
    struct Surroundings {
        QRect screen; // the part of the screen windows may take
        QRect window; // the main window's frame, its title bar included
        QRect text;   // where its text shows
    };

    explicit BoxPlacement(const Surroundings& around);

    // The top-left of the box's frame, the caret's row at caretRow.
    QPoint place(QSize box, QRect caretRow) const;
    // Where a box at `box` goes so as to leave the caret's row free, when it
    // covers the row and lies over the text; nothing when it may stay.
    std::optional<QPoint> clearOf(QRect box, QRect caretRow) const;

    // How far in from the text's edges a box over the text stands.
    static constexpr int kInset = 8;

private:
    enum class Half { Top, Bottom };
    QPoint overText(QSize box, Half half) const;
    QPoint onScreen(QPoint at, QSize box) const;

    QRect screen_;
    QRect window_;
    QRect text_;
};

} // namespace evantor
