#pragma once

#include <QMessageBox>

namespace evantor {

// A message box that stands in the middle of the screen, title bar and
// frame included. A box sizes itself to its text only as it is shown, so
// it is placed then, before it appears.
class CentredMessageBox : public QMessageBox {
    Q_OBJECT

public:
    CentredMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace evantor
