// The window's controls, declared once: what each is, where it sits, how big
// it is and whether it may leave its bar. The builder makes them in table
// order, which is also the order in which aligned controls take their strips
// off their parent.

#include "TEVantor.h"

#include "commands/ActionButton.h"
#include "commands/DropDownButton.h"
#include "docking/ControlBar.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "filebrowser/DirectoryListBox.h"
#include "filebrowser/DriveComboBox.h"
#include "filebrowser/FileListBox.h"
#include "panels/AlignLayout.h"
#include "panels/StatusPanels.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QToolButton>

#include <stdexcept>
#include <variant>

namespace evantor {

namespace {

// What a row makes. Its place's kind says how it is put there: into a bar
// as a band at the row's position, into a button row after the buttons
// before it at the row's size, into a panel (or the window) by its
// alignment, or at its own geometry where the alignment is None.
enum class Kind {
    GrowingBar,     // a bar as high as its bands need
    ParentSizedBar, // a bar as high as its place gives it
    ButtonRow,      // flat buttons side by side, serving as the menu
    MenuButton,     // the File button, whose menu is bound later
    Gap,
    AddButton, // the button of the Add command
    PageChooser,
    Panel,
    GrowingPanel, // a panel as high as its place gives it, or as what it holds needs
    DriveList,
    FolderList,
    FileList,
    StatusBar,
    Editor,   // its text starts as its name, its tool tip is its accessible name
    Messages, // an editor whose lines may lead to rows of the text
};

enum class Dockability { Fixed, Dockable };

// The window's member that holds what the row made.
using Member = std::variant<ControlBar * TEVantor::*, QWidget * TEVantor::*, DropDownButton * TEVantor::*,
                            QToolButton * TEVantor::*, QComboBox * TEVantor::*, DriveComboBox * TEVantor::*,
                            DirectoryListBox * TEVantor::*, FileListBox * TEVantor::*, MemoEdit * TEVantor::*,
                            MessageView * TEVantor::*, StatusPanels * TEVantor::*>;

struct ControlSpec {
    Member member;
    const char* name; // also its object name
    Kind kind;
    const char* place; // the name of the row it goes into; nullptr: the window
    Align align;
    QRect geometry; // null: as its place lays it out
    Dockability dockable;
    const char* accessibleName; // nullptr: none
};

// The window at start. Controls aligned to a side keep only their depth
// (a top strip its height); the rest is the layout's.
constexpr QRect kWindowGeometry(125, 127, 834, 502);
constexpr int kWidth = kWindowGeometry.width();
constexpr int kHeight = kWindowGeometry.height();
constexpr int kStatusBarHeight = 19;
constexpr int kMessageViewHeight = 100;

using enum Kind;
using enum Dockability;

const ControlSpec kLayout[] = {
    {&TEVantor::ControlBar1, "ControlBar1", GrowingBar, nullptr, Align::Top, {0, 0, kWidth, 30}, Fixed, nullptr},
    {&TEVantor::ToolBar1, "ToolBar1", ButtonRow, "ControlBar1", Align::None, {11, 2, 182, 22}, Fixed, nullptr},
    {&TEVantor::FileBtn, "FileBtn", MenuButton, "ToolBar1", Align::None, {0, 0, 85, 22}, Fixed, nullptr},
    {&TEVantor::ToolButton3, "ToolButton3", Gap, "ToolBar1", Align::None, {0, 0, 8, 22}, Fixed, nullptr},
    {&TEVantor::ToolButton1, "ToolButton1", AddButton, "ToolBar1", Align::None, {0, 0, 85, 22}, Fixed, nullptr},
    // The page chooser's home.
    {&TEVantor::RepPages,
     "RepPages",
     PageChooser,
     "ControlBar1",
     Align::None,
     {206, 2, 145, 21},
     Dockable,
     "Repository page"},
    {&TEVantor::Panel2, "Panel2", Panel, nullptr, Align::Left, {0, 0, 393, kHeight}, Fixed, nullptr},
    {&TEVantor::DriveComboBox1, "DriveComboBox1", DriveList, "Panel2", Align::None, {2, 3, 151, 21}, Fixed, "Drive"},
    {&TEVantor::DirectoryListBox1,
     "DirectoryListBox1",
     FolderList,
     "Panel2",
     Align::None,
     {2, 23, 150, 421},
     Fixed,
     "Folders"},
    {&TEVantor::FBox1, "FBox1", FileList, "Panel2", Align::Right, {0, 0, 239, kHeight}, Fixed, "Source files"},
    {&TEVantor::Panel1, "Panel1", Panel, nullptr, Align::Client, {0, 0, kWidth, kHeight}, Fixed, nullptr},
    // 112 pixels would cut the docked message view's last 9 off: the panel
    // holds the status bar and the rows of the view's band, and grows when
    // the bar's bands need more rows.
    {&TEVantor::Panel3,
     "Panel3",
     GrowingPanel,
     "Panel1",
     Align::Bottom,
     {0, 0, kWidth, kStatusBarHeight + ControlBar::heightFor(kMessageViewHeight)},
     Fixed,
     nullptr},
    {&TEVantor::StatBar, "StatBar", StatusBar, "Panel3", Align::Top, {0, 0, kWidth, kStatusBarHeight}, Fixed, nullptr},
    {&TEVantor::ControlBar2, "ControlBar2", ParentSizedBar, "Panel3", Align::Client, {}, Fixed, nullptr},
    // The message view's home.
    {&TEVantor::Messageview,
     "Messageview",
     Messages,
     "ControlBar2",
     Align::None,
     {11, 2, 414, kMessageViewHeight},
     Dockable,
     "Message view"},
    {&TEVantor::Memo1, "Memo1", Editor, "Panel1", Align::Client, {}, Fixed, "Repository"},
};

QToolButton* flatButton(QToolButton* button)
{
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* containerWithoutFocus(QWidget* container)
{
    container->setFocusPolicy(Qt::NoFocus);
    return container;
}

// Stores control in the row's member, which must be of the control's class.
void store(TEVantor& window, const ControlSpec& row, QWidget* control)
{
    std::visit(
        [&](auto member) {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(window.*member)>>;
            auto* typed = qobject_cast<Control*>(control);
            if (!typed)
                throw std::logic_error(std::string("layout table: wrong kind for ") + row.name);
            window.*member = typed;
        },
        row.member);
}

QWidget* makeControl(TEVantor& window, const ControlSpec& row, QWidget* parent)
{
    switch (row.kind) {
    case GrowingBar:
        return new ControlBar(parent, Growth::FitBands);
    case ParentSizedBar:
        return new ControlBar(parent, Growth::FollowParent);
    case ButtonRow: {
        auto* buttons = containerWithoutFocus(new QWidget(parent));
        auto* layout = new QHBoxLayout(buttons);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addStretch();
        return buttons;
    }
    case MenuButton: {
        auto* button = new DropDownButton(parent);
        button->setText(QStringLiteral("&File"));
        button->setIcon(window.ImagList.icon(ImageList::FileImage));
        return flatButton(button);
    }
    case Gap:
        return new QWidget(parent);
    case AddButton:
        return flatButton(new ActionButton(window.AddToRep, parent));
    case PageChooser: {
        auto* chooser = new QComboBox(parent);
        chooser->setEditable(true);
        chooser->setInsertPolicy(QComboBox::NoInsert);
        chooser->setMaxVisibleItems(8);
        return chooser;
    }
    case Panel:
    case GrowingPanel: {
        QWidget* panel = containerWithoutFocus(new QWidget(parent));
        new AlignLayout(panel);
        return panel;
    }
    case DriveList:
        return new DriveComboBox(parent);
    case FolderList:
        return new DirectoryListBox(parent);
    case FileList:
        return new FileListBox(parent);
    case StatusBar: {
        auto* panels = new StatusPanels(QList<int>{70, 90, 100}, parent);
        panels->panel(TEVantor::kCaretPanel)->setAccessibleName(QStringLiteral("Caret position"));
        panels->panel(TEVantor::kModifiedPanel)->setAccessibleName(QStringLiteral("Modified indicator"));
        return containerWithoutFocus(panels);
    }
    case Editor:
    case Messages: {
        MemoEdit* editor = row.kind == Messages ? new MessageView(parent) : new MemoEdit(parent);
        editor->setPlainText(QLatin1String(row.name));
        editor->setToolTip(QLatin1String(row.accessibleName));
        return editor;
    }
    }
    throw std::logic_error("layout table: unknown kind");
}

} // namespace

void TEVantor::buildLayout()
{
    setGeometry(kWindowGeometry);
    new AlignLayout(this);
    struct Made {
        QWidget* widget;
        Kind kind;
    };
    QHash<QByteArray, Made> made;
    for (const ControlSpec& row : kLayout) {
        // The window lays its children out as a panel does.
        const Made place = row.place ? made.value(row.place) : Made{this, Panel};
        if (!place.widget)
            throw std::logic_error(std::string("layout table: ") + row.name + " comes before its place");
        QWidget* control = makeControl(*this, row, place.widget);
        control->setObjectName(QLatin1String(row.name));
        if (row.accessibleName)
            control->setAccessibleName(QLatin1String(row.accessibleName));
        store(*this, row, control);
        made.insert(row.name, {control, row.kind});
        if (row.kind == GrowingBar || row.kind == ParentSizedBar)
            dockSite_.addBar(static_cast<ControlBar*>(control));

        switch (place.kind) {
        case GrowingBar:
        case ParentSizedBar: {
            auto* bar = static_cast<ControlBar*>(place.widget);
            control->resize(row.geometry.size());
            if (row.dockable == Dockable)
                dockSite_.addPane(control, bar, row.geometry.topLeft());
            else
                bar->addBand(control, row.geometry.topLeft());
            break;
        }
        case ButtonRow: {
            control->setFixedSize(row.geometry.size());
            auto* buttons = static_cast<QHBoxLayout*>(place.widget->layout());
            buttons->insertWidget(buttons->count() - 1, control); // before the stretch
            break;
        }
        case Panel:
        case GrowingPanel:
            if (!row.geometry.isNull())
                control->setGeometry(row.geometry);
            if (row.align != Align::None)
                static_cast<AlignLayout*>(place.widget->layout())->addWidget(control, row.align);
            if (row.kind == GrowingPanel)
                static_cast<AlignLayout*>(control->layout())->fitHeight(row.geometry.height());
            break;
        default:
            throw std::logic_error(std::string("layout table: ") + row.name + "'s place holds no controls");
        }
    }
    // Open shows the page chooser, the first Add the message view.
    RepPages->hide();
    Messageview->hide();

    // Kept by the dock site, which puts a pane coming home back in its place.
    dockSite_.setTabOrder({RepPages, Memo1, Messageview, DirectoryListBox1, DriveComboBox1, FBox1});
    Memo1->setFocus();
}

} // namespace evantor
