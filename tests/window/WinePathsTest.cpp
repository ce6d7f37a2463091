// A repository inside a Wine prefix, as the IDE running in that Wine keeps
// it: Add picks units in the file browser by their native paths and writes
// the Windows paths Wine gives them; the file list's focus mark still walks
// the rows handled, and a unit that no drive reaches is named in a box.

#include "ScratchWinePrefix.h"
#include "WindowFixture.h"

namespace evantor::testing {
namespace {

class WinePaths : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(wine.made);
        for (const char* unit : {"About.pas", "Main.pas", "Splash.pas"}) {
            wine.write(QStringLiteral("wine/drive_c/Work/") + QLatin1String(unit), "unit x;");
            wine.write(QStringLiteral("outside/") + QLatin1String(unit), "unit x;");
        }
    }

    // Opens the IDE's repository inside the prefix, as the prefix stands then.
    void openInThePrefix()
    {
        const QString file = wine.write(
            QStringLiteral("wine/drive_c/Program Files (x86)/Borland/Delphi7/Bin/delphi32.dro"), repository());
        dialogs.openAnswers.push_back(file);
        QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(window->AddToRep->isEnabled());
        QTest::keyClicks(window->RepPages->lineEdit(), QStringLiteral("Forms"));
    }

    // Picks the first and the last unit of the folder and runs Add by its key.
    void addFirstAndLast(const QString& folder)
    {
        window->DirectoryListBox1->setDirectory(folder);
        ASSERT_EQ(window->FBox1->count(), 3);
        clickFile(0);
        clickFile(2, Qt::ControlModifier);
        window->Memo1->setFocus();
        QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier);
    }

    std::vector<std::string> headers() const
    {
        std::vector<std::string> found;
        window->Memo1->lines().ForEachLine(0, [&](std::string_view row) {
            if (row.starts_with('['))
                found.emplace_back(row);
            return true;
        });
        return found;
    }

    ScratchWinePrefix wine;
};

TEST_F(WinePaths, AddWritesTheWindowsPathsOfThePrefixThatHoldsTheFile)
{
    openInThePrefix();
    addFirstAndLast(wine.root + QStringLiteral("/drive_c/Work"));
    EXPECT_EQ(headers(), (std::vector<std::string>{"[C:\\Old\\Unit]", "[C:\\Work\\About.pas]", "[C:\\Work\\Splash.pas]",
                                                   "[Repository Pages]"}));
    EXPECT_EQ(QString::fromStdString(window->Messageview->lines().LineAt(2)),
              QStringLiteral("Remember to write a name describing C:\\Work\\Splash.pas on line :16"));
    EXPECT_EQ(window->FBox1->currentRow(), 2); // the last file handled
    EXPECT_TRUE(dialogs.informationTexts.isEmpty());

    // Folders no other drive reaches are Z:'s, the whole file system.
    addFirstAndLast(wine.base + QStringLiteral("/outside"));
    const std::string outside =
        "[Z:" + QString(wine.base).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString() + "\\outside\\";
    const std::vector<std::string> found = headers();
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[3], outside + "About.pas]");
    EXPECT_EQ(found[4], outside + "Splash.pas]");
}

TEST_F(WinePaths, UnitsNoDriveReachesAreNamedAndSkipped)
{
    ASSERT_TRUE(wine.removeDrive('z'));
    openInThePrefix();
    const std::string opened = window->Memo1->lines().Text();
    addFirstAndLast(wine.base + QStringLiteral("/outside"));
    const QString skipped = QStringLiteral("%1 is skipped: no drive of the Wine prefix %2 reaches it.");
    EXPECT_EQ(dialogs.informationTexts,
              (QStringList{skipped.arg(wine.base + QStringLiteral("/outside/About.pas"), wine.root),
                           skipped.arg(wine.base + QStringLiteral("/outside/Splash.pas"), wine.root)}));
    EXPECT_EQ(window->Memo1->lines().Text(), opened);
    EXPECT_EQ(window->Messageview->lines().LineCount(), 0);
    EXPECT_EQ(window->FBox1->currentRow(), 2);
}

} // namespace
} // namespace evantor::testing
