#pragma once

#include <string>
#include <string_view>

namespace evantor {

class CodePage;

// Turns every line break of a byte stream into CR LF in one pass: CR LF stays,
// a lone CR or a lone LF becomes CR LF (so LF CR is two breaks). In a
// multi-byte code page a lead byte takes the next byte along unseen. The
// stream may come in pieces of any size.
class LineBreakNormalizer {
public:
    explicit LineBreakNormalizer(const CodePage& codePage);

    void feed(std::string_view bytes, std::string& out);
    void finish(std::string& out);

    // At most how many bytes feed() adds to out beyond the size of bytes.
    static std::size_t maxGrowth(std::string_view bytes);

private:
    void feedMultiByte(std::string_view bytes, std::string& out);

    const CodePage& codePage_;
    bool pendingCr_ = false;   // the last piece ended in a CR
    bool pendingLead_ = false; // the last piece ended in a lead byte
};

} // namespace evantor
