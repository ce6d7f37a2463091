#include "files/TextDigest.h"

// Compiled into this file alone, as the header offers: no library to link,
// and the same code on every system, the Windows cross build included.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <new>

namespace evantor {

namespace {

XXH64_state_t* stateOf(unsigned char* storage)
{
    return std::launder(reinterpret_cast<XXH64_state_t*>(storage));
}

} // namespace

TextDigest TextDigest::of(std::string_view bytes)
{
    return {std::int64_t(bytes.size()), XXH64(bytes.data(), bytes.size(), 0)};
}

TextDigester::TextDigester()
{
    static_assert(sizeof(state_) >= sizeof(XXH64_state_t) && alignof(XXH64_state_t) <= 8);
    XXH64_reset(new (state_) XXH64_state_t, 0);
}

void TextDigester::add(std::string_view bytes)
{
    // The library takes no null pointer, not even for no bytes.
    if (bytes.empty())
        return;
    XXH64_update(stateOf(state_), bytes.data(), bytes.size());
    size_ += std::int64_t(bytes.size());
}

TextDigest TextDigester::digest() const
{
    return {size_, XXH64_digest(std::launder(reinterpret_cast<const XXH64_state_t*>(state_)))};
}

} // namespace evantor
