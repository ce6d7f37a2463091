// The open dialog on Windows: the system's common dialog, the one every
// Windows program shows.
//
// GetOpenFileNameW rather than IFileOpenDialog: its flags say exactly what
// the dialog must do (no read-only box, resizable, any name taken, none
// added to), Windows shows its newer item dialog for it when no hook or
// template is given, and under Wine it is the dialog that starts with the
// focus in the name box and the last name selected, so that typing replaces
// it; Wine's IFileOpenDialog leaves the name unselected.

#include "boxes/OpenFileDialog.h"

#include "RepositoryError.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Only behind the types of windows.h: a block of its own keeps the order.
#include <commdlg.h>

#include <string>
#include <vector>

namespace evantor::open_file_dialog {

namespace {

// The window the dialog belongs to; only the windows platform plugin's
// windows are the system's.
HWND ownerOf(QWidget* parent)
{
    if (!parent || QGuiApplication::platformName() != u"windows")
        return nullptr;
    return reinterpret_cast<HWND>(parent->window()->winId());
}

// The dialog disables its owner only: the floating windows of torn-off panes
// would go on taking keys and clicks, and a command started there would run
// inside the dialog. The others are disabled for its time, as the system's
// task-modal boxes do. The owner is left to the dialog, which enables it
// again before it goes, so that the owner becomes the active window again.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND owner) : owner_(owner)
    {
        EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::disable, reinterpret_cast<LPARAM>(this));
    }
    ~OtherWindowsDisabled()
    {
        for (HWND window : disabled_)
            EnableWindow(window, TRUE);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK disable(HWND window, LPARAM self)
    {
        auto* guard = reinterpret_cast<OtherWindowsDisabled*>(self);
        if (window != guard->owner_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            guard->disabled_.push_back(window);
        }
        return TRUE;
    }

    HWND owner_;
    std::vector<HWND> disabled_;
};

// The dialog may move the process into the folder it ended in; relative
// names elsewhere would then mean something else.
class CurrentFolderKept {
public:
    CurrentFolderKept() : folder_(QDir::currentPath()) {}
    ~CurrentFolderKept() { QDir::setCurrent(folder_); }
    CurrentFolderKept(const CurrentFolderKept&) = delete;
    CurrentFolderKept& operator=(const CurrentFolderKept&) = delete;

private:
    QString folder_;
};

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// One showing: from initialName when there is one, which gives the folder
// too, else from initialFolder. The answer, or the common dialog error that
// kept it from being shown (0 when cancelled).
struct Shown {
    std::optional<QString> name;
    DWORD error = 0;
};

Shown show(HWND owner, const OpenFileRequest& request, const QString& initialName, const QString& initialFolder)
{
    const std::wstring title = request.title.toStdWString();
    // Pairs of name and pattern, each ended by a NUL, and one more NUL at
    // the end: c_str()'s own.
    const std::wstring filter =
        request.filterName.toStdWString() + L'\0' + request.filterPattern.toStdWString() + L'\0';
    const std::wstring folder = native(initialFolder);
    // It holds the initial name and receives the confirmed one; room for the
    // longest path there is.
    std::vector<wchar_t> name(32768, L'\0');
    native(initialName).copy(name.data(), name.size() - 1);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = DWORD(name.size());
    dialog.lpstrInitialDir = initialName.isEmpty() ? folder.c_str() : nullptr;
    dialog.lpstrTitle = title.c_str();
    // No OFN_FILEMUSTEXIST or OFN_PATHMUSTEXIST: any name is taken, and
    // loading it says why it cannot be read. No lpstrDefExt: no extension is
    // added to a name typed without one.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (GetOpenFileNameW(&dialog))
        return {QDir::fromNativeSeparators(QString::fromWCharArray(name.data())), 0};
    return {std::nullopt, CommDlgExtendedError()};
}

} // namespace

std::optional<QString> exec(QWidget* parent, const OpenFileRequest& request)
{
    const HWND owner = ownerOf(parent);
    const CurrentFolderKept folder;
    const OtherWindowsDisabled others(owner);
    Shown shown = request.lastName.isEmpty() ? show(owner, request, QString(), request.startFolder)
                                             : show(owner, request, request.lastName, QString());
    // Windows refuses to start from a name it finds invalid, which the
    // command line may have given; the dialog then starts in its folder.
    if (shown.error == FNERR_INVALIDFILENAME && !request.lastName.isEmpty())
        shown = show(owner, request, QString(), QFileInfo(request.lastName).absolutePath());
    if (shown.error != 0)
        throw RepositoryError(QStringLiteral("The open dialog failed with common dialog error 0x%1")
                                  .arg(shown.error, 4, 16, QLatin1Char('0')));
    return shown.name;
}

} // namespace evantor::open_file_dialog
