#include "paths/WinePrefix.h"

#include "files/FolderListing.h"
#include "paths/ListedFolders.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <string_view>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace evantor {

namespace {

const QString kDevices = QStringLiteral("dosdevices");

// Windows programs on Windows see Windows paths already.
#ifdef Q_OS_WIN
constexpr bool kWineGivesThePaths = false;
#else
constexpr bool kWineGivesThePaths = true;
#endif

QString join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The path with every link resolved. Of a path that does not exist (yet),
// the part that exists is resolved and the rest kept as written.
QString canonicalOrNearest(const QString& path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    for (;;) {
        const QString canonical = QFileInfo(at).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : join(canonical, rest);
        const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return path; // no root to stand on: nothing to resolve
        const QString name = at.mid(slash + 1);
        rest = rest.isEmpty() ? name : join(name, rest);
        at = slash == 0 ? QStringLiteral("/") : at.left(slash);
    }
}

bool holds(const QString& folder, const QString& path)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Wine shows a file whose name Windows could not hold under a made-up
// short name only, so the name itself cannot be written as a Windows path.
bool windowsCanName(const QString& name)
{
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 0x20 || QStringView(u"\\:*?\"<>|").contains(c); });
}

// Whether the user who runs this program owns the folder, as Wine demands
// of its prefix; a link is followed, as Wine follows it.
bool ownFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true;
#else
    struct stat status {};
    return ::stat(QFile::encodeName(folder).constData(), &status) == 0 && status.st_uid == ::getuid();
#endif
}

// Whether following the link never ends: a drive that leads round to itself.
bool linkLoops(const QString& link)
{
#ifdef Q_OS_WIN
    Q_UNUSED(link);
    return false;
#else
    struct stat status {};
    return ::stat(QFile::encodeName(link).constData(), &status) != 0 && errno == ELOOP;
#endif
}

enum class EntryPath { None, Windows, Native };

// What kind of path a section header names: "[C:\...]" and "[\\server\...]"
// are Windows paths, "[/...]" native ones; "[Repository Pages]", names of
// project templates and relative names are no paths at all.
EntryPath pathOfHeader(std::string_view row)
{
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t'))
        row.remove_suffix(1);
    if (row.size() < 3 || row.front() != '[' || row.back() != ']')
        return EntryPath::None;
    const std::string_view name = row.substr(1, row.size() - 2);
    if (name.size() >= 3 && isAsciiLetter(char16_t(name[0])) && name[1] == ':' && name[2] == '\\')
        return EntryPath::Windows;
    if (name.starts_with("\\\\"))
        return EntryPath::Windows;
    if (name.starts_with('/'))
        return EntryPath::Native;
    return EntryPath::None;
}

// Whether the text's entries name Windows paths. The first entry with a
// path tells: the IDE wrote that one, while a file that another tool added
// entries to may hold both kinds further down.
bool entriesNameWindowsPaths(const LineBuffer& text)
{
    EntryPath kind = EntryPath::None;
    text.ForEachLine(0, [&](std::string_view row) {
        kind = pathOfHeader(row);
        return kind == EntryPath::None;
    });
    return kind == EntryPath::Windows;
}

} // namespace

std::optional<WinePrefix> WinePrefix::at(const QString& folder)
{
    const QString devices = join(folder, kDevices);
    if (!QFileInfo(devices).isDir() || !ownFolder(folder) || !ownFolder(devices))
        return std::nullopt;
    WinePrefix prefix;
    prefix.root_ = folder;
    // Dangling links too: a drive whose folder is gone is still the prefix's.
    file_access::forEachName(devices, [&](const file_access::ListedName& entry) {
        const QString name = file_access::nameText(entry.name);
        // Wine looks its drives up as "c:" .. "z:", in small letters.
        if (name.size() != 2 || name[1] != QLatin1Char(':') || name[0].unicode() < u'a' || name[0].unicode() > u'z')
            return true;
        Drive drive{name[0].toUpper(), join(devices, name), QFileInfo(join(devices, name)).canonicalFilePath()};
        if (!QFileInfo(drive.folder).isDir()) {
            drive.folder.clear();
            drive.loops = linkLoops(drive.link);
        }
        prefix.drives_.push_back(drive);
        return true;
    });
    if (prefix.drives_.empty())
        return std::nullopt;
    std::sort(prefix.drives_.begin(), prefix.drives_.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return prefix;
}

std::optional<WinePrefix> WinePrefix::holding(const QString& file)
{
    if (!kWineGivesThePaths)
        return std::nullopt;
    QString folder = QFileInfo(canonicalOrNearest(file)).absolutePath();
    for (;;) {
        if (std::optional<WinePrefix> prefix = at(folder))
            return prefix;
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || folder == QLatin1String("/"))
            return std::nullopt;
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
}

std::optional<WinePrefix> WinePrefix::forRepository(const QString& file, const LineBuffer& text)
{
    if (!kWineGivesThePaths)
        return std::nullopt;
    if (std::optional<WinePrefix> prefix = holding(file))
        return prefix;
    if (!entriesNameWindowsPaths(text))
        return std::nullopt;
    // The prefix that Wine itself runs the IDE in.
    const QString named = qEnvironmentVariable("WINEPREFIX");
    const QString folder = named.isEmpty() ? join(QDir::homePath(), QStringLiteral(".wine")) : named;
    return at(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

const WinePrefix::Drive* WinePrefix::drive(QChar letter) const
{
    const auto found =
        std::find_if(drives_.begin(), drives_.end(), [&](const Drive& d) { return d.letter == letter.toUpper(); });
    return found == drives_.end() ? nullptr : &*found;
}

std::optional<QString> WinePrefix::windowsPath(const QString& nativePath) const
{
    const QString path = canonicalOrNearest(nativePath);
    // Of two drives on the same folder, the first letter, as Wine picks.
    const Drive* best = nullptr;
    for (const Drive& d : drives_) {
        if (!d.folder.isEmpty() && holds(d.folder, path) && (!best || d.folder.size() > best->folder.size()))
            best = &d;
    }
    if (!best)
        return std::nullopt;
    const QStringList names = path.mid(best->folder.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!std::all_of(names.begin(), names.end(), windowsCanName))
        return std::nullopt;
    return QString(best->letter) + QStringLiteral(":\\") + names.join(QLatin1Char('\\'));
}

bool WinePrefix::driveLinkLoops(QChar letter) const
{
    const Drive* d = drive(letter);
    return d && d->loops;
}

std::optional<QString> WinePrefix::nativePath(const QString& windowsPath) const
{
    ListedFolders folders;
    return nativePath(windowsPath, folders);
}

std::optional<QString> WinePrefix::nativePath(const QString& windowsPath, ListedFolders& folders) const
{
    // "C:" alone or followed by a separator; "C:Work" would be relative to
    // the drive's current folder, "\\server\share" is no drive's at all.
    if (windowsPath.size() < 2 || !isAsciiLetter(windowsPath[0].unicode()) || windowsPath[1] != QLatin1Char(':'))
        return std::nullopt;
    if (windowsPath.size() > 2 && windowsPath[2] != QLatin1Char('\\') && windowsPath[2] != QLatin1Char('/'))
        return std::nullopt;
    const Drive* d = drive(windowsPath[0]);
    if (!d)
        return std::nullopt;
    const QStringList names =
        QString(windowsPath.mid(2)).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
    return folders.wayDown(d->folder.isEmpty() ? d->link : d->folder, names);
}

} // namespace evantor
