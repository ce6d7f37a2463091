#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace evantor {

// Lets an enabled command's shortcut win over the focused control's own use
// of the key: text controls claim standard keys such as Ctrl+A before
// shortcuts are looked up. Works in the main window and in every window it
// owns that is no box (floating panes): a box's fields keep their standard
// keys, and a modal box holds every command. A disabled command's key
// reaches the control as an ordinary key.
class CommandShortcutFilter : public QObject {
    Q_OBJECT

public:
    CommandShortcutFilter(QWidget* mainWindow, QList<QAction*> commands);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool commandsWinIn(const QWidget* widget) const;

    QPointer<QWidget> mainWindow_;
    QList<QAction*> commands_;
};

} // namespace evantor
