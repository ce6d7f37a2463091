#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace evantor {

class CodePage;
class PathRows;

// Move folder worked out, before anything is changed: every row whose path
// lies in the folder From, made to name the folder To instead, or why the
// move is refused. Paths are compared as the IDE's system compares them
// (FolderPath); of each path only the part that names From is written over,
// and the rest of the row, what follows From in the path included, stays as
// written. A move that would give two sections one name is refused, naming
// the rows: the IDE would read only the first of them.
class FolderMove {
public:
    struct Change {
        std::int32_t row;
        std::string_view before; // the row as it stands, in the PathRows
        std::string after;
    };

    // from and to as the entries would name the folders, bytes of the text's
    // code page.
    FolderMove(const PathRows& rows, const CodePage& codePage, std::string_view from, std::string_view to);
    // The field of the Move folder box that a refusal speaks of.
    enum class Field { From, To };

    // A move refused before it was worked out: the folder To cannot be
    // written as the IDE reads it, say.
    static FolderMove refused(Field field, QString why);

    // In row order; none when refused.
    const std::vector<Change>& changes() const { return changes_; }
    // Empty when the move may be made.
    const QString& refusal() const { return refusal_; }
    Field refusedField() const { return refusedField_; }
    // The revision of the text the move was worked out over.
    std::uint64_t revision() const { return revision_; }

private:
    FolderMove() = default;
    void plan(const PathRows& rows, const CodePage& codePage, std::string_view from, std::string_view to);
    void refuseTwoSections(const PathRows& rows, const CodePage& codePage, const std::vector<std::string>& names);

    void refuse(Field field, QString why);

    std::vector<Change> changes_;
    QString refusal_;
    Field refusedField_ = Field::To;
    std::uint64_t revision_ = 0;
};

} // namespace evantor
