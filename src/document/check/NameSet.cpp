/*
 * Interns byte strings. A new name is appended to one byte block and its end offset is pushed onto
 * ends_, and its number is that offset's index, so numbers run 0, 1, 2 in the order the names
 * came. An open-addressed table of hash and number pairs, probed linearly, maps a name back to its
 * number. insert doubles the table before it would pass half full, so every probe meets an empty
 * slot.
 */
#include "check/NameSet.h"

#include <functional>

namespace evantor {

namespace {

std::uint32_t hashOf(std::string_view name)
{
    const std::size_t hash = std::hash<std::string_view>()(name);
    return std::uint32_t(hash ^ (std::uint64_t(hash) >> 32));
}

} // namespace

std::string_view NameSet::name(std::uint32_t number) const
{
    // Name 0 starts at 0 and each other name where the one before it ends: after "ab" and "c",
    // ends_ is {2, 3} and name(1) is substr(2, 1).
    const std::uint32_t start = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(bytes_).substr(start, ends_[number] - start);
}

// The slot that holds name, or the empty one where it would go.
std::size_t NameSet::probe(std::string_view name, std::uint32_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.number == kNone || (slot.hash == hash && this->name(slot.number) == name))
            return i;
    }
}

void NameSet::grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot());
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == kNone)
            continue;
        // The stored hashes place each slot again without hashing or comparing names, as no two
        // slots hold the same name.
        std::size_t i = slot.hash & mask;
        while (slots_[i].number != kNone)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

std::pair<std::uint32_t, bool> NameSet::insert(std::string_view name)
{
    // At most half full, so that a probe ends soon.
    if (2 * (ends_.size() + 1) > slots_.size())
        grow();
    const std::uint32_t hash = hashOf(name);
    Slot& slot = slots_[probe(name, hash)];
    if (slot.number != kNone)
        return {slot.number, false};
    bytes_.append(name);
    ends_.push_back(std::uint32_t(bytes_.size()));
    slot = Slot{hash, std::uint32_t(ends_.size() - 1)};
    return {slot.number, true};
}

std::uint32_t NameSet::find(std::string_view name) const
{
    if (slots_.empty())
        return kNone;
    const std::uint32_t hash = hashOf(name);
    return slots_[probe(name, hash)].number;
}

} // namespace evantor
