// screenshot_tour OUTDIR: shows the main window on the current display, opens
// a sample repository, picks two units, runs Add, tears the message view off
// and saves what a user sees at each step as OUTDIR/NN-name.png. Run it under Xvfb (scripts/screenshots.sh).

#include "TourDialogs.h"

#include "TEVantor.h"
#include "docking/BandGrip.h"
#include "docking/ControlBar.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "filebrowser/DirectoryListBox.h"
#include "filebrowser/FileListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// The whole screen, so that floating windows and boxes show too.
void shoot(const QString& dir, const char* name)
{
    QTest::qWait(300);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString file = QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png"));
    if (!screen.save(file))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_tour OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // The IDE's repository in a Wine prefix laid out as Wine makes one, so
    // that Add writes the Windows paths that the IDE under Wine opens.
    QTemporaryDir work;
    QDir().mkpath(work.filePath(QStringLiteral("dosdevices")));
    QFile::link(QStringLiteral("../drive_c"), work.filePath(QStringLiteral("dosdevices/c:")));
    QFile::link(QStringLiteral("/"), work.filePath(QStringLiteral("dosdevices/z:")));
    const QString units = work.filePath(QStringLiteral("drive_c/Projects"));
    QDir().mkpath(units);
    for (const char* unit : {"About.pas", "DataModule.pas", "Main.pas", "Splash.pas", "Wizard.pas"})
        write(units + QLatin1Char('/') + QLatin1String(unit), "unit x;\n");
    const QString repository = work.filePath(QStringLiteral("drive_c/templates.dro"));
    write(repository, "[C:\\Delphi\\Objrepos\\Aboutbox]\r\nType=FormTemplate\r\nName=About box\r\nPage=Forms\r\n"
                      "Icon=C:\\Delphi\\Objrepos\\About.ico\r\nDescription=Standard about box\r\nAuthor=Borland\r\n"
                      "DefaultMainForm=0\r\nDefaultNewForm=0\r\nAncestor=\r\n\r\n"
                      "[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules=\r\nProjects=\r\n");

    TourDialogs dialogs;
    evantor::TEVantor window(dialogs, QStringLiteral("evantor"));
    window.move(40, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);
    shoot(out, "01-start");

    dialogs.nextOpenName = repository;
    QTest::keyClick(window.Memo1, Qt::Key_O, Qt::ControlModifier);
    window.DirectoryListBox1->setDirectory(units);
    shoot(out, "02-repository-open");

    QTest::keyClicks(window.RepPages->lineEdit(), QStringLiteral("Forms"));
    evantor::FileListBox* files = window.FBox1;
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier,
                      files->visualItemRect(files->item(0)).center());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      files->visualItemRect(files->item(3)).center());
    QTest::keyClick(window.Memo1, Qt::Key_A, Qt::ControlModifier);
    shoot(out, "03-after-add");

    // Tear the message view off by dragging its grip well below the bar; it
    // floats where the mouse lets go, its window whole on the screen.
    evantor::BandGrip* grip = window.ControlBar2->gripOf(window.Messageview);
    if (grip) {
        const QPoint start = grip->rect().center();
        QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, start);
        for (int dy = 20; dy <= 200; dy += 20) {
            QMouseEvent move(QEvent::MouseMove, start + QPoint(60, dy), grip->mapToGlobal(start + QPoint(60, dy)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grip, &move);
        }
        QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 200));
    }
    shoot(out, "04-floating-message-view");
    return 0;
}
