#pragma once

#include <QWidget>

namespace evantor {

// The small sizable tool window that holds one floating pane, filled by it.
// It stays on top of the main window it belongs to.
class FloatingPaneWindow : public QWidget {
    Q_OBJECT

public:
    FloatingPaneWindow(QWidget* pane, QWidget* mainWindow);

Q_SIGNALS:
    void moved();
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void keepEmptyTitleBlank();
};

} // namespace evantor
