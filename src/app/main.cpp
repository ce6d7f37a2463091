#include "boxes/Dialogs.h"
#include "boxes/ErrorBox.h"
#include "TEVantor.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    evantor::QtDialogs dialogs;
    evantor::TEVantor EVantor(dialogs, evantor::ErrorBox::applicationTitle(QString::fromLocal8Bit(argv[0])));
    EVantor.show();
    return application.exec();
}
