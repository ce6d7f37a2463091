// "evantor FILE": the file opens as Open opens it once the dialog is
// confirmed with that name.

#include "WindowFixture.h"

#include <QDir>

namespace evantor::testing {
namespace {

using Opening = WindowFixture;

// What a user sees of a window after an Open.
struct Reading {
    QString text;
    QStringList pages;
    bool saveUsable;
    bool addUsable;
    bool pagesShown;
    QStringList errors;
    QStringList informations;
    int caretRow;
    int caretColumn;
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& r, std::ostream* os)
{
    *os << "{text " << r.text.size() << " chars, pages " << r.pages.join(u',').toStdString() << ", save "
        << r.saveUsable << ", add " << r.addUsable << ", chooser " << r.pagesShown << ", errors "
        << r.errors.join(u'|').toStdString() << ", caret " << r.caretRow << ':' << r.caretColumn << '}';
}

Reading read(TEVantor& window, const ScriptedDialogs& dialogs)
{
    QStringList pages;
    for (int i = 0; i < window.RepPages->count(); ++i)
        pages << window.RepPages->itemText(i);
    return {window.Memo1->toPlainText(),  pages,          window.SaveRep->isEnabled(), window.AddToRep->isEnabled(),
            !window.RepPages->isHidden(), dialogs.errors, dialogs.informationTexts,    window.Memo1->caretRow(),
            window.Memo1->caretColumn()};
}

// One window at a time: two would share their application-wide shortcuts,
// and an ambiguous shortcut runs neither.
struct Opened {
    Reading reading;
    QString title;
    QString nextDialogName; // what the next Open's dialog starts with
};

template <class OpenHow>
Opened openIn(OpenHow open)
{
    ScriptedDialogs dialogs;
    TEVantor window(dialogs, QStringLiteral("evantor"));
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    open(window, dialogs);
    Opened opened{read(window, dialogs), window.windowTitle(), QString()};
    const std::size_t asked = dialogs.openRequests.size();
    QTest::keyClick(window.Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.openRequests.size(), asked + 1);
    if (!dialogs.openRequests.empty())
        opened.nextDialogName = dialogs.openRequests.back().lastName;
    return opened;
}

TEST(CommandLine, AFileOpensAsTheConfirmedDialogOpensIt)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* bytes; // nullptr: no such file
    } cases[] = {
        {"templates.dro", "[C:\\Old\\Unit]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\nDialogs=\r\n"},
        {"no pages.dro", "just text\r\nand more\r\n"},
        {"missing.dro", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.bytes ? dir.write(QLatin1String(c.name), c.bytes) : dir.path(QLatin1String(c.name));
        const Opened viaDialog = openIn([&](TEVantor& window, ScriptedDialogs& dialogs) {
            dialogs.openAnswers.push_back(file);
            QTest::keyClick(window.Memo1, Qt::Key_O, Qt::ControlModifier);
        });
        const Opened fromCommandLine = openIn([&](TEVantor& window, ScriptedDialogs&) {
            // Relative to the current folder, as a shell passes it.
            const QString previous = QDir::currentPath();
            QDir::setCurrent(dir.root());
            window.openFile(QStringLiteral("./") + QLatin1String(c.name));
            QDir::setCurrent(previous);
        });
        EXPECT_EQ(fromCommandLine.reading, viaDialog.reading);
        EXPECT_EQ(fromCommandLine.title, viaDialog.title);
        EXPECT_EQ(fromCommandLine.nextDialogName, QDir::toNativeSeparators(file));
        EXPECT_EQ(viaDialog.nextDialogName, QDir::toNativeSeparators(file));
        EXPECT_EQ(viaDialog.reading.saveUsable, c.bytes != nullptr);
        EXPECT_EQ(viaDialog.reading.errors.isEmpty(), c.bytes != nullptr);
    }
}

// A ".." behind a linked folder goes up from where the link leads, as the
// system goes: proj -> real/sub, so proj/../shared.dro is real/shared.dro,
// not the shared.dro beside proj.
TEST(CommandLine, ADotDotBehindALinkedFolderGoesUpFromWhereTheLinkLeads)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows itself takes \"..\" off a name as text, before any link";
#else
    TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("real/sub"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/sub"), dir.path(QStringLiteral("proj"))));
    const QString real = dir.write(QStringLiteral("real/shared.dro"), "[Repository Pages]\r\nReal=\r\n");
    dir.write(QStringLiteral("shared.dro"), "[Repository Pages]\r\nDecoy=\r\n");
    const Opened opened = openIn([&](TEVantor& window, ScriptedDialogs&) {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.root());
        window.openFile(QStringLiteral("proj/../shared.dro"));
        QDir::setCurrent(previous);
    });
    EXPECT_EQ(opened.reading.pages, QStringList{QStringLiteral("Real")});
    EXPECT_EQ(opened.nextDialogName, real);
#endif
}

TEST_F(Opening, PutsTheCaretAtTheStartWhereTheViewIs)
{
    openWithKeys(repository());
    EXPECT_EQ(window->Memo1->caretRow(), 0);
    EXPECT_EQ(window->Memo1->caretColumn(), 0);
    window->openFile(dir.path(QStringLiteral("templates.dro")));
    EXPECT_EQ(window->Memo1->textCursor().position(), 0);
}

} // namespace
} // namespace evantor::testing
