#pragma once

#include <QPointer>
#include <QToolButton>

class QAction;

namespace evantor {

// A tool button bound to a command: caption (with its mnemonic, so that
// Alt and the underlined letter press it while the command is usable),
// image and enabled state follow the command; a click runs it.
class ActionButton : public QToolButton {
    Q_OBJECT

public:
    ActionButton(QAction* command, QWidget* parent = nullptr);

private:
    void follow();

    QPointer<QAction> command_;
};

} // namespace evantor
