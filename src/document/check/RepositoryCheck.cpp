/*
 * Checks a repository text as the IDE reads it and gathers findings. The constructor passes every
 * line to read, which tracks the current section, lists pages and makes one Entry per entry
 * header; readKey then fills in that entry's first Type, Designer, Name, Page, Icon, Ancestor and
 * default keys, and values are copied into text_ by keep and held as spans. After reading, the
 * constructor settles the file's language and Kylix path style, runs checkDefaults and then
 * checkEntry over the entries, which look files up through EntryFiles and add findings from the
 * message tables, and sorts the findings by row. summary, notChecked and lookedUp turn what was
 * gathered into text afterwards.
 */
#include "check/RepositoryCheck.h"

#include "check/IniRow.h"
#include "paths/FolderPath.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>

namespace evantor {

namespace {

using Kind = Finding::Kind;
using Subject = Finding::Subject;
using Presence = EntryFiles::Presence;
using Unreadable = EntryFiles::Unreadable;

// Each finding's kind and message, "%1" and on standing for its parts: the
// entry's path first where it speaks of an entry.
struct SubjectText {
    Subject subject;
    Kind kind;
    std::string_view text;
};
// clang-format off: each message one whole string, found by a search for its words
constexpr SubjectText kSubjects[] = {
    {Subject::RowOutsideSection, Kind::Error,
     "The row %1 stands in no section and is no comment, so the IDE ignores it; row"},
    {Subject::BrokenRow, Kind::Error, "%1: the row %2 is neither blank nor key=value, so the IDE ignores it; row"},
    {Subject::SectionTwice, Kind::Error,
     "%1: this section stands a second time (first at line %2), and the IDE reads only the first; section"},
    {Subject::MissingUnit, Kind::Error,
     "%1: the unit %2 does not exist, so the IDE fails when the entry is picked; entry"},
    {Subject::MissingForm, Kind::Error,
     "%1: the form file %2 does not exist, so the IDE fails when the entry is picked; entry"},
    {Subject::MissingHeader, Kind::Error,
     "%1: the header file %2 does not exist, so the IDE fails when the entry is picked; entry"},
    {Subject::MissingProject, Kind::Error,
     "%1: the project file %2 does not exist, so the IDE fails when the project is picked; entry"},
    {Subject::NoPageSection, Kind::Warning,
     "There is no [Repository Pages] section, so the IDE shows each entry on an extra page named after its Page=, and "
     "Add writes new entries at the end of the text; the end"},
    {Subject::NoName, Kind::Warning, "%1: the entry has no Name=, so the IDE shows it without a name; entry"},
    {Subject::EmptyName, Kind::Warning, "%1: the name is empty, so the IDE shows the entry without one; Name="},
    {Subject::MissingIcon, Kind::Warning,
     "%1: the icon %2 does not exist, so the IDE shows the entry without its picture; Icon="},
    {Subject::UnknownAncestor, Kind::Warning,
     "%1: the ancestor %2 is neither an entry of this file nor an existing file, so the IDE cannot find the form this "
     "one inherits from; Ancestor="},
    {Subject::SecondDefaultMainForm, Kind::Warning,
     "%1: the entry at line %2 says DefaultMainForm=1 as well, so the IDE gives a new application the main form of "
     "only one of them; DefaultMainForm="},
    {Subject::SecondDefaultProject, Kind::Warning,
     "%1: the entry at line %2 says DefaultProject=1 as well, so File > New > Application makes the project of only "
     "one of them; DefaultProject="},
    {Subject::PageNotListed, Kind::Note,
     "%1: the page %2 is not listed in [Repository Pages], so the IDE shows the entry on an extra page of that name; "
     "Page="},
    {Subject::EmptyPage, Kind::Note, "%1: the page is empty, so the IDE shows the entry on a page of no name; Page="},
    {Subject::AncestorIsFolder, Kind::Note,
     "%1: the ancestor %2 names a folder rather than an entry, so the entry has no form to inherit from; Ancestor="},
};
// clang-format on
constexpr bool subjectsInOrder()
{
    // add looks a message up by the Subject's value, so row i must hold subject i; a row added out
    // of place fails this check at compile time.
    for (std::size_t i = 0; i < std::size(kSubjects); ++i) {
        if (std::size_t(kSubjects[i].subject) != i)
            return false;
    }
    return true;
}
static_assert(subjectsInOrder(), "one row a subject, in the order of Finding::Subject");

// A count as the summary says it.
struct CountText {
    std::string_view none;
    std::string_view one;
    std::string_view many;
};
// summary indexes these 0, 1 and 2 for errors, warnings and notes.
constexpr CountText kKindCounts[] = {
    {"no errors", "1 error", "%1 errors"},
    {"no warnings", "1 warning", "%1 warnings"},
    {"no notes", "1 note", "%1 notes"},
};
constexpr CountText kEntryCount = {"0 entries", "1 entry", "%1 entries"};
constexpr std::string_view kSummary = "%1, %2, %3 in %4";

// What an entry's path says of itself when it cannot be read here; %1 the
// number of entries, %2 the first of them.
struct UnreadableText {
    Unreadable why;
    std::string_view one;
    std::string_view many;
};
// clang-format off
constexpr UnreadableText kUnreadable[] = {
    {Unreadable::RelativeName,
     "1 entry with a relative name, whose folder only the IDE knows (%2)",
     "%1 entries with relative names, whose folder only the IDE knows (%2)"},
    {Unreadable::NoFileName,
     "1 entry whose name is no file's, as the IDE names its own templates (%2)",
     "%1 entries whose names are no file's, as the IDE names its own templates (%2)"},
    {Unreadable::NoWinePrefix,
     "1 entry with a Windows path, as no Wine prefix holds this file (%2)",
     "%1 entries with Windows paths, as no Wine prefix holds this file (%2)"},
    {Unreadable::UnknownDrive,
     "1 entry on a drive that the Wine prefix does not have (%2)",
     "%1 entries on drives that the Wine prefix does not have (%2)"},
    {Unreadable::LoopingDrive,
     "1 entry on a drive whose link in the Wine prefix loops, so that Wine reaches nothing on it (%2)",
     "%1 entries on drives whose links in the Wine prefix loop, so that Wine reaches nothing on them (%2)"},
    {Unreadable::NetworkPath,
     "1 entry with a network path, which only Windows reaches (%2)",
     "%1 entries with network paths, which only Windows reaches (%2)"},
    {Unreadable::PosixPath,
     "1 entry with a Linux path, which only the IDE on Linux reads (%2)",
     "%1 entries with Linux paths, which only the IDE on Linux reads (%2)"},
};

// notChecked lists the reasons in kUnreadable's order, joined by "; ", and puts the list in for
// %1.
constexpr std::string_view kNotChecked = "Not checked, as their paths cannot be read on this system: %1";
constexpr std::string_view kNamedAndMore = "%1 and %2 more";
constexpr std::string_view kLookedUp = "Relative names were looked up in %1 (a project's in its folder there), then in %2";
constexpr std::string_view kLookedUpOwnOnly = "Relative names were looked up in %1 alone, as there is no ObjRepos folder beside it";
// clang-format on

// pattern with %1 to %9 replaced by parts, in one pass: a part's own "%2"
// stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> parts)
{
    std::string out;
    out.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A "%" at the end, or before anything but 1 to 9, is copied as it stands.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t n = std::size_t(pattern[i + 1] - '1');
            // A placeholder past the last part gives nothing: fill("%1 and %2 more", {"a, b, c",
            // "4"}) is "a, b, c and 4 more", and with only the first part it would be "a, b, c and
            // more".
            if (n < parts.size())
                out.append(parts.begin()[n]);
            ++i;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::string counted(std::size_t n, const CountText& text)
{
    if (n == 0)
        return std::string(text.none);
    // counted(3, kKindCounts[0]) gives "3 errors".
    return n == 1 ? std::string(text.one) : fill(text.many, {std::to_string(n)});
}

// The extension of a path's last name, without its dot; empty where it has
// none ("Unit1", "Unit1.", ".pas").
std::string_view extensionOf(std::string_view path)
{
    // Both separators count, as entries hold Windows and Linux paths; cutting at the last one
    // keeps a dot in a folder name, as in "a.b\Unit1", from being read as an extension.
    const auto separator = path.find_last_of("\\/");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind('.');
    // A leading dot is no extension, so ".pas" has none.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

// A value in quotes, so that its blanks show.
std::string inQuotes(std::string_view bytes)
{
    return fill("\"%1\"", {bytes});
}

// A row as a message shows it: a long one cut short, "...".
std::string shortened(std::string_view row, const CodePage& codePage)
{
    constexpr std::size_t kLongest = 60;
    std::size_t end = 0;
    // Steps two bytes over a lead byte so that a double-byte character is never cut: a 70-byte
    // ASCII row shows its first 60 bytes and "...", while a 60-byte row is shown whole.
    while (end < row.size() && end < kLongest)
        end += codePage.isLeadByte(static_cast<unsigned char>(row[end])) ? 2 : 1;
    // A lead byte as the row's last byte would step past its end.
    end = std::min(end, row.size());
    return end < row.size() ? fill("%1...", {row.substr(0, end)}) : std::string(row);
}

// A value the IDE reads as a whole number (TIniFile.ReadInteger: decimal, or
// hexadecimal after "$" or "0x"), and whether it is one other than 0;
// anything else reads as the default, 0.
bool isNonZeroNumber(std::string_view value)
{
    int base = 10;
    // The sign is dropped, as only zero against non-zero matters.
    if (!value.empty() && (value.front() == '+' || value.front() == '-'))
        value.remove_prefix(1);
    if (value.starts_with('$')) {
        base = 16;
        value.remove_prefix(1);
    } else if (value.starts_with("0x") || value.starts_with("0X")) {
        base = 16;
        value.remove_prefix(2);
    }
    // Eight hexadecimal digits always fit in 32 bits; more digits, or more than ten decimal ones,
    // return false.
    if (value.empty() || value.size() > (base == 16 ? 8 : 10))
        return false;
    std::uint64_t number = 0;
    for (char c : value) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = (c | 0x20) - 'a' + 10;
        // Any other character makes the whole value read as 0: "1e3" and "0x1G" return false.
        if (digit < 0)
            return false;
        // With at most ten digits, the uint64 cannot overflow.
        number = number * std::uint64_t(base) + std::uint64_t(digit);
    }
    // "0x1F" and "-7" give true; "$0" and "" give false.
    return number != 0 && (base == 16 || number <= 2147483648ull);
}

} // namespace

RepositoryCheck::RepositoryCheck(const LineBuffer& text, EntryFiles& files) : codePage_(text.codePage()), files_(files)
{
    // Rows count from 0, and each line goes through read in text order; returning true keeps the
    // walk going.
    std::int32_t row = 0;
    text.ForEachLine(0, [&](std::string_view line) {
        read(row++, line);
        return true;
    });
    if (!pagesHeaderFound_)
        add(Subject::NoPageSection, std::max(text.RowCount() - 1, 0), nullptr, {});

    // An entry without an extension is a unit of the language of the file's
    // other entries; where none has one, C++Builder's file is its bcb.dro.
    std::size_t cpp = 0, pascal = 0;
    for (const Entry& entry : entries_) {
        const std::string_view extension = extensionOf(view(entry.path));
        for (std::string_view known : {"cpp", "bpr", "bpk"})
            cpp += codePage_.equalIgnoringCase(extension, known);
        for (std::string_view known : {"pas", "dpr", "dpk"})
            pascal += codePage_.equalIgnoringCase(extension, known);
    }
    // A tie with votes on both sides goes to Pascal. Only a file whose entries have none of the
    // six extensions is judged by whether its name is bcb.dro.
    cppBuilder_ =
        cpp > pascal
        || (cpp == 0 && pascal == 0
            && QFileInfo(files_.repositoryFile()).fileName().compare(QStringLiteral("bcb.dro"), Qt::CaseInsensitive)
                   == 0);
    // Kylix writes native paths, and its forms are CLX forms. The first
    // entry that names a path tells, as the IDE wrote that one.
    for (const Entry& entry : entries_) {
        const EntryFiles::Shape shape = EntryFiles::shapeOf(view(entry.path));
        if (shape == EntryFiles::Shape::Relative)
            continue;
        // The first path that is not relative decides: Rooted sets kylix_, any other shape clears
        // it, and a file with only relative paths leaves kylix_ as it was.
        kylix_ = shape == EntryFiles::Shape::Rooted;
        break;
    }

    // checkDefaults adds its findings before any checkEntry does.
    checkDefaults();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        checkEntry(entries_[i], i);
    // The sort is stable, so findings on one row keep the order they were added in, such as a
    // missing unit before its missing form on the same header row.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.row < b.row; });
}

void RepositoryCheck::read(std::int32_t row, std::string_view line)
{
    const IniRow ini(line);
    switch (ini.kind()) {
    case IniRow::Kind::Blank:
    case IniRow::Kind::Comment:
        return;
    case IniRow::Kind::Section: {
        // The page section as Open finds it; another written with blanks
        // is still the page section of an INI reader.
        if (codePage_.equalIgnoringCase(line, IniRow::kPagesHeader))
            pagesHeaderFound_ = true;
        // Kept for the BrokenRow messages of the rows below.
        sectionName_ = keep(ini.section());
        // Section names are keyed without letter case. sectionRows_ grows only for a new name, so
        // sectionRows_[number] stays the row where that name first stood.
        const auto [number, added] = sections_.insert(caseKey(ini.section()));
        if (added)
            sectionRows_.push_back(row);
        const Entry* entry = nullptr;
        if (codePage_.equalIgnoringCase(ini.section(), IniRow::kPagesSection)) {
            // A second page section becomes OtherPages: its key rows are neither listed nor read,
            // and its other rows are reported as broken.
            place_ = pageSectionSeen_ ? Place::OtherPages : Place::Pages;
            pageSectionSeen_ = true;
        } else {
            place_ = Place::Entry;
            // Every other header makes an entry, a repeated one too, so a duplicate is both
            // reported and checked as an entry of its own.
            Entry& made = entries_.emplace_back();
            made.headerRow = row;
            made.path = sectionName_;
            // Keyed as ancestors are, so that checkEntry can tell when an Ancestor= names this
            // entry.
            entryKeys_.insert(ancestorKey(ini.section()));
            entry = &made;
        }
        // A repeated page section is reported with no entry.
        if (!added)
            add(Subject::SectionTwice, row, entry, {ini.section(), std::to_string(sectionRows_[number])});
        return;
    }
    case IniRow::Kind::KeyValue:
        // A key in front of every section the IDE reads in none.
        if (place_ == Place::Outside)
            add(Subject::RowOutsideSection, row, nullptr, {inQuotes(shortened(line, codePage_))});
        else if (place_ == Place::Pages)
            pages_.insert(caseKey(IniRow::pageName(line)));
        else if (place_ == Place::Entry)
            readKey(ini, row);
        // A key row in OtherPages matches none of the three branches and adds nothing.
        return;
    case IniRow::Kind::Other:
        // The page chooser lists such a row all the same.
        if (place_ == Place::Pages)
            pages_.insert(caseKey(IniRow::pageName(line)));
        if (place_ == Place::Outside)
            add(Subject::RowOutsideSection, row, nullptr, {inQuotes(shortened(line, codePage_))});
        else
            add(Subject::BrokenRow, row, place_ == Place::Entry ? &entries_.back() : nullptr,
                {view(sectionName_), inQuotes(shortened(line, codePage_))});
        return;
    }
}

void RepositoryCheck::readKey(const IniRow& ini, std::int32_t row)
{
    // Keys arrive only while place_ is Entry, which a header sets right after pushing an entry, so
    // back() is the entry being read.
    Entry& entry = entries_.back();
    const std::string_view value = ini.value();
    // Each key counts once, at its first row: the flags and rows set here make later rows with the
    // same key fall through. Each row matches at most one key.
    if (!entry.typeRead && ini.hasKey("Type")) {
        entry.typeRead = true;
        // Any Type but these two gives Other, for which checkEntry looks up no unit, form or
        // project.
        entry.type = codePage_.equalIgnoringCase(value, "FormTemplate")      ? Type::Form
                     : codePage_.equalIgnoringCase(value, "ProjectTemplate") ? Type::Project
                                                                             : Type::Other;
    } else if (!entry.designerRead && ini.hasKey("Designer")) {
        entry.designerRead = true;
        entry.xfm = codePage_.equalIgnoringCase(value, "xfm");
    } else if (entry.nameRow < 0 && ini.hasKey("Name")) {
        entry.nameRow = row;
        // Only whether the name is empty is kept; IniRow has already trimmed and unquoted the
        // value, so Name="" counts as empty.
        entry.nameBlank = value.empty();
    } else if (entry.pageRow < 0 && ini.hasKey("Page")) {
        entry.pageRow = row;
        // Copied by keep, so the entry holds a span into text_ rather than a view into the row.
        entry.page = keep(value);
    } else if (entry.iconRow < 0 && ini.hasKey("Icon")) {
        entry.iconRow = row;
        entry.icon = keep(value);
    } else if (entry.ancestorRow < 0 && ini.hasKey("Ancestor")) {
        entry.ancestorRow = row;
        entry.ancestor = keep(value);
    } else if (entry.mainFormRow < 0 && ini.hasKey("DefaultMainForm")) {
        entry.mainFormRow = row;
        entry.mainForm = isNonZeroNumber(value);
    } else if (entry.projectRow < 0 && ini.hasKey("DefaultProject")) {
        entry.projectRow = row;
        entry.project = isNonZeroNumber(value);
    }
}

// The IDE takes one form as the main form of a new application, and one
// project for File > New > Application: a second that says so is told.
void RepositoryCheck::checkDefaults()
{
    // These pointers into entries_ stay valid, as no entry is added after reading.
    const Entry* mainForm = nullptr;
    const Entry* project = nullptr;
    for (const Entry& entry : entries_) {
        const std::string_view path = view(entry.path);
        if (entry.type == Type::Form && entry.mainForm) {
            // The first such entry in file order stays the default; each later one is reported on
            // its own DefaultMainForm row, naming the first entry's header row.
            if (mainForm)
                add(Subject::SecondDefaultMainForm, entry.mainFormRow, &entry,
                    {path, std::to_string(mainForm->headerRow)});
            else
                mainForm = &entry;
        }
        if (entry.type == Type::Project && entry.project) {
            if (project)
                add(Subject::SecondDefaultProject, entry.projectRow, &entry,
                    {path, std::to_string(project->headerRow)});
            else
                project = &entry;
        }
    }
}

void RepositoryCheck::checkEntry(const Entry& entry, std::size_t index)
{
    const std::string_view path = view(entry.path);
    // A missing Name is reported on the header row, an empty one on its Name row.
    if (entry.nameRow < 0)
        add(Subject::NoName, entry.headerRow, &entry, {path});
    else if (entry.nameBlank)
        add(Subject::EmptyName, entry.nameRow, &entry, {path});

    const std::string_view page = view(entry.page);
    // Pages are checked only where a page section exists, and only for entries with a Page=; the
    // page is looked up without letter case.
    if (pageSectionSeen_ && entry.pageRow >= 0 && pages_.find(caseKey(page)) == NameSet::kNone) {
        // An empty page gets EmptyPage unless the page section listed an empty name.
        Finding& finding = page.empty() ? add(Subject::EmptyPage, entry.pageRow, &entry, {path})
                                        : add(Subject::PageNotListed, entry.pageRow, &entry, {path, inQuotes(page)});
        finding.page = page;
    }

    const std::string_view extension = extensionOf(path);
    // With no extension the file-wide language decides; otherwise only .cpp makes a C++ unit.
    const bool cpp = extension.empty() ? cppBuilder_ : codePage_.equalIgnoringCase(extension, "cpp");
    // A project's relative names lie in its own folder.
    const std::string_view project = entry.type == Type::Project ? path : std::string_view();
    // path_ holds each file's path while it is looked up, and after.
    const auto missing = [&](std::string_view file, std::string_view added) {
        path_.assign(file);
        path_.append(added);
        const Presence found = presence(path_, index, project);
        // A folder where a file should be counts as missing. NotReadable does not, and presence
        // has already recorded it for notChecked.
        return found == Presence::Missing || found == Presence::Folder;
    };
    // A relative name of a kind no file has, such as "Borland.EmptyProject",
    // names a template the IDE makes itself.
    const auto namesAFile = [&](std::initializer_list<std::string_view> extensions) {
        // A name with no extension, or one not looked up beside the file, is taken as a file.
        if (extension.empty() || !EntryFiles::isLookedUpBeside(path))
            return true;
        for (std::string_view known : extensions) {
            if (codePage_.equalIgnoringCase(extension, known))
                return true;
        }
        // Such an entry is listed under NoFileName for notChecked, and its unit, form or project
        // is not looked up.
        std::vector<std::size_t>& entries = notChecked_[std::size_t(Unreadable::NoFileName)];
        entries.push_back(index);
        return false;
    };
    if (entry.type == Type::Form && namesAFile({"pas", "cpp"})) {
        // A unit without an extension gets .cpp or .pas; one with an extension is looked up as
        // written.
        if (missing(path, extension.empty() ? (cpp ? ".cpp" : ".pas") : std::string_view()))
            addMissing(Subject::MissingUnit, entry, entry.headerRow, path_);
        // base drops the extension and its dot: "Forms\Unit1.pas" gives "Forms\Unit1" and so the
        // form "Forms\Unit1.dfm"; with no extension, base is the whole path.
        const std::string_view base = path.substr(0, path.size() - (extension.empty() ? 0 : extension.size() + 1));
        // Kylix knows CLX forms alone, whatever Designer= says.
        const bool xfm = kylix_ || entry.xfm;
        if (missing(base, xfm ? ".xfm" : ".dfm"))
            addMissing(Subject::MissingForm, entry, entry.headerRow, path_);
        // Only a C++ unit has a header beside it.
        if (cpp && missing(base, ".h"))
            addMissing(Subject::MissingHeader, entry, entry.headerRow, path_);
    } else if (entry.type == Type::Project && namesAFile({"dpr", "bpr", "dpk", "bpk"})) {
        // A project without an extension takes the file-wide language, not its own.
        if (missing(path, extension.empty() ? (cppBuilder_ ? ".bpr" : ".dpr") : std::string_view()))
            addMissing(Subject::MissingProject, entry, entry.headerRow, path_);
    }

    const std::string_view icon = view(entry.icon);
    // The icon is looked up as written; path_ then holds it for the message and the finding.
    if (!icon.empty() && missing(icon, {}))
        addMissing(Subject::MissingIcon, entry, entry.iconRow, inQuotes(path_));

    // An ancestor is an entry of the file, or else a unit on disk; a folder
    // is neither.
    const std::string_view ancestor = view(entry.ancestor);
    // An ancestor that names an entry, with or without .pas or .cpp, needs no file: "Unit1"
    // matches the header "Unit1.pas".
    if (ancestor.empty() || entryKeys_.find(ancestorKey(ancestor)) != NameSet::kNone)
        return;
    Presence found = presence(ancestor, index, project);
    // Only a missing name without an extension is tried again with the file's unit extension, and
    // only Exists from that try replaces Missing.
    if (found == Presence::Missing && extensionOf(ancestor).empty()) {
        path_.assign(ancestor);
        path_.append(cppBuilder_ ? ".cpp" : ".pas");
        if (presence(path_, index, project) == Presence::Exists)
            found = Presence::Exists;
    }
    // Exists and NotReadable add nothing.
    if (found == Presence::Folder)
        add(Subject::AncestorIsFolder, entry.ancestorRow, &entry, {path, inQuotes(ancestor)});
    else if (found == Presence::Missing)
        add(Subject::UnknownAncestor, entry.ancestorRow, &entry, {path, inQuotes(ancestor)});
}

EntryFiles::Presence RepositoryCheck::presence(std::string_view path, std::size_t entry, std::string_view project)
{
    const EntryFiles::Lookup lookup = files_.find(path, project);
    if (lookup.presence == Presence::NotReadable) {
        std::vector<std::size_t>& entries = notChecked_[std::size_t(lookup.why)];
        // An entry's lookups run one after another, so comparing with the last index lists each
        // entry at most once per reason.
        if (entries.empty() || entries.back() != entry)
            entries.push_back(entry);
    }
    return lookup.presence;
}

Finding& RepositoryCheck::add(Subject subject, std::int32_t row, const Entry* entry,
                              std::initializer_list<std::string_view> parts)
{
    // Indexed by the Subject's value, which the static_assert above ties to the table's rows.
    const SubjectText& text = kSubjects[std::size_t(subject)];
    // The reference points into findings_ and holds only until the next add, so callers set page,
    // file and folder at once.
    Finding& finding = findings_.emplace_back();
    finding.subject = subject;
    finding.kind = text.kind;
    finding.row = row;
    if (entry) {
        finding.entryRow = entry->headerRow;
        // Findings with no entry, such as rows outside any section, leave entryRow and entry
        // unset.
        finding.entry = view(entry->path);
    }
    finding.text = fill(text.text, parts);
    return finding;
}

// path_ is the missing file's path.
Finding& RepositoryCheck::addMissing(Subject subject, const Entry& entry, std::int32_t row, std::string_view shown)
{
    // Expects path_ to hold the file that missing looked up last; shown is what the message
    // prints, which is path_ itself for units and path_ in quotes for icons.
    Finding& finding = add(subject, row, &entry, {view(entry.path), shown});
    finding.file = path_;
    finding.folder = FolderPath::folderOf(path_, codePage_);
    return finding;
}

RepositoryCheck::Span RepositoryCheck::keep(std::string_view bytes)
{
    // An offset and a length rather than a view, as appending to text_ can move its bytes.
    const Span span{std::uint32_t(text_.size()), std::uint32_t(bytes.size())};
    text_.append(bytes);
    return span;
}

const std::string& RepositoryCheck::caseKey(std::string_view bytes)
{
    // key_ is reused, so the result holds only until the next caseKey or ancestorKey; NameSet's
    // insert and find use it at once, and insert copies what it keeps.
    codePage_.caseKey(bytes, key_);
    return key_;
}

// Headers and ancestors name the same entry with or without its unit's
// extension.
const std::string& RepositoryCheck::ancestorKey(std::string_view path)
{
    const std::string_view extension = extensionOf(path);
    // "Forms\Unit1.PAS" and "Forms\Unit1" give one key; other extensions, such as .dfm, stay.
    if (codePage_.equalIgnoringCase(extension, "pas") || codePage_.equalIgnoringCase(extension, "cpp"))
        path.remove_suffix(extension.size() + 1);
    return caseKey(path);
}

// A path of this system in the text's code page, a character it cannot
// hold shown as "?".
std::string RepositoryCheck::bytesOf(const QString& path) const
{
    const QString shown = QDir::toNativeSeparators(path);
    std::string bytes;
    // When fromUnicode returns a stop, the part before it is converted and appended, and one "?"
    // takes the place of the character at the stop, a surrogate pair counting as one character;
    // the walk then goes on behind it, and no stop ends the loop.
    for (qsizetype at = 0; at < shown.size();) {
        const std::optional<qsizetype> stop = codePage_.fromUnicode(QStringView(shown).mid(at), bytes);
        if (!stop)
            break;
        if (*stop > 0)
            codePage_.fromUnicode(QStringView(shown).mid(at, *stop), bytes);
        bytes += '?';
        at += *stop + (shown[at + *stop].isHighSurrogate() ? 2 : 1);
    }
    return bytes;
}

std::size_t RepositoryCheck::count(Kind kind) const
{
    return std::size_t(std::count_if(findings_.begin(), findings_.end(),
                                     [&](const Finding& finding) { return finding.kind == kind; }));
}

std::string RepositoryCheck::lookedUp() const
{
    const EntryFiles::RelativePlaces places = files_.relativePlaces();
    // Empty when no relative name was looked up.
    if (!places.used)
        return {};
    if (places.objRepos.isEmpty())
        return fill(kLookedUpOwnOnly, {bytesOf(places.own)});
    return fill(kLookedUp, {bytesOf(places.objRepos), bytesOf(places.own)});
}

std::string RepositoryCheck::notChecked() const
{
    std::string reasons;
    for (const UnreadableText& reason : kUnreadable) {
        const std::vector<std::size_t>& entries = notChecked_[std::size_t(reason.why)];
        if (entries.empty())
            continue;
        // At most three paths are named, so five entries read "A, B, C and 2 more".
        constexpr std::size_t kNamed = 3;
        std::string named;
        for (std::size_t i = 0; i < std::min(entries.size(), kNamed); ++i) {
            if (i > 0)
                named += ", ";
            named += view(entries_[entries[i]].path);
        }
        if (entries.size() > kNamed)
            named = fill(kNamedAndMore, {named, std::to_string(entries.size() - kNamed)});
        if (!reasons.empty())
            reasons += "; ";
        reasons += fill(entries.size() == 1 ? reason.one : reason.many, {std::to_string(entries.size()), named});
    }
    // Empty when every entry could be read.
    return reasons.empty() ? reasons : fill(kNotChecked, {reasons});
}

std::string RepositoryCheck::summary() const
{
    // Reads, say, "no errors, 1 warning, 2 notes in 14 entries".
    return fill(kSummary, {counted(count(Kind::Error), kKindCounts[0]), counted(count(Kind::Warning), kKindCounts[1]),
                           counted(count(Kind::Note), kKindCounts[2]), counted(entries_.size(), kEntryCount)});
}

} // namespace evantor
