/*
 * Builds the rows of a repository entry for one unit, and the reminders that point the user at the
 * rows still to fill.
 */
#include "EntryBlock.h"

namespace evantor {

namespace {
std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out.append(part);
    return out;
}
} // namespace

EntryBlock::EntryBlock(std::string_view path, std::string_view page)
    : path_(path), rows_{std::string(),           concat({"[", path, "]"}),
                         "Type=FormTemplate",     "Name=",
                         concat({"Page=", page}), "Icon=",
                         "Description=",          "Author=",
                         "DefaultMainForm=0",     "Ancestor="}
{
}

std::string EntryBlock::nameReminder(std::int32_t firstRow) const
{
    // The Name= row is index 3 of the block, so with firstRow 40 the reminder names line :43; the
    // ancestor reminder adds 9 the same way.
    return concat({"Remember to write a name describing ", path_, " on line :", std::to_string(firstRow + kNameRow)});
}

std::string EntryBlock::ancestorReminder(std::int32_t firstRow) const
{
    return concat(
        {"if ", path_, " is inherited from another form then",
         " please remember to write the path to the ancestor form on line :", std::to_string(firstRow + kAncestorRow)});
}

} // namespace evantor
