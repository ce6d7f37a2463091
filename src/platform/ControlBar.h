#pragma once

#include <QFrame>

namespace evantor {

// A bar that holds controls as bands at their own positions, in rows of a
// fixed height.
class ControlBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 26;

    explicit ControlBar(QWidget* parent = nullptr);

    // Puts widget into the bar as a band at pos.
    void addBand(QWidget* widget, QPoint pos);
};

} // namespace evantor
