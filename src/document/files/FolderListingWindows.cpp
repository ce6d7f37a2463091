/*
 * Lists a folder with FindFirstFileExW on the pattern folder\*. Each UTF-16 name is converted to
 * UTF-8 into one reused buffer and handed to visit until visit returns false, so each view is
 * valid only during that call. Entries carry no descriptor, and followed() takes links for files
 * without asking the system.
 */
#include "files/FolderListing.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace evantor::file_access {

Listing forEachName(const QString& folder, const std::function<bool(const ListedName&)>& visit)
{
    QString pattern = QDir::toNativeSeparators(folder);
    // A separator is added only where none ends the path: "C:\docs" becomes "C:\docs\*", while
    // "C:\" becomes "C:\*".
    if (!pattern.endsWith(QLatin1Char('\\')))
        pattern += QLatin1Char('\\');
    pattern += QLatin1Char('*');
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.utf16()), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // An empty drive root has no entry at all, not even "." and "..".
        if (code == ERROR_FILE_NOT_FOUND)
            return Listing::Listed;
        // A drive without its medium and a server or share that is gone
        // hold no files either.
        switch (code) {
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_NAME:
        case ERROR_NOT_READY:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return Listing::NoFolder;
        default:
            return Listing::Unreadable;
        }
    }
    std::string name;
    do {
        // The first call only measures the length, counting the terminating zero. A length of 0 or
        // 1 means a failed or empty conversion, and continue inside a do-while still fetches the
        // next entry.
        const int length = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
        if (length <= 1)
            continue;
        name.resize(std::size_t(length));
        WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), length, nullptr, nullptr);
        // The view drops the terminator: "a.txt" measures 6 and is seen as 5 bytes.
        const std::string_view text(name.data(), std::size_t(length - 1));
        if (text == "." || text == "..")
            continue;
        // A link to a folder carries the folder's mark as well.
        const ListedKind kind = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)       ? ListedKind::Folder
                                : (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? ListedKind::Link
                                                                                          : ListedKind::File;
        if (!visit(ListedName{text, kind, -1}))
            break;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return Listing::Listed;
}

ListedKind followed(const QString&, const ListedName& entry)
{
    // A link to a folder is already listed as Folder, so any link left here is taken for a file.
    return entry.kind == ListedKind::Link ? ListedKind::File : entry.kind;
}

QString nameText(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace evantor::file_access
