#pragma once

// A deliberately plain model of the line rules, written from their wording
// alone: one contiguous byte string, rows found by searching for CR LF. The
// real buffer is checked against it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace evantor::testing {

inline std::string normalizeBreaks(std::string_view in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r') {
            out += "\r\n";
            if (i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else if (in[i] == '\n') {
            out += "\r\n";
        } else {
            out += in[i];
        }
    }
    return out;
}

class ReferenceText {
public:
    std::string text;

    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (;;) {
            const auto hit = text.find("\r\n", start);
            if (hit == std::string::npos)
                break;
            out.push_back(text.substr(start, hit - start));
            start = hit + 2;
        }
        out.push_back(text.substr(start));
        return out;
    }

    std::int32_t lineCount() const
    {
        const auto r = rows();
        return std::int32_t(r.size()) - (r.back().empty() ? 1 : 0);
    }

    std::string lineAt(std::int32_t i) const
    {
        const auto r = rows();
        return i >= 0 && i < std::int32_t(r.size()) ? r[std::size_t(i)] : std::string();
    }

    // Byte offset of the start of row i.
    std::size_t rowStart(std::int32_t i) const
    {
        std::size_t pos = 0;
        for (std::int32_t k = 0; k < i; ++k)
            pos = text.find("\r\n", pos) + 2;
        return pos;
    }

    void insertAt(std::int32_t i, const std::string& s)
    {
        const auto r = rows();
        const auto count = std::int32_t(r.size());
        if (i < 0 || i > count)
            return;
        if (i < count) {
            text.insert(rowStart(i), s + "\r\n");
        } else if (!r.back().empty()) {
            text += "\r\n" + s;
        }
    }

    void appendLine(const std::string& s) { insertAt(lineCount(), s); }

    // Rows in front of row i, or each behind a CR LF at the very end.
    void insertRows(std::int32_t i, const std::vector<std::string>& block)
    {
        const auto count = std::int32_t(rows().size());
        if (i < 0 || i > count)
            return;
        std::string joined;
        for (const std::string& s : block)
            joined += i < count ? s + "\r\n" : "\r\n" + s;
        text.insert(i < count ? rowStart(i) : text.size(), joined);
    }

    // Rows i to i + count - 1 taken out with the break behind each, or
    // where they reach the end, with the break in front of the first.
    void removeRows(std::int32_t i, std::int32_t count)
    {
        const auto rowCount = std::int32_t(rows().size());
        if (i < 0 || count < 1 || std::int64_t(i) + count > rowCount)
            return;
        if (i + count < rowCount)
            text.erase(rowStart(i), rowStart(i + count) - rowStart(i));
        else if (i > 0)
            text.erase(rowStart(i) - 2);
        else
            text.clear();
    }

    // Row i's bytes made s, whose breaks become CR LF.
    void replaceRow(std::int32_t i, const std::string& s)
    {
        const auto r = rows();
        if (i < 0 || i >= std::int32_t(r.size()))
            return;
        text.replace(rowStart(i), r[std::size_t(i)].size(), normalizeBreaks(s));
    }

    static unsigned char fold(unsigned char c)
    {
        if (c >= 'A' && c <= 'Z')
            return c + 32;
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            return c + 32;
        switch (c) {
        case 0x8A:
            return 0x9A;
        case 0x8C:
            return 0x9C;
        case 0x8E:
            return 0x9E;
        case 0x9F:
            return 0xFF;
        default:
            return c;
        }
    }

    std::int32_t findLine(const std::string& s) const
    {
        const auto r = rows();
        for (std::int32_t i = 0; i < lineCount(); ++i) {
            const std::string& row = r[std::size_t(i)];
            if (row.size() != s.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < s.size() && same; ++k)
                same = fold(static_cast<unsigned char>(row[k])) == fold(static_cast<unsigned char>(s[k]));
            if (same)
                return i;
        }
        return -1;
    }
};

} // namespace evantor::testing
