/*
 * Converts between the bytes of a code page and UTF-16, and compares byte strings ignoring case.
 * Every page starts from Windows-1252 tables. On Windows, a different single-byte page refills
 * them byte by byte from the system's conversion and lower-casing, while a multi-byte page leaves
 * them and calls the system directly in each method. Elsewhere ansi() is Windows-1252. fromUnicode
 * gives the index of the first character that cannot be encoded, and encode turns that into
 * nullopt.
 */
#include "CodePage.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>

namespace evantor {

namespace {

constexpr unsigned kWindows1252 = 1252;

// 0x80..0x9F of Windows-1252. The five bytes the code page leaves undefined
// map to the C1 control of the same value, as Windows itself maps them, so
// that every byte survives a round trip through the editor.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes outside 0x80..0x9F keep their value as Unicode; folding lowers A..Z and 0xC0..0xDE by
// 0x20, so 0xC9 folds to 0xE9.
void fill1252(std::array<unsigned char, 256>& fold, std::array<char16_t, 256>& toUnicode)
{
    for (unsigned b = 0; b < 256; ++b) {
        toUnicode[b] = (b >= 0x80 && b < 0xA0) ? k1252High[b - 0x80] : char16_t(b);
        fold[b] = static_cast<unsigned char>(b);
    }
    for (unsigned b = 'A'; b <= 'Z'; ++b)
        fold[b] = static_cast<unsigned char>(b + 0x20);
    for (unsigned b = 0xC0; b <= 0xDE; ++b)
        if (b != 0xD7) // the multiplication sign has no lower case
            fold[b] = static_cast<unsigned char>(b + 0x20);
    fold[0x8A] = 0x9A; // S with caron
    fold[0x8C] = 0x9C; // OE
    fold[0x8E] = 0x9E; // Z with caron
    fold[0x9F] = 0xFF; // Y with diaeresis
}

#ifdef _WIN32
unsigned systemCodePage()
{
    return GetACP();
}
#endif

} // namespace

CodePage::CodePage(unsigned id) : id_(id)
{
    fill1252(fold_, toUnicode_);
#ifdef _WIN32
    if (id_ != kWindows1252) {
        CPINFO info{};
        // A page whose characters can take more than one byte leaves the 1252 tables unused:
        // conversion and case go through the system.
        multiByte_ = GetCPInfo(id_, &info) && info.MaxCharSize > 1;
        if (!multiByte_) {
            // Byte 0 keeps the U+0000 it has from the 1252 table.
            for (unsigned b = 1; b < 256; ++b) {
                const char in = static_cast<char>(b);
                wchar_t out = 0;
                // A byte the code page does not define keeps its own value,
                // so that the editor can still give it back unchanged.
                if (MultiByteToWideChar(id_, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1)
                    toUnicode_[b] = static_cast<char16_t>(out);
                else
                    toUnicode_[b] = static_cast<char16_t>(b);
                const char lower = static_cast<char>(b);
                char folded = lower;
                // The return value is not checked; folded starts as the byte itself.
                LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, &lower, 1, &folded, 1);
                fold_[b] = static_cast<unsigned char>(folded);
            }
        }
    }
#endif
}

const CodePage& CodePage::ansi()
{
#ifdef _WIN32
    static const CodePage page(systemCodePage());
#else
    static const CodePage& page = windows1252();
#endif
    return page;
}

const CodePage& CodePage::windows1252()
{
    static const CodePage page(kWindows1252);
    return page;
}

bool CodePage::isLeadByte(unsigned char byte) const noexcept
{
#ifdef _WIN32
    return multiByte_ && IsDBCSLeadByteEx(id_, byte);
#else
    (void)byte;
    return false;
#endif
}

bool CodePage::equalIgnoringCase(std::string_view a, std::string_view b) const
{
#ifdef _WIN32
    if (multiByte_) {
        // CompareStringA takes int lengths, so a longer string counts as unequal rather than being
        // cut.
        if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF)
            return false;
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), int(a.size()),
                              b.data(), int(b.size())) == CSTR_EQUAL;
    }
#endif
    // Folding is byte for byte, so strings of different lengths never match; "UNIT1.PAS" and
    // "unit1.pas" do.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_[static_cast<unsigned char>(a[i])] != fold_[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

QString CodePage::toUnicode(std::string_view bytes) const
{
#ifdef _WIN32
    if (multiByte_) {
        if (bytes.empty())
            return {};
        // The first call measures the UTF-16 length; the second fills the string.
        const int n = MultiByteToWideChar(id_, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        QString out(n, Qt::Uninitialized);
        MultiByteToWideChar(id_, 0, bytes.data(), int(bytes.size()),
                            reinterpret_cast<wchar_t*>(out.data()), n);
        return out;
    }
#endif
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(toUnicode_[static_cast<unsigned char>(bytes[i])]);
    return out;
}

std::optional<qsizetype> CodePage::fromUnicode(QStringView text, std::string& out) const
{
    // A U+0000 counts as not encodable: "ab" followed by a NUL gives 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() == 0)
            return i;
    }
#ifdef _WIN32
    if (multiByte_) {
        if (text.isEmpty())
            return std::nullopt;
        const auto* src = reinterpret_cast<const wchar_t*>(text.utf16());
        const bool utf8 = id_ == CP_UTF8;
        BOOL usedDefault = FALSE;
        // WC_NO_BEST_FIT_CHARS keeps the system from substituting a look-alike. For UTF-8 the
        // used-default pointer must be null, so invalid input shows only as a failing length.
        const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
        const int n = WideCharToMultiByte(id_, flags, src, int(text.size()), nullptr, 0, nullptr,
                                          utf8 ? nullptr : &usedDefault);
        if (n <= 0 || usedDefault) {
            // Find the first character that does not survive on its own.
            for (qsizetype i = 0; i < text.size(); ++i) {
                BOOL bad = FALSE;
                // A surrogate pair is measured as one, so a valid pair outside the BMP is not
                // reported as bad.
                const int len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                if (WideCharToMultiByte(id_, flags, src + i, len, nullptr, 0, nullptr,
                                        utf8 ? nullptr : &bad) <= 0 || bad)
                    return i;
                i += len - 1;
            }
            // When no character fails on its own, the failure is put at index 0.
            return 0;
        }
        const std::size_t start = out.size();
        out.resize(start + std::size_t(n));
        WideCharToMultiByte(id_, flags, src, int(text.size()), out.data() + start, n, nullptr,
                            nullptr);
        return std::nullopt;
    }
#endif
    const std::size_t start = out.size();
    out.resize(start + std::size_t(text.size()));
    char* dst = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // ASCII, and 0xA0..0xFF characters that map to themselves, are their own byte. Anything
        // else is searched from 0x80, so U+20AC gives 0x80 in 1252, and U+0081 gives 0x81 back.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF && toUnicode_[c] == c)) {
            dst[i] = static_cast<char>(c);
            continue;
        }
        const auto* hit = std::find(toUnicode_.begin() + 0x80, toUnicode_.end(), c);
        if (hit == toUnicode_.end()) {
            // Nothing partial stays appended to out.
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
    // The optional holds a failing index, which may be 0: its presence, not its value, marks the
    // failure.
    if (fromUnicode(text, out))
        return std::nullopt;
    return out;
}

} // namespace evantor
