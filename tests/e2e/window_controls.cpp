// Prints what the system knows of a window of another program: its window
// class and every control inside it, for scripts that drive the program
// under Wine, where the X window of a system dialog and of a Qt one look
// alike. A Qt window is one window of Qt's own class with no controls; the
// system's common dialogs are of the dialog class "#32770" with theirs.
//
//   window_controls.exe TITLE
//
// prints, for the visible top-level window titled exactly TITLE,
//   class #32770
//   0x0470 ComboBox shown items=1 "Repository files"
// one line a control: its id, class, shown or hidden, the number of items of
// a combo box, and its text. Ends with 1 when no such window is there.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// WM_GETTEXT, which the system carries across processes, unlike the title
// GetWindowText keeps for windows of other programs.
std::wstring textOf(HWND window)
{
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, WPARAM(std::size(text)), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return text;
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK findTopLevel(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<Search*>(search);
    if (IsWindowVisible(window) && textOf(window) == s->title) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    const std::wstring kind = classOf(control);
    std::string items;
    if (kind == L"ComboBox") {
        DWORD_PTR count = 0;
        SendMessageTimeoutW(control, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
        items = " items=" + std::to_string(count);
    }
    std::printf("0x%04x %s %s%s \"%s\"\n", unsigned(GetDlgCtrlID(control)), utf8(kind).c_str(),
                IsWindowVisible(control) ? "shown" : "hidden", items.c_str(), utf8(textOf(control)).c_str());
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_controls TITLE\n");
        return 2;
    }
    Search search;
    search.title.resize(std::size_t(MultiByteToWideChar(CP_ACP, 0, argv[1], -1, nullptr, 0)));
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, search.title.data(), int(search.title.size()));
    search.title.pop_back(); // the NUL
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fprintf(stderr, "window_controls: no window titled %s\n", argv[1]);
        return 1;
    }
    std::printf("class %s\n", utf8(classOf(search.found)).c_str());
    EnumChildWindows(search.found, printControl, 0);
    return 0;
}
