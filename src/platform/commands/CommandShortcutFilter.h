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
// owns (floating panes), never in a modal box. A disabled command's key
// reaches the control as an ordinary key.
class CommandShortcutFilter : public QObject {
    Q_OBJECT

public:
    CommandShortcutFilter(QWidget* mainWindow, QList<QAction*> commands);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ownsWindow(const QWidget* widget) const;

    QPointer<QWidget> mainWindow_;
    QList<QAction*> commands_;
};

} // namespace evantor
