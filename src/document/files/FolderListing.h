#pragma once

#include <QString>

#include <functional>
#include <string_view>

// The entries of one folder, read in one pass of the system's own listing
// call: one source a system (FolderListingPosix.cpp, FolderListingWindows.cpp).
// Every reader of a folder's names goes through here, so each listing is
// opened, walked and closed the same way, whatever it is for.
namespace evantor::file_access {

enum class Listing {
    Listed,    // every name was handed over, or visit stopped the walk
    NoFolder,  // the folder does not exist, or is no folder
    Unreadable // it exists but may not be listed
};

// What the listing says an entry is; a link is not followed.
enum class ListedKind { File, Folder, Link, Other, Unknown };

struct ListedName {
    // As the system holds it: the bytes on POSIX, UTF-8 on Windows.
    std::string_view name;
    ListedKind kind = ListedKind::Unknown;
    // POSIX: the listed folder, open while its names are handed over, for
    // calls relative to the very folder that was listed; -1 on Windows.
    int folder = -1;
};

// Hands each entry of folder but "." and ".." to visit, in no order, until
// visit returns false.
Listing forEachName(const QString& folder, const std::function<bool(const ListedName&)>& visit);

// What the entry is once a link is followed: Unknown for a link that leads
// nowhere. Windows marks a link to a folder as a folder in the listing
// itself, so there any other link counts as a file.
ListedKind followed(const QString& folder, const ListedName& entry);

// The entry's name as Qt holds names of this system.
QString nameText(std::string_view name);

} // namespace evantor::file_access
