// The open dialog on Windows is the system's common dialog: read and answered
// through its own controls, from a timer that its message loop runs.

#include "TempDir.h"

#include "boxes/Dialogs.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Apart, so that sorting keeps them behind the types they use.
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace evantor::testing {
namespace {

HWND hwndOf(const QWidget& widget)
{
    return reinterpret_cast<HWND>(widget.winId());
}

QString textOf(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return QString::fromWCharArray(text);
}

QString classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return QString::fromWCharArray(name);
}

// A path the dialog reports through one of its CDM_ messages.
QString dialogPath(HWND dialog, UINT message)
{
    wchar_t text[MAX_PATH * 4] = {};
    SendMessageW(dialog, message, WPARAM(std::size(text)), reinterpret_cast<LPARAM>(text));
    return QString::fromWCharArray(text);
}

QStringList comboItems(HWND combo)
{
    QStringList items;
    const auto count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring item(std::size_t(SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
        items << QString::fromWCharArray(item.c_str());
    }
    return items;
}

// The names in the dialog's file list, which it may still be filling.
QStringList listedNames(HWND dialog)
{
    const HWND view = FindWindowExW(GetDlgItem(dialog, lst2), nullptr, WC_LISTVIEWW, nullptr);
    QStringList names;
    const auto count = int(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t name[MAX_PATH] = {};
        LVITEMW item{};
        item.pszText = name;
        item.cchTextMax = MAX_PATH;
        SendMessageW(view, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        names << QString::fromWCharArray(name);
    }
    return names;
}

// Keys as the focused control gets them from the keyboard.
void typeInto(HWND control, const QString& text)
{
    for (const QChar c : text)
        PostMessageW(control, WM_CHAR, WPARAM(c.unicode()), 1);
}

void pressKey(HWND control, UINT key)
{
    PostMessageW(control, WM_KEYDOWN, WPARAM(key), 1);
    PostMessageW(control, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001));
}

// Runs answer on the open dialog of this thread once it is up, again on each
// tick until it returns true. The dialog runs a message loop of its own,
// which dispatches the thread's timers. Whatever is still open ten seconds
// on (the dialog, or a box of its own that refuses the name) is cancelled,
// so that a failing test ends.
class WhenDialogShown {
public:
    explicit WhenDialogShown(std::function<bool(HWND)> answer)
    {
        answer_ = std::move(answer);
        ticks_ = 0;
        timer_ = SetTimer(nullptr, 0, 50, &WhenDialogShown::tick);
    }
    ~WhenDialogShown() { KillTimer(nullptr, timer_); }
    WhenDialogShown(const WhenDialogShown&) = delete;
    WhenDialogShown& operator=(const WhenDialogShown&) = delete;

private:
    static constexpr int kGiveUp = 200;

    static BOOL CALLBACK find(HWND window, LPARAM found)
    {
        if (IsWindowVisible(window) && classOf(window) == QStringLiteral("#32770")
            && textOf(window) == QStringLiteral("Open files") && GetDlgItem(window, IDOK) && GetDlgItem(window, cmb1)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK cancel(HWND window, LPARAM)
    {
        if (IsWindowVisible(window) && classOf(window) == QStringLiteral("#32770"))
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (++ticks_ >= kGiveUp) {
            if (ticks_ == kGiveUp)
                ADD_FAILURE() << "the open dialog stayed open";
            EnumThreadWindows(GetCurrentThreadId(), &WhenDialogShown::cancel, 0);
            return;
        }
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &WhenDialogShown::find, reinterpret_cast<LPARAM>(&dialog));
        if (dialog && answer_ && answer_(dialog))
            answer_ = nullptr;
    }

    static inline std::function<bool(HWND)> answer_;
    static inline int ticks_ = 0;
    UINT_PTR timer_ = 0;
};

class SystemOpenDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("windows"))
            GTEST_SKIP() << "the system's dialog has windows of the system only on the windows plugin";
        window.setWindowTitle(QStringLiteral("Owner"));
        window.resize(400, 300);
        window.show();
        // A torn-off pane: a window of its own that the owner owns.
        floating.resize(150, 100);
        floating.move(window.frameGeometry().topRight());
        floating.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
        folder.write(QStringLiteral("templates.dro"), "[Repository Pages]\r\n");
        folder.write(QStringLiteral("Main.pas"), "unit Main;\r\n");
    }

    OpenFileRequest request(const QString& lastName) const
    {
        return {QStringLiteral("Open files"), QStringLiteral("Repository files"), QStringLiteral("*.dro"),
                folder.root(), lastName};
    }

    TempDir folder;
    QWidget window;
    QWidget floating{&window, Qt::Tool};
    QtDialogs dialogs;
};

TEST_F(SystemOpenDialog, IsTheCommonDialogAtTheStartFolderAndTakesATypedNameAsItStands)
{
    const QString currentFolder = QDir::currentPath();
    QString dialogClass;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    bool floatingEnabled = true;
    bool resizable = false;
    bool readOnlyBoxShown = true;
    QStringList fileTypes;
    QString startFolder;
    QString startName = QStringLiteral("<not read>");
    QStringList listed;
    const WhenDialogShown typing([&](HWND dialog) {
        listed = listedNames(dialog);
        if (!listed.contains(QStringLiteral("templates.dro")))
            return false; // still being filled
        dialogClass = classOf(dialog);
        owner = GetWindow(dialog, GW_OWNER);
        ownerEnabled = IsWindowEnabled(hwndOf(window));
        floatingEnabled = IsWindowEnabled(hwndOf(floating));
        resizable = (GetWindowLongW(dialog, GWL_STYLE) & WS_THICKFRAME) != 0;
        const HWND readOnly = GetDlgItem(dialog, chx1);
        readOnlyBoxShown = readOnly && IsWindowVisible(readOnly);
        fileTypes = comboItems(GetDlgItem(dialog, cmb1));
        startFolder = dialogPath(dialog, CDM_GETFOLDERPATH);
        startName = dialogPath(dialog, CDM_GETSPEC);
        // A name without an extension that names no file, though with the
        // filter's extension it would.
        const HWND focus = GetFocus();
        typeInto(focus, QStringLiteral("templates"));
        pressKey(focus, VK_RETURN);
        return true;
    });
    const auto answer = dialogs.openFile(&window, request(QString()));

    EXPECT_EQ(answer, std::optional<QString>(folder.path(QStringLiteral("templates"))));
    EXPECT_EQ(dialogClass, QStringLiteral("#32770")); // the system's dialog class
    EXPECT_EQ(owner, hwndOf(window));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_FALSE(floatingEnabled);
    EXPECT_TRUE(resizable);
    EXPECT_FALSE(readOnlyBoxShown);
    EXPECT_EQ(fileTypes, QStringList{QStringLiteral("Repository files")});
    EXPECT_EQ(startFolder, QDir::toNativeSeparators(folder.root()));
    EXPECT_EQ(startName, QString());
    EXPECT_FALSE(listed.contains(QStringLiteral("Main.pas"))) << listed.join(u',').toStdString();
    // Afterwards: both windows take input again, and the process is still in
    // the folder it was in.
    EXPECT_TRUE(IsWindowEnabled(hwndOf(window)));
    EXPECT_TRUE(IsWindowEnabled(hwndOf(floating)));
    EXPECT_EQ(QDir::currentPath(), currentFolder);
}

TEST_F(SystemOpenDialog, StartsWithTheLastNameSelectedAndGivesNothingWhenCancelled)
{
    const QString last = folder.path(QStringLiteral("templates.dro"));
    QString startFolder;
    QString startName;
    DWORD selectionStart = 1;
    DWORD selectionEnd = 0;
    const WhenDialogShown cancelling([&](HWND dialog) {
        startFolder = dialogPath(dialog, CDM_GETFOLDERPATH);
        startName = dialogPath(dialog, CDM_GETSPEC);
        // Typing replaces the whole name.
        SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                     reinterpret_cast<LPARAM>(&selectionEnd));
        pressKey(GetFocus(), VK_ESCAPE);
        return true;
    });
    OpenFileRequest elsewhere = request(last);
    elsewhere.startFolder = QDir::rootPath();
    EXPECT_EQ(dialogs.openFile(&window, elsewhere), std::nullopt);
    EXPECT_EQ(startFolder, QDir::toNativeSeparators(folder.root()));
    EXPECT_EQ(startName, QStringLiteral("templates.dro"));
    EXPECT_EQ(selectionStart, 0u);
    EXPECT_EQ(selectionEnd, DWORD(startName.size()));
    EXPECT_TRUE(IsWindowEnabled(hwndOf(window)));
}

} // namespace
} // namespace evantor::testing
