// bare_probe MODE [FILE]: the floor of window_probe, a program of Qt's
// widgets alone, so that it loads no more libraries than such a program.
//   startup: shows a QMainWindow of the main window's geometry around a
//     QPlainTextEdit and prints "painted" once its first paint is done.
//   memory FILE: reads FILE into a QPlainTextEdit set up as the main editor
//     is, decoded as the main window decodes it, shows it painted and prints
//     the process's own peak resident size in kB.

#include "ProbeSupport.h"

#include "text/CodePage.h"

#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>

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
    if (mode == "startup") {
        QMainWindow window;
        auto* editor = new QPlainTextEdit;
        editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        window.setCentralWidget(editor);
        window.setGeometry(125, 127, 834, 502);
        return showAndRun(app, window, [] { printLine("painted"); });
    }
    if (mode != "memory" || argc < 3)
        return 2;
    QPlainTextEdit editor;
    editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor.resize(834, 502);
    // Decoded, one block a row; the bytes are gone before the editor takes
    // the text, as in the window.
    QString text = [&] {
        QFile in(QString::fromLocal8Bit(argv[2]));
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        return evantor::CodePage::ansi().toUnicode(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }();
    text.remove(QLatin1Char('\r'));
    editor.setPlainText(text);
    text = QString();
    return showAndRun(app, editor, [] { printLine(std::to_string(peakKb()).c_str()); });
}
