/*
 * Lists each folder once into a Folder that holds its names by case-folded key, with a bit for
 * file and a bit for folder, and keeps the first spelling listed under each key. nameIgnoringCase
 * and wayDown use these listings to find the names that Wine would open. folders_ owns each Folder
 * through a pointer, so a reference returned by at stays valid as more folders are added. key_ is
 * scratch space reused for each key.
 */
#include "paths/ListedFolders.h"

#include "files/FolderListing.h"

#include <QFileInfo>

#include <algorithm>

namespace evantor {

namespace {

QString join(const QString& folder, const QString& name)
{
    // This avoids a doubled slash after a root such as "/".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

bool ListedFolders::Folder::has(std::string_view key, std::uint8_t kind) const
{
    const std::uint32_t number = keys_.find(key);
    return number != NameSet::kNone && (kinds_[number] & kind) != 0;
}

std::string_view ListedFolders::Folder::listedName(std::string_view key) const
{
    const std::uint32_t number = keys_.find(key);
    if (number == NameSet::kNone)
        return {};
    // names_ holds the names back to back. For "Unit1.pas" then "A.dfm", nameEnds_ is {9, 14}, and
    // number 1 gives bytes 9 to 14.
    const std::uint32_t start = number == 0 ? 0 : nameEnds_[number - 1];
    return std::string_view(names_).substr(start, nameEnds_[number] - start);
}

void ListedFolders::keyOf(std::string_view utf8, std::string& key)
{
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Names that are only ASCII skip Qt's folding: lowering A–Z is all that folding does for them.
    if (!ascii) {
        const QByteArray folded = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toCaseFolded().toUtf8();
        key.assign(folded.constData(), std::size_t(folded.size()));
        return;
    }
    key.resize(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        key[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
}

const ListedFolders::Folder& ListedFolders::at(const QString& folder)
{
    // The entry is made before the listing, so a folder whose listing failed keeps its state and
    // is not listed again.
    auto [at, added] = folders_.try_emplace(folder);
    if (!added)
        return *at->second;
    at->second = std::make_unique<Folder>();
    Folder& listed = *at->second;
    const file_access::Listing listing = file_access::forEachName(folder, [&](const file_access::ListedName& entry) {
        // A pipe or a device is a name the IDE would open; a link that
        // leads nowhere is none.
        const file_access::ListedKind kind = file_access::followed(folder, entry);
        const std::uint8_t mark = kind == file_access::ListedKind::Folder ? Folder::kFolder
                                  : kind == file_access::ListedKind::File || kind == file_access::ListedKind::Other
                                      ? Folder::kFile
                                      : 0;
        // Links that lead nowhere, and kinds that are neither file nor folder, get no entry.
        if (mark == 0)
            return true;
        keyOf(entry.name, key_);
        // Names that differ only in case share one key. The first spelling is kept and the kinds
        // are OR'd, so a file "Unit1" and a folder "UNIT1" set both bits.
        const auto [number, fresh] = listed.keys_.insert(key_);
        if (fresh) {
            listed.kinds_.push_back(mark);
            listed.names_.append(entry.name);
            listed.nameEnds_.push_back(std::uint32_t(listed.names_.size()));
        } else {
            listed.kinds_[number] |= mark;
        }
        return true;
    });
    switch (listing) {
    case file_access::Listing::Listed:
        listed.state_ = State::Listed;
        break;
    case file_access::Listing::NoFolder:
        listed.state_ = State::Missing;
        break;
    case file_access::Listing::Unreadable:
        listed.state_ = State::Unlistable;
        break;
    }
    return listed;
}

QString ListedFolders::nameIgnoringCase(const QString& folder, QStringView name)
{
    const Folder& listed = at(folder);
    const QByteArray utf8 = name.toUtf8();
    keyOf(std::string_view(utf8.constData(), std::size_t(utf8.size())), key_);
    return file_access::nameText(listed.listedName(key_));
}

QString ListedFolders::wayDown(const QString& folder, const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names) {
        // ".." drops the last kept name and never climbs above folder. "." and empty names are
        // dropped. {"a", "..", "..", "B"} leaves {"B"}.
        if (name == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (name != QLatin1String(".") && !name.isEmpty()) {
            kept.append(name);
        }
    }
    QString at = folder;
    bool found = true;
    for (const QString& name : kept) {
        QString next = join(at, name);
        // A name that exists as written needs no listing. Once a name is not found, the names
        // below it are joined as written, with no further look-ups.
        if (found && !QFileInfo::exists(next)) {
            const QString listed = nameIgnoringCase(at, name);
            found = !listed.isEmpty();
            if (found)
                next = join(at, listed);
        }
        at = next;
    }
    // Nothing is there: a listing of it would only fail.
    if (!found)
        folders_.try_emplace(at, std::make_unique<Folder>());
    return at;
}

} // namespace evantor
