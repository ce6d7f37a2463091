#pragma once

#include <string>

namespace evantor {

// What the mends offer for a finding of the check, or for a row of the
// text: bytes of the text's code page, empty where a mend does not fit.
struct Mends {
    // Move folder's From: the folder of the file found missing, or the
    // deepest folder the header of the row's entry names.
    std::string folder;
    // The entry Remove entry takes out, as its header names it.
    std::string entry;
    // The page List page lists.
    std::string unlistedPage;
};

} // namespace evantor
