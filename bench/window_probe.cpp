// window_probe MODE [FILE]: one measured run in a fresh process, for what a
// benchmark cannot measure inside its own: start-up and peak memory.
//   startup-evantor / startup-bare: shows the main window (or a bare
//     QMainWindow) and quits once it is on screen.
//   memory-evantor FILE / memory-bare FILE: opens FILE in the main window (or
//     reads it into a bare editor of the same settings) and prints the peak
//     resident size in kB.

#include "ScriptedDialogs.h"

#include "editor/MemoEdit.h"
#include "TEVantor.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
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
            window = std::make_unique<QMainWindow>();
        window->show();
        QTimer::singleShot(0, &app, &QApplication::quit);
        return app.exec();
    }
    if (argc < 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (mode == "memory-evantor") {
        evantor::TEVantor window(dialogs, QStringLiteral("evantor"));
        window.repository().Open(file);
        std::printf("%ld\n", peakKb());
    } else {
        QPlainTextEdit editor;
        editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        editor.setPlainText(QString::fromLatin1(in.readAll()));
        std::printf("%ld\n", peakKb());
    }
    return 0;
}
