#include "boxes/Dialogs.h"
#include "boxes/ErrorBox.h"
#include "TEVantor.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    evantor::QtDialogs dialogs;
    evantor::TEVantor EVantor(dialogs, evantor::ErrorBox::applicationTitle(QString::fromLocal8Bit(argv[0])));
    EVantor.show();
    // A repository file named on the command line (as the *.dro file type
    // starts the program) opens as if chosen in the open dialog.
    if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1) {
        const QString name = QFileInfo(arguments.at(1)).absoluteFilePath();
        EVantor.OpenDialog.lastName = name;
        EVantor.repository().Open(name);
    }
    return application.exec();
}
