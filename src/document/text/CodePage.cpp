/*
 * Converts text between Unicode and the bytes of a Windows code page, and compares or keys byte
 * strings with letter case ignored. Every page first gets Windows-1252 tables for case folding and
 * byte-to-character mapping, which a single-byte page then hands to system_code_page. A multi-byte
 * page sends every conversion and comparison to system_code_page instead of the tables. ansi() and
 * windows1252() each build one shared page on first use. encode wraps fromUnicode, which reports
 * the index of the first character that cannot be written.
 */
#include "text/CodePage.h"

#include "text/SystemCodePage.h"

#include <algorithm>

namespace evantor {

namespace {

using system_code_page::kWindows1252;

// 0x80..0x9F of Windows-1252. The five bytes the code page leaves undefined
// map to the C1 control of the same value, as Windows itself maps them, so
// that every byte survives a round trip through the editor.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void fill1252(std::array<unsigned char, 256>& fold, std::array<char16_t, 256>& toUnicode)
{
    // Bytes below 0x80 and from 0xA0 up map to the character of the same value, so 0xE9 reads as
    // U+00E9. The fold table starts as identity, and only capitals are then pointed at their small
    // letters.
    for (unsigned b = 0; b < 256; ++b) {
        toUnicode[b] = (b >= 0x80 && b < 0xA0) ? k1252High[b - 0x80] : char16_t(b);
        fold[b] = static_cast<unsigned char>(b);
    }
    for (unsigned b = 'A'; b <= 'Z'; ++b)
        fold[b] = static_cast<unsigned char>(b + 0x20);
    // Latin-1 capitals sit 0x20 below their small letters, so 0xC9 folds to 0xE9.
    for (unsigned b = 0xC0; b <= 0xDE; ++b)
        if (b != 0xD7) // the multiplication sign has no lower case
            fold[b] = static_cast<unsigned char>(b + 0x20);
    fold[0x8A] = 0x9A; // S with caron
    fold[0x8C] = 0x9C; // OE
    fold[0x8E] = 0x9E; // Z with caron
    fold[0x9F] = 0xFF; // Y with diaeresis
}

} // namespace

CodePage::CodePage(unsigned id) : id_(id), multiByte_(system_code_page::isMultiByte(id))
{
    // The 1252 tables are filled for every page, so fillSingleByte starts from them; a multi-byte
    // page never reads them in this file.
    fill1252(fold_, toUnicode_);
    if (!multiByte_)
        system_code_page::fillSingleByte(id_, fold_, toUnicode_);
}

const CodePage& CodePage::ansi()
{
    // The page is built once, on the first call, and C++ runs this static's initialisation only
    // once even across threads.
    static const CodePage page(system_code_page::ansiId());
    return page;
}

const CodePage& CodePage::windows1252()
{
    static const CodePage page(kWindows1252);
    return page;
}

bool CodePage::isLeadByte(unsigned char byte) const noexcept
{
    return multiByte_ && system_code_page::isLeadByte(id_, byte);
}

bool CodePage::equalIgnoringCase(std::string_view a, std::string_view b) const
{
    if (multiByte_)
        return system_code_page::equalIgnoringCase(id_, a, b);
    // Folding maps each byte to one byte, so texts of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_[static_cast<unsigned char>(a[i])] != fold_[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

void CodePage::caseKey(std::string_view bytes, std::string& key) const
{
    if (multiByte_) {
        // With no byte-wise folding here, the key is the UTF-8 of the case-folded Unicode text,
        // and it may differ in length from bytes.
        const QByteArray folded = toUnicode(bytes).toCaseFolded().toUtf8();
        key.assign(folded.constData(), std::size_t(folded.size()));
        return;
    }
    key.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        key[i] = static_cast<char>(fold_[static_cast<unsigned char>(bytes[i])]);
}

QString CodePage::toUnicode(std::string_view bytes) const
{
    if (multiByte_)
        return system_code_page::toUnicode(id_, bytes);
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(toUnicode_[static_cast<unsigned char>(bytes[i])]);
    return out;
}

std::optional<qsizetype> CodePage::fromUnicode(QStringView text, std::string& out) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A NUL character fails at its own index before anything is written to out.
        if (text[i].unicode() == 0)
            return i;
    }
    if (multiByte_)
        return system_code_page::fromUnicode(id_, text, out);
    const std::size_t start = out.size();
    out.resize(start + std::size_t(text.size()));
    char* dst = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // This is the fast path for ASCII and for Latin-1 characters that the page keeps at their
        // own byte, as 1252 keeps U+00E9 at 0xE9.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF && toUnicode_[c] == c)) {
            dst[i] = static_cast<char>(c);
            continue;
        }
        // Any other character is looked up in the upper half of the table, so U+20AC finds 0x80 in
        // 1252.
        const auto* hit = std::find(toUnicode_.begin() + 0x80, toUnicode_.end(), c);
        if (hit == toUnicode_.end()) {
            // On failure, out is cut back to what it held before the call.
            out.resize(start);
            return i;
        }
        dst[i] = static_cast<char>(hit - toUnicode_.begin());
    }
    return std::nullopt;
}

std::optional<std::string> CodePage::encode(QStringView text) const
{
    std::string out;
    // Any position, even 0, means failure; only nullopt means every character was written.
    if (fromUnicode(text, out))
        return std::nullopt;
    return out;
}

} // namespace evantor
