#include "filebrowser/DriveList.h"

#include "RepositoryError.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QLocale>

#include <algorithm>
#include <utility>
#include <vector>

namespace evantor::drives {

namespace {

// Kernel and memory file systems: mounted everywhere, nothing a user keeps
// units in.
bool isPseudoFileSystem(const QByteArray& type)
{
    static const QByteArray pseudo[] = {
        "proc",    "sysfs",  "cgroup", "cgroup2", "devpts",    "devtmpfs", "tmpfs",    "securityfs", "debugfs",
        "tracefs", "pstore", "bpf",    "mqueue",  "hugetlbfs", "fusectl",  "configfs", "autofs",     "binfmt_misc",
    };
    return std::find(std::begin(pseudo), std::end(pseudo), type) != std::end(pseudo);
}

// Names as people sort them: alphabetically in the user's language, letter
// case ignored.
QCollator namesCollator()
{
    QLocale locale;
    // The C locale names no language, and Qt sorts by code point in it;
    // English has the order common to the languages of the Latin script.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

QList<Drive> realDrives(const QList<Mount>& mounts)
{
    QList<Drive> list;
    for (const Mount& mount : mounts) {
        if (!mount.ready || isPseudoFileSystem(mount.type))
            continue;
        const QString root = QDir::cleanPath(mount.root);
        // Containers mount single files (resolv.conf, hosts) too.
        if (!QFileInfo(root).isDir())
            continue;
        const bool known = std::any_of(list.cbegin(), list.cend(), [&](const Drive& v) { return v.root == root; });
        if (!known)
            list.append({root, mount.label});
    }
    std::sort(list.begin(), list.end(), [](const Drive& a, const Drive& b) {
        if ((a.root == u"/") != (b.root == u"/"))
            return a.root == u"/";
        return a.root < b.root;
    });
    return list;
}

int indexHolding(const QList<Drive>& list, const QString& path)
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

void requireReadable(const QString& path)
{
    const QString reason = folderReadError(path);
    if (!reason.isEmpty())
        throw RepositoryError(QStringLiteral("Cannot open folder %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QStringList visibleNames(const QString& folder, const std::function<bool(const QFileInfo&)>& keep)
{
    const QCollator collator = namesCollator();
    // Each name's sort key is made once, not at every comparison.
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (keep(entry) && !isHidden(entry))
            keyed.emplace_back(collator.sortKey(entry.fileName()), entry.fileName());
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int byLetters = a.first.compare(b.first);
        // A Linux folder may hold "a.pas" and "A.pas": keep their order fixed.
        return byLetters != 0 ? byLetters < 0 : a.second < b.second;
    });
    QStringList names;
    names.reserve(qsizetype(keyed.size()));
    for (auto& [key, name] : keyed)
        names.append(std::move(name));
    return names;
}

} // namespace evantor::drives
