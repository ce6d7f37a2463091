// A save the system refuses: the error box says why, then the save dialog
// offers another file, starting at the refused one. A name confirmed there
// takes the text as Save As would, and the next Open starts from it; a
// cancelled dialog writes nothing.

#include "SystemReason.h"
#include "WindowFixture.h"

#include <QFile>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace evantor::testing {
namespace {

class SaveElsewhere : public WindowFixture {
protected:
    // Opens the repository, types into it and takes the file's write
    // permission away: a refusal also for root, and on Windows the
    // read-only attribute.
    QString openChangeAndRefuse()
    {
        QString file = openWithKeys(repository());
        window->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->Memo1, QStringLiteral("typed"));
        EXPECT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        return file;
    }

    void TearDown() override
    {
        QFile::setPermissions(dir.path(QStringLiteral("templates.dro")), QFile::ReadOwner | QFile::WriteOwner);
    }

    static QString refusal(const QString& file)
    {
        return QStringLiteral("Cannot create file %1: %2.")
            .arg(QDir::toNativeSeparators(file), systemReason(Reason::AccessDenied));
    }
};

TEST_F(SaveElsewhere, CtrlSOnARefusedFileOffersAnotherAndTheTextGoesThere)
{
    const QString file = openChangeAndRefuse();
    const std::string text = window->Memo1->lines().Text();
    const QString other = dir.path(QStringLiteral("mine.dro"));
    dialogs.saveFileAnswers.push_back(other);
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(dialogs.errors, QStringList{refusal(file)});
    ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveFileRequests[0].title, QStringLiteral("Save to another file"));
    EXPECT_EQ(dialogs.saveFileRequests[0].filterName, QStringLiteral("Repository files"));
    EXPECT_EQ(dialogs.saveFileRequests[0].filterPattern, QStringLiteral("*.dro"));
    EXPECT_EQ(dialogs.saveFileRequests[0].name, QDir::toNativeSeparators(file));
    EXPECT_TRUE(TempDir::read(other) == text);
    EXPECT_TRUE(TempDir::read(file) == repository());
    EXPECT_EQ(window->repository().FilePath(), QDir::toNativeSeparators(other));
    EXPECT_FALSE(window->Memo1->lines().IsModified());
    EXPECT_EQ(panel(TEVantor::kModifiedPanel), QString());
    EXPECT_EQ(window->RepPages->count(), 3);

    // No answer would have let the save through: it asked nothing.
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    // From now on the text is that file's: Save writes it without a word.
    QTest::keyClicks(window->Memo1, QStringLiteral(" again"));
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(TempDir::read(other) == window->Memo1->lines().Text());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    // And the next Open starts there.
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.openRequests.back().lastName, QDir::toNativeSeparators(other));
}

TEST_F(SaveElsewhere, ACancelledDialogWritesNothing)
{
    const QString file = openChangeAndRefuse();
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier); // the dialog is cancelled
    EXPECT_EQ(dialogs.errors, QStringList{refusal(file)});
    EXPECT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_TRUE(TempDir::read(file) == repository());
    EXPECT_EQ(dir.entries(), (QStringList{QStringLiteral("Work"), QStringLiteral("templates.dro")}));
    EXPECT_EQ(window->repository().FilePath(), QDir::toNativeSeparators(file));
    EXPECT_TRUE(window->Memo1->lines().IsModified());
    EXPECT_TRUE(window->SaveRep->isEnabled());
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.openRequests.back().lastName, QDir::toNativeSeparators(file));
}

#ifndef _WIN32
// A file removed while a descriptor still holds it, opened through that
// descriptor (/proc/self/fd/N): Ctrl+S says that it was deleted rather than
// make a file named after it, offers another file, and the text goes there.
TEST_F(SaveElsewhere, CtrlSOnADeletedFileSaysSoAndOffersAnother)
{
    const QString gone = dir.write(QStringLiteral("gone.dro"), repository());
    const int held = ::open(QFile::encodeName(gone).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::unlink(QFile::encodeName(gone).constData()), 0);
    const QString name = QStringLiteral("/proc/self/fd/%1").arg(held);
    dialogs.openAnswers.push_back(name);
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    window->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Memo1, QStringLiteral("typed"));
    const std::string text = window->Memo1->lines().Text();
    const QString other = dir.path(QStringLiteral("mine.dro"));
    dialogs.saveFileAnswers.push_back(other);
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
    ::close(held);

    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot create file %1: it leads to a file that has been "
                                                         "deleted, so the text would be saved under no name; save it "
                                                         "to another file.")
                                              .arg(name)});
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveFileRequests[0].name, name);
    EXPECT_TRUE(TempDir::read(other) == text);
    EXPECT_EQ(dir.entries(), (QStringList{QStringLiteral("Work"), QStringLiteral("mine.dro")}));
    EXPECT_EQ(window->repository().FilePath(), other);
    EXPECT_FALSE(window->Memo1->lines().IsModified());
}
#endif

} // namespace
} // namespace evantor::testing
