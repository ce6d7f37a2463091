// A save the system refuses: the error box says why, then the save dialog
// offers another file, starting at the refused one. A name confirmed there
// takes the text as Save As would, and the next Open starts from it; a
// cancelled dialog writes nothing.

#include "SystemReason.h"
#include "WindowFixture.h"

#include <QFile>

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

    // From now on the text is that file's: Save writes it without a word.
    const QStringList asked = dialogs.confirmations; // the mode's change showed as another program's
    QTest::keyClicks(window->Memo1, QStringLiteral(" again"));
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(TempDir::read(other) == window->Memo1->lines().Text());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.confirmations, asked);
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

} // namespace
} // namespace evantor::testing
