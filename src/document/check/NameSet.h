#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace evantor {

// A set of byte strings kept one behind the other in a single block, each
// numbered in the order it came: for the hundreds of thousands of names that
// a check of a large repository compares, without a heap block or a pointer
// chase per name.
class NameSet {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The number of name, and whether it was added just now.
    std::pair<std::uint32_t, bool> insert(std::string_view name);
    // The number of name, or kNone.
    std::uint32_t find(std::string_view name) const;
    std::uint32_t size() const { return std::uint32_t(ends_.size()); }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t number = kNone;
    };
    std::string_view name(std::uint32_t number) const;
    std::size_t probe(std::string_view name, std::uint32_t hash) const;
    void grow();

    std::string bytes_;
    std::vector<std::uint32_t> ends_; // where each name ends in bytes_
    std::vector<Slot> slots_;         // open addressing, a power of two long
};

} // namespace evantor
