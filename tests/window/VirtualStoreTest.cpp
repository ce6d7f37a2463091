// On Windows the IDE reads the copy that Windows keeps for it once it has
// saved under Program Files: Open offers that copy, a refused save offers to
// write there, and either way the text is that copy's from then on, so the
// next Open starts there.

#include "VirtualisedFolder.h"
#include "WindowFixture.h"

namespace evantor::testing {
namespace {

class VirtualStoreInTheWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(installed.isValid());
        file = installed.write(QStringLiteral("Bin/delphi32.dro"), repository());
        copy = installed.copyOf(file);
    }

    void openByKeys()
    {
        // As the system's dialog hands it over, with forward slashes: the
        // question and the next dialog name it as Windows does.
        dialogs.openAnswers.push_back(QDir::fromNativeSeparators(file));
        QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    }

    VirtualisedFolder installed;
    QString file;
    QString copy;
};

TEST_F(VirtualStoreInTheWindow, YesAtOpenTakesTheCopyAndTheNextOpenStartsThere)
{
    const std::string theIdes = "[C:\\Work\\Mine.pas]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nMine=\r\n";
    ASSERT_FALSE(VirtualisedFolder::writeAt(copy, theIdes).isEmpty());
    openByKeys(); // Yes
    EXPECT_EQ(dialogs.confirmations,
              QStringList{QStringLiteral("%1 has a copy that Windows gives to older programs such as the Delphi IDE: "
                                         "%2. Open that copy instead?")
                              .arg(file, copy)});
    EXPECT_EQ(window->Memo1->lines().Text(), theIdes);
    ASSERT_EQ(window->RepPages->count(), 1);
    EXPECT_EQ(window->RepPages->itemText(0), QStringLiteral("Mine"));
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier); // cancelled
    EXPECT_EQ(dialogs.openRequests.back().lastName, copy);

    dialogs.confirmAnswers.push_back(BoxAnswer::No);
    openByKeys();
    EXPECT_EQ(window->Memo1->lines().Text(), repository());
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.openRequests.back().lastName, file);
}

TEST_F(VirtualStoreInTheWindow, ARefusedSaveGoesToTheCopyOnYes)
{
    // Read-only from the start, as an installed file that may not be
    // written is (a change of its attributes would make Save ask first).
    ASSERT_TRUE(installed.makeReadOnly(file));
    openByKeys(); // no copy yet: no question
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    window->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Memo1, QStringLiteral("typed"));
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier); // Yes
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_TRUE(
        dialogs.confirmations[0].startsWith(QStringLiteral("Windows does not let this program write %1.").arg(file)));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.saveFileRequests.empty());
    EXPECT_TRUE(TempDir::read(copy) == repository() + "typed");
    EXPECT_TRUE(TempDir::read(file) == repository());
    EXPECT_EQ(panel(TEVantor::kModifiedPanel), QString());
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.openRequests.back().lastName, copy);
}

} // namespace
} // namespace evantor::testing
