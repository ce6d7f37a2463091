/*
 * Tests of the main window, driven through WindowFixture with QTest key and mouse events. Each
 * test reads `window` and uses the fixture's `dialogs` recorder, which both queues the answers
 * that boxes give and logs what they show. The tests check which commands start usable, the menu
 * captions and their order, and which command a shortcut reaches. They also check where the File
 * menu drops, the error box after a failed load, and ErrorBox's title and full-stop helpers. A
 * check on an open menu is queued with whenMenuShown before the key or click that opens the menu,
 * because that call returns only once the menu closes.
 */
#include "SystemReason.h"
#include "WindowFixture.h"

#include "commands/DropDownButton.h"

#include <QMenu>
#include <QTimer>

#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

namespace evantor::testing {
namespace {

using MainWindow = WindowFixture;

TEST_F(MainWindow, StartsWithOnlyOpenExitAndTheSubmenuUsable)
{
    // Every action is streamed by objectName, so a failure names the command that was wrong.
    for (QAction* usable : {window->OpenRep, window->Exit, window->AFloatWindows, window->Openregistry1, window->Exit1,
                            window->Etellerandet1->menuAction()})
        EXPECT_TRUE(usable->isEnabled()) << usable->objectName().toStdString();
    // These stay greyed until a repository is loaded; later tests see SaveRep and AddToRep enabled
    // after openWithKeys.
    for (QAction* greyed : {window->SaveRep, window->AddToRep, window->CheckRep, window->AChoosePage,
                            window->AMessageView, window->Saveregistry1, window->MChosepage1, window->MMessageview1})
        EXPECT_FALSE(greyed->isEnabled()) << greyed->objectName().toStdString();
    EXPECT_FALSE(window->ToolButton1->isEnabled());
    EXPECT_TRUE(window->FileBtn->isEnabled());
    EXPECT_FALSE(window->RepPages->isVisible());
    EXPECT_FALSE(window->Messageview->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit delphi repository"));
    EXPECT_EQ(window->Memo1->toPlainText(), QString()); // the design-time line is gone
    EXPECT_EQ(QApplication::focusWidget(), window->Memo1);
    EXPECT_EQ(panel(0), QStringLiteral("  0: 0"));
    EXPECT_EQ(window->objectName(), QStringLiteral("EVantor"));
}

TEST_F(MainWindow, MenuEntriesShowTheirCommandsWithTheEntrysOwnCaptionFirst)
{
    // In a QAction caption, the text after the tab is the key shown beside the entry.
    EXPECT_EQ(window->Openregistry1->text(), QStringLiteral("Open Registry\tCtrl+O"));
    EXPECT_EQ(window->Saveregistry1->text(), QStringLiteral("Save Registry\tCtrl+S"));
    EXPECT_EQ(window->Exit1->text(), QStringLiteral("Exit\tCtrl+F4"));
    EXPECT_EQ(window->ToolButton1->text(), QStringLiteral("&Add"));
    const QList<QAction*> entries = window->File1->actions();
    // Exactly five entries are required, but only index 2 (the submenu) and index 3 (a separator)
    // are pinned.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[2], window->Etellerandet1->menuAction());
    EXPECT_TRUE(entries[3]->isSeparator());
}

TEST_F(MainWindow, EnabledShortcutsWinOverTheEditorDisabledOnesReachIt)
{
    QTest::keyClicks(window->Memo1, QStringLiteral("some text"));
    // Ctrl+A belongs to AddToRep (pinned below); while that action is disabled, the key reaches
    // the editor, whose select-all leaves a selection.
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier); // Add is greyed: select all
    EXPECT_TRUE(window->Memo1->textCursor().hasSelection());
    EXPECT_TRUE(dialogs.informationTexts.isEmpty());

    openWithKeys(repository());
    ASSERT_TRUE(window->AddToRep->isEnabled());
    window->Memo1->moveCursor(QTextCursor::End);
    // Moving the cursor drops the earlier selection, so no selection now proves that the action,
    // not the editor, took the key.
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::ControlModifier); // Add runs: no page chosen yet
    EXPECT_FALSE(window->Memo1->textCursor().hasSelection());
    EXPECT_EQ(dialogs.informationTexts,
              QStringList{QStringLiteral("Please choose a repository page before importing!")});

    // From the page chooser's text field too.
    window->RepPages->setFocus();
    // The window-wide shortcut still fires with focus in the combo's line edit, which the second
    // information text shows.
    QTest::keyClick(window->RepPages->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialogs.informationTexts.size(), 2);
}

// The menu runs its own loop while it is down: look at it from there.
void whenMenuShown(QMenu* menu, const std::function<void()>& look)
{
    // The zero-delay timer runs inside the menu's own loop, and qWaitFor covers a timer that fires
    // before the popup is visible. Closing the menu ends that loop so the opening call returns.
    QTimer::singleShot(0, menu, [menu, look] {
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        look();
        menu->close();
    });
}

TEST_F(MainWindow, AltFAndAPressDropTheFileMenuDownBelowTheButton)
{
    bool below = false;
    // The bottom edge of the button in screen coordinates; the -1 allows a one-pixel overlap, so
    // with a bottom at y=50 a menu at y=49 still passes.
    const int buttonBottom = window->FileBtn->mapToGlobal(QPoint(0, window->FileBtn->height())).y();
    whenMenuShown(window->File1, [&] { below = window->File1->pos().y() >= buttonBottom - 1; });
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(below);

    bool shown = false;
    whenMenuShown(window->File1, [&] { shown = true; });
    // A press without a release is enough to drop the menu.
    QTest::mousePress(window->FileBtn, Qt::LeftButton);
    EXPECT_TRUE(shown);
}

TEST_F(MainWindow, AltAPressesAddOnlyWhenItIsUsable)
{
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(300); // a mnemonic presses the button after a moment
    EXPECT_TRUE(dialogs.informationTexts.isEmpty());
    openWithKeys(repository());
    QTest::keyClick(window->Memo1, Qt::Key_A, Qt::AltModifier);
    // qWaitFor polls because the mnemonic's click arrives only after the delayed press.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.informationTexts.size() == 1; }));
}

// Two commands on one key would leave Qt firing neither; the mnemonics of
// the File and Add buttons are keys too.
TEST_F(MainWindow, EveryCommandHasKeysOfItsOwnAndTheFirstCommandsKeepTheirs)
{
    // The map is seeded with the two button mnemonics, so an action bound to Alt+F or Alt+A fails
    // as a clash. On a duplicate, emplace returns fresh=false and `at` points to the earlier
    // owner.
    std::map<QString, QString> owners{{QStringLiteral("Alt+F"), QStringLiteral("FileBtn")},
                                      {QStringLiteral("Alt+A"), QStringLiteral("ToolButton1")}};
    for (QAction* command : window->ActionList1->findChildren<QAction*>()) {
        for (const QKeySequence& key : command->shortcuts()) {
            const auto [at, fresh] = owners.emplace(key.toString(), command->objectName());
            EXPECT_TRUE(fresh) << key.toString().toStdString() << ": " << command->objectName().toStdString() << " and "
                               << at->second.toStdString();
        }
    }
    const std::pair<QAction*, const char*> first[] = {{window->OpenRep, "Ctrl+O"},
                                                      {window->SaveRep, "Ctrl+S"},
                                                      {window->Exit, "Ctrl+F4"},
                                                      {window->AddToRep, "Ctrl+A"}};
    // Each of these commands must have exactly one key, so an added alternative also fails.
    for (const auto& [command, key] : first)
        EXPECT_EQ(command->shortcuts(), QList<QKeySequence>{QKeySequence(QLatin1String(key))}) << key;
}

TEST_F(MainWindow, ALoadFailureShowsTheErrorBoxAndTheWindowGoesOn)
{
    // The test never writes this file, so loading it fails with not-found.
    const QString missing = dir.path(QStringLiteral("missing.dro"));
    dialogs.openAnswers.push_back(missing);
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    // The expected text uses native separators and systemReason's wording, so it matches what the
    // platform reports.
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Cannot open file %1: %2.")
                                              .arg(QDir::toNativeSeparators(missing), systemReason(Reason::NotFound))});
    EXPECT_EQ(dialogs.errorCaptions, QStringList{QStringLiteral("evantor")});
    EXPECT_FALSE(window->SaveRep->isEnabled());
    EXPECT_TRUE(window->OpenRep->isEnabled());

    openWithKeys(repository()); // and the next Open works
    EXPECT_TRUE(window->SaveRep->isEnabled());
    EXPECT_EQ(dialogs.errors.size(), 1);
    // The dialog starts at the name confirmed last.
    ASSERT_EQ(dialogs.openRequests.size(), 2u);
    // The second request starts at the name given to the failed first one.
    EXPECT_EQ(dialogs.openRequests[1].lastName, QDir::toNativeSeparators(missing));
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("Open files"));
}

TEST_F(MainWindow, ApplicationTitleAndFullStopFollowTheOldRules)
{
    // A name without dots stays as it is; with dots only the part before the first dot is kept, so
    // "EVantor.Setup.exe" gives "Evantor".
    EXPECT_EQ(ErrorBox::applicationTitle(QStringLiteral("/usr/bin/evantor")), QStringLiteral("evantor"));
    EXPECT_EQ(ErrorBox::applicationTitle(QStringLiteral("C:/Tools/EVantor.Setup.exe")), QStringLiteral("Evantor"));
    // A full stop is added only when the text does not already end in "." or "!".
    EXPECT_EQ(ErrorBox::withFullStop(QStringLiteral("Stream write error")), QStringLiteral("Stream write error."));
    EXPECT_EQ(ErrorBox::withFullStop(QStringLiteral("Done.")), QStringLiteral("Done."));
    EXPECT_EQ(ErrorBox::withFullStop(QStringLiteral("Failed!")), QStringLiteral("Failed!"));
}

} // namespace
} // namespace evantor::testing
