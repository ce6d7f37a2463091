// Unsaved changes are never dropped without a word: closing the window (the
// Exit command's Ctrl+F4, or the close box, which Alt+F4 presses through the
// window manager) and Open first ask whether to save them.

#include "SystemReason.h"
#include "WindowFixture.h"

#include <QWindow>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace evantor::testing {
namespace {

// Each case opens the repository, changes it, starts one way out with scripted answers, and checks
// whether the window went on and what reached the disk.
class UnsavedWork : public WindowFixture {
protected:
    // Opens the repository and types into it.
    QString openAndChange()
    {
        QString file = openWithKeys(repository());
        // Typing at the end makes the text exactly repository() plus "typed", the bytes the Save
        // case expects on disk.
        window->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->Memo1, QStringLiteral("typed"));
        return file;
    }

    QString question(const QString& file) const
    {
        // The question names the file in the system's native path form.
        return QStringLiteral("Save the changes to %1?").arg(QDir::toNativeSeparators(file));
    }

    // The three ways of leaving the text, as the user starts them.
    struct Way {
        // Used in SCOPED_TRACE to tell the cases apart.
        const char* name;
        std::function<void(UnsavedWork&)> start;
        // Whether the window went on to close or to the open dialog.
        std::function<bool(UnsavedWork&)> wentOn;
    };
    // For Ctrl+O, going on means a second open request: the first was recorded by openWithKeys.
    static std::vector<Way> ways()
    {
        return {
            {"Ctrl+F4", [](UnsavedWork& t) { QTest::keyClick(t.window->Memo1, Qt::Key_F4, Qt::ControlModifier); },
             [](UnsavedWork& t) { return !t.window->isVisible(); }},
            {"close box", [](UnsavedWork& t) { t.window->windowHandle()->close(); },
             [](UnsavedWork& t) { return !t.window->isVisible(); }},
            {"Ctrl+O", [](UnsavedWork& t) { QTest::keyClick(t.window->Memo1, Qt::Key_O, Qt::ControlModifier); },
             [](UnsavedWork& t) { return t.dialogs.openRequests.size() == 2; }},
        };
    }

    void reopenWindow()
    {
        // Replaces the previous window with a new one, so each round starts with no text and no
        // modified state.
        window = std::make_unique<TEVantor>(dialogs, QStringLiteral("evantor"));
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Reset after the window is shown, so each round's recorded questions and queued answers
        // start empty.
        dialogs = ScriptedDialogs();
    }
};

TEST_F(UnsavedWork, WithoutChangesNothingAsks)
{
    openWithKeys(repository());
    // No open answer is queued, so the dialog is cancelled; the count of 2 includes the request
    // from openWithKeys.
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier); // the dialog is cancelled
    EXPECT_EQ(dialogs.openRequests.size(), 2u);
    QTest::keyClick(window->Memo1, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialogs.saveQuestions.isEmpty());
}

TEST_F(UnsavedWork, SaveDiscardAndCancelOnEachWayOut)
{
    const std::string changed = repository() + "typed";
    // Three ways times three answers: nine rounds, each in a fresh window.
    for (const Way& way : ways()) {
        for (const SaveChoice choice : {SaveChoice::Save, SaveChoice::Discard, SaveChoice::Cancel}) {
            SCOPED_TRACE(std::string(way.name) + " answered "
                         + (choice == SaveChoice::Save      ? "Save"
                            : choice == SaveChoice::Discard ? "Discard"
                                                            : "Cancel"));
            reopenWindow();
            const QString file = openAndChange();
            dialogs.saveAnswers.push_back(choice);
            way.start(*this);
            EXPECT_EQ(dialogs.saveQuestions, QStringList{question(file)});
            // Cancel stops the way out; Save and Discard both let it go on.
            EXPECT_EQ(way.wentOn(*this), choice != SaveChoice::Cancel);
            EXPECT_TRUE(TempDir::read(file) == (choice == SaveChoice::Save ? changed : repository()));
            // Discard lets the window go on but leaves the text marked modified; only Save clears
            // the flag.
            EXPECT_EQ(window->Memo1->lines().IsModified(), choice != SaveChoice::Save);
            EXPECT_TRUE(dialogs.errors.isEmpty());
        }
    }
}

TEST_F(UnsavedWork, AFailedSaveClosesNothingAndTellsWhy)
{
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        reopenWindow();
        const QString file = openAndChange();
        // No write bit: refused even for root.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        dialogs.saveAnswers.push_back(SaveChoice::Save);
        // Answering Save makes the write fail on the read-only file.
        way.start(*this);
        EXPECT_FALSE(way.wentOn(*this));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(dialogs.errors,
                  QStringList{QStringLiteral("Cannot create file %1: %2.")
                                  .arg(QDir::toNativeSeparators(file), systemReason(Reason::AccessDenied))});
        // The window then offers a save-file dialog; with no answer queued it is cancelled, so the
        // way out stops.
        EXPECT_EQ(dialogs.saveFileRequests.size(), 1u); // and cancelled
        EXPECT_TRUE(TempDir::read(file) == repository());
        // The failed save leaves the text marked modified.
        EXPECT_TRUE(window->Memo1->lines().IsModified());
        ::chmod(QFile::encodeName(file).constData(), 0644);
    }
}

// The question's Save takes the way of Ctrl+S: refused, it offers another
// file, and once the text is there the window goes on.
TEST_F(UnsavedWork, ARefusedSaveMayGoToAnotherFileAndTheWindowGoesOn)
{
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        reopenWindow();
        const QString file = openAndChange();
        const std::string changed = window->Memo1->lines().Text();
        // Read-only so the first write fails and Save moves on to the save-file dialog.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        const QString other = dir.path(QStringLiteral("other.dro"));
        // Removed so the read below can only see what this round wrote.
        QFile::remove(other);
        dialogs.saveAnswers.push_back(SaveChoice::Save);
        dialogs.saveFileAnswers.push_back(other);
        way.start(*this);
        EXPECT_EQ(dialogs.errors,
                  QStringList{QStringLiteral("Cannot create file %1: %2.")
                                  .arg(QDir::toNativeSeparators(file), systemReason(Reason::AccessDenied))});
        ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
        // The save-file dialog opens on the refused file's name.
        EXPECT_EQ(dialogs.saveFileRequests[0].name, QDir::toNativeSeparators(file));
        EXPECT_TRUE(way.wentOn(*this));
        EXPECT_TRUE(TempDir::read(other) == changed);
        EXPECT_TRUE(TempDir::read(file) == repository());
        // Only the Ctrl+O way reaches a second open dialog, which starts at the file just saved
        // to.
        if (dialogs.openRequests.size() == 2) {
            EXPECT_EQ(dialogs.openRequests[1].lastName, QDir::toNativeSeparators(other));
        }
        ::chmod(QFile::encodeName(file).constData(), 0644);
    }
}

TEST_F(UnsavedWork, EntriesAddedCountAsChanges)
{
    const QString file = openWithKeys(repository());
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    clickFile(0);
    window->Memo1->setFocus();
    // Add alone, with no typing, counts as a change to save.
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(window->Messageview->lines().LineCount(), 2);
    dialogs.saveAnswers.push_back(SaveChoice::Cancel);
    QTest::keyClick(window->Memo1, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(dialogs.saveQuestions, QStringList{question(file)});
    // Answering Cancel keeps the window open.
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace evantor::testing
