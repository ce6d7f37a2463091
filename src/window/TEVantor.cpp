#include "TEVantor.h"
#include "WindowFont.h"

#include "commands/ActionButton.h"
#include "panels/AlignLayout.h"
#include "commands/CommandShortcutFilter.h"
#include "docking/ControlBar.h"
#include "filebrowser/DirectoryListBox.h"
#include "docking/DockablePane.h"
#include "filebrowser/DriveComboBox.h"
#include "commands/DropDownButton.h"
#include "filebrowser/FileListBox.h"
#include "editor/MemoEdit.h"
#include "panels/StatusPanels.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace evantor {

namespace {

// A control with its form name, which is also its object name, as a form
// designer would give it.
template <class T, class... Args>
T* named(const char* name, Args&&... args)
{
    T* control = new T(std::forward<Args>(args)...);
    control->setObjectName(QLatin1String(name));
    return control;
}

QWidget* panel(const char* name, QWidget* parent, QSize size)
{
    QWidget* p = named<QWidget>(name, parent);
    p->resize(size);
    new AlignLayout(p);
    return p;
}

AlignLayout& layoutOf(QWidget* w)
{
    return *static_cast<AlignLayout*>(w->layout());
}

} // namespace

TEVantor::TEVantor(Dialogs& dialogs, QString applicationTitle, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), errorBox_(dialogs, this, std::move(applicationTitle))
{
    setObjectName(QStringLiteral("EVantor"));
    setWindowTitle(QStringLiteral("Edit delphi repository"));
    setFont(WindowFont::forThisSystem());
    setGeometry(125, 127, 834, 502);

    OpenDialog.title = QStringLiteral("Open files");
    OpenDialog.filter = QStringLiteral("Repository files (*.dro)");
    OpenDialog.startFolder = QDir::rootPath();
    if (const QFileInfoList drives = QDir::drives(); !drives.isEmpty())
        OpenDialog.startFolder = drives.constFirst().absoluteFilePath();

    createCommands();
    buildLayout();
    buildFileMenu();
    repository_ = std::make_unique<RepositoryState>(Memo1->lines(), Messageview->lines(), static_cast<RepositoryHost&>(*this));
    makePanesDockable();
    connectControls();
    FormCreate();
}

TEVantor::~TEVantor() = default;

void TEVantor::buildLayout()
{
    auto* form = new AlignLayout(this);

    ControlBar1 = named<ControlBar>("ControlBar1", this, Growth::FitBands);
    ControlBar1->resize(width(), 30);
    form->addWidget(ControlBar1, Align::Top);

    // A flat row of buttons without edges; it serves as the window's menu.
    ToolBar1 = named<QWidget>("ToolBar1");
    auto* buttons = new QHBoxLayout(ToolBar1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    FileBtn = named<DropDownButton>("FileBtn");
    FileBtn->setText(QStringLiteral("&File"));
    FileBtn->setIcon(ImagList.icon(ImageList::FileImage));
    ToolButton3 = named<QWidget>("ToolButton3");
    ToolButton3->setFixedWidth(8);
    ToolButton1 = named<ActionButton>("ToolButton1", AddToRep);
    for (QToolButton* button : {static_cast<QToolButton*>(FileBtn), ToolButton1}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(85, 22);
        button->setFocusPolicy(Qt::NoFocus);
    }
    buttons->addWidget(FileBtn);
    buttons->addWidget(ToolButton3);
    buttons->addWidget(ToolButton1);
    buttons->addStretch();
    ToolBar1->resize(182, 22);
    ControlBar1->addBand(ToolBar1, QPoint(11, 2));

    RepPages = named<QComboBox>("RepPages");
    RepPages->setEditable(true);
    RepPages->setInsertPolicy(QComboBox::NoInsert);
    RepPages->setMaxVisibleItems(8);
    RepPages->setAccessibleName(QStringLiteral("Repository page"));
    RepPages->resize(145, 21);
    ControlBar1->addBand(RepPages, QPoint(206, 2), Dockability::Dockable);
    RepPages->hide();

    Panel2 = panel("Panel2", this, QSize(393, height()));
    form->addWidget(Panel2, Align::Left);
    buildFileBrowser();

    Panel1 = panel("Panel1", this, size());
    form->addWidget(Panel1, Align::Client);

    // 112 pixels would cut the docked message view's last 9 off: the panel
    // holds the status bar and the view's whole band.
    Panel3 = panel("Panel3", Panel1, QSize(width(), 19 + ControlBar::kRowTop + 100 + ControlBar::kRowTop));
    StatBar = named<StatusPanels>("StatBar", QList<int>{70, 90, 100}, Panel3);
    StatBar->resize(width(), 19);
    StatBar->panel(0)->setAccessibleName(QStringLiteral("Caret position"));
    StatBar->panel(1)->setAccessibleName(QStringLiteral("Modified indicator"));
    layoutOf(Panel3).addWidget(StatBar, Align::Top);
    ControlBar2 = named<ControlBar>("ControlBar2", Panel3, Growth::FollowParent);
    layoutOf(Panel3).addWidget(ControlBar2, Align::Client);

    Messageview = named<MemoEdit>("Messageview", nullptr);
    Messageview->setPlainText(QStringLiteral("Messageview"));
    Messageview->setToolTip(QStringLiteral("Message view"));
    Messageview->setAccessibleName(QStringLiteral("Message view"));
    Messageview->resize(414, 100);
    ControlBar2->addBand(Messageview, QPoint(11, 2), Dockability::Dockable);
    Messageview->hide();

    Memo1 = named<MemoEdit>("Memo1", Panel1);
    Memo1->setPlainText(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Repository"));
    Memo1->setAccessibleName(QStringLiteral("Repository"));
    layoutOf(Panel1).addWidget(Panel3, Align::Bottom);
    layoutOf(Panel1).addWidget(Memo1, Align::Client);

    for (QWidget* w : std::initializer_list<QWidget*>{ControlBar1, ToolBar1, Panel1, Panel2, Panel3, StatBar, ControlBar2})
        w->setFocusPolicy(Qt::NoFocus);
    setTabOrder(RepPages, Memo1);
    setTabOrder(Memo1, Messageview);
    setTabOrder(Messageview, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, DriveComboBox1);
    setTabOrder(DriveComboBox1, FBox1);
    Memo1->setFocus();
}

void TEVantor::buildFileBrowser()
{
    DriveComboBox1 = named<DriveComboBox>("DriveComboBox1", Panel2);
    DriveComboBox1->setGeometry(2, 3, 151, 21);
    DriveComboBox1->setAccessibleName(QStringLiteral("Drive"));
    DirectoryListBox1 = named<DirectoryListBox>("DirectoryListBox1", Panel2);
    DirectoryListBox1->setGeometry(2, 23, 150, 421);
    DirectoryListBox1->setAccessibleName(QStringLiteral("Folders"));
    FBox1 = named<FileListBox>("FBox1", Panel2);
    FBox1->resize(239, Panel2->height());
    FBox1->setAccessibleName(QStringLiteral("Source files"));
    layoutOf(Panel2).addWidget(FBox1, Align::Right);
    DriveComboBox1->setDirList(DirectoryListBox1);
    DirectoryListBox1->setFileList(FBox1);
    DirectoryListBox1->setDirectory(QDir::currentPath());
}

// The page chooser and the message view tear off into floating windows
// titled with their text, which follows whenever the whole text is set.
void TEVantor::makePanesDockable()
{
    pagesPane_ = new DockablePane(RepPages, this);
    messagesPane_ = new DockablePane(Messageview, this);
    messagesPane_->setTitle(Messageview->toPlainText());
    connect(RepPages, &QComboBox::currentTextChanged, pagesPane_, &DockablePane::setTitle);
    connect(Messageview, &MemoEdit::textReplaced, messagesPane_,
            [this] { messagesPane_->setTitle(Messageview->toPlainText()); });
    // A pane torn off is titled with its text as it stands then.
    connect(pagesPane_, &DockablePane::floated, this, [this] { pagesPane_->setTitle(RepPages->currentText()); });
    connect(messagesPane_, &DockablePane::floated, this,
            [this] { messagesPane_->setTitle(Messageview->toPlainText()); });
}

void TEVantor::connectControls()
{
    connect(Memo1, &MemoEdit::entered, this, [this] { errorBox_.guard([this] { Memo1Enter(); }); });
    connect(Memo1, &MemoEdit::mouseDown, this,
            [this](QMouseEvent* e) { errorBox_.guard([this, e] { Memo1MouseDown(e); }); });
    connect(Memo1, &MemoEdit::keyDown, this, [this](QKeyEvent* e) { errorBox_.guard([this, e] { Memo1KeyDown(e); }); });
    auto showFailure = [this](const QString& message) { errorBox_.show(message); };
    connect(DriveComboBox1, &DriveComboBox::failure, this, showFailure);
    connect(DirectoryListBox1, &DirectoryListBox::failure, this, showFailure);
    connect(FBox1, &FileListBox::failure, this, showFailure);

    QList<QAction*> commands;
    for (const CommandSpec& entry : commandTable())
        commands.append(this->*entry.member);
    new CommandShortcutFilter(this, commands);
}

} // namespace evantor
