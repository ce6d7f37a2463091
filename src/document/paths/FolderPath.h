#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace evantor {

class CodePage;

// Paths as the entries name files and folders, compared as the system of
// the IDE that reads them compares them. A Windows path (a drive's,
// "C:\Work\Unit1.pas", or a network share's, "\\server\share\Unit1.pas")
// ignores letter case, takes "\" and "/" alike and a run of separators as
// one; a native path ("/home/you/Unit1.pas") compares byte for byte, "/"
// its one separator. Anything else is a relative name, whose folder only
// the IDE knows. Bytes are of the text's code page: the second byte of a
// two-byte character is never a separator.
class FolderPath {
public:
    enum class Kind { Windows, Native, Relative };

    static Kind kindOf(std::string_view path);
    // The folder that holds what path names: all in front of its last
    // name, a root ("C:\", "/") kept whole; empty for a relative name.
    static std::string folderOf(std::string_view path, const CodePage& codePage);
    // Where in path what follows folder begins, when path is folder or lies
    // in it: what stands there on (empty, or a separator and more) is kept
    // as written. Nothing when path lies elsewhere or is of another kind.
    static std::optional<std::size_t> restOf(std::string_view path, std::string_view folder, const CodePage& codePage);
    // Whether two paths name the same folder.
    static bool same(std::string_view a, std::string_view b, const CodePage& codePage);
    // How many names a path holds: "C:\Work\" two, "/" none.
    static std::size_t names(std::string_view path, const CodePage& codePage);
    // folder followed by rest (as restOf leaves it), with one separator
    // between them: a folder's own separators at its end give way to rest's.
    static std::string joined(std::string_view folder, std::string_view rest, const CodePage& codePage);
};

} // namespace evantor
