/*
 * Lists a folder's file names with one search of the Windows find API and hands each name that is
 * not a folder to visit in UTF-8. It returns whether the folder was listed, is not there, or could
 * not be read.
 */
#include "paths/FolderNames.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace evantor::file_access {

Listing forEachFileName(const QString& folder, const std::function<void(std::string_view name)>& visit)
{
    // The separator is added only where it is missing, so "C:\" gives "C:\*", not "C:\\*".
    QString pattern = QDir::toNativeSeparators(folder);
    if (!pattern.endsWith(QLatin1Char('\\')))
        pattern += QLatin1Char('\\');
    pattern += QLatin1Char('*');
    WIN32_FIND_DATAW found{};
    // FindExInfoBasic leaves out the short 8.3 names, and FIND_FIRST_EX_LARGE_FETCH asks for
    // bigger batches per call, which helps in a folder of thousands of units.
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
        // "." and ".." carry the folder attribute too, so they are skipped here with every other
        // folder.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // Passing -1 makes the length count the closing null. A result of 0 (failure) or 1 (empty
        // name) is skipped.
        const int length = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
        if (length <= 1)
            continue;
        name.resize(std::size_t(length));
        WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), length, nullptr, nullptr);
        // The closing null is left out of the view. The buffer is reused from entry to entry, so
        // it is only valid during the call.
        visit(std::string_view(name.data(), std::size_t(length - 1)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return Listing::Listed;
}

} // namespace evantor::file_access
