// window_probe MODE [FILE]: one measured run of the main window in a fresh
// process, for what a benchmark cannot measure inside its own: start-up and
// peak memory. Its floor is bare_probe.
//   startup: shows the main window and prints "painted" once its first
//     paint is done.
//   memory FILE: opens FILE in the main window, shows it painted as a user
//     sees it, and prints the process's own peak resident size in kB.
//   show [FILE]: opens FILE, if given, as the Open command does, and shows
//     the window until the process is ended: for timing it from outside
//     beside other programs that take a file on their command line.
//   open-shown FILE: shows the main window, opens FILE through the Open
//     command and waits until the window has painted it; prints the time
//     from the command to the painted window in ms, the peak resident size
//     in kB, and the error shown, if any. The measure of the editor's
//     capacity (README, "Capacity").

#include "ProbeSupport.h"
#include "ScriptedDialogs.h"

#include "TEVantor.h"
#include "editor/MemoEdit.h"

#include <QAction>
#include <QTest>

#include <chrono>
#include <cstdio>

#include <string>

int main(int argc, char** argv)
{
    using namespace evantor::probe;
    resetPeak();
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    QApplication app(argc, argv);
    evantor::testing::ScriptedDialogs dialogs;
    evantor::TEVantor window(dialogs, QStringLiteral("evantor"));
    if (mode == "startup")
        return showAndRun(app, window, [] { printLine("painted"); });
    if (mode == "show") {
        if (argc > 2)
            window.repository().Open(QString::fromLocal8Bit(argv[2]));
        window.show();
        return app.exec();
    }
    if (mode == "open-shown" && argc > 2) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 3;
        dialogs.openAnswers.push_back(QString::fromLocal8Bit(argv[2]));
        const auto start = std::chrono::steady_clock::now();
        window.OpenRep->trigger();
        window.Memo1->viewport()->repaint();
        QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.0f %ld %s\n", ms, peakKb(),
                    dialogs.errors.isEmpty() ? "-" : dialogs.errors.constFirst().toLocal8Bit().constData());
        return 0;
    }
    if (mode != "memory" || argc < 3)
        return 2;
    window.repository().Open(QString::fromLocal8Bit(argv[2]));
    return showAndRun(app, window, [] { printLine(std::to_string(peakKb()).c_str()); });
}
