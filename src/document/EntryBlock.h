#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace evantor {

// The ten rows written for one source unit, and the two reminders of the
// rows the user still has to fill in.
class EntryBlock {
public:
    static constexpr int kRows = 10;
    static constexpr int kNameRow = 3;
    static constexpr int kAncestorRow = 9;

    // path and page are bytes of the text's code page.
    EntryBlock(std::string_view path, std::string_view page);

    const std::array<std::string, kRows>& rows() const { return rows_; }

    // The reminders for a block whose first row is firstRow.
    std::string nameReminder(std::int32_t firstRow) const;
    std::string ancestorReminder(std::int32_t firstRow) const;

private:
    std::string path_;
    std::array<std::string, kRows> rows_;
};

} // namespace evantor
