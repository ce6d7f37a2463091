#pragma once

#include <QFrame>
#include <QList>

class QLabel;

namespace evantor {

// A status bar of text panels side by side: fixed widths, the last one
// reaching to the right edge.
class StatusPanels : public QFrame {
    Q_OBJECT

public:
    StatusPanels(QList<int> widths, QWidget* parent = nullptr);

    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const { return panels_[index]; }

private:
    QList<QLabel*> panels_;
};

} // namespace evantor
