// What the window shows while a file loads, and how it refuses one too large
// for the editor.

#include "WindowFixture.h"

#include "BackupFile.h"

#include "editor/EditorRowStorage.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>

#include <optional>
#include <string>

namespace evantor::testing {
namespace {

using Loading = WindowFixture;

TEST_F(Loading, TheWaitCursorShowsWhileAFileLoads)
{
    QList<Qt::CursorShape> seen;
    QObject::connect(window->Memo1, &MemoEdit::textReplaced, window.get(), [&] {
        seen.append(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    openWithKeys(repository());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.constLast(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // And it goes when the load fails, before the error box shows.
    dialogs.openAnswers.push_back(dir.path(QStringLiteral("missing.dro")));
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A backup a killed save left is offered back at Open, under the ordinary
// pointer, where the file is torn; the real kill is the document tests'.
TEST_F(Loading, TheQuestionAboutABackupStandsUnderTheOrdinaryPointer)
{
    const std::string old = repository();
    const QString file = dir.write(QStringLiteral("templates.dro"), "[C:\\Old\\Unit]\r\nType=Form");
    const QString backup = plantBackup(dir.path(QStringLiteral("templates.dro.evantor-backup-Kil1ed")), file, old,
                                       "[Repository Pages]\r\n");
    ASSERT_FALSE(backup.isEmpty());
    dialogs.confirmAnswers.push_back(BoxAnswer::Yes);
    dialogs.openAnswers.push_back(file);
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    const QString named = QStringLiteral("The backup %1 was left by a save of %2 that did not finish: ")
                              .arg(QDir::toNativeSeparators(backup), QDir::toNativeSeparators(file));
    EXPECT_TRUE(dialogs.confirmations[0].startsWith(named)) << dialogs.confirmations[0].toStdString();
    EXPECT_EQ(dialogs.confirmationCursors, QList<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(window->Memo1->lines().Text(), old);
    EXPECT_EQ(window->RepPages->count(), 3);
    EXPECT_TRUE(TempDir::read(file) == old);
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_FALSE(window->Messageview->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A backup that cannot prove itself, here one of an earlier version, is
// never asked about: the message view names it, and the file opens as it
// is.
TEST_F(Loading, ABackupThatDoesNotProveItselfIsNamedInTheMessageView)
{
    const QString backup = dir.write(QStringLiteral("templates.dro.evantor-backup-0ld0ne"), "[Repository Pages]\r\n");
    EXPECT_FALSE(window->Messageview->isVisible());
    const QString file = openWithKeys(repository());
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(window->Memo1->lines().Text(), repository());
    EXPECT_TRUE(window->Messageview->isVisible());
    EXPECT_EQ(window->Messageview->lines().Text(),
              "Files that saves of " + QDir::toNativeSeparators(file).toStdString()
                  + " left behind, not offered as its text:\r\n" + QDir::toNativeSeparators(backup).toStdString()
                  + ": a backup of an earlier version of EVantor, which recorded nothing of the file it belongs "
                    "to\r\n");
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_TRUE(window->SaveRep->isEnabled());
}

// Sparse files: their size is what the file system says, no disk is used.
TEST_F(Loading, AFileOverTheCapacityIsRefusedBeforeItIsRead)
{
    for (const std::int64_t size : {kEditorCapacity + 1, std::int64_t(1) << 30}) {
        SCOPED_TRACE(size);
        const QString file = dir.path(QStringLiteral("huge.dro"));
        QFile huge(file);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(huge.resize(qint64(size)));
        huge.close();
        dialogs.errors.clear();
        dialogs.openAnswers.push_back(file);
        QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
        // Read, the file's first byte would have been refused as a NUL byte.
        EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Text exceeds memo capacity.")});
        EXPECT_FALSE(window->SaveRep->isEnabled());
    }
}

// Qt lays a row out whole at every key typed into it, in a time that grows
// with the square of a row without blanks: a file with a row the editor
// could not answer in is refused at Open, with the row and why, and one at
// the limit opens, takes keys and saves.
TEST_F(Loading, AFileWithARowTooLongForTheEditorIsRefused)
{
    const std::string head = "[Repository Pages]\r\nForms=\r\n\r\n[x]\r\n";
    const auto row = [](std::size_t length) { return "Description=" + std::string(length - 12, 'x'); };
    const std::size_t limit = std::size_t(kEditorLongestRow);
    struct Case {
        const char* name;
        std::string text;
        std::optional<int> refusedRow; // nothing: it opens
        std::size_t length;
    } const cases[] = {
        {"a row at the limit", head + row(limit) + "\r\nName=\r\n", std::nullopt, limit},
        {"the last row at the limit", head + row(limit), std::nullopt, limit},
        {"a row one byte longer", head + row(limit + 1) + "\r\nName=\r\n", 4, limit + 1},
        {"the last row one byte longer", head + row(limit + 1), 4, limit + 1},
        {"ten megabytes in a row", head + "Name=\r\n" + row(10'000'000) + "\r\n", 5, 10'000'000},
        {"rows of a lone CR", "[x]\r" + row(limit + 1) + "\rName=\r", 1, limit + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithKeys(repository(), QStringLiteral("before.dro"));
        dialogs.errors.clear();
        const QString file = openWithKeys(c.text);
        if (c.refusedRow) {
            EXPECT_EQ(dialogs.errors,
                      QStringList{QStringLiteral("Cannot open file %1: its row %2 is %3 bytes long, and the editor "
                                                 "takes rows of at most %4 bytes.")
                                      .arg(QDir::toNativeSeparators(file))
                                      .arg(*c.refusedRow)
                                      .arg(c.length)
                                      .arg(limit)});
            EXPECT_EQ(window->Memo1->lines().Text(), "");
            EXPECT_FALSE(window->SaveRep->isEnabled());
            EXPECT_TRUE(TempDir::read(file) == c.text);
            continue;
        }
        EXPECT_TRUE(dialogs.errors.isEmpty());
        window->Memo1->setFocus();
        window->Memo1->moveCaretTo(window->Memo1->rowStart(4));
        QTest::keyClick(window->Memo1, Qt::Key_Y);
        QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
        std::string saved = c.text;
        saved.insert(head.size(), "y");
        EXPECT_TRUE(TempDir::read(file) == saved);
    }
}

// Pasted text is the one way a row grows faster than a key at a time: a
// paste that would make a row longer than the editor takes is refused with
// the row, and the text stays; one that makes a row of the limit goes in.
TEST_F(Loading, APasteThatWouldMakeARowTooLongForTheEditorIsRefused)
{
    const int limit = int(kEditorLongestRow);
    const std::string text = "[x]\r\nName=\r\nPage=Forms\r\n";
    const QString x = QString(limit, QLatin1Char('x'));
    struct Case {
        const char* name;
        int row, column, selected; // the caret, and how many characters it selects
        QString pasted;
        std::optional<int> refusedRow; // nothing: it goes in
        int length;
    } const cases[] = {
        {"behind Name=, to the limit", 1, 5, 0, x.left(limit - 5), std::nullopt, limit},
        {"behind Name=, one more", 1, 5, 0, x.left(limit - 4), 1, limit + 1},
        {"in front of Name=, its rest counted", 1, 0, 0, x.left(limit - 4), 1, limit + 1},
        {"over Name=, which goes", 1, 0, 5, x.left(limit), std::nullopt, limit},
        {"a long middle row", 1, 5, 0, QStringLiteral("a\n") + x + QStringLiteral("x\nb"), 2, limit + 1},
        {"a long last row, with the rest of its row", 1, 2, 0, QStringLiteral("a\r\n") + x.left(limit - 2), 2,
         limit + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = openWithKeys(text);
        dialogs.errors.clear();
        window->Memo1->setFocus();
        QTextCursor caret = window->Memo1->rowStart(c.row);
        caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.column);
        caret.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, c.selected);
        window->Memo1->moveCaretTo(caret);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(window->Memo1, Qt::Key_V, Qt::ControlModifier);
        if (c.refusedRow) {
            EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("The text is not pasted: row %1 would be %2 "
                                                                 "characters long, and the editor takes rows of at "
                                                                 "most %3.")
                                                      .arg(*c.refusedRow)
                                                      .arg(c.length)
                                                      .arg(limit)});
            EXPECT_EQ(window->Memo1->lines().Text(), text);
        } else {
            EXPECT_TRUE(dialogs.errors.isEmpty());
            EXPECT_EQ(window->Memo1->lines().LineAt(c.row).size(), std::size_t(c.length));
        }
    }
}

} // namespace
} // namespace evantor::testing
