#pragma once

#include <QToolButton>

namespace evantor {

// A tool button that drops its menu down below itself when pressed, and
// also when its mnemonic (Alt and the underlined letter) is typed.
class DropDownButton : public QToolButton {
    Q_OBJECT

public:
    explicit DropDownButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace evantor
