#include "filebrowser/VolumeList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#else
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#endif

namespace evantor::volumes {

namespace {

#ifdef _WIN32

Qt::CaseSensitivity pathCase()
{
    return Qt::CaseInsensitive;
}

bool isDriveRoot(const QString& root)
{
    return root.size() == 3 && root[0].isLetter() && root[1] == u':' && root[2] == u'/';
}

QString windowsErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                             : QStringLiteral("System error %1").arg(code);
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

#else

Qt::CaseSensitivity pathCase()
{
    return Qt::CaseSensitive;
}

#endif

// Kernel and memory file systems: mounted everywhere, nothing a user keeps
// units in.
bool isPseudoFileSystem(const QByteArray& type)
{
    static const QByteArray pseudo[] = {
        "proc",       "sysfs",   "cgroup",    "cgroup2", "devpts", "devtmpfs",  "tmpfs",
        "securityfs", "debugfs", "tracefs",   "pstore",  "bpf",    "mqueue",    "hugetlbfs",
        "fusectl",    "configfs", "autofs",   "binfmt_misc",
    };
    return std::find(std::begin(pseudo), std::end(pseudo), type) != std::end(pseudo);
}

} // namespace

QList<Volume> mounted()
{
    QList<Volume> list;
#ifdef _WIN32
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (DWORD(1) << i)))
            continue;
        const wchar_t root[] = {wchar_t(L'A' + i), L':', L'\\', L'\0'};
        Volume volume{QString(QChar(u'A' + i)) + QStringLiteral(":/"), {}};
        switch (GetDriveTypeW(root)) {
        case DRIVE_FIXED:
        case DRIVE_RAMDISK:
            volume.label = withoutErrorBoxes([&] { return volumeLabel(root); });
            break;
        case DRIVE_REMOVABLE:
        case DRIVE_CDROM:
        case DRIVE_REMOTE:
            // Reading their label would wait for a medium or the network.
            break;
        default:
            continue;
        }
        list.append(volume);
    }
#else
    QList<Mount> mounts;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        mounts.append({storage.rootPath(), storage.fileSystemType(), storage.name(),
                       storage.isValid() && storage.isReady()});
    list = realVolumes(mounts);
#endif
    return list;
}

QList<Volume> realVolumes(const QList<Mount>& mounts)
{
    QList<Volume> list;
    for (const Mount& mount : mounts) {
        if (!mount.ready || isPseudoFileSystem(mount.type))
            continue;
        const QString root = QDir::cleanPath(mount.root);
        // Containers mount single files (resolv.conf, hosts) too.
        if (!QFileInfo(root).isDir())
            continue;
        const bool known = std::any_of(list.cbegin(), list.cend(), [&](const Volume& v) { return v.root == root; });
        if (!known)
            list.append({root, mount.label});
    }
    std::sort(list.begin(), list.end(), [](const Volume& a, const Volume& b) {
        if ((a.root == u"/") != (b.root == u"/"))
            return a.root == u"/";
        return a.root < b.root;
    });
    return list;
}

QString displayText(const Volume& volume)
{
    QString text;
#ifdef _WIN32
    if (isDriveRoot(volume.root))
        text = volume.root.left(2).toLower();
    else
#endif
        text = QDir::toNativeSeparators(volume.root);
    if (!volume.label.isEmpty())
        text += QStringLiteral(" [%1]").arg(volume.label);
    return text;
}

int indexHolding(const QList<Volume>& list, const QString& path)
{
    const QString target = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < list.size(); ++i) {
        const QString root = QDir::cleanPath(list[i].root);
        if (root.isEmpty() || !target.startsWith(root, pathCase()))
            continue;
        // "/work" holds "/work/a" but not "/workshop".
        const bool whole = target.size() == root.size() || root.endsWith(u'/') || target[root.size()] == u'/';
        if (whole && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

#ifdef _WIN32
namespace {

// The system keeps each drive's current folder in a hidden variable of the
// environment, "=C:" for drive C:, which the C runtime's chdir() and the
// command prompt set and GetFullPathName("C:") reads for any drive but the
// process's own.
std::wstring driveVariable(const QString& root)
{
    return L"=" + root.left(2).toUpper().toStdWString();
}

} // namespace
#endif

QString currentFolder(const Volume& volume)
{
#ifdef _WIN32
    if (isDriveRoot(volume.root)) {
        // The process's own drive answers with the process's current folder,
        // so the drive's variable comes first.
        const std::wstring name = driveVariable(volume.root);
        if (const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0)) {
            std::wstring buffer(size, L'\0');
            const DWORD length = GetEnvironmentVariableW(name.c_str(), buffer.data(), size);
            const QString folder = QDir::cleanPath(
                QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), int(length))));
            // A folder removed since then gives way to what the system says.
            if (length && length < size && folder.startsWith(volume.root.left(2), Qt::CaseInsensitive)
                && QFileInfo(folder).isDir())
                return folder;
        }
        // "X:" alone names the drive's own current folder, which the system
        // keeps for every drive apart from the process's current folder.
        const std::wstring drive = volume.root.left(2).toStdWString();
        const DWORD size = GetFullPathNameW(drive.c_str(), 0, nullptr, nullptr);
        if (size) {
            std::wstring buffer(size, L'\0');
            const DWORD length = GetFullPathNameW(drive.c_str(), size, buffer.data(), nullptr);
            if (length && length < size)
                return QDir::cleanPath(QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), int(length))));
        }
    }
#endif
    return QDir::cleanPath(volume.root);
}

void rememberFolder(const QString& folder)
{
#ifdef _WIN32
    const QString clean = QDir::cleanPath(folder);
    if (clean.size() >= 2 && clean[0].isLetter() && clean[1] == u':')
        SetEnvironmentVariableW(driveVariable(clean).c_str(), QDir::toNativeSeparators(clean).toStdWString().c_str());
#else
    (void)folder;
#endif
}

QString folderReadError(const QString& path)
{
#ifdef _WIN32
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
#else
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::closedir(dir);
    return {};
#endif
}

bool isHidden(const QFileInfo& entry)
{
    if (entry.isHidden())
        return true;
#ifdef _WIN32
    const std::wstring native = QDir::toNativeSeparators(entry.absoluteFilePath()).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_SYSTEM))
        return true;
#endif
    return false;
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QStringList visibleNames(const QString& folder, const std::function<bool(const QFileInfo&)>& keep)
{
    QStringList names;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (keep(entry) && !isHidden(entry))
            names.append(entry.fileName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byLetters = QString::compare(a, b, Qt::CaseInsensitive);
        // A Linux folder may hold "a.pas" and "A.pas": keep their order fixed.
        return byLetters != 0 ? byLetters < 0 : a < b;
    });
    return names;
}

} // namespace evantor::volumes
