// What a screen reader reads, asked in-process through Qt's accessibility
// interfaces, as the desktop's bridge asks them.

#include "WindowFixture.h"

#include "platform/DriveComboBox.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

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

} // namespace
} // namespace evantor::testing
