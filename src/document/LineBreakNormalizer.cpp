/*
 * Turns every line break in bytes fed in pieces into CR LF: a lone CR, a lone LF and an existing
 * CR LF each come out as one CR LF. State kept between feed calls, a CR that ended a piece and,
 * for multi-byte code pages, a lead byte whose trail byte is in the next piece, lets a break or
 * character split across pieces come out whole. finish must follow the last piece to write a held
 * CR.
 */
#include "document/LineBreakNormalizer.h"

#include "document/CodePage.h"

#include <cstring>

namespace evantor {

namespace {
constexpr std::string_view kCrLf = "\r\n";

// Returns end rather than null when c is absent, so a missing byte compares after any found one
// below.
const char* find(const char* from, const char* end, char c)
{
    const void* hit = std::memchr(from, c, std::size_t(end - from));
    return hit ? static_cast<const char*>(hit) : end;
}
} // namespace

LineBreakNormalizer::LineBreakNormalizer(const CodePage& codePage) : codePage_(codePage) {}

void LineBreakNormalizer::feed(std::string_view bytes, std::string& out)
{
    if (codePage_.isMultiByte()) {
        feedMultiByte(bytes, out);
        return;
    }
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // A CR held from the last piece is written as CR LF, and a LF that opens this piece is
    // swallowed; an empty piece keeps it held.
    if (pendingCr_ && p != end) {
        out.append(kCrLf);
        if (*p == '\n')
            ++p;
        pendingCr_ = false;
    }
    // Runs that need no change (CR LF pairs included) are copied whole; only
    // a lone CR or LF breaks a run.
    const char* run = p;
    const char* cr = find(p, end, '\r');
    const char* lf = find(p, end, '\n');
    while (cr != end || lf != end) {
        // The earlier break is handled first: "a\rb\nc" handles the CR at 1, then the LF at 3,
        // giving "a\r\nb\r\nc".
        if (cr < lf) {
            // A CR ending the piece may be the first half of a CR LF, so it waits for the next
            // piece.
            if (cr + 1 == end) {
                out.append(run, cr);
                pendingCr_ = true;
                return;
            }
            if (cr[1] == '\n') { // already a CR LF: keep it in the run
                lf = find(cr + 2, end, '\n');
                cr = find(cr + 2, end, '\r');
                continue;
            }
            out.append(run, cr);
            out.append(kCrLf);
            run = cr + 1;
            cr = find(run, end, '\r');
        } else {
            out.append(run, lf);
            out.append(kCrLf);
            run = lf + 1;
            lf = find(run, end, '\n');
        }
    }
    out.append(run, end);
}

// Goes byte by byte so that the byte after a lead byte is copied untouched and never taken for a
// break.
void LineBreakNormalizer::feedMultiByte(std::string_view bytes, std::string& out)
{
    std::size_t i = 0;
    // The trail byte of a character split across pieces is copied before any break test.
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

// Resets both held states, so the normalizer can take a new stream.
void LineBreakNormalizer::finish(std::string& out)
{
    if (pendingCr_)
        out.append(kCrLf);
    pendingCr_ = false;
    pendingLead_ = false;
}

} // namespace evantor
