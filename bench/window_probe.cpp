// window_probe MODE [FILE]: one measured run in a fresh process, for what a
// benchmark cannot measure inside its own: start-up and peak memory.
//   startup-evantor / startup-bare: shows the main window (or a bare
//     QMainWindow around a QPlainTextEdit of the same size) and prints
//     "painted" once the window's first paint is done.
//   memory-evantor FILE / memory-bare FILE: opens FILE in the main window (or
//     reads it into a bare editor of the same settings), shows it painted as
//     a user sees it, and prints the process's own peak resident size in kB.
//   show-evantor [FILE]: opens FILE, if given, as the Open command does, and
//     shows the window until the process is ended: for timing it from
//     outside beside other programs that take a file on their command line.

#include "ScriptedDialogs.h"

#include "CodePage.h"
#include "editor/MemoEdit.h"
#include "TEVantor.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// A process started by a large one inherits its high-water mark through
// exec (getrusage's ru_maxrss keeps it): start the mark afresh, and read the
// mark of this image alone.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

long peakKb()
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

std::unique_ptr<QWidget> bareMainWindow()
{
    auto window = std::make_unique<QMainWindow>();
    auto* editor = new QPlainTextEdit;
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    window->setCentralWidget(editor);
    // The main window's own geometry.
    window->setGeometry(125, 127, 834, 502);
    return window;
}

int showAndRun(QApplication& app, QWidget& window, const std::function<void()>& painted)
{
    FirstPaint first(window, [&] {
        painted();
        app.quit();
    });
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    resetPeak();
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    QApplication app(argc, argv);
    evantor::testing::ScriptedDialogs dialogs;
    if (mode == "startup-evantor" || mode == "startup-bare") {
        std::unique_ptr<QWidget> window;
        if (mode == "startup-evantor")
            window = std::make_unique<evantor::TEVantor>(dialogs, QStringLiteral("evantor"));
        else
            window = bareMainWindow();
        return showAndRun(app, *window, [] {
            std::puts("painted");
            std::fflush(stdout);
        });
    }
    if (mode == "show-evantor") {
        evantor::TEVantor window(dialogs, QStringLiteral("evantor"));
        if (argc > 2)
            window.repository().Open(QString::fromLocal8Bit(argv[2]));
        window.show();
        return app.exec();
    }
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    auto printPeak = [] {
        std::printf("%ld\n", peakKb());
        std::fflush(stdout);
    };
    if (mode == "memory-evantor") {
        evantor::TEVantor window(dialogs, QStringLiteral("evantor"));
        window.repository().Open(file);
        return showAndRun(app, window, printPeak);
    }
    QPlainTextEdit editor;
    editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor.resize(834, 502);
    // The text as the window's editor holds it: decoded, one block a row;
    // the bytes are gone before the editor takes it, as in the window.
    QString text = [&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        return evantor::CodePage::ansi().toUnicode(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }();
    text.remove(QLatin1Char('\r'));
    editor.setPlainText(text);
    text = QString();
    return showAndRun(app, editor, printPeak);
}
