/*
 * Rewrites a byte stream, piece by piece, so that every line break comes out as CR LF. Two things
 * are carried from one feed() to the next: a trailing CR in pendingCr_ and a split two-byte
 * character in pendingLead_. In single-byte code pages, unchanged runs are copied whole between
 * lone breaks. In multi-byte ones the code walks byte by byte, so the byte behind a lead byte is
 * never read as a break. finish() must follow the last feed() to flush a held CR.
 */
#include "text/LineBreakNormalizer.h"

#include "text/BreakScan.h"
#include "text/CodePage.h"

namespace evantor {

namespace {
constexpr std::string_view kCrLf = "\r\n";
} // namespace

LineBreakNormalizer::LineBreakNormalizer(const CodePage& codePage) : codePage_(codePage) {}

void LineBreakNormalizer::feed(std::string_view bytes, std::string& out)
{
    if (codePage_.isMultiByte()) {
        feedMultiByte(bytes, out);
        return;
    }
    // A CR held from the previous piece is written now as CR LF, and an LF opening this piece
    // belongs to it and is dropped. So a CR | LF pair split across pieces gives one break, not
    // two. An empty piece leaves the hold in place.
    if (pendingCr_ && !bytes.empty()) {
        out.append(kCrLf);
        if (bytes.front() == '\n')
            bytes.remove_prefix(1);
        pendingCr_ = false;
    }
    // Runs that need no change, CR LF pairs included, are copied whole; only
    // a lone CR or LF ends a run.
    std::size_t run = 0;
    break_scan::forEachLoneBreak(bytes, [&](std::size_t i) {
        out.append(bytes.substr(run, i - run));
        run = i + 1;
        // A lone CR as the last byte cannot be judged yet: with "ab\r", the run "ab" is copied and
        // the CR waits for the next piece or finish().
        if (bytes[i] == '\r' && run == bytes.size())
            pendingCr_ = true; // the next piece tells whether a LF follows
        else
            out.append(kCrLf);
    });
    out.append(bytes.substr(run));
}

std::size_t LineBreakNormalizer::maxGrowth(std::string_view bytes)
{
    // Each lone break grows by one byte into CR LF, on top of the held CR written at the front.
    // For example, "a\nb" gives 3.
    std::size_t lone = 2; // a CR held back from the piece before
    break_scan::forEachLoneBreak(bytes, [&](std::size_t) { ++lone; });
    return lone;
}

void LineBreakNormalizer::feedMultiByte(std::string_view bytes, std::string& out)
{
    std::size_t i = 0;
    // The trail byte of a character split across pieces is copied unseen before anything else.
    if (pendingLead_ && !bytes.empty()) {
        out.push_back(bytes[0]);
        pendingLead_ = false;
        i = 1;
    }
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (pendingCr_) {
            pendingCr_ = false;
            out.append(kCrLf);
            if (c == '\n')
                continue;
        }
        if (c == '\r') {
            pendingCr_ = true;
        } else if (c == '\n') {
            out.append(kCrLf);
        } else if (codePage_.isLeadByte(static_cast<unsigned char>(c))) {
            out.push_back(c);
            // A lead byte at the end of a piece leaves its trail to the next feed().
            if (++i == bytes.size()) {
                pendingLead_ = true;
                return;
            }
            out.push_back(bytes[i]);
        } else {
            out.push_back(c);
        }
    }
}

void LineBreakNormalizer::finish(std::string& out)
{
    // A CR at the very end has nothing behind it. Both holds are cleared, so the object can start
    // a new stream.
    if (pendingCr_)
        out.append(kCrLf);
    pendingCr_ = false;
    pendingLead_ = false;
}

} // namespace evantor
