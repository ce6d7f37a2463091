#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace evantor::testing {

// A person's mouse: it presses, moves in small steps and releases at points
// of the screen, and the events reach the program as the window system
// hands them out, not sent to a widget of the test's choosing. An event goes
// to the window under the mouse; while a button is held, to the window that
// took the press for as long as that window is shown (the system's own grab
// ends when the window goes), and to the window of a widget that grabbed the
// mouse before all others. Over no window of the program, it reaches none.
//
// On the xcb platform, with xdotool at hand, the mouse is the X server's own
// (XTEST): the window manager, the server's grabs and its delivery are then
// the real ones. Elsewhere the events enter Qt where the platform's would.
class Pointer {
public:
    Pointer()
        : x11_(QGuiApplication::platformName() == u"xcb"
               && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    {
    }

    ~Pointer()
    {
        if (buttons_)
            release();
        holdKeys(Qt::NoModifier);
    }

    // Keys held from now on, as a person holds Ctrl while dragging.
    void holdKeys(Qt::KeyboardModifiers modifiers)
    {
        if (x11_ && (modifiers & Qt::ControlModifier) != (modifiers_ & Qt::ControlModifier))
            xdotool({(modifiers & Qt::ControlModifier) ? QStringLiteral("keydown") : QStringLiteral("keyup"),
                     QStringLiteral("ctrl")});
        modifiers_ = modifiers;
    }

    void press(QPoint global, Qt::MouseButton button = Qt::LeftButton)
    {
        moveTo(global, 1);
        buttons_ |= button;
        if (x11_) {
            // The server's clock is the real one: a press soon after a click
            // nearby would make a double click of them, so a person waits.
            const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
            if (!doubling_ && sinceRelease_.isValid() && sinceRelease_.elapsed() < interval
                && (global - releasedAt_).manhattanLength() < 20)
                QTest::qWait(int(interval - sinceRelease_.elapsed()));
            xdotool({QStringLiteral("mousedown"), xButton(button)});
            settle();
            return;
        }
        pressWindow_ = windowAt(global);
        // A press into a window makes it the active one, as the system does.
        if (QWindow* window = target(); window && window != QGuiApplication::focusWindow()
                                        && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()
                                        && !(window->flags() & Qt::WindowDoesNotAcceptFocus)) {
            window->requestActivate();
            EXPECT_TRUE(QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window; }, 1000));
        }
        send(QEvent::MouseButtonPress, button);
    }

    void release(Qt::MouseButton button = Qt::LeftButton)
    {
        if (x11_) {
            buttons_ &= ~button;
            xdotool({QStringLiteral("mouseup"), xButton(button)});
            settle();
            sinceRelease_.start();
            releasedAt_ = position_;
        } else {
            // The release goes where the moves of the held button went.
            QWindow* window = target();
            buttons_ &= ~button;
            send(QEvent::MouseButtonRelease, button, window);
        }
        if (!buttons_)
            pressWindow_ = nullptr;
        // The next press is a click of its own, not the second of a double.
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    }

    // Moves to global in steps of at most kStep pixels, or in `steps` steps.
    void moveTo(QPoint global, int steps = 0)
    {
        const QPoint from = position_;
        const QPoint way = global - from;
        if (steps <= 0)
            steps = std::max(1, int(std::ceil(std::hypot(way.x(), way.y()) / kStep)));
        if (way.isNull() && x11_)
            return;
        for (int i = 1; i <= steps; ++i) {
            position_ = from + way * i / steps;
            if (x11_) {
                xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(position_.x()),
                         QString::number(position_.y())});
                settle();
            } else {
                send(QEvent::MouseMove, Qt::NoButton);
            }
        }
    }

    void click(QPoint global, Qt::MouseButton button = Qt::LeftButton)
    {
        press(global, button);
        release(button);
    }

    // Presses again where the last click was, soon enough after it to make
    // the two a double click.
    void pressAgain(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 10;
        doubling_ = true;
        press(position_, button);
        doubling_ = false;
    }

    // Two clicks at the same place, quickly enough to make a double click.
    void doubleClick(QPoint global)
    {
        click(global);
        pressAgain();
        release();
    }

    // A drag as a person makes it: press, a way in steps, release.
    void drag(QPoint from, QPoint to)
    {
        press(from);
        moveTo(to);
        release();
    }

    QPoint position() const { return position_; }
    // Whether the X server's own mouse is used.
    bool isX11() const { return x11_; }

    static constexpr int kStep = 8;

private:
    static QString xButton(Qt::MouseButton button)
    {
        return button == Qt::RightButton    ? QStringLiteral("3")
               : button == Qt::MiddleButton ? QStringLiteral("2")
                                            : QStringLiteral("1");
    }

    static void xdotool(const QStringList& arguments)
    {
        const int code = QProcess::execute(QStringLiteral("xdotool"), arguments);
        EXPECT_EQ(code, 0) << "xdotool " << arguments.join(u' ').toStdString();
    }

    // What the server sent has arrived and been handled, the window manager's
    // answers included.
    static void settle()
    {
        QTest::qWait(15);
        QApplication::processEvents();
    }

    // The shown window under global: the program's boxes and menus above its
    // tool windows, those above the main window; outlines take no mouse.
    static QWindow* windowAt(QPoint global)
    {
        QWidget* best = nullptr;
        int bestRank = -1;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->windowHandle() || w->testAttribute(Qt::WA_TransparentForMouseEvents)
                || !w->frameGeometry().contains(global))
                continue;
            const Qt::WindowType type = w->windowType();
            const int rank = type == Qt::Popup ? 3 : w->isModal() || type == Qt::Dialog ? 2 : type == Qt::Tool ? 1 : 0;
            if (rank >= bestRank) {
                best = w;
                bestRank = rank;
            }
        }
        return best ? best->windowHandle() : nullptr;
    }

    QWindow* target() const
    {
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber->window()->windowHandle())
            return grabber->window()->windowHandle();
        if (buttons_ && pressWindow_ && pressWindow_->isVisible())
            return pressWindow_;
        return windowAt(position_);
    }

    void send(QEvent::Type type, Qt::MouseButton button, QWindow* window = nullptr)
    {
        QTest::lastMouseTimestamp += 1;
        if (!window)
            window = target();
        if (!window)
            return;
        qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(position_)), QPointF(position_), buttons_, button,
                            type, modifiers_, QTest::lastMouseTimestamp);
        QApplication::processEvents();
    }

    bool x11_;
    bool doubling_ = false;
    QElapsedTimer sinceRelease_;
    QPoint releasedAt_;
    QPoint position_;
    Qt::MouseButtons buttons_;
    Qt::KeyboardModifiers modifiers_;
    QPointer<QWindow> pressWindow_;
};

} // namespace evantor::testing
