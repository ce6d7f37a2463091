/*
 * Splits paths into the names between their separators and, on those names, finds a path's folder,
 * tells whether one path lies in another, and joins a folder to the rest of a path. Every function
 * works on the byte offsets that namesOf returns. Two-byte characters of the code page are stepped
 * over whole. Windows names compare through the code page with letter case ignored, and native
 * names compare byte for byte.
 */
#include "paths/FolderPath.h"

#include "text/CodePage.h"

#include <vector>

namespace evantor {

namespace {

// One name's bytes in the path: begin to end, with end exclusive.
struct Name {
    std::size_t begin;
    std::size_t end;
};

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNetwork(std::string_view path)
{
    return path.starts_with("\\\\");
}

// The names between the separators, in order.
std::vector<Name> namesOf(std::string_view path, FolderPath::Kind kind, const CodePage& codePage)
{
    const bool windows = kind == FolderPath::Kind::Windows;
    std::vector<Name> names;
    constexpr std::size_t kNone = std::string_view::npos;
    // start is kNone between names, so a run of separators gives no empty name:
    // "C:\Work\\Unit1.pas" gives "C:", "Work" and "Unit1.pas".
    std::size_t start = kNone;
    for (std::size_t i = 0; i < path.size();) {
        const char c = path[i];
        if (c == '/' || (windows && c == '\\')) {
            if (start != kNone)
                names.push_back({start, i});
            start = kNone;
            ++i;
            continue;
        }
        if (start == kNone)
            start = i;
        // A lead byte steps over its second byte, so that byte is never taken for a separator. A
        // lead byte that ends the path steps only one.
        i += codePage.isLeadByte(static_cast<unsigned char>(c)) && i + 1 < path.size() ? 2 : 1;
    }
    if (start != kNone)
        names.push_back({start, path.size()});
    return names;
}

bool sameName(std::string_view a, std::string_view b, FolderPath::Kind kind, const CodePage& codePage)
{
    return kind == FolderPath::Kind::Windows ? codePage.equalIgnoringCase(a, b) : a == b;
}

// The path without separators at its end, but for those of a root: "C:\",
// "/". Whether it ends in one, so kept.
std::pair<std::string_view, bool> withoutTrailingSeparators(std::string_view path, const CodePage& codePage)
{
    const FolderPath::Kind kind = FolderPath::kindOf(path);
    const std::vector<Name> names = namesOf(path, kind, codePage);
    // No names means the path is empty or only separators, such as "/". It is kept whole, and it
    // ends in a separator unless it is empty.
    if (names.empty())
        return {path, !path.empty()};
    const bool driveAlone = kind == FolderPath::Kind::Windows && !isNetwork(path) && names.size() == 1;
    // "C:\\" keeps one separator and gives "C:\". A bare "C:" falls through and stays "C:".
    if (driveAlone && names[0].end < path.size())
        return {path.substr(0, names[0].end + 1), true};
    // "C:\Work\" gives "C:\Work", false.
    return {path.substr(0, names.back().end), false};
}

} // namespace

FolderPath::Kind FolderPath::kindOf(std::string_view path)
{
    // "C:Unit1" fails this check and is relative. "\Unit1" fails all three checks and is relative
    // too.
    if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':'
        && (path.size() == 2 || path[2] == '\\' || path[2] == '/'))
        return Kind::Windows;
    if (isNetwork(path))
        return Kind::Windows;
    if (path.starts_with('/'))
        return Kind::Native;
    return Kind::Relative;
}

std::string FolderPath::folderOf(std::string_view path, const CodePage& codePage)
{
    const Kind kind = kindOf(path);
    if (kind == Kind::Relative)
        return {};
    const std::vector<Name> names = namesOf(path, kind, codePage);
    if (names.empty())
        return std::string(path);
    const bool driveAlone = kind == Kind::Windows && !isNetwork(path) && names.size() == 1;
    if (driveAlone)
        return std::string(withoutTrailingSeparators(path, codePage).first);
    // The path is cut in front of its last name, and the separators left at the end are then
    // trimmed. "C:\Unit1.pas" gives "C:\", "/home/a/x" gives "/home/a", and "/x" gives "/".
    return std::string(withoutTrailingSeparators(path.substr(0, names.back().begin), codePage).first);
}

std::optional<std::size_t> FolderPath::restOf(std::string_view path, std::string_view folder, const CodePage& codePage)
{
    const Kind kind = kindOf(folder);
    // A drive path never lies in a network folder, and a network path never lies in a drive
    // folder, even though both are Windows paths.
    if (kind == Kind::Relative || kindOf(path) != kind || isNetwork(path) != isNetwork(folder))
        return std::nullopt;
    const std::vector<Name> inFolder = namesOf(folder, kind, codePage);
    // The native root holds every native path, so the rest starts at 0.
    if (inFolder.empty())
        return kind == Kind::Native ? std::optional<std::size_t>(0) : std::nullopt;
    const std::vector<Name> inPath = namesOf(path, kind, codePage);
    if (inPath.size() < inFolder.size())
        return std::nullopt;
    for (std::size_t i = 0; i < inFolder.size(); ++i) {
        const std::string_view a = path.substr(inPath[i].begin, inPath[i].end - inPath[i].begin);
        const std::string_view b = folder.substr(inFolder[i].begin, inFolder[i].end - inFolder[i].begin);
        if (!sameName(a, b, kind, codePage))
            return std::nullopt;
    }
    // The returned offset is the end of the folder's last name within path. For path
    // "c:\work\Unit1.pas" and folder "C:\Work\" this is 7, so the rest is "\Unit1.pas".
    return inPath[inFolder.size() - 1].end;
}

bool FolderPath::same(std::string_view a, std::string_view b, const CodePage& codePage)
{
    const std::optional<std::size_t> rest = restOf(a, b, codePage);
    // a lies in b and has as many names, so "C:\Work" and "c:/work/" are the same folder.
    return rest && names(a, codePage) == names(b, codePage);
}

std::size_t FolderPath::names(std::string_view path, const CodePage& codePage)
{
    return namesOf(path, kindOf(path), codePage).size();
}

std::string FolderPath::joined(std::string_view folder, std::string_view rest, const CodePage& codePage)
{
    const auto [stem, endsInSeparator] = withoutTrailingSeparators(folder, codePage);
    std::string out(stem);
    // When the folder keeps a root separator, the first byte of rest gives way. "C:\" with
    // "\Unit1.pas" gives "C:\Unit1.pas", and "/" with "/home" gives "/home".
    out.append(endsInSeparator && !rest.empty() ? rest.substr(1) : rest);
    return out;
}

} // namespace evantor
