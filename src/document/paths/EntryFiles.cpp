/*
 * Tells whether a path written in an entry names a file, a folder or nothing, on Windows or,
 * through a Wine prefix, on Linux. find sorts a path by its shape, refuses shapes the system
 * cannot read, and splits it into a folder and a name. folderOf turns the folder into a cached
 * Folder whose listing comes from listed_, and presenceIn looks the name up by key in that
 * listing. Relative names go through findRelative, which looks first in the project's folder under
 * ObjRepos and then in the repository file's own folder.
 */
#include "paths/EntryFiles.h"

#include "text/CodePage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace evantor {

namespace {

bool isAscii(std::string_view bytes)
{
    // ASCII bytes let nameKey skip converting through the code page.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The names of a Windows path's part, "\" and "/" alike.
QStringList windowsNames(const QString& part)
{
    return QString(part).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

} // namespace

struct EntryFiles::Folder {
    // Nothing where the folder cannot be reached at all.
    const ListedFolders::Folder* listing = nullptr;
    bool foldCase = true;
    QString native;
};

EntryFiles::EntryFiles(const CodePage& codePage, System system, std::optional<WinePrefix> prefix,
                       const QString& repositoryFile)
    : codePage_(&codePage), system_(system), prefix_(std::move(prefix)), repositoryFile_(repositoryFile)
{
}

// Defaulted here, where Folder is complete, because the unique_ptrs that own Folders need the
// complete type to be destroyed.
EntryFiles::EntryFiles(EntryFiles&&) noexcept = default;
EntryFiles::~EntryFiles() = default;

// Drive needs a letter, a colon and a separator, so "C:" and "C:x" fall to Relative. Only a
// leading "\\" is Network, and a leading "/" is Rooted.
EntryFiles::Shape EntryFiles::shapeOf(std::string_view path)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && isSeparator(path[2]))
        return Shape::Drive;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return Shape::Network;
    if (!path.empty() && path[0] == '/')
        return Shape::Rooted;
    return Shape::Relative;
}

bool EntryFiles::isLookedUpBeside(std::string_view path)
{
    // Of the relative shapes, this passes over names that start with a separator, such as "\x",
    // and drive-relative names such as "C:x".
    return shapeOf(path) == Shape::Relative && !path.empty() && !isSeparator(path[0])
           && !(path.size() >= 2 && path[1] == ':');
}

EntryFiles::Lookup EntryFiles::find(std::string_view path, std::string_view project)
{
    const Shape shape = shapeOf(path);
    const bool windows = system_ == System::Windows;
    switch (shape) {
    case Shape::Relative:
        if (!isLookedUpBeside(path) || repositoryFile_.isEmpty())
            return {Presence::NotReadable, Unreadable::RelativeName};
        return findRelative(path, project);
    case Shape::Network:
        if (!windows)
            return {Presence::NotReadable, Unreadable::NetworkPath};
        break;
    case Shape::Rooted:
        if (windows)
            return {Presence::NotReadable, Unreadable::PosixPath};
        break;
    case Shape::Drive:
        if (windows)
            break;
        // On Linux a drive path reads only through a Wine prefix that has the drive and whose
        // drive link does not loop.
        if (!prefix_)
            return {Presence::NotReadable, Unreadable::NoWinePrefix};
        if (!prefix_->hasDrive(QLatin1Char(path[0])))
            return {Presence::NotReadable, Unreadable::UnknownDrive};
        if (prefix_->driveLinkLoops(QLatin1Char(path[0])))
            return {Presence::NotReadable, Unreadable::LoopingDrive};
        break;
    }
    // A native path of Linux may hold backslashes in its names.
    const std::size_t separator = shape == Shape::Rooted ? path.rfind('/') : path.find_last_of("\\/");
    const std::string_view name = path.substr(separator + 1);
    // The root keeps its separator: "C:\", "/".
    const std::size_t rootLength = shape == Shape::Drive ? 3 : shape == Shape::Rooted ? 1 : 0;
    return {presenceIn(folderOf(path.substr(0, std::max(separator, rootLength)), shape), name)};
}

EntryFiles::Folder& EntryFiles::folderOf(std::string_view folderBytes, Shape shape)
{
    // The last folder asked is checked first, which skips building the key when one folder is
    // asked for again and again.
    if (lastFolder_ && folderBytes == lastFolderBytes_)
        return *lastFolder_;
    std::string key;
    // A Rooted key keeps letter case and its separators as written. Other keys fold case and turn
    // "/" into "\", so "C:/A" and "c:\a" share one Folder.
    if (shape == Shape::Rooted) {
        key = std::string(folderBytes);
    } else {
        codePage_->caseKey(folderBytes, key);
        std::replace(key.begin(), key.end(), '/', '\\');
    }
    auto [at, added] = folders_.try_emplace(std::move(key));
    if (added) {
        at->second = std::make_unique<Folder>();
        Folder& folder = *at->second;
        folder.foldCase = shape != Shape::Rooted;
        const QString path = codePage_->toUnicode(folderBytes);
        if (shape == Shape::Drive && system_ == System::Posix)
            folder.native = prefix_->nativePath(path, listed_).value_or(QString());
        else
            folder.native = path;
        // On Windows the drive or share root must answer first, so a folder on an unreachable root
        // is never listed.
        if (!folder.native.isEmpty() && (system_ == System::Posix || rootAnswers(folderBytes, shape)))
            folder.listing = &listed_.at(folder.native);
    }
    lastFolderBytes_ = folderBytes;
    lastFolder_ = at->second.get();
    return *lastFolder_;
}

EntryFiles::Folder& EntryFiles::nativeFolder(const QString& native)
{
    auto [at, added] = nativeFolders_.try_emplace(native);
    if (added) {
        at->second = std::make_unique<Folder>();
        at->second->native = native;
        at->second->listing = &listed_.at(native);
    }
    return *at->second;
}

EntryFiles::Presence EntryFiles::presenceIn(const Folder& folder, std::string_view name)
{
    if (!folder.listing || folder.listing->state() == ListedFolders::State::Missing)
        return Presence::Missing;
    if (name.empty())
        return Presence::Folder;
    const auto asItStands = [&] {
        const QFileInfo file(folder.native + QLatin1Char('/') + codePage_->toUnicode(name));
        return file.isFile() ? Presence::Exists : file.isDir() ? Presence::Folder : Presence::Missing;
    };
    // A folder that may be entered but not listed: the name as it stands.
    if (folder.listing->state() == ListedFolders::State::Unlistable)
        return asItStands();
    const std::string& key = nameKey(name);
    const bool file = folder.listing->hasFile(key);
    if (!file && !folder.listing->hasFolder(key))
        return Presence::Missing;
    if (!folder.foldCase)
        return asItStands(); // letter case counts, and the listing keeps names without it
    return file ? Presence::Exists : Presence::Folder;
}

EntryFiles::Lookup EntryFiles::findRelative(std::string_view path, std::string_view project)
{
    // The relative places are worked out on the first relative name only. used records that
    // relative names were asked for.
    placeRelatives();
    relatives_.used = true;
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view folderBytes =
        separator == std::string_view::npos ? std::string_view() : path.substr(0, separator);
    const std::string_view name = path.substr(separator == std::string_view::npos ? 0 : separator + 1);

    // A project's names lie in its own folder under ObjRepos, named after it.
    QString first = relatives_.objRepos;
    if (!project.empty() && !first.isEmpty()) {
        // Example: a project "dir\App.ext" gives "App". A dot at position 0 stays, so ".x" stays
        // whole. Each project's folder is found once by its case key, and is left empty when it is
        // no folder.
        std::string_view projectName = project.substr(project.find_last_of("\\/") + 1);
        if (const auto dot = projectName.rfind('.'); dot != std::string_view::npos && dot > 0)
            projectName = projectName.substr(0, dot);
        codePage_->caseKey(projectName, key_);
        auto [at, added] = projectFolders_.try_emplace(key_);
        if (added) {
            at->second = listed_.wayDown(relatives_.objRepos, {codePage_->toUnicode(projectName)});
            if (!QFileInfo(at->second).isDir())
                at->second.clear();
        }
        first = at->second;
    }
    bool folder = false;
    // The project's folder comes first, then the repository's own. A file in either answers at
    // once, and a folder counts only when neither holds a file.
    for (const QString* base : {&first, &relatives_.own}) {
        if (base->isEmpty())
            continue;
        const Presence presence = presenceIn(relativeFolder(*base, folderBytes), name);
        if (presence == Presence::Exists)
            return {Presence::Exists};
        folder = folder || presence == Presence::Folder;
    }
    return {folder ? Presence::Folder : Presence::Missing};
}

// The folder below base that folderBytes names, its way down found once.
EntryFiles::Folder& EntryFiles::relativeFolder(const QString& base, std::string_view folderBytes)
{
    if (folderBytes.empty())
        return nativeFolder(base);
    codePage_->caseKey(folderBytes, key_);
    std::replace(key_.begin(), key_.end(), '/', '\\');
    // The key is the folder bytes' case key, then '\0', then base in UTF-8, so one folder name
    // under two bases gives two Folders.
    key_.push_back('\0');
    const QByteArray baseBytes = base.toUtf8();
    key_.append(baseBytes.constData(), std::size_t(baseBytes.size()));
    auto [at, added] = relativeFolders_.try_emplace(key_, nullptr);
    if (added) {
        // A relative name starts in base, as Windows starts it in the
        // current folder: ".." climbs above it, as "..\ObjRepos" leads
        // from Bin to the folder beside it.
        QString from = base;
        QStringList names;
        // ".." climbs above base only while no names are kept, and otherwise drops the last name.
        // Example: from base "/x/Bin", "..\ObjRepos" gives from "/x" and names [ObjRepos], while
        // "a\..\b" gives names [b].
        for (const QString& name : windowsNames(codePage_->toUnicode(folderBytes))) {
            if (name == QLatin1String("..")) {
                if (names.isEmpty())
                    from = QDir::cleanPath(from + QStringLiteral("/.."));
                else
                    names.removeLast();
            } else if (name != QLatin1String(".")) {
                names.append(name);
            }
        }
        at->second = &nativeFolder(listed_.wayDown(from, names));
    }
    return *at->second;
}

void EntryFiles::placeRelatives()
{
    if (relativesPlaced_)
        return;
    relativesPlaced_ = true;
    relatives_.own = QFileInfo(repositoryFile_).absolutePath();
    const QString parent = QDir::cleanPath(relatives_.own + QStringLiteral("/.."));
    const QString objRepos = listed_.wayDown(parent, {QStringLiteral("ObjRepos")});
    // A repository file at the top of its tree has a parent equal to its own folder, and then gets
    // no ObjRepos.
    if (parent != relatives_.own && QFileInfo(objRepos).isDir())
        relatives_.objRepos = objRepos;
}

EntryFiles::RelativePlaces EntryFiles::relativePlaces() const
{
    return relatives_;
}

bool EntryFiles::rootAnswers(std::string_view folderBytes, Shape shape)
{
    std::size_t length = 3; // "C:\"
    if (shape == Shape::Network) {
        // "\\server\share"
        const std::size_t share = folderBytes.find_first_of("\\/", 2);
        // Example: for "\\srv\share\sub" the share's separator is at 5 and the next at 11, so root
        // is "\\srv\share". For "\\srv" alone the root is the whole folder.
        length = share == std::string_view::npos ? folderBytes.size() : folderBytes.find_first_of("\\/", share + 1);
        length = std::min(length, folderBytes.size());
    }
    const std::string_view root = folderBytes.substr(0, length);
    if (root == folderBytes)
        return true; // the folder's own listing asks
    std::string key;
    codePage_->caseKey(root, key);
    // Each root is asked once, by its case key. It answers unless its listing is Missing.
    const auto [at, added] = roots_.try_emplace(std::move(key), true);
    if (added)
        at->second = listed_.at(codePage_->toUnicode(root)).state() != ListedFolders::State::Missing;
    return at->second;
}

const std::string& EntryFiles::nameKey(std::string_view bytes)
{
    // Bytes that are not ASCII are converted through the code page to UTF-8 first, so keyOf always
    // sees UTF-8. The result lives in key_ until the next call.
    if (isAscii(bytes)) {
        ListedFolders::keyOf(bytes, key_);
    } else {
        const QByteArray utf8 = codePage_->toUnicode(bytes).toUtf8();
        ListedFolders::keyOf(std::string_view(utf8.constData(), std::size_t(utf8.size())), key_);
    }
    return key_;
}

} // namespace evantor
