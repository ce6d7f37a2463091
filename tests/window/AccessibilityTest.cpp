// What a screen reader reads, asked in-process through Qt's accessibility
// interfaces, as the desktop's bridge asks them.

#include "WindowFixture.h"

#include "filebrowser/DriveComboBox.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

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
    for (const auto& [control, name] : controls)
        EXPECT_EQ(nameOf(control), QLatin1String(name)) << control->objectName().toStdString();
    // Combo boxes read their text as the name on Linux and take the label
    // from their accessible name.
    EXPECT_EQ(window->RepPages->accessibleName(), QStringLiteral("Repository page"));
    EXPECT_EQ(window->DriveComboBox1->accessibleName(), QStringLiteral("Drive"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->DriveComboBox1)->text(QAccessible::Value),
              window->DriveComboBox1->currentText());
}

TEST_F(Accessibility, StatusPanelsReadTheirTexts)
{
    openWithKeys(repository());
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
}

TEST_F(Accessibility, CommandsReadTheirNamesAndWhetherTheyAreUsable)
{
    QAccessibleInterface* add = QAccessible::queryAccessibleInterface(window->ToolButton1);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(QAccessible::Name), QStringLiteral("Add"));
    EXPECT_TRUE(add->state().disabled);
    openWithKeys(repository());
    EXPECT_FALSE(add->state().disabled);
}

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
    QTimer::singleShot(0, window.File1, [&] {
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
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    return items;
}

TEST_F(Accessibility, MenuEntriesReadTheirCaptionsShortcutsAndWhetherTheyAreUsable)
{
    const std::vector<MenuItemReading> atStart{{QStringLiteral("Open Registry"), QStringLiteral("Ctrl+O"), false},
                                               {QStringLiteral("Save Registry"), QStringLiteral("Ctrl+S"), true},
                                               {QStringLiteral("Floating windows"), QStringLiteral("Alt+F"), false},
                                               {QString(), QString(), true}, // Qt reads separators so
                                               {QStringLiteral("Exit"), QStringLiteral("Ctrl+F4"), false}};
    EXPECT_EQ(readFileMenu(*window), atStart);

    openWithKeys(repository());
    std::vector<MenuItemReading> opened = atStart;
    opened[1].disabled = false;
    EXPECT_EQ(readFileMenu(*window), opened);

    // A reader's "press" runs the command.
    QAccessibleInterface* exit = QAccessible::queryAccessibleInterface(window->Exit1);
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(exit->actionInterface(), nullptr);
    EXPECT_EQ(exit->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
}

} // namespace
} // namespace evantor::testing
