#include "paths/EntryFiles.h"

#include "check/NameSet.h"
#include "paths/FolderNames.h"
#include "text/CodePage.h"

#include <QFileInfo>

#include <algorithm>

namespace evantor {

namespace {

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void assignUtf8(const QString& s, std::string& out)
{
    const QByteArray bytes = s.toUtf8();
    out.assign(bytes.constData(), std::size_t(bytes.size()));
}

// A name in UTF-8, as Wine and Windows compare names: by Unicode's case
// folding, which for ASCII is its small letters.
void foldUtf8(std::string_view name, std::string& key)
{
    if (!isAscii(name)) {
        assignUtf8(QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded(), key);
        return;
    }
    key.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        key[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

struct EntryFiles::Folder {
    bool exists = true;
    bool listed = false; // names holds every file; else each is looked up
    bool foldCase = true;
    QString native;
    NameSet names;
};

EntryFiles::EntryFiles(const CodePage& codePage, System system, WindowsPathReader windowsPaths)
    : codePage_(&codePage), system_(system), windowsPaths_(std::move(windowsPaths))
{
}

EntryFiles::EntryFiles(EntryFiles&&) noexcept = default;
EntryFiles::~EntryFiles() = default;

EntryFiles::Shape EntryFiles::shapeOf(std::string_view path) const
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && isSeparator(path[2]))
        return Shape::Drive;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return Shape::Network;
    if (!path.empty() && path[0] == '/')
        return Shape::Rooted;
    // "C:Unit1" and "\Unit1" too: the IDE's own folder or drive completes them.
    return Shape::Relative;
}

EntryFiles::Lookup EntryFiles::find(std::string_view path)
{
    const Shape shape = shapeOf(path);
    const bool windows = system_ == System::Windows;
    switch (shape) {
    case Shape::Relative:
        return {Presence::NotReadable, Unreadable::RelativeName};
    case Shape::Network:
        if (!windows)
            return {Presence::NotReadable, Unreadable::NetworkPath};
        break;
    case Shape::Rooted:
        if (windows)
            return {Presence::NotReadable, Unreadable::PosixPath};
        break;
    case Shape::Drive:
        if (!windows && !windowsPaths_)
            return {Presence::NotReadable, Unreadable::NoWinePrefix};
        if (!windows && !driveKnown(path[0]))
            return {Presence::NotReadable, Unreadable::UnknownDrive};
        break;
    }
    // A native path of Linux may hold backslashes in its names.
    const std::size_t separator = shape == Shape::Rooted ? path.rfind('/') : path.find_last_of("\\/");
    const std::string_view name = path.substr(separator + 1);
    if (name.empty())
        return {Presence::Missing};
    // The root keeps its separator: "C:\", "/".
    const std::size_t rootLength = shape == Shape::Drive ? 3 : shape == Shape::Rooted ? 1 : 0;
    Folder& folder = folderOf(path.substr(0, std::max(separator, rootLength)), shape);
    if (!folder.exists)
        return {Presence::Missing};
    if (folder.listed)
        return {folder.names.find(nameKey(name, folder.foldCase)) != NameSet::kNone ? Presence::Exists
                                                                                    : Presence::Missing};
    // A folder that may be entered but not listed: the name as it stands.
    const QFileInfo file(folder.native + QLatin1Char('/') + codePage_->toUnicode(name));
    return {file.isFile() ? Presence::Exists : Presence::Missing};
}

EntryFiles::Folder& EntryFiles::folderOf(std::string_view folderBytes, Shape shape)
{
    if (lastFolder_ && folderBytes == lastFolderBytes_)
        return *lastFolder_;
    std::string key;
    if (shape == Shape::Rooted) {
        key = std::string(folderBytes);
    } else {
        codePage_->caseKey(folderBytes, key);
        std::replace(key.begin(), key.end(), '/', '\\');
    }
    auto [at, added] = folders_.try_emplace(std::move(key));
    if (added) {
        at->second = std::make_unique<Folder>();
        list(*at->second, folderBytes, shape);
    }
    lastFolderBytes_ = folderBytes;
    lastFolder_ = at->second.get();
    return *lastFolder_;
}

void EntryFiles::list(Folder& folder, std::string_view folderBytes, Shape shape)
{
    folder.foldCase = shape != Shape::Rooted;
    const QString path = codePage_->toUnicode(folderBytes);
    if (shape == Shape::Drive && system_ == System::Posix) {
        const std::optional<QString> native = windowsPaths_(path);
        if (!native) {
            folder.exists = false;
            return;
        }
        folder.native = *native;
    } else {
        folder.native = path;
    }
    if (system_ == System::Windows && !rootAnswers(folderBytes, shape)) {
        folder.exists = false;
        return;
    }
    std::string key;
    const file_access::Listing listing = file_access::forEachFileName(folder.native, [&](std::string_view name) {
        if (!folder.foldCase) {
            folder.names.insert(name);
            return;
        }
        foldUtf8(name, key);
        folder.names.insert(key);
    });
    switch (listing) {
    case file_access::Listing::Listed:
        folder.listed = true;
        break;
    case file_access::Listing::NoFolder:
        folder.exists = false;
        break;
    case file_access::Listing::Unreadable:
        break;
    }
}

bool EntryFiles::driveKnown(char letter)
{
    const int index = (letter | 0x20) - 'a';
    if (drives_[std::size_t(index)] == 0) {
        const QString root = QString(QLatin1Char(letter)) + QStringLiteral(":\\");
        drives_[std::size_t(index)] = windowsPaths_(root) ? 1 : -1;
    }
    return drives_[std::size_t(index)] > 0;
}

bool EntryFiles::rootAnswers(std::string_view folderBytes, Shape shape)
{
    std::size_t length = 3; // "C:\"
    if (shape == Shape::Network) {
        // "\\server\share"
        const std::size_t share = folderBytes.find_first_of("\\/", 2);
        length = share == std::string_view::npos ? folderBytes.size() : folderBytes.find_first_of("\\/", share + 1);
        length = std::min(length, folderBytes.size());
    }
    const std::string_view root = folderBytes.substr(0, length);
    if (root == folderBytes)
        return true; // the folder's own listing asks
    std::string key;
    codePage_->caseKey(root, key);
    const auto [at, added] = roots_.try_emplace(std::move(key), true);
    if (added)
        at->second = file_access::forEachFileName(codePage_->toUnicode(root), [](std::string_view) {})
                     != file_access::Listing::NoFolder;
    return at->second;
}

const std::string& EntryFiles::nameKey(std::string_view bytes, bool foldCase)
{
    if (!isAscii(bytes))
        assignUtf8(foldCase ? codePage_->toUnicode(bytes).toCaseFolded() : codePage_->toUnicode(bytes), key_);
    else if (foldCase)
        foldUtf8(bytes, key_);
    else
        key_.assign(bytes);
    return key_;
}

} // namespace evantor
