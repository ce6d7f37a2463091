#include "check/RepositoryCheck.h"

#include "RepositoryState.h"
#include "check/IniRow.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"

#include <algorithm>
#include <initializer_list>

namespace evantor {

namespace {

constexpr std::string_view kPagesSection = "Repository Pages";

std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out.append(part);
    return out;
}

// The extension of a path's last name, without its dot; empty where it has
// none ("Unit1", "Unit1.", ".pas").
std::string_view extensionOf(std::string_view path)
{
    const auto separator = path.find_last_of("\\/");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

bool endsInBlanks(std::string_view value)
{
    return !value.empty() && (value.back() == ' ' || value.back() == '\t');
}

// A value in quotes, so that its blanks show.
std::string quoted(std::string_view bytes)
{
    return concat({"\"", bytes, "\""});
}

// A row as a message shows it: a long one cut short, "...".
std::string shortened(std::string_view row, const CodePage& codePage)
{
    constexpr std::size_t kLongest = 60;
    std::size_t end = 0;
    while (end < row.size() && end < kLongest)
        end += codePage.isLeadByte(static_cast<unsigned char>(row[end])) ? 2 : 1;
    end = std::min(end, row.size());
    return end < row.size() ? concat({row.substr(0, end), "..."}) : std::string(row);
}

std::string count(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// What an entry's path says of itself when it cannot be read here.
struct UnreadableText {
    EntryFiles::Unreadable why;
    std::string_view one;
    std::string_view many;
    std::string_view tail;
};
constexpr UnreadableText kUnreadable[] = {
    {EntryFiles::Unreadable::RelativeName, "entry with a relative name", "entries with relative names",
     ", whose folder only the IDE knows"},
    {EntryFiles::Unreadable::NoWinePrefix, "entry with a Windows path", "entries with Windows paths",
     ", as no Wine prefix holds this file"},
    {EntryFiles::Unreadable::UnknownDrive, "entry on a drive", "entries on drives",
     " that the Wine prefix does not have"},
    {EntryFiles::Unreadable::NetworkPath, "entry with a network path", "entries with network paths",
     ", which only Windows reaches"},
    {EntryFiles::Unreadable::PosixPath, "entry with a Linux path", "entries with Linux paths",
     ", which only the IDE on Linux reads"},
};

} // namespace

RepositoryCheck::RepositoryCheck(const LineBuffer& text, EntryFiles& files) : codePage_(text.codePage()), files_(files)
{
    std::int32_t row = 0;
    text.ForEachLine(0, [&](std::string_view line) {
        read(row++, line);
        return true;
    });
    if (!pagesHeaderFound_)
        add(std::max(text.RowCount() - 1, 0),
            "There is no [Repository Pages] section, so the IDE has no pages to show the entries on, and Add "
            "writes new entries at the end of the text; the end");

    // An entry without an extension is a unit of the language of the file's
    // other entries.
    std::size_t cpp = 0, pascal = 0;
    for (const Entry& entry : entries_) {
        const std::string_view extension = extensionOf(view(entry.path));
        for (std::string_view known : {"cpp", "bpr", "bpk"})
            cpp += codePage_.equalIgnoringCase(extension, known);
        for (std::string_view known : {"pas", "dpr", "dpk"})
            pascal += codePage_.equalIgnoringCase(extension, known);
    }
    cppBuilder_ = cpp > pascal;

    for (std::size_t i = 0; i < entries_.size(); ++i)
        checkEntry(entries_[i], i);
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.row < b.row; });
}

void RepositoryCheck::read(std::int32_t row, std::string_view line)
{
    const IniRow ini(line);
    switch (ini.kind()) {
    case IniRow::Kind::Blank:
        if (place_ == Place::Pages)
            pageListEnded_ = true;
        return;
    case IniRow::Kind::Comment:
        return;
    case IniRow::Kind::Section: {
        // The page section as Open finds it; another written with blanks
        // is still the page section of an INI reader.
        if (codePage_.equalIgnoringCase(line, RepositoryState::kPagesHeader))
            pagesHeaderFound_ = true;
        sectionName_ = keep(ini.section());
        const auto [number, added] = sections_.insert(caseKey(ini.section()));
        if (added)
            sectionRows_.push_back(row);
        else
            add(row, concat({ini.section(), ": this section stands a second time (first at line ",
                             std::to_string(sectionRows_[number]), "), and the IDE reads only the first; section"}));
        if (!added && !codePage_.equalIgnoringCase(ini.section(), kPagesSection))
            findings_.back().entry = ini.section();
        if (codePage_.equalIgnoringCase(ini.section(), kPagesSection)) {
            place_ = pageSectionSeen_ ? Place::OtherPages : Place::Pages;
            pageSectionSeen_ = true;
            return;
        }
        place_ = Place::Entry;
        Entry& entry = entries_.emplace_back();
        entry.headerRow = row;
        entry.path = sectionName_;
        entryKeys_.insert(ancestorKey(ini.section()));
        return;
    }
    case IniRow::Kind::KeyValue:
        if (place_ == Place::Pages && !pageListEnded_)
            pages_.insert(caseKey(IniRow::pageName(line)));
        else if (place_ == Place::Entry)
            readKey(ini, row);
        return;
    case IniRow::Kind::Other:
        // The page chooser lists such a row all the same.
        if (place_ == Place::Pages && !pageListEnded_)
            pages_.insert(caseKey(IniRow::pageName(line)));
        if (place_ == Place::Outside)
            add(row, concat({"The row ", quoted(shortened(line, codePage_)),
                             " stands in no section and is no comment, so the IDE ignores it; row"}));
        else
            add(row, concat({view(sectionName_), ": the row ", quoted(shortened(line, codePage_)),
                             " is neither blank nor key=value, so the IDE ignores it; row"}));
        if (place_ == Place::Entry)
            findings_.back().entry = view(sectionName_);
        return;
    }
}

void RepositoryCheck::readKey(const IniRow& ini, std::int32_t row)
{
    Entry& entry = entries_.back();
    const std::string_view value = ini.value();
    if (!entry.typeRead && ini.hasKey("Type")) {
        entry.typeRead = true;
        const std::string_view type = IniRow::trimBlanks(value);
        entry.type = codePage_.equalIgnoringCase(type, "FormTemplate")      ? Type::Form
                     : codePage_.equalIgnoringCase(type, "ProjectTemplate") ? Type::Project
                                                                            : Type::Other;
    } else if (!entry.designerRead && ini.hasKey("Designer")) {
        entry.designerRead = true;
        entry.xfm = codePage_.equalIgnoringCase(IniRow::trimBlanks(value), "xfm");
    } else if (entry.nameRow < 0 && ini.hasKey("Name")) {
        entry.nameRow = row;
        entry.nameBlank = IniRow::trimBlanks(value).empty();
    } else if (entry.pageRow < 0 && ini.hasKey("Page")) {
        entry.pageRow = row;
        entry.page = keep(value);
    } else if (entry.iconRow < 0 && ini.hasKey("Icon")) {
        entry.iconRow = row;
        entry.icon = keep(value);
    } else if (entry.ancestorRow < 0 && ini.hasKey("Ancestor")) {
        entry.ancestorRow = row;
        entry.ancestor = keep(value);
    }
}

void RepositoryCheck::checkEntry(const Entry& entry, std::size_t index)
{
    using Presence = EntryFiles::Presence;
    const std::string_view path = view(entry.path);
    const std::size_t first = findings_.size();
    if (entry.nameRow < 0)
        add(entry.headerRow, concat({path, ": the entry has no Name=, so the IDE shows it without a name; entry"}));
    else if (entry.nameBlank)
        add(entry.nameRow, concat({path, ": the name is empty, so the IDE shows the entry without one; Name="}));

    const std::string_view page = view(entry.page);
    if (pageSectionSeen_ && entry.pageRow >= 0 && pages_.find(caseKey(page)) == NameSet::kNone) {
        if (IniRow::trimBlanks(page).empty()) {
            add(entry.pageRow, concat({path, ": the page is empty, so the IDE shows the entry on a page of no "
                                             "name; Page="}));
        } else {
            add(entry.pageRow,
                concat({path, ": the page ", quoted(page), endsInBlanks(page) ? ", blanks included," : "",
                        " is not listed in [Repository Pages], so the IDE shows the entry on an extra page of that "
                        "name; Page="}));
            findings_.back().unlistedPage = page;
        }
    }

    const std::string_view extension = extensionOf(path);
    const std::string_view unitExtension = cppBuilder_ ? ".cpp" : ".pas";
    // path_ holds each file's path while it is looked up, and after.
    const auto missing = [&](std::string_view file, std::string_view added) {
        path_.assign(file);
        path_.append(added);
        return presence(path_, index) == Presence::Missing;
    };
    if (entry.type == Type::Form) {
        if (missing(path, extension.empty() ? unitExtension : std::string_view())) {
            add(entry.headerRow, concat({path, ": the unit ", path_,
                                         " does not exist, so the IDE fails when the "
                                         "entry is picked; entry"}));
            findings_.back().missingFile = path_;
        }
        const std::string_view base = path.substr(0, path.size() - (extension.empty() ? 0 : extension.size() + 1));
        if (missing(base, entry.xfm ? ".xfm" : ".dfm")) {
            add(entry.headerRow, concat({path, ": the form file ", path_,
                                         " does not exist, so the IDE fails when "
                                         "the entry is picked; entry"}));
            findings_.back().missingFile = path_;
        }
    } else if (entry.type == Type::Project) {
        if (missing(path, extension.empty() ? (cppBuilder_ ? ".bpr" : ".dpr") : std::string_view())) {
            add(entry.headerRow, concat({path, ": the project file ", path_,
                                         " does not exist, so the IDE fails "
                                         "when the project is picked; entry"}));
            findings_.back().missingFile = path_;
        }
    }

    const std::string_view icon = view(entry.icon);
    if (!IniRow::trimBlanks(icon).empty() && missing(icon, {})) {
        add(entry.iconRow, concat({path, ": the icon ", quoted(icon),
                                   " does not exist, so the IDE shows the entry "
                                   "without its picture; Icon="}));
        findings_.back().missingFile = path_;
    }

    // An ancestor is an entry of the file, or else a unit on disk.
    const std::string_view ancestor = view(entry.ancestor);
    if (!IniRow::trimBlanks(ancestor).empty() && entryKeys_.find(ancestorKey(ancestor)) == NameSet::kNone
        && missing(ancestor, {}) && (!extensionOf(ancestor).empty() || missing(ancestor, unitExtension)))
        add(entry.ancestorRow,
            concat({path, ": the ancestor ", quoted(ancestor), endsInBlanks(ancestor) ? ", blanks included," : "",
                    " is neither an entry of this file nor an existing file, so the IDE fails when the entry is "
                    "picked; Ancestor="}));
    for (std::size_t i = first; i < findings_.size(); ++i)
        findings_[i].entry = path;
}

EntryFiles::Presence RepositoryCheck::presence(std::string_view path, std::size_t entry)
{
    const EntryFiles::Lookup lookup = files_.find(path);
    if (lookup.presence == EntryFiles::Presence::NotReadable) {
        std::vector<std::size_t>& entries = notChecked_[std::size_t(lookup.why)];
        if (entries.empty() || entries.back() != entry)
            entries.push_back(entry);
    }
    return lookup.presence;
}

void RepositoryCheck::add(std::int32_t row, std::string text)
{
    findings_.push_back({row, std::move(text)});
}

RepositoryCheck::Span RepositoryCheck::keep(std::string_view bytes)
{
    const Span span{std::uint32_t(text_.size()), std::uint32_t(bytes.size())};
    text_.append(bytes);
    return span;
}

const std::string& RepositoryCheck::caseKey(std::string_view bytes)
{
    codePage_.caseKey(bytes, key_);
    return key_;
}

// Headers and ancestors name the same entry with or without ".pas".
const std::string& RepositoryCheck::ancestorKey(std::string_view path)
{
    if (path.size() >= 4 && codePage_.equalIgnoringCase(path.substr(path.size() - 4), ".pas"))
        path.remove_suffix(4);
    return caseKey(path);
}

std::string RepositoryCheck::notChecked() const
{
    std::string line;
    for (const UnreadableText& reason : kUnreadable) {
        const std::vector<std::size_t>& entries = notChecked_[std::size_t(reason.why)];
        if (entries.empty())
            continue;
        line += line.empty() ? "Not checked, as their paths cannot be read on this system: " : "; ";
        line += count(entries.size(), reason.one, reason.many);
        line += reason.tail;
        line += " (";
        constexpr std::size_t kNamed = 3;
        for (std::size_t i = 0; i < std::min(entries.size(), kNamed); ++i) {
            if (i > 0)
                line += ", ";
            line += view(entries_[entries[i]].path);
        }
        if (entries.size() > kNamed)
            line += concat({" and ", std::to_string(entries.size() - kNamed), " more"});
        line += ")";
    }
    return line;
}

std::string RepositoryCheck::summary() const
{
    const std::string entries = count(entries_.size(), "entry", "entries");
    if (findings_.empty())
        return "No problems in " + entries;
    return concat({count(findings_.size(), "problem", "problems"), " in ", entries});
}

std::string RepositoryCheck::messageOf(const Finding& finding)
{
    return concat({finding.text, " on line :", std::to_string(finding.row)});
}

} // namespace evantor
