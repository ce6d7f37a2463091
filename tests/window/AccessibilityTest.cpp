// What a screen reader reads, asked in-process through Qt's accessibility
// interfaces, as the desktop's bridge asks them.

#include "WindowFixture.h"

#include "boxes/FindBox.h"
#include "boxes/GoToLineBox.h"
#include "boxes/MoveFolderBox.h"

#include "commands/DropDownButton.h"
#include "filebrowser/DriveComboBox.h"
#include <QListView>
#include <QPushButton>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <tuple>
#include <vector>

namespace evantor::testing {
namespace {

using Accessibility = WindowFixture;

QString nameOf(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

TEST_F(Accessibility, EveryControlHasASensibleName)
{
    const std::pair<QObject*, const char*> controls[] = {
        {window->Memo1, "Repository"},
        {window->Messageview, "Message view"},
        {window->DirectoryListBox1, "Folders"},
        {window->FBox1, "Source files"},
    };
    // On failure, the object name says which control was misnamed, since the expected name alone
    // may not show it.
    for (const auto& [control, name] : controls)
        EXPECT_EQ(nameOf(control), QLatin1String(name)) << control->objectName().toStdString();
    // Combo boxes keep their names and read their current text as value and text.
    window->RepPages->setEditText(QStringLiteral("Forms"));
    // The drive box is compared with its own current text, so this holds whatever drive is
    // current. The isEmpty check below keeps either row from passing on two empty strings.
    const std::tuple<QComboBox*, const char*, QString> boxes[] = {
        {window->RepPages, "Repository page", QStringLiteral("Forms")},
        {window->DriveComboBox1, "Drive", window->DriveComboBox1->currentText()},
    };
    for (const auto& [box, name, value] : boxes) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::ComboBox);
        EXPECT_EQ(face->text(QAccessible::Name), QLatin1String(name));
        EXPECT_EQ(face->text(QAccessible::Value), value);
        ASSERT_NE(face->textInterface(), nullptr);
        // Reading the whole text through the text interface must give the same string as the Value
        // property, since a reader may use either.
        EXPECT_EQ(face->textInterface()->text(0, -1), value);
        EXPECT_FALSE(value.isEmpty());
    }
    // Qt's own children stay: the editable box's line edit is still there.
    QAccessibleInterface* pages = QAccessible::queryAccessibleInterface(window->RepPages);
    // The line edit is the second of the box's two children. Its parent leads back to the box's
    // interface, so a reader can walk down and up again.
    EXPECT_EQ(pages->childCount(), 2);
    EXPECT_EQ(pages->child(1)->object(), window->RepPages->lineEdit());
    EXPECT_EQ(pages->child(1)->parent(), pages);
}

TEST_F(Accessibility, TheBoxesAndTheirFieldsAreNamed)
{
    // Each box is opened by its shortcut and closed with Escape, leaving its dialog object for the
    // checks below. The move folder box is opened only after a repository, and stays up until the
    // Escape at the end.
    QTest::keyClick(window->Memo1, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(window->FindDialog->textField(), Qt::Key_Escape);
    QTest::keyClick(window->Memo1, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(window->GoToLineDialog->rowField(), Qt::Key_Escape);
    openWithKeys(repository());
    QTest::keyClick(window->Memo1, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(window->MoveFolderDialog, nullptr);
    const std::tuple<QWidget*, QAccessible::Role, const char*> controls[] = {
        {window->FindDialog, QAccessible::Dialog, "Find"},
        {window->FindDialog->textField(), QAccessible::EditableText, "Find what"},
        {window->FindDialog->matchCaseBox(), QAccessible::CheckBox, "Match case"},
        {window->FindDialog->upButton(), QAccessible::RadioButton, "Up"},
        {window->FindDialog->downButton(), QAccessible::RadioButton, "Down"},
        {window->FindDialog->findNextButton(), QAccessible::Button, "Find next"},
        {window->GoToLineDialog, QAccessible::Dialog, "Go to line"},
        {window->GoToLineDialog->rowField(), QAccessible::EditableText, "Row number"},
        {window->MoveFolderDialog, QAccessible::Dialog, "Move folder"},
        {window->MoveFolderDialog->fromField(), QAccessible::EditableText, "From"},
        {window->MoveFolderDialog->toField(), QAccessible::EditableText, "To"},
        {window->MoveFolderDialog->browseButton(), QAccessible::Button, "Browse..."},
        {window->MoveFolderDialog->previewList(), QAccessible::List, "Rows that change"},
    };
    for (const auto& [control, role, name] : controls) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr) << name;
        EXPECT_EQ(face->role(), role) << name;
        // No extra message here: the expected name already shows in the failure output.
        EXPECT_EQ(face->text(QAccessible::Name), QLatin1String(name));
    }
    QTest::keyClick(window->MoveFolderDialog->toField(), Qt::Key_Escape);
}

TEST_F(Accessibility, TheWindowIsAWindowAndTheFileListSaysSeveralFilesCanBeSelected)
{
    // The window's own interface gives its title as its name and the Window role.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.get());
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Edit delphi repository"));
    EXPECT_FALSE(window->windowIcon().isNull());

    // The work folder puts three files in the source file list, the first being About.pas. The
    // file list allows extended multiple selection, while the folder list stays single-select.
    showWorkFolder();
    QAccessibleInterface* files = QAccessible::queryAccessibleInterface(window->FBox1);
    EXPECT_TRUE(files->state().multiSelectable);
    EXPECT_TRUE(files->state().extSelectable);
    ASSERT_EQ(files->childCount(), 3);
    EXPECT_EQ(files->child(0)->text(QAccessible::Name), QStringLiteral("About.pas"));
    EXPECT_EQ(files->child(0)->parent(), files);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(window->DirectoryListBox1)->state().multiSelectable);
}

TEST_F(Accessibility, EditorsReadTheirNamesOnce)
{
    // The casts give the initializer list one element type.
    for (QWidget* editor : {static_cast<QWidget*>(window->Memo1), static_cast<QWidget*>(window->Messageview)}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(editor);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        // An empty description keeps a reader from saying the name twice, once as name and once as
        // description.
        EXPECT_EQ(face->text(QAccessible::Description), QString()) << editor->objectName().toStdString();
        EXPECT_NE(face->editableTextInterface(), nullptr); // Qt's own text interfaces stay
    }
}

TEST_F(Accessibility, StatusPanelsReadTheirTexts)
{
    openWithKeys(repository());
    // Typing a character makes the text modified, so panel 1 reads Modified. The caret panel's
    // value is whatever the fixture reads from panel 0.
    QTest::keyClicks(window->Memo1, QStringLiteral("x"));
    QTest::keyClick(window->Memo1, Qt::Key_Left);
    QAccessibleInterface* modified = QAccessible::queryAccessibleInterface(window->StatBar->panel(1));
    ASSERT_NE(modified, nullptr);
    EXPECT_EQ(modified->text(QAccessible::Name), QStringLiteral("Modified indicator"));
    EXPECT_EQ(modified->text(QAccessible::Value), QStringLiteral("Modified"));
    QAccessibleInterface* caret = QAccessible::queryAccessibleInterface(window->StatBar->panel(0));
    EXPECT_EQ(caret->text(QAccessible::Name), QStringLiteral("Caret position"));
    EXPECT_EQ(caret->text(QAccessible::Value), panel(0));
    EXPECT_TRUE(panel(0).startsWith(QStringLiteral("  ")));
    // Over AT-SPI the text is read through the text interface.
    ASSERT_NE(caret->textInterface(), nullptr);
    EXPECT_EQ(caret->textInterface()->text(0, -1), panel(0));
    EXPECT_EQ(modified->textInterface()->text(0, -1), QStringLiteral("Modified"));
}

// One menu entry as a reader gets it. The defaulted == lets whole lists be compared at once, and
// PrintTo below lets gtest print a mismatch readably.
struct MenuItemReading {
    QString name;
    QString accelerator;
    bool disabled;
    bool operator==(const MenuItemReading&) const = default;
};

void PrintTo(const MenuItemReading& item, std::ostream* os)
{
    *os << '{' << item.name.toStdString() << ", " << item.accelerator.toStdString() << ", "
        << (item.disabled ? "disabled" : "enabled") << '}';
}

// The File menu as a screen reader walks it while it is down.
std::vector<MenuItemReading> readFileMenu(TEVantor& window)
{
    std::vector<MenuItemReading> items;
    // The reading is queued before the Alt+F press and runs while the menu is down. It closes the
    // menu itself, so items is filled by the time keyClick returns, as the expectations on the
    // result require.
    QTimer::singleShot(0, window.File1, [&] {
        // If the menu never shows within qWaitFor's timeout, nothing is read. The empty list then
        // fails the comparison in the test.
        if (QTest::qWaitFor([&] { return window.File1->isVisible(); })) {
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(window.File1);
            for (int i = 0; menu && i < menu->childCount(); ++i) {
                QAccessibleInterface* item = menu->child(i);
                items.push_back({item->text(QAccessible::Name), item->text(QAccessible::Accelerator),
                                 bool(item->state().disabled)});
                EXPECT_EQ(item->parent(), menu);
            }
        }
        window.File1->close();
    });
    // The window is made active first so that the Alt+F press reaches it and drops the File menu.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    return items;
}

TEST_F(Accessibility, MenuEntriesReadTheirCaptionsShortcutsAndWhetherTheyAreUsable)
{
    // Before any repository is open, only Save is disabled. The separator reads as a disabled
    // entry with empty name and accelerator.
    const std::vector<MenuItemReading> atStart{{QStringLiteral("Open Registry"), QStringLiteral("Ctrl+O"), false},
                                               {QStringLiteral("Save Registry"), QStringLiteral("Ctrl+S"), true},
                                               {QStringLiteral("Floating windows"), QStringLiteral("Alt+F"), false},
                                               {QString(), QString(), true}, // Qt reads separators so
                                               {QStringLiteral("Exit"), QStringLiteral("Ctrl+F4"), false}};
    EXPECT_EQ(readFileMenu(*window), atStart);

    openWithKeys(repository());
    std::vector<MenuItemReading> opened = atStart;
    // Opening a repository changes only Save, which becomes usable. Every other reading must stay
    // as it was.
    opened[1].disabled = false;
    EXPECT_EQ(readFileMenu(*window), opened);

    // The popup is named, and found below the File button while it is down.
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(window->File1);
    EXPECT_EQ(popup->text(QAccessible::Name), QStringLiteral("File"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(window->FileBtn);
    // The popup is the File button's only child, and its parent is that button, so a reader walks
    // between them either way.
    ASSERT_EQ(button->childCount(), 1);
    EXPECT_EQ(button->child(0), popup);
    EXPECT_EQ(popup->parent(), button);
    // The action behind the Floating windows entry reads the same caption as its menu item.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->Etellerandet1)->text(QAccessible::Name),
              QStringLiteral("Floating windows"));

    // A reader's "press" runs the command.
    QAccessibleInterface* exit = QAccessible::queryAccessibleInterface(window->Exit1);
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(exit->actionInterface(), nullptr);
    // The press action is the only one offered. The test checks that it is listed but does not
    // trigger it.
    EXPECT_EQ(exit->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
}

} // namespace
} // namespace evantor::testing
