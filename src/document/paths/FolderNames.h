#pragma once

#include <QString>

#include <functional>
#include <string_view>

// The names in a folder, read in one pass of the system's own listing call:
// one source a system (FolderNamesPosix.cpp, FolderNamesWindows.cpp). A
// check of many files in one folder so costs one listing, not a call each.
namespace evantor::file_access {

enum class Listing {
    Listed,    // every name was handed over
    NoFolder,  // the folder does not exist, or is no folder
    Unreadable // it exists but may not be listed
};

// Hands the name of each file in folder to visit, in UTF-8 and in no order:
// files and links that lead to files, never folders.
Listing forEachFileName(const QString& folder, const std::function<void(std::string_view name)>& visit);

} // namespace evantor::file_access
