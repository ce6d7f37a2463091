#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace evantor {

class LineBuffer;

// The rows of the entry that holds a row, as Remove entry takes them out:
// from its header through its last key, and the blank row that closes it.
// Comments and further blank rows in front of the next header stay: they
// belong to what follows as much as to the entry. A key behind a blank row
// is still the entry's, as the INI reader reads it, and goes with it.
class EntryRows {
public:
    // Nothing for a row that no section holds, or the page section.
    static std::optional<EntryRows> around(const LineBuffer& text, std::int32_t row);

    std::int32_t header() const { return header_; }
    std::int32_t count() const { return count_; }
    // The section's name, as the header holds it between its brackets.
    const std::string& name() const { return name_; }

private:
    std::int32_t header_ = 0;
    std::int32_t count_ = 0;
    std::string name_;
};

} // namespace evantor
