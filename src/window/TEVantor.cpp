/*
 * Builds the main window and wires its parts together. The constructor sets the window's look and
 * the Open dialog's request, then runs the setup steps in a fixed order. Commands come first
 * because the layout makes the Add button over AddToRep. The layout must exist before the file
 * browser, menus and the repository state are bound to the controls it stores. FormCreate runs
 * last and empties the editor that the layout filled with its name.
 */
#include "TEVantor.h"
#include "WindowFont.h"

#include "accessibility/Accessibility.h"
#include "commands/CommandShortcutFilter.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "filebrowser/DirectoryListBox.h"
#include "filebrowser/DriveComboBox.h"
#include "filebrowser/FileListBox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QIcon>

namespace evantor {

// Members are initialized in their declaration order in the class, so errorBox_ exists before
// repositoryHost_ and dockSite_ are made.
TEVantor::TEVantor(Dialogs& dialogs, QString applicationTitle, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      errorBox_(dialogs, this, std::move(applicationTitle)),
      repositoryHost_(*this, dialogs),
      dockSite_(this)
{
    installAccessibility();
    setObjectName(QStringLiteral("EVantor"));
    setWindowTitle(QStringLiteral("Edit delphi repository"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("evantor"), QIcon(QStringLiteral(":/evantor/evantor.svg"))));
    setFont(WindowFont::forThisSystem());

    // The Open dialog starts at the first entry QDir::drives lists, or at the root path when that
    // list is empty.
    OpenDialog.title = QStringLiteral("Open files");
    OpenDialog.filterName = QStringLiteral("Repository files");
    OpenDialog.filterPattern = QStringLiteral("*.dro");
    OpenDialog.startFolder = QDir::rootPath();
    if (const QFileInfoList drives = QDir::drives(); !drives.isEmpty())
        OpenDialog.startFolder = drives.constFirst().absoluteFilePath();

    createCommands();
    buildLayout();
    connectFileBrowser();
    buildFileMenu();
    buildEditorMenu();
    // The repository state is made over the lines of both editors, so it can only come after
    // buildLayout has stored Memo1 and Messageview.
    repository_ = std::make_unique<RepositoryState>(Memo1->lines(), Messageview->lines(), repositoryHost_);
    titlePanes();
    connectControls();
    connectMessages();
    connectMends();
    // FormCreate clears the text the layout gave the editor (its name, "Memo1") and marks it
    // unmodified.
    FormCreate();
}

TEVantor::~TEVantor()
{
    // The QWidget base destroys the children after this body runs, and the focus changes that
    // causes would otherwise reach the focus lambda of a window already half gone.
    disconnect(focusFollower_);
}

void TEVantor::connectFileBrowser()
{
    // The drive list is chained to the folder list and the folder list to the file list, and both
    // report failures through the window's error box.
    DriveComboBox1->setDirList(DirectoryListBox1);
    DirectoryListBox1->setFileList(FBox1);
    DriveComboBox1->setErrorBox(&errorBox_);
    DirectoryListBox1->setErrorBox(&errorBox_);
    // The starting folder is set under the error box's guard, so a failure there is shown rather
    // than thrown out of the constructor.
    errorBox_.guard([this] { DirectoryListBox1->setDirectory(QDir::currentPath()); });
}

// The page chooser and the message view tear off into floating windows
// titled with their text as it stands then, and followed whenever the whole
// text is set.
void TEVantor::titlePanes()
{
    // The title lambdas read the text when a pane tears off; the two signal connections below
    // retitle it afterwards.
    dockSite_.setTitleSource(RepPages, [this] { return RepPages->currentText(); });
    dockSite_.setTitleSource(Messageview, [this] { return Messageview->toPlainText(); });
    connect(RepPages, &QComboBox::currentTextChanged, &dockSite_, [this] { dockSite_.updateTitle(RepPages); });
    connect(Messageview, &MemoEdit::textReplaced, &dockSite_, [this] { dockSite_.updateTitle(Messageview); });
}

void TEVantor::connectControls()
{
    // Every editor event handler runs under the error box's guard, so a failure in a handler is
    // shown to the user.
    connect(Memo1, &MemoEdit::entered, this, [this] { errorBox_.guard([this] { Memo1Enter(); }); });
    connect(Memo1, &MemoEdit::mouseDown, this,
            [this](QMouseEvent* e) { errorBox_.guard([this, e] { Memo1MouseDown(e); }); });
    connect(Memo1, &MemoEdit::keyDown, this, [this](QKeyEvent* e) { errorBox_.guard([this, e] { Memo1KeyDown(e); }); });
    Memo1->setErrorBox(&errorBox_);
    Messageview->setErrorBox(&errorBox_);

    // The command actions are gathered in command-table order, and one shortcut filter over all of
    // them is installed on the window.
    QList<QAction*> commands;
    for (const CommandSpec& entry : commandTable())
        commands.append(this->*entry.member);
    new CommandShortcutFilter(this, commands);
}

void TEVantor::connectMessages()
{
    connect(Messageview, &MessageView::placeChosen, this,
            [this](const QTextCursor& place) { errorBox_.guard([this, &place] { goToMessagePlace(place); }); });
    // A text loaded anew has none of the rows the messages were written for.
    connect(Memo1, &MemoEdit::textReplaced, Messageview, &MessageView::unlinkAll);
}

} // namespace evantor
