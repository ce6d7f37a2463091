// The mends of what the check finds, on the real window by its keys and
// menus: Move folder through its box, Remove entry and List page, each one
// edit undone by one Ctrl+Z, and the findings after them.

#include "ContextMenuFixture.h"
#include "ReferenceText.h"

#include "boxes/MoveFolderBox.h"

#include <QFileInfo>
#include <QListView>
#include <QPushButton>

#ifndef _WIN32
#include "ScratchWinePrefix.h"
#endif

#include <optional>
#include <set>

namespace evantor::testing {
namespace {

// "$" in a text stands for the folder the entries name, which is gone; the
// files they name lie in another folder, on another drive.
class Mends : public ContextMenuFixture {
protected:
    void SetUp() override
    {
        ContextMenuFixture::SetUp();
#ifdef _WIN32
        const QString base = QFileInfo(dir.root()).canonicalFilePath();
        oldFolder = QDir::toNativeSeparators(base + QStringLiteral("/Old Templates"));
        newFolder = base + QStringLiteral("/Templates");
        newAsWritten = QDir::toNativeSeparators(newFolder);
        file = base + QStringLiteral("/templates.dro");
#else
        // The repository of an IDE under Wine, whose templates went from
        // drive C: to drive D:. No drive reaches the rest of the system.
        wine.emplace();
        ASSERT_TRUE(wine->made);
        ASSERT_TRUE(wine->removeDrive('z'));
        oldFolder = QStringLiteral("C:\\Old Templates");
        newFolder = wine->base + QStringLiteral("/elsewhere/Templates");
        newAsWritten = QStringLiteral("D:\\Templates");
        file = wine->root + QStringLiteral("/drive_c/Delphi7/Bin/delphi32.dro");
#endif
        ASSERT_TRUE(QDir().mkpath(newFolder));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    }

    void writeUnits() const
    {
        for (const char* name : {"About.pas", "About.dfm", "About.ico", "Main.pas", "Main.dfm"}) {
            QFile out(newFolder + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
    }

    std::string expand(std::string text) const
    {
        const std::string folder = oldFolder.toStdString();
        for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + folder.size()))
            text.replace(at, 1, folder);
        return text;
    }

    // Two entries and the page list, without a final line break. Rows:
    //  0 [$\About]   4 Icon=   6 [$\Main]   9 Page=   10 Ancestor=   12 [Repository Pages]
    std::string text(const char* mainsPage = "Forms") const
    {
        return expand("[$\\About]\r\nType=FormTemplate\r\nName=About\r\nPage=Forms\r\nIcon=$\\About.ico\r\n\r\n"
                      "[$\\Main]\r\nType=FormTemplate\r\nName=Main\r\nPage="
                      + std::string(mainsPage) + "\r\nAncestor=$\\About\r\n\r\n[Repository Pages]\r\nForms=");
    }

    void open(const std::string& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.data(), qint64(bytes.size()));
        out.close();
        dialogs.openAnswers.push_back(file);
        QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(window->Memo1->lines().Text(), bytes);
    }

    // The check by its keys, and the message view's lines.
    std::vector<std::string> check()
    {
        QTest::keyClick(window->Memo1, Qt::Key_F9, Qt::ControlModifier);
        return messages();
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> lines;
        window->Messageview->lines().ForEachLine(0, [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
        });
        return lines;
    }

    // The message view in hand, on its first line, as Tab and Ctrl+Home
    // bring it from the editor.
    void toMessages(int line)
    {
        window->Memo1->setFocus();
        QTest::keyClick(window->Memo1, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), window->Messageview);
        QTest::keyClick(window->Messageview, Qt::Key_Home, Qt::ControlModifier);
        // Down goes a line of the screen: a long message wraps.
        for (int i = 0; i < 100 && window->Messageview->textCursor().blockNumber() < line; ++i)
            QTest::keyClick(window->Messageview, Qt::Key_Down);
        ASSERT_EQ(window->Messageview->textCursor().blockNumber(), line);
    }

    // The mends a context menu offers, from "Go to row" or Check repository
    // on; chooses `caption` if given, else closes the menu.
    QStringList offered(const std::function<void()>& open, const QString& caption = QString())
    {
        QStringList entries;
        whileOpen([&](QMenu& menu) {
            const QList<QAction*> actions = menu.actions();
            bool seen = false;
            for (QAction* action : actions) {
                const QString text = action->text().section(u'\t', 0, 0);
                seen = seen || text == QStringLiteral("Go to row") || text == QStringLiteral("Check repository");
                if (seen && !action->isSeparator())
                    entries << text;
            }
            if (caption.isEmpty())
                menu.close();
            else
                choose(menu, caption);
        });
        open();
        return entries;
    }

    MoveFolderBox* box() const
    {
        return window->MoveFolderDialog;
    }
    // The new folder as a user types it: on Windows with its own separators.
    QString typedNewFolder() const
    {
#ifdef _WIN32
        return newAsWritten;
#else
        return newFolder;
#endif
    }
    QStringList preview() const
    {
        QStringList rows;
        const QAbstractItemModel* model = box()->previewList()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            rows << model->index(i, 0).data().toString();
        return rows;
    }

    static std::set<int> differingRows(const std::string& a, const std::string& b)
    {
        const std::vector<std::string> before = ReferenceText{a}.rows();
        const std::vector<std::string> after = ReferenceText{b}.rows();
        std::set<int> rows;
        for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
            if (i >= before.size() || i >= after.size() || before[i] != after[i])
                rows.insert(int(i));
        }
        return rows;
    }

    QString oldFolder;    // as the entries name it
    QString newFolder;    // where the files are, as this system names it
    QString newAsWritten; // as the entries are to name it
    QString file;
#ifndef _WIN32
    std::optional<ScratchWinePrefix> wine;
#endif
};

// The whole template folder went to another drive: one Move folder from a
// finding's menu, its To picked in the folder dialog, and the check then
// finds every file; the file saved differs in the rows previewed alone, and
// one Ctrl+Z brings every byte back.
TEST_F(Mends, OneMoveFolderMendsAWholeFolderMovedToAnotherDrive)
{
    writeUnits();
    const std::string original = text();
    open(original);
    std::vector<std::string> lines = check();
    ASSERT_EQ(lines.back(), "4 errors, 1 warning, no notes in 2 entries");

    toMessages(0);
    EXPECT_EQ(
        offered([&] { menuKey(); }, QStringLiteral("Move folder...")),
        (QStringList{QStringLiteral("Go to row"), QStringLiteral("Move folder..."), QStringLiteral("Remove entry")}));
    ASSERT_NE(box(), nullptr);
    ASSERT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->windowTitle(), QStringLiteral("Move folder"));
    EXPECT_EQ(QApplication::activeModalWidget(), box());
    EXPECT_EQ(box()->fromField()->accessibleName(), QStringLiteral("From"));
    EXPECT_EQ(box()->toField()->accessibleName(), QStringLiteral("To"));
    EXPECT_EQ(box()->fromField()->text(), oldFolder); // the folder of the missing unit
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box()->toField(); }));

    dialogs.folderAnswers.push_back(newFolder);
    QTest::mouseClick(box()->browseButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.folderStarts, QStringList{QFileInfo(file).absolutePath()});
    EXPECT_EQ(box()->toField()->text(), QDir::toNativeSeparators(newFolder));
    const std::string to = newAsWritten.toStdString();
    const std::string from = oldFolder.toStdString();
    const QStringList rows{
        QString::fromStdString("0: [" + from + "\\About] -> [" + to + "\\About]"),
        QString::fromStdString("4: Icon=" + from + "\\About.ico -> Icon=" + to + "\\About.ico"),
        QString::fromStdString("6: [" + from + "\\Main] -> [" + to + "\\Main]"),
        QString::fromStdString("10: Ancestor=" + from + "\\About -> Ancestor=" + to + "\\About"),
    };
    EXPECT_EQ(preview(), rows);
    EXPECT_EQ(box()->countText(), QStringLiteral("Rows that change: 4"));
    EXPECT_EQ(box()->message(), QString());

    QTest::keyClick(box()->toField(), Qt::Key_Return);
    EXPECT_FALSE(box()->isVisible());
    // Back where the move was asked for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Messageview; }));
    lines = messages();
    EXPECT_EQ(lines, std::vector<std::string>{"no errors, no warnings, no notes in 2 entries"});
    const std::string moved = window->Memo1->lines().Text();
    std::set<int> previewed;
    for (const QString& row : rows)
        previewed.insert(row.section(u':', 0, 0).toInt());
    EXPECT_EQ(differingRows(original, moved), previewed);
    EXPECT_TRUE(window->Memo1->lines().IsModified());

    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.errors, QStringList());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(std::string(bytes.constData(), std::size_t(bytes.size())), moved);

    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->Memo1->lines().Text() == original);
    EXPECT_FALSE(window->Memo1->document()->isUndoAvailable()); // one step, and it is undone
}

TEST_F(Mends, TheBoxRefusesWhatItCannotDoAndSaysWhyOnItsMessageLine)
{
    // A section already where the first entry would go.
    const std::string original = text() + "\r\n\r\n[" + newAsWritten.toStdString() + "\\about]";
    open(original);
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_Down);
    QTest::keyClick(window->Memo1, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(box(), nullptr);
    ASSERT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->fromField()->text(), oldFolder); // the folder the caret's header names

    QLineEdit* to = box()->toField();
    QTest::keyClick(to, Qt::Key_Return);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->message(), QStringLiteral("To is empty."));

    const struct {
        QString typed;
        QString refusal;
    } cases[] = {
        {oldFolder.toLower() + QLatin1Char('\\'),
         QStringLiteral("To, %1\\, is the folder From names.").arg(oldFolder.toLower())},
        {typedNewFolder(),
         QStringLiteral("Rows 0 and 15 would then both head the section [%1\\About], and the IDE reads "
                        "only the first of them.")
             .arg(newAsWritten)},
#ifndef _WIN32
        {QStringLiteral("/srv/templates"),
         QStringLiteral("The IDE cannot read To, /srv/templates: no drive of the Wine prefix %1 reaches it.")
             .arg(wine->root)},
#endif
        {QStringLiteral("templates"), QStringLiteral("To, templates, is no full path.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        to->selectAll();
        QTest::keyClicks(to, c.typed);
        EXPECT_EQ(box()->message(), c.refusal); // as it is typed
        EXPECT_EQ(box()->countText(), QStringLiteral("Rows that change: 0"));
        QTest::keyClick(to, Qt::Key_Return);
        EXPECT_TRUE(box()->isVisible());
        EXPECT_EQ(box()->message(), c.refusal);
    }
    QTest::keyClick(to, Qt::Key_Escape);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Memo1; }));
    EXPECT_EQ(window->Memo1->lines().Text(), original);
    EXPECT_FALSE(window->Memo1->lines().IsModified());
}

// A finding's menu offers what fits it; Remove entry takes its entry out
// as one step, the other findings follow their rows, and a finding whose
// entry is gone removes nothing else.
TEST_F(Mends, RemoveEntryFromAFindingIsOneStepAndTheFindingsFollow)
{
    const std::string original = text("Business");
    open(original);
    std::vector<std::string> lines = check();
    ASSERT_EQ(lines.size(), 7u); // About: unit, form, icon; Main: unit, form, page; the sum
    MessageView* view = window->Messageview;
    EXPECT_EQ(offered([&] { rightClick(view->viewport(), messageLine(5)); }),
              (QStringList{QStringLiteral("Go to row"), QStringLiteral("Remove entry"),
                           QStringLiteral("List page Business")}));
    EXPECT_EQ(offered([&] { rightClick(view->viewport(), messageLine(6)); }), QStringList{QStringLiteral("Go to row")});

    offered([&] { rightClick(view->viewport(), messageLine(1)); }, QStringLiteral("Remove entry"));
    ReferenceText model{original};
    model.removeRows(0, 6);
    EXPECT_EQ(window->Memo1->lines().Text(), model.text);
    EXPECT_EQ(view->placeOf(view->document()->findBlockByNumber(5)).blockNumber(), 3); // Page=Business
    EXPECT_EQ(messages(), lines); // the messages themselves stay as they were written

    // About's icon finding leads to the row that took its place, Main's
    // header: Main is no entry it spoke of.
    offered([&] { rightClick(view->viewport(), messageLine(2)); }, QStringLiteral("Remove entry"));
    EXPECT_EQ(window->Memo1->lines().Text(), model.text);
    EXPECT_EQ(dialogs.informationTexts,
              QStringList{QStringLiteral("The entry [%1\\About] is no longer where the finding found it, so nothing "
                                         "was removed.")
                              .arg(oldFolder)});

    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->Memo1->lines().Text() == original);
    EXPECT_FALSE(window->Memo1->document()->isUndoAvailable());
}

TEST_F(Mends, ListPageFromAFindingOrTheEditorIsOneStep)
{
    const std::string original = text("Business");
    open(original);
    check();
    toMessages(5);
    offered([&] { menuKey(); }, QStringLiteral("List page Business"));
    EXPECT_EQ(window->Memo1->lines().Text(), original + "\r\nBusiness=");
    QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window->Memo1->lines().Text() == original);
    EXPECT_FALSE(window->Memo1->document()->isUndoAvailable());

    // In the editor, on the row that names the page, on a row of the page
    // section, and on another row of the entry.
    window->Memo1->setFocus();
    window->Memo1->moveCaretTo(window->Memo1->rowStart(9));
    EXPECT_EQ(
        offered([&] { rightClick(window->Memo1->viewport(), QPoint(5, 5)); }, QStringLiteral("List page Business")),
        (QStringList{QStringLiteral("Check repository"), QStringLiteral("Move folder..."),
                     QStringLiteral("Remove entry"), QStringLiteral("List page Business")}));
    EXPECT_EQ(window->Memo1->lines().Text(), original + "\r\nBusiness=");
    window->Memo1->moveCaretTo(window->Memo1->rowStart(13));
    EXPECT_EQ(offered([&] { rightClick(window->Memo1->viewport(), QPoint(5, 5)); }),
              (QStringList{QStringLiteral("Check repository"), QStringLiteral("Move folder...")}));
    window->Memo1->moveCaretTo(window->Memo1->rowStart(8));
    EXPECT_EQ(offered([&] { rightClick(window->Memo1->viewport(), QPoint(5, 5)); }),
              (QStringList{QStringLiteral("Check repository"), QStringLiteral("Move folder..."),
                           QStringLiteral("Remove entry")}));
}

// The file as saved, byte for byte, after each mend and each undo and redo.
class MendsBytes : public Mends {
protected:
    // Typed character by character, letters beyond ASCII too.
    static void type(QWidget* field, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    std::string saved()
    {
        QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(dialogs.errors, QStringList());
        EXPECT_EQ(dialogs.saveQuestions, QStringList());
        EXPECT_EQ(dialogs.confirmations, QStringList());
        EXPECT_EQ(dialogs.informationTexts, QStringList());
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    }
    // The editor's menu by its key, and back in the window: the offscreen
    // platform hands the activation back to no window once a menu closes.
    void editorMenu(const std::function<void(QMenu&)>& inMenu)
    {
        whileOpen(inMenu);
        menuKey();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void undo() { QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier); }
    void redo() { QTest::keyClick(window->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void undoRedoTwice(const std::string& before, const std::string& after)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            undo();
            EXPECT_EQ(saved(), before);
            redo();
            EXPECT_EQ(saved(), after);
        }
    }
};

// A file of every kind of line break, with letters of the code page in its
// paths: From typed in another case with "/" and a "\" at its end moves the
// paths in it alone, quoted, blank-trimmed or not; a folder whose name From
// begins, a relative name and the page section stay. The file saved holds
// the rows the preview listed and is else the file as loaded.
TEST_F(MendsBytes, MoveFolderOverMixedBreaksAndCodePage)
{
    const std::string original = "[C:\\Vorlagen \xDC\\About]\n"
                                 "Type=FormTemplate\r"
                                 "Icon= \t\"c:/VORLAGEN \xFC/About.ico\" \t\n"
                                 "\n"
                                 "[c:\\vorlagen \xfc\\Sub\\Main]\r\n"
                                 "Ancestor=C:\\Vorlagen \xDC\\About  \t\r\n"
                                 "Icon=C:\\Vorlagen \xDCx\\Main.ico\r\n"
                                 "[C:\\Vorlagen \xDCx\\Other]\r\n"
                                 "Ancestor=Vorlagen \xDC\\About\r\n"
                                 "[Repository Pages]\n"
                                 "Icon=C:\\Vorlagen \xDC\\Page\r\n"
                                 "Forms=";
    const std::string normal = normalizeBreaks(original);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(original.data(), qint64(original.size()));
    out.close();
    dialogs.openAnswers.push_back(file);
    QTest::keyClick(window->Memo1, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(window->Memo1->lines().Text(), normal);

    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(box() && box()->isVisible());
    EXPECT_EQ(box()->fromField()->text(), QString::fromLatin1("C:\\Vorlagen \xDC"));
    box()->fromField()->selectAll();
    type(box()->fromField(), QString::fromLatin1("c:/VORLAGEN \xDC\\"));
    type(box()->toField(), QString::fromLatin1("E:\\Neu \xE9\\"));
    const QStringList rows = preview();
    EXPECT_EQ(box()->message(), QString());
    ReferenceText expected{normal};
    std::vector<std::string> want = expected.rows();
    want[0] = "[E:\\Neu \xE9\\About]";
    want[2] = "Icon= \t\"E:\\Neu \xE9/About.ico\" \t";
    want[4] = "[E:\\Neu \xE9\\Sub\\Main]";
    want[5] = "Ancestor=E:\\Neu \xE9\\About  \t";
    std::string moved;
    for (std::size_t i = 0; i < want.size(); ++i)
        moved += (i ? "\r\n" : "") + want[i];
    QStringList wantRows;
    for (int row : {0, 2, 4, 5})
        wantRows << QString::fromLatin1(QByteArray::fromStdString(
            std::to_string(row) + ": " + expected.rows()[std::size_t(row)] + " -> " + want[std::size_t(row)]));
    EXPECT_EQ(rows, wantRows);
    QTest::keyClick(box()->toField(), Qt::Key_Return);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(saved(), moved);
    undoRedoTwice(normal, moved);
}

// The box holds the window, not the editor's own keys: text typed into it
// while the box is up leaves the preview's plan standing over another text.
TEST_F(MendsBytes, AnEditBetweenPreviewAndOkMovesNothing)
{
    const std::string original = text();
    open(original);
    window->Memo1->setFocus();
    QTest::keyClick(window->Memo1, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(box() && box()->isVisible());
    QTest::keyClicks(box()->toField(), QStringLiteral("E:\\New"));
    ASSERT_EQ(preview().size(), 4);
    // Typed into the editor past the box's modality.
    window->Memo1->moveCaretTo(window->Memo1->rowStart(4));
    QTest::keyClicks(window->Memo1, QStringLiteral("x"));
    const std::string edited = window->Memo1->lines().Text();
    ASSERT_NE(edited, original);
    QTest::keyClick(box()->toField(), Qt::Key_Return);
    EXPECT_EQ(window->Memo1->lines().Text(), edited);
    EXPECT_EQ(dialogs.informationTexts,
              QStringList{QStringLiteral("The text changed since Move folder read it, so nothing was moved.")});
}

// A character typed that the file cannot hold reads as NUL; the move keeps
// the character, and the save still refuses it.
TEST_F(MendsBytes, MoveFolderKeepsACharacterTheFileCannotHold)
{
    const std::string original = text();
    open(original);
    window->Memo1->setFocus();
    QTextCursor caret = window->Memo1->rowStart(0);
    caret.movePosition(QTextCursor::EndOfBlock);
    caret.movePosition(QTextCursor::Left);
    window->Memo1->moveCaretTo(caret);
    type(window->Memo1, QStringLiteral(u"\u03b1"));
    QTest::keyClick(window->Memo1, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(box() && box()->isVisible());
    QTest::keyClicks(box()->toField(), QStringLiteral("E:\\New"));
    ASSERT_EQ(preview().size(), 4);
    QTest::keyClick(box()->toField(), Qt::Key_Return);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(window->Memo1->document()->firstBlock().text(), QStringLiteral(u"[E:\\New\\About\u03b1]"));
    QTest::keyClick(window->Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(TempDir::read(file) == original);
}

// The first and the last entry, one without a blank row behind it or a
// final line break, and the page section, which is no entry.
TEST_F(MendsBytes, RemoveEntryAtTheEdges)
{
    const struct {
        const char* text;
        int caret;
        const char* after;
        const char* told;
    } cases[] = {
        {"[A]\r\nN=1\r\n\r\n[B]\r\nN=2\r\n\r\n[Repository Pages]\r\nF=\r\n", 0,
         "[B]\r\nN=2\r\n\r\n[Repository Pages]\r\nF=\r\n", ""},
        {"[A]\r\nN=1\r\n\r\n[B]\r\nN=2", 4, "[A]\r\nN=1\r\n", ""},
        {"[A]\r\nN=1\r\n\r\n[B]\r\nN=2\r\n", 4, "[A]\r\nN=1\r\n\r\n", ""},
        {"[A]\r\nN=1\r\n[B]\r\nN=2\r\n", 1, "[B]\r\nN=2\r\n", ""},
        {"[A]\r\nN=1\r\n[Repository Pages]\r\nF=", 1, "[Repository Pages]\r\nF=", ""},
        {"[A]\r\nN=1\r\n[Repository Pages]\r\nF=", 2,
         "[A]\r\nN=1\r\n[Repository Pages]\r\nF=", "Line :2 is in no entry, so there is no entry to remove."},
        {"[A]\r\nN=1\r\n[Repository Pages]\r\nF=", 3,
         "[A]\r\nN=1\r\n[Repository Pages]\r\nF=", "Line :3 is in no entry, so there is no entry to remove."},
        {"[A]\r\nN=1", 1, "", ""},
        {"[A]\r\n\tN=1 \r\n \t\r\n \r\n[B]", 3, " \r\n[B]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        open(c.text);
        dialogs.informationTexts.clear();
        window->Memo1->setFocus();
        window->Memo1->moveCaretTo(window->Memo1->rowStart(c.caret));
        if (*c.told) {
            editorMenu([&](QMenu& menu) {
                for (QAction* a : menu.actions())
                    EXPECT_NE(a->text(), QStringLiteral("Remove entry"));
                menu.close();
            });
            window->RemoveEntry->trigger();
            EXPECT_EQ(dialogs.informationTexts, QStringList{QString::fromLatin1(c.told)});
            EXPECT_EQ(window->Memo1->lines().Text(), c.text);
            continue;
        }
        editorMenu([&](QMenu& menu) { choose(menu, QStringLiteral("Remove entry")); });
        EXPECT_TRUE(dialogs.informationTexts.isEmpty());
        EXPECT_EQ(window->Memo1->lines().Text(), c.after);
        EXPECT_EQ(saved(), c.after);
        undoRedoTwice(c.text, c.after);
        undo();
        EXPECT_FALSE(window->Memo1->document()->isUndoAvailable());
        EXPECT_EQ(saved(), c.text);
    }
}

// A page section last in the file, with and without a final line break or
// a blank row behind it, and one that a header closes.
TEST_F(MendsBytes, ListPageAtTheEndOfTheFile)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[A]\r\nPage=X\r\n\r\n[Repository Pages]", "[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nX="},
        {"[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\n", "[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nX=\r\n"},
        {"[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nF=", "[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nF=\r\nX="},
        {"[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nF=\r\n\r\n",
         "[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nF=\r\nX=\r\n\r\n"},
        {"[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nF=\r\n \t",
         "[A]\r\nPage=X\r\n\r\n[Repository Pages]\r\nF=\r\nX=\r\n \t"},
        {"[Repository Pages]\r\nF=\r\n[A]\r\nPage= X \t", "[Repository Pages]\r\nF=\r\nX=\r\n[A]\r\nPage= X \t"},
    };
    for (const auto& [text, after] : cases) {
        SCOPED_TRACE(text);
        open(text);
        dialogs.informationTexts.clear();
        window->Memo1->setFocus();
        const int pageRow = std::string(text).starts_with("[A]") ? 1 : 3;
        window->Memo1->moveCaretTo(window->Memo1->rowStart(pageRow));
        editorMenu([&](QMenu& menu) { choose(menu, QStringLiteral("List page X")); });
        EXPECT_TRUE(dialogs.informationTexts.isEmpty()) << dialogs.informationTexts.join(u'|').toStdString();
        EXPECT_EQ(window->Memo1->lines().Text(), after);
        EXPECT_EQ(saved(), after);
        undoRedoTwice(text, after);
    }
}

} // namespace
} // namespace evantor::testing
