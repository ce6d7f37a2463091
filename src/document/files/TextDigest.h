#pragma once

#include <cstdint>
#include <string_view>

namespace evantor {

// A text's length and checksum (XXH64 with seed 0, from the xxHash library):
// what a backup records of the text it holds and of the text its save was
// writing, so that Open can
// tell whether a file holds either of them or is torn between the two. It
// finds accidents (a copy cut short, a save killed half way), not forgeries:
// whoever could forge a backup may write the file itself.
struct TextDigest {
    std::int64_t size = 0;
    std::uint64_t checksum = 0;

    static TextDigest of(std::string_view bytes);

    bool operator==(const TextDigest& other) const = default;
};

// Digests a text handed in piece by piece, in order.
class TextDigester {
public:
    TextDigester();

    void add(std::string_view bytes);
    TextDigest digest() const;

private:
    // The xxHash library's own state, held here without its header; its size
    // is checked where the header is seen.
    alignas(8) unsigned char state_[88];
    std::int64_t size_ = 0;
};

} // namespace evantor
