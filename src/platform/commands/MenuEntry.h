#pragma once

#include <QAction>
#include <QPointer>

namespace evantor {

// A menu entry bound to a command: it shows the command's caption, image,
// shortcut text, enabled and checked state, follows their changes, and runs
// the command when chosen. A caption given to the entry itself wins over the
// command's. The shortcut is only shown here; the command itself owns it.
class MenuEntry : public QAction {
    Q_OBJECT

public:
    MenuEntry(QAction* command, QObject* parent, const QString& ownCaption = QString());

    QAction* command() const { return command_; }
    // What the entry is called, without the shortcut text shown beside it.
    QString caption() const;

private:
    void follow();

    QPointer<QAction> command_;
    QString ownCaption_;
};

} // namespace evantor
