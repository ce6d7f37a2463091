// The real boxes and the real file dialog, answered as a user would.

#include "Pointer.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "TEVantor.h"
#include "boxes/Dialogs.h"
#include "docking/DockSite.h"
#include "editor/MemoEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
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

#include <functional>

namespace evantor::testing {
namespace {

// Runs answer on the modal widget once it is up.
template <class Widget, class F>
void whenShown(F answer)
{
    QTimer::singleShot(0, [answer] {
        ASSERT_TRUE(
            QTest::qWaitFor([] { return qobject_cast<Widget*>(QApplication::activeModalWidget()) != nullptr; }));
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
    const QString longText =
        QStringLiteral("Remember to write a name in line 12 and an ancestor in line 14. ").repeated(8);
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

// The save dialog that a refused save offers: it starts at the refused file,
// takes a typed name as it stands, and asks before it replaces a file.
TEST(RealDialogs, SaveDialogStartsAtTheFileAndAsksBeforeReplacingOne)
{
    TempDir dir;
    const QString refused = dir.write(QStringLiteral("templates.dro"), "[Repository Pages]\r\n");
    const QString existing = dir.write(QStringLiteral("other.dro"), "[Repository Pages]\r\n");
    // Named as the window names the text's file: with backslashes on Windows.
    const SaveFileRequest request{QStringLiteral("Save to another file"), QStringLiteral("Repository files"),
                                  QStringLiteral("*.dro"), QDir::toNativeSeparators(refused)};
    QtDialogs dialogs;
    QString title;
    QString folder;
    QString name;
    // Types a name over the one shown and presses Return; then runs
    // answer, which is to answer a box that the Return brings up.
    const auto typeName = [](QFileDialog* dialog, const QString& typed, const std::function<void()>& answer = {}) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // Once the folder is read, the dialog marks the file in its list
        // and writes its name again: type over it only after that.
        const auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            return rows.size() == 1 && rows[0].data().toString() == QStringLiteral("templates.dro");
        }));
        // The field in use as a user's, which the dialog no longer writes.
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        edit->setFocus();
        edit->setCompleter(nullptr); // its popup would take the Return
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (answer)
            answer();
        QTest::keyClick(edit, Qt::Key_Return);
    };
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name = edit ? edit->text() : QStringLiteral("<no name field>");
        typeName(dialog, QStringLiteral("mine"));
    });
    EXPECT_EQ(dialogs.saveFile(nullptr, request), std::optional<QString>(dir.path(QStringLiteral("mine"))));
    EXPECT_EQ(title, QStringLiteral("Save to another file"));
    EXPECT_EQ(folder, dir.root());
    EXPECT_EQ(name, QStringLiteral("templates.dro"));

    QString asked;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        typeName(dialog, QStringLiteral("other.dro"), [&] {
            whenShown<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            });
        });
    });
    EXPECT_EQ(dialogs.saveFile(nullptr, request), std::optional<QString>(existing));
    EXPECT_TRUE(asked.contains(QStringLiteral("other.dro"))) << asked.toStdString();

    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.saveFile(nullptr, request), std::nullopt);
    EXPECT_TRUE(TempDir::read(existing) == "[Repository Pages]\r\n");
}

enum class Asked { InformationBox, OpenDialog };

struct AskedFrom {
    const char* name;
    Asked asked;
    bool floatingChooser; // else the main window's editor
};

class RealDialogsAskedFrom : public ::testing::TestWithParam<AskedFrom> {};

// A box gives the focus back to the window it was asked from, a floating one
// too: the next keys go where they went before it, not into the main window.
// Left alone, Windows and the offscreen platform hand it to the box's owner,
// the main window; openbox gives it back to the window focused before.
TEST_P(RealDialogsAskedFrom, GivesTheFocusBackToThatWindow)
{
    const AskedFrom& c = GetParam();
    TempDir dir;
    const QString file = dir.write(QStringLiteral("templates.dro"), "[Repository Pages]\r\nForms=\r\n");
    QtDialogs dialogs;
    TEVantor window(dialogs, QStringLiteral("evantor"));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.openFile(file);
    QWidget* asking = &window;
    QWidget* control = window.Memo1;
    if (c.floatingChooser) {
        window.dockSite().floatAt(window.RepPages, window.mapToGlobal(QPoint(300, 300)));
        asking = window.dockSite().floatingWindow(window.RepPages);
        control = window.RepPages;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(asking));
    }
    QWidget* field = c.floatingChooser ? window.RepPages->lineEdit() : window.Memo1->viewport();
    Pointer mouse;
    mouse.click(field->mapToGlobal(field->rect().center()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(asking));
    const auto inTheControl = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    };
    ASSERT_TRUE(inTheControl());
    const QString pageText = window.RepPages->currentText();
    const QString text = window.Memo1->toPlainText();

    bool shown = false;
    if (c.asked == Asked::InformationBox) {
        whenShown<QMessageBox>([&](QMessageBox* box) {
            shown = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier); // Add, with no page
    } else {
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            shown = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    }
    ASSERT_TRUE(shown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == asking; }));
    EXPECT_TRUE(QTest::qWaitFor(inTheControl));
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClicks(focus, QStringLiteral("Forms"));
    if (c.floatingChooser) {
        EXPECT_EQ(window.RepPages->currentText(), pageText + QStringLiteral("Forms"));
        EXPECT_EQ(window.Memo1->toPlainText(), text);
    } else {
        EXPECT_EQ(window.RepPages->currentText(), pageText);
        EXPECT_TRUE(window.Memo1->toPlainText().contains(QStringLiteral("Forms")));
        EXPECT_NE(window.Memo1->toPlainText(), text);
    }
}

INSTANTIATE_TEST_SUITE_P(RealDialogs, RealDialogsAskedFrom,
                         ::testing::Values(
                             AskedFrom{"FloatingChooserInformationBox", Asked::InformationBox, true},
                             AskedFrom { "EditorInformationBox", Asked::InformationBox, false }
#ifndef _WIN32
                             // Windows shows its own open dialog, which Qt cannot answer.
                             ,
                             AskedFrom{"FloatingChooserOpenDialog", Asked::OpenDialog, true},
                             AskedFrom{"EditorOpenDialog", Asked::OpenDialog, false}
#endif
                             ),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace evantor::testing
