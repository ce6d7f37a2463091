#pragma once

#include "files/FolderListing.h"

#include <QString>

#include <functional>
#include <string_view>

// The file names in a folder, read in one listing: a check of many files in
// one folder so costs one listing, not a call each.
namespace evantor::file_access {

// Hands the name of each file in folder to visit, in UTF-8 and in no order:
// files and links that lead to files, never folders.
Listing forEachFileName(const QString& folder, const std::function<void(std::string_view name)>& visit);

} // namespace evantor::file_access
