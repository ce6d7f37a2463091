/*
 * Starts the program: reads at most one file name from the command line, shows the main window,
 * and has the window open that file once the event loop runs. The name as Qt decoded it goes along
 * with the raw arguments, so the window can tell which file the system meant.
 */
#include "TEVantor.h"
#include "accessibility/Accessibility.h"
#include "boxes/Dialogs.h"
#include "boxes/ErrorBox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("evantor"));
    QApplication::setApplicationVersion(QStringLiteral(EVANTOR_VERSION));
    evantor::installAccessibility();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Adds source units to a Delphi object repository file (*.dro)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The repository file to open."),
                                 QStringLiteral("[FILE]"));
    // Handles --help and --version itself and ends the program there, as it does for an unknown
    // option.
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    // With more than one file, the help text goes to standard error and the exit code is 2.
    if (files.size() > 1) {
        fputs(qPrintable(QStringLiteral("evantor: one file at most\n\n") + parser.helpText()), stderr);
        return 2;
    }

    evantor::QtDialogs dialogs;
    evantor::TEVantor EVantor(dialogs, evantor::ErrorBox::applicationTitle(QString::fromLocal8Bit(argv[0])));
    EVantor.show();
    // The name as the system passed it: Qt's decoding of it may name another file.
    QList<QByteArray> systemArguments;
    for (int i = 0; i < argc; ++i)
        systemArguments.append(QByteArray(argv[i]));
    // Once the window is up, so that a box about the file stands over it.
    if (!files.isEmpty())
        QTimer::singleShot(0, &EVantor, [&EVantor, file = files.constFirst(), systemArguments] {
            EVantor.openFile(file, systemArguments);
        });
    return application.exec();
}
