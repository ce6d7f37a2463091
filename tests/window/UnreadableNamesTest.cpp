// A POSIX name of bytes that Qt cannot read, "x\xe9.dro", decodes to the
// name of another file, "x\xef\xbf\xbd.dro": from the command line, from the
// dialog and from the file list, the window never shows or saves that file
// in its place, and says why.

#include "WindowFixture.h"

#include <cstdio>

namespace evantor::testing {
namespace {

constexpr std::string_view kDecoy = "[Repository Pages]\r\nDecoy=\r\n";

class UnreadableNames : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        root = QFile::encodeName(dir.root());
        put(root + "/x\xe9.dro", "[Repository Pages]\r\nReal=\r\n");
        put(root + "/x\xef\xbf\xbd.dro", kDecoy);
    }

    // QFile cannot be handed bytes Qt cannot read: the system's own call.
    static void put(const QByteArray& path, std::string_view bytes)
    {
        FILE* file = std::fopen(path.constData(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Nothing shown, nothing to save, and a try at saving leaves the decoy.
    void expectNothingOpened()
    {
        EXPECT_EQ(window->Memo1->toPlainText(), QString());
        EXPECT_FALSE(window->SaveRep->isEnabled());
        QTest::keyClicks(window->Memo1, QStringLiteral("typed"));
        QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(TempDir::read(QFile::decodeName(root + "/x\xef\xbf\xbd.dro")) == kDecoy);
    }

    QByteArray root;
};

TEST_F(UnreadableNames, TheCommandLineRefusesANameQtCannotRead)
{
    // As main() hands them over: what Qt parsed, and argv.
    const QByteArray argument = root + "/x\xe9.dro";
    window->openFile(QFile::decodeName(argument), {"evantor", argument});
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot open file %1/x\\xE9.dro: its name cannot be read in "
                                                         "this system's encoding.")
                                              .arg(dir.root())});
    expectNothingOpened();
}

TEST_F(UnreadableNames, TheDialogsNameThatMayStandForOneIsRefused)
{
    // Qt's dialog lists the folder without the name it cannot read, and
    // gives the U+FFFD name for whichever the user meant.
    const QString chosen = QFile::decodeName(root + "/x\xef\xbf\xbd.dro");
    dialogs.openAnswers.push_back(chosen);
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot open file %1: its name cannot be told apart from that "
                                                         "of %2/x\\xE9.dro, which cannot be read in this system's "
                                                         "encoding.")
                                              .arg(chosen, dir.root())});
    expectNothingOpened();
}

TEST_F(UnreadableNames, AUnitOfSuchANameIsListedAndSkippedAtAdd)
{
    put(QFile::encodeName(dir.path(QStringLiteral("Work"))) + "/Unr\xe9.pas", "unit x;");
    const std::string text = repository();
    const QString file = openWithKeys(text);
    QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    showWorkFolder();
    ASSERT_EQ(window->FBox1->count(), 4);
    EXPECT_EQ(window->FBox1->item(3)->text(), QStringLiteral("Unr\\xE9.pas"));
    clickFile(3);
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);

    EXPECT_EQ(
        dialogs.informationTexts,
        QStringList{QStringLiteral("%1Unr\\xE9.pas is skipped: its name cannot be read in this system's encoding.")
                        .arg(QDir::toNativeSeparators(dir.path(QStringLiteral("Work/"))))});
    EXPECT_EQ(window->Memo1->lines().Text(), text);
    EXPECT_EQ(window->FBox1->currentRow(), 3);
    EXPECT_TRUE(TempDir::read(file) == text);
}

} // namespace
} // namespace evantor::testing
