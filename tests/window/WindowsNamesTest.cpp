// Windows users know a file by its name with backslashes, C:\Work\x.dro.
// The open dialog, Qt's save dialog and the command line's absolute name
// hand it over with Qt's forward slashes, C:/Work/x.dro: whichever way the
// name came in, the window names the file as Windows does.

#include "SystemReason.h"
#include "WindowFixture.h"

#include <QFile>

#include <functional>

namespace evantor::testing {
namespace {

class WindowsNames : public WindowFixture {
protected:
    void TearDown() override
    {
        QFile::setPermissions(dir.path(QStringLiteral("templates.dro")), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A window of its own for each way, over the same folder.
    void freshWindow()
    {
        window = std::make_unique<TEVantor>(dialogs, QStringLiteral("evantor"));
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        dialogs = ScriptedDialogs();
    }

    void openByDialog(const QString& name)
    {
        dialogs.openAnswers.push_back(name);
        QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    }
};

TEST_F(WindowsNames, AFailedOpenNamesTheFileWithBackslashes)
{
    const QString missing = dir.path(QStringLiteral("missing.dro"));
    ASSERT_TRUE(missing.contains(u'/') && !missing.contains(u'\\')) << missing.toStdString();
    const QString told = QStringLiteral("Cannot open file %1: %2.")
                             .arg(QDir::toNativeSeparators(missing), systemReason(Reason::NotFound));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"open dialog", [&] { openByDialog(missing); }},
        {"command line", [&] { window->openFile(missing); }},
    };
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        freshWindow();
        open();
        EXPECT_EQ(dialogs.errors, QStringList{told});
    }
}

// What reaches the user of the text's file: the question before its changes
// are left, and the name the next open dialog starts with.
TEST_F(WindowsNames, TheTextsFileIsNamedWithBackslashesWhicheverWayItsNameCameIn)
{
    // Each brings the text in under a name given with forward slashes, and
    // returns that name.
    const std::pair<const char*, std::function<QString()>> ways[] = {
        {"open dialog",
         [&] {
             const QString file = dir.write(QStringLiteral("templates.dro"), repository());
             openByDialog(file);
             return file;
         }},
        {"command line",
         [&] {
             const QString file = dir.write(QStringLiteral("templates.dro"), repository());
             window->openFile(file);
             return file;
         }},
        // A refused save: the error box and the save dialog name the refused
        // file as Windows does, and the file chosen there takes the text.
        {"save to another file",
         [&] {
             const QString file = dir.write(QStringLiteral("templates.dro"), repository());
             window->openFile(file);
             EXPECT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
             window->Memo1->moveCursor(QTextCursor::End);
             QTest::keyClicks(window->Memo1, QStringLiteral("typed"));
             const QString other = dir.path(QStringLiteral("mine.dro"));
             QFile::remove(other);
             dialogs.saveFileAnswers.push_back(other);
             QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
             EXPECT_EQ(dialogs.errors,
                       QStringList{QStringLiteral("Cannot create file %1: %2.")
                                       .arg(QDir::toNativeSeparators(file), systemReason(Reason::AccessDenied))});
             EXPECT_EQ(dialogs.saveFileRequests.size(), 1u);
             if (!dialogs.saveFileRequests.empty()) {
                 EXPECT_EQ(dialogs.saveFileRequests[0].name, QDir::toNativeSeparators(file));
             }
             EXPECT_FALSE(window->Memo1->lines().IsModified());
             QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
             return other;
         }},
    };
    for (const auto& [way, bringIn] : ways) {
        SCOPED_TRACE(way);
        freshWindow();
        const QString name = bringIn();
        ASSERT_TRUE(name.contains(u'/') && !name.contains(u'\\')) << name.toStdString();
        const QString shown = QDir::toNativeSeparators(name);
        window->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->Memo1, QStringLiteral(" changed"));
        dialogs.saveAnswers.push_back(SaveChoice::Discard);
        QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier); // then cancelled
        EXPECT_EQ(dialogs.saveQuestions, QStringList{QStringLiteral("Save the changes to %1?").arg(shown)});
        ASSERT_FALSE(dialogs.openRequests.empty());
        EXPECT_EQ(dialogs.openRequests.back().lastName, shown);
    }
}

} // namespace
} // namespace evantor::testing
