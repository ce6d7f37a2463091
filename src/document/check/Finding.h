#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace evantor {

// One thing the check found in the repository text: what it is, how much it
// matters to the IDE, the row it stands on, and what a mend needs to act on
// it; the message view shows it as message().
struct Finding {
    // How the IDE takes it.
    enum class Kind {
        Error,   // the IDE cannot use the entry
        Warning, // the IDE uses it only in part, or it surprises the user
        Note     // the IDE shows the entry otherwise than the user may expect
    };
    // What was found; each has one kind and one message.
    enum class Subject {
        RowOutsideSection,     // a row before the first section that is no comment
        BrokenRow,             // a row in a section that is neither blank nor key=value
        SectionTwice,          // the same section a second time
        MissingUnit,           // the entry's unit
        MissingForm,           // its form file, .dfm or .xfm
        MissingHeader,         // a C++Builder unit's .h
        MissingProject,        // a project template's .dpr or .bpr
        NoPageSection,         // no [Repository Pages] at all
        NoName,                // no Name= in the entry
        EmptyName,             // Name= with nothing behind it
        MissingIcon,           // the Icon= file
        UnknownAncestor,       // an Ancestor= that is no entry and no file
        SecondDefaultMainForm, // DefaultMainForm=1 in a second form entry
        SecondDefaultProject,  // DefaultProject=1 in a second project entry
        PageNotListed,         // a Page= that [Repository Pages] does not list
        EmptyPage,             // Page= with nothing behind it
        AncestorIsFolder,      // an Ancestor= that names a folder
    };

    Subject subject = Subject::RowOutsideSection;
    Kind kind = Kind::Error;
    std::int32_t row = -1;      // the row the user goes to
    std::int32_t entryRow = -1; // the header row of the entry it speaks of; -1 for none
    std::string entry;          // that entry's name, as its header reads it
    std::string text;           // the message without its kind and row, in the text's code page
    // A missing file (unit, form, header, project, icon): its path as the
    // entry names it, the extension added where the IDE adds one, and the
    // folder that holds it as a folder move names it (empty for a relative
    // name, which no folder move takes).
    std::string file;
    std::string folder;
    // PageNotListed, EmptyPage: the page as the IDE reads it.
    std::string page;

    // "error", "warning", "note": what each line of the message view starts with.
    static std::string_view kindName(Kind kind);
    // The message view's line: "error: ... on line :12", its row counted as
    // the status bar counts rows.
    std::string message() const;
};

} // namespace evantor
