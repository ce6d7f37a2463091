#pragma once

#include "RepositoryHost.h"
#include "RepositoryState.h"
#include "boxes/Dialogs.h"
#include "boxes/ErrorBox.h"
#include "ImageList.h"

#include <QKeySequence>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class QKeyEvent;
class QMouseEvent;

namespace evantor {

class ControlBar;
class DirectoryListBox;
class DockablePane;
class DriveComboBox;
class DropDownButton;
class FileListBox;
class MemoEdit;
class StatusPanels;

// The main window: owns every control and command, the repository state and
// the image list, and answers what the document asks of the window.
class TEVantor : public QWidget, private RepositoryHost {
    Q_OBJECT

public:
    explicit TEVantor(Dialogs& dialogs, QString applicationTitle, QWidget* parent = nullptr);
    ~TEVantor() override;

    // Controls, as the form names them.
    ControlBar* ControlBar1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    DropDownButton* FileBtn = nullptr;
    QWidget* ToolButton3 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QComboBox* RepPages = nullptr;
    QWidget* Panel2 = nullptr;
    DriveComboBox* DriveComboBox1 = nullptr;
    DirectoryListBox* DirectoryListBox1 = nullptr;
    FileListBox* FBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    MemoEdit* Memo1 = nullptr;
    QWidget* Panel3 = nullptr;
    StatusPanels* StatBar = nullptr;
    ControlBar* ControlBar2 = nullptr;
    MemoEdit* Messageview = nullptr;

    // Commands (the action list) and the File menu bound to them.
    QObject* ActionList1 = nullptr;
    QAction* OpenRep = nullptr;
    QAction* SaveRep = nullptr;
    QAction* Exit = nullptr;
    QAction* AddToRep = nullptr;
    QAction* AChoosePage = nullptr;
    QAction* AMessageView = nullptr;
    QAction* AFloatWindows = nullptr;
    QMenu* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Openregistry1 = nullptr;
    QAction* Saveregistry1 = nullptr;
    QMenu* Etellerandet1 = nullptr;
    QAction* MChosepage1 = nullptr;
    QAction* MMessageview1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;

    const ImageList ImagList;
    OpenFileRequest OpenDialog;

    RepositoryState& repository() { return *repository_; }

    // One row of the command table.
    struct CommandSpec {
        QAction* TEVantor::*member;
        const char* name;
        const char* caption;
        int image; // -1: none
        QKeyCombination shortcut;
        CommandState start;
        void (TEVantor::*handler)();
    };
    static const std::array<CommandSpec, 7>& commandTable();

private:
    void buildLayout();
    void buildFileBrowser();
    void createCommands();
    void buildFileMenu();
    void connectControls();
    void makePanesDockable();

    void FormCreate();
    void OpenRepExecute();
    void SaveRepExecute();
    void ExitExecute();
    void AddToRepExecute();
    void AChoosePageExecute();
    void AMessageViewExecute();
    void AFloatWindowsExecute();
    void Memo1Enter();
    void Memo1MouseDown(QMouseEvent* event);
    void Memo1KeyDown(QKeyEvent* event);
    void showCaretPosition();

    // RepositoryHost
    void pageListChanged(const std::vector<std::string>& pages) override;
    void showPageChooser() override;
    void setCommandState(Command command, CommandState state) override;
    void blankModifiedIndicator() override;
    void showMessageView() override;
    void showInformation(const QString& text) override;
    Answer confirm(const QString& text) override;
    void handlingFile(std::size_t index) override;

    Dialogs& dialogs_;
    ErrorBox errorBox_;
    std::unique_ptr<RepositoryState> repository_; // over the editors' texts, once they exist
    std::vector<int> addedRows_; // file list rows of the files Add was given
    DockablePane* pagesPane_ = nullptr;
    DockablePane* messagesPane_ = nullptr;
};

} // namespace evantor
