// Drives on Windows: the lettered drives, each with a current folder of its
// own, and the hidden and system attributes.

#include "filebrowser/DriveList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace evantor::drives {

namespace {

bool isDriveRoot(const QString& root)
{
    return root.size() == 3 && root[0].isLetter() && root[1] == u':' && root[2] == u'/';
}

QString windowsErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("System error %1").arg(code);
    if (text)
        LocalFree(text);
    if (message.endsWith(u'.'))
        message.chop(1);
    return message;
}

// Asking an empty floppy or CD drive about itself would otherwise bring up
// the system's "insert a disk" box; the caller reports the failure instead.
template <class F>
auto withoutErrorBoxes(F&& ask)
{
    DWORD old = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old);
    auto answer = ask();
    SetThreadErrorMode(old, nullptr);
    return answer;
}

QString volumeLabel(const wchar_t* root)
{
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root, name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        return {};
    return QString::fromWCharArray(name);
}

// Each drive's current folder while the program runs. The system's own
// record, the hidden "=C:" variables of the environment, is read but not
// written: the C runtime keeps a copy of the environment of its own, and
// Wine's msvcrt has been seen to read freed memory in getenv() once those
// variables changed underneath it.
QHash<QChar, QString>& driveFolders()
{
    static QHash<QChar, QString> folders;
    return folders;
}

QChar driveLetter(const QString& path)
{
    return path.at(0).toUpper();
}

} // namespace

Qt::CaseSensitivity pathCase()
{
    return Qt::CaseInsensitive;
}

QString rootOf(const QString& folder)
{
    if (folder.size() >= 2 && folder[1] == u':')
        return folder.left(2) + u'/';
    if (folder.startsWith(u"//")) {
        const qsizetype server = folder.indexOf(u'/', 2);
        const qsizetype share = server < 0 ? -1 : folder.indexOf(u'/', server + 1);
        return share < 0 ? folder : folder.left(share);
    }
    return QStringLiteral("/");
}

QList<Drive> mounted()
{
    QList<Drive> list;
    const DWORD letters = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(letters & (DWORD(1) << i)))
            continue;
        const wchar_t root[] = {wchar_t(L'A' + i), L':', L'\\', L'\0'};
        Drive drive{QString(QChar(u'A' + i)) + QStringLiteral(":/"), {}};
        switch (GetDriveTypeW(root)) {
        case DRIVE_FIXED:
        case DRIVE_RAMDISK:
            drive.label = withoutErrorBoxes([&] { return volumeLabel(root); });
            break;
        case DRIVE_REMOVABLE:
        case DRIVE_CDROM:
        case DRIVE_REMOTE:
            // Reading their label would wait for a medium or the network.
            break;
        default:
            continue;
        }
        list.append(drive);
    }
    return list;
}

QString displayText(const Drive& drive)
{
    QString text = isDriveRoot(drive.root) ? drive.root.left(2).toLower() : QDir::toNativeSeparators(drive.root);
    if (!drive.label.isEmpty())
        text += QStringLiteral(" [%1]").arg(drive.label);
    return text;
}

QString currentFolder(const Drive& drive)
{
    if (isDriveRoot(drive.root)) {
        // A folder removed since then gives way to what the system says.
        const QString known = driveFolders().value(driveLetter(drive.root));
        if (!known.isEmpty() && QFileInfo(known).isDir())
            return known;
        // "X:" alone names the drive's own current folder: the process's
        // current folder on its own drive, the one the system was given at
        // start (by a command prompt) on any other.
        const std::wstring letter = drive.root.left(2).toStdWString();
        const DWORD size = GetFullPathNameW(letter.c_str(), 0, nullptr, nullptr);
        if (size) {
            std::wstring buffer(size, L'\0');
            const DWORD length = GetFullPathNameW(letter.c_str(), size, buffer.data(), nullptr);
            if (length && length < size)
                return QDir::cleanPath(QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), int(length))));
        }
    }
    return QDir::cleanPath(drive.root);
}

void rememberFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.size() >= 2 && clean[0].isLetter() && clean[1] == u':')
        driveFolders().insert(driveLetter(clean), clean);
}

QString folderReadError(const QString& path)
{
    std::wstring pattern = QDir::toNativeSeparators(path).toStdWString();
    if (pattern.empty() || pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    return withoutErrorBoxes([&] {
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            // An empty drive root has not even "." to report.
            return code == ERROR_FILE_NOT_FOUND ? QString() : windowsErrorText(code);
        }
        FindClose(find);
        return QString();
    });
}

bool isHidden(const QFileInfo& entry)
{
    if (entry.isHidden())
        return true;
    const std::wstring native = QDir::toNativeSeparators(entry.absoluteFilePath()).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_SYSTEM);
}

} // namespace evantor::drives
