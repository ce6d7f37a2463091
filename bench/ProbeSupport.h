#pragma once

// What both probes share: the process's own peak memory, and a call once
// the first paint of a window has gone through.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <functional>
#include <string>

namespace evantor::probe {

// A process started by a large one inherits its high-water mark through
// exec (getrusage's ru_maxrss keeps it): start the mark afresh, and read the
// mark of this image alone.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Calls done once the window's first paint has gone through: the paint of
// the window itself comes first, its children follow in the same pass, and
// the zero timer runs after the pass.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget& window, std::function<void()> done) : window_(window), done_(std::move(done))
    {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, done_);
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> done_;
    bool seen_ = false;
};

// Shows window, calls painted after its first paint and ends the event loop.
inline int showAndRun(QApplication& app, QWidget& window, const std::function<void()>& painted)
{
    FirstPaint first(window, [&] {
        painted();
        app.quit();
    });
    window.show();
    return app.exec();
}

inline void printLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace evantor::probe
