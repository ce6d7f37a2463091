// The real boxes and the real file dialog, answered as a user would.

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "boxes/Dialogs.h"
#include "TEVantor.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace evantor::testing {
namespace {

// Runs answer on the modal widget once it is up.
template <class Widget, class F>
void whenShown(F answer)
{
    QTimer::singleShot(0, [answer] {
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<Widget*>(QApplication::activeModalWidget()) != nullptr; }));
        Widget* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        answer(widget);
        // A box the answer did not close must not hang the test.
        QTimer::singleShot(2000, widget, [widget] {
            ADD_FAILURE() << "the box stayed open";
            widget->close();
        });
    });
}

TEST(RealDialogs, ConfirmationHasYesAsDefaultAndNoOnEscape)
{
    QtDialogs dialogs;
    QString caption;
    QStringList buttons;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Yes"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.confirm(nullptr, QStringLiteral("Add?")), BoxAnswer::No);
    EXPECT_EQ(caption, QStringLiteral("Confirm"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")}));

    whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(dialogs.confirm(nullptr, QStringLiteral("Add?")), BoxAnswer::Yes);
}

TEST(RealDialogs, SaveQuestionHasSaveAsDefaultDiscardAndCancelOnEscapeAndTheCloseBox)
{
    QtDialogs dialogs;
    QStringList buttons;
    QString text;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Save"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.askToSave(nullptr, QStringLiteral("Save the changes to a.dro?")), SaveChoice::Save);
    EXPECT_EQ(text, QStringLiteral("Save the changes to a.dro?"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Discard"), QStringLiteral("&Save"), QStringLiteral("Cancel")}));

    // A mnemonic goes to the active window only.
    whenShown<QMessageBox>([](QMessageBox* box) {
        QApplication::setActiveWindow(box);
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box, Qt::Key_D, Qt::AltModifier);
    });
    EXPECT_EQ(dialogs.askToSave(nullptr, QStringLiteral("Save?")), SaveChoice::Discard);
    whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.askToSave(nullptr, QStringLiteral("Save?")), SaveChoice::Cancel);
    whenShown<QMessageBox>([](QMessageBox* box) { box->windowHandle()->close(); });
    EXPECT_EQ(dialogs.askToSave(nullptr, QStringLiteral("Save?")), SaveChoice::Cancel);
}

TEST(RealDialogs, InformationAndErrorBoxesHaveOneOkButton)
{
    QtDialogs dialogs;
    QString caption;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->text(), QStringLiteral("Stream write error."));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    dialogs.error(nullptr, QStringLiteral("evantor"), QStringLiteral("Stream write error."));
    EXPECT_EQ(caption, QStringLiteral("evantor"));
}

TEST(RealDialogs, BoxesStandInTheMiddleOfTheScreenAtTheSizeTheyAreShownAt)
{
    // A box sizes itself to its text only as it is shown: a long text makes
    // it grow after any placing done before.
    QtDialogs dialogs;
    const QString longText = QStringLiteral("Remember to write a name in line 12 and an ancestor in line 14. ").repeated(8);
    for (const QString& text : {QStringLiteral("Add?"), longText}) {
        QRect placed;
        QRect screen;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            placed = box->frameGeometry();
            screen = box->screen()->availableGeometry();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        dialogs.confirm(nullptr, text);
        EXPECT_LE((placed.center() - screen.center()).manhattanLength(), 2)
            << placed.x() << ',' << placed.y() << ' ' << placed.width() << 'x' << placed.height();
    }
}

TEST(RealDialogs, OpenDialogIsSetUpForRepositoryFilesFromTheFirstDrive)
{
    ScriptedDialogs scripted;
    const TEVantor window(scripted, QStringLiteral("evantor"));
    const OpenFileRequest& request = window.OpenDialog;
    EXPECT_EQ(request.title, QStringLiteral("Open files"));
    EXPECT_EQ(request.filterName, QStringLiteral("Repository files"));
    EXPECT_EQ(request.filterPattern, QStringLiteral("*.dro"));
#ifdef _WIN32
    EXPECT_EQ(request.startFolder, QStringLiteral("C:/"));
#else
    EXPECT_EQ(request.startFolder, QStringLiteral("/"));
#endif
    EXPECT_EQ(request.lastName, QString());
}

// Qt's own dialog is the open dialog everywhere but on Windows, whose
// common dialog tests/platform/boxes/SystemOpenDialogTest.cpp answers.
#ifndef _WIN32
OpenFileRequest openRequest(const QString& startFolder, const QString& lastName)
{
    return {QStringLiteral("Open files"), QStringLiteral("Repository files"), QStringLiteral("*.dro"), startFolder,
            lastName};
}

TEST(RealDialogs, OpenDialogTakesATypedNameAsItStands)
{
    TempDir dir;
    QtDialogs dialogs;
    const QString typed = dir.path(QStringLiteral("new-name"));
    QString title;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Repository files (*.dro)")});
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setCompleter(nullptr); // its popup would take the Return
        QTest::keyClicks(name, QStringLiteral("new-name"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto answer = dialogs.openFile(nullptr, openRequest(dir.root(), QString()));
    EXPECT_EQ(title, QStringLiteral("Open files"));
    EXPECT_EQ(answer, std::optional<QString>(typed));

    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.openFile(nullptr, openRequest(dir.root(), typed)), std::nullopt);
}

TEST(RealDialogs, OpenDialogStartsAtTheStartFolderThenAtTheLastName)
{
    TempDir dir;
    const QString last = dir.write(QStringLiteral("templates.dro"), "[Repository Pages]\r\n");
    QtDialogs dialogs;
    QString folder;
    QString name;
    const auto look = [&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name = edit ? edit->text() : QStringLiteral("<no name field>");
        dialog->reject();
    };
    whenShown<QFileDialog>(look);
    dialogs.openFile(nullptr, openRequest(QDir::rootPath(), QString()));
    EXPECT_EQ(folder, QDir::rootPath());
    EXPECT_EQ(name, QString());

    whenShown<QFileDialog>(look);
    dialogs.openFile(nullptr, openRequest(QDir::rootPath(), last));
    EXPECT_EQ(folder, dir.root());
    EXPECT_EQ(name, QStringLiteral("templates.dro"));
}
#endif

} // namespace
} // namespace evantor::testing
