#pragma once

#include "ScopedEnvironment.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "TEVantor.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "filebrowser/DirectoryListBox.h"
#include "filebrowser/FileListBox.h"
#include "panels/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace evantor::testing {

// The main window, shown and active, over a scratch folder with a
// repository file and a folder of source units.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.root()).mkpath(QStringLiteral("Work"));
        for (const char* unit : {"About.pas", "Main.pas", "Splash.pas"})
            dir.write(QStringLiteral("Work/") + QLatin1String(unit), "unit x;");
        window = std::make_unique<TEVantor>(dialogs, QStringLiteral("evantor"));
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    static std::string repository()
    {
        return "[C:\\Old\\Unit]\r\nType=FormTemplate\r\nName=Old\r\n\r\n"
               "[Repository Pages]\r\nForms=\r\nDialogs=\r\nData Modules=  \r\n";
    }

    // Opens a file through Ctrl+O, the dialog answering with its name.
    QString openWithKeys(std::string_view bytes, const QString& name = QStringLiteral("templates.dro"))
    {
        QString file = dir.write(name, bytes);
        dialogs.openAnswers.push_back(file);
        QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
        return file;
    }

    void clickFile(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        FileListBox* list = window->FBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
    }

    void showWorkFolder() { window->DirectoryListBox1->setDirectory(dir.path(QStringLiteral("Work"))); }

    QString panel(int index) const { return window->StatBar->panelText(index); }

    TempDir dir;
#ifndef _WIN32
    // The repository's Windows entries would send Add to the machine's own
    // Wine prefix, were there one: the tests name one that is not there.
    ScopedEnvironment noWinePrefix{"WINEPREFIX", dir.path(QStringLiteral("no-wine-prefix"))};
#endif
    ScriptedDialogs dialogs;
    std::unique_ptr<TEVantor> window;
};

} // namespace evantor::testing
