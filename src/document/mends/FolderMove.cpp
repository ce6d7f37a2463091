/*
 * Works out a folder move over rows that PathRows has already gathered. The constructor records
 * the revision, plan checks From and To, and plan builds one Change for each row whose path lies
 * under From. refuseTwoSections then checks that no two sections come to share a name. A refusal
 * stores its field and message and leaves no changes, so a caller sees either the full list or a
 * reason, never both.
 */
#include "mends/FolderMove.h"

#include "check/NameSet.h"
#include "mends/PathRows.h"
#include "paths/FolderPath.h"
#include "text/CodePage.h"

#include <optional>

namespace evantor {

FolderMove::FolderMove(const PathRows& rows, const CodePage& codePage, std::string_view from, std::string_view to)
    : revision_(rows.revision())
{
    plan(rows, codePage, from, to);
    // plan may already have pushed changes when refuseTwoSections refuses. They are cleared here
    // so that a refused move holds no changes.
    if (!refusal_.isEmpty())
        changes_.clear();
}

FolderMove FolderMove::refused(Field field, QString why)
{
    FolderMove move;
    move.refuse(field, std::move(why));
    return move;
}

void FolderMove::refuse(Field field, QString why)
{
    refusedField_ = field;
    refusal_ = std::move(why);
}

void FolderMove::plan(const PathRows& rows, const CodePage& codePage, std::string_view from, std::string_view to)
{
    const QString fromText = codePage.toUnicode(from);
    const QString toText = codePage.toUnicode(to);
    using Kind = FolderPath::Kind;
    // From's kind decides every later check: To must be of the same kind, and FolderPath compares
    // the two as that kind does.
    const Kind kind = FolderPath::kindOf(from);
    if (from.empty()) {
        refuse(Field::From, QStringLiteral("From is empty."));
        return;
    }
    // A relative From is refused, and so is a Windows From for which FolderPath::names counts no
    // names.
    if (kind == Kind::Relative || (kind == Kind::Windows && FolderPath::names(from, codePage) == 0)) {
        refuse(Field::From,
               QStringLiteral("From, %1, is no full path, so it names no folder of its own.").arg(fromText));
        return;
    }
    if (to.empty()) {
        refuse(Field::To, QStringLiteral("To is empty."));
        return;
    }
    if (to.find_first_of("\r\n") != std::string_view::npos) {
        refuse(Field::To, QStringLiteral("To holds a line break."));
        return;
    }
    if (FolderPath::kindOf(to) != kind) {
        refuse(Field::To, kind == Kind::Windows
                              ? QStringLiteral("To, %1, is no Windows path, as From is.").arg(toText)
                              : QStringLiteral("To, %1, is no path of this system, as From is.").arg(toText));
        return;
    }
    if (FolderPath::same(from, to, codePage)) {
        refuse(Field::To, QStringLiteral("To, %1, is the folder From names.").arg(toText));
        return;
    }

    // The new name of each section whose header moves; empty for the rest.
    std::vector<std::string> sectionNames(rows.sections().size());
    for (const PathRows::Row& row : rows.rows()) {
        const std::string_view path = rows.path(row);
        // restOf gives where the part behind From starts in the path, or nothing when the path
        // does not lie in From. The row is rebuilt from what stands before the path, then To
        // joined with that rest, then whatever followed the path in the row.
        const std::optional<std::size_t> rest = FolderPath::restOf(path, from, codePage);
        if (!rest)
            continue;
        const std::string moved = FolderPath::joined(to, path.substr(*rest), codePage);
        const std::string_view before = rows.text(row);
        std::string after(before.substr(0, row.pathAt));
        after += moved;
        after += before.substr(row.pathAt + row.pathSize);
        // A row whose rewrite equals it as it stands needs no change and is not counted.
        if (after == before)
            continue;
        // A moved header gives its section a new name. It is recorded by section number for the
        // name check. Sections whose header does not move keep an empty string.
        if (row.kind == PathRows::Kind::Header)
            sectionNames[std::size_t(row.section)] = moved;
        changes_.push_back({row.row, before, std::move(after)});
    }
    if (changes_.empty()) {
        refuse(Field::To, QStringLiteral("No section, Icon= or Ancestor= names a path in %1.").arg(fromText));
        return;
    }
    refuseTwoSections(rows, codePage, sectionNames);
}

// Sections that had one name before stand twice already, and the check
// says so; only a name that the move makes shared is refused.
void FolderMove::refuseTwoSections(const PathRows& rows, const CodePage& codePage,
                                   const std::vector<std::string>& names)
{
    // before and after number case keys in the order they are first seen. keyBefore holds the old
    // name's number for each section. firstWithName gives, for each new name's number, the first
    // section that takes it.
    NameSet before;
    NameSet after;
    std::vector<std::uint32_t> keyBefore;     // of each section
    std::vector<std::uint32_t> firstWithName; // by the number of its name after
    std::string key;
    const std::vector<PathRows::Section>& sections = rows.sections();
    keyBefore.reserve(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::string_view old = rows.name(sections[i]);
        codePage.caseKey(old, key);
        keyBefore.push_back(before.insert(key).first);
        const std::string_view now = names[i].empty() ? old : std::string_view(names[i]);
        codePage.caseKey(now, key);
        const auto [number, added] = after.insert(key);
        if (added) {
            firstWithName.push_back(std::uint32_t(i));
            continue;
        }
        // A clash counts only if the two sections had different old names. Example: sections 0 and
        // 1 were named P and Q, and the move renames 0 to Q. Section 1 then finds Q taken by
        // section 0, their old numbers differ, and the move is refused. Had both been Q already,
        // it passes.
        const std::uint32_t first = firstWithName[number];
        if (keyBefore[first] == keyBefore[i])
            continue;
        // The name shown is the one the move produced, taken from whichever of the two sections
        // moved.
        const std::string& moved = names[i].empty() ? names[first] : names[i];
        refuse(Field::To,
               QStringLiteral("Rows %1 and %2 would then both head the section [%3], and the IDE reads only the "
                              "first of them.")
                   .arg(QString::number(sections[first].row), QString::number(sections[i].row),
                        codePage.toUnicode(moved)));
        return;
    }
}

} // namespace evantor
