/*
 * Answers CodePage's system questions through the Win32 code page and locale calls. Windows-1252
 * is answered without asking the system: it is single-byte, and its tables are left as they were
 * filled in already. Single-byte tables are built one byte at a time. Multi-byte comparison and
 * conversion work on whole strings. fromUnicode either appends the full encoding or reports where
 * the text first fails.
 */
#include "text/SystemCodePage.h"

#include <windows.h>

namespace evantor::system_code_page {

unsigned ansiId()
{
    return GetACP();
}

bool isMultiByte(unsigned id)
{
    if (id == kWindows1252)
        return false;
    CPINFO info{};
    // A code page GetCPInfo does not know counts as single-byte.
    return GetCPInfo(id, &info) && info.MaxCharSize > 1;
}

void fillSingleByte(unsigned id, std::array<unsigned char, 256>& fold, std::array<char16_t, 256>& toUnicode)
{
    if (id == kWindows1252)
        return;
    // Byte 0 is skipped and keeps what the tables already hold for it.
    for (unsigned b = 1; b < 256; ++b) {
        const char in = static_cast<char>(b);
        wchar_t out = 0;
        // A byte the code page does not define keeps its own value, so that
        // the editor can still give it back unchanged.
        if (MultiByteToWideChar(id, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1)
            toUnicode[b] = static_cast<char16_t>(out);
        else
            toUnicode[b] = static_cast<char16_t>(b);
        // folded starts as the byte itself, so it stays that byte unless the call writes a lower
        // case.
        char folded = in;
        LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, &in, 1, &folded, 1);
        fold[b] = static_cast<unsigned char>(folded);
    }
}

bool isLeadByte(unsigned id, unsigned char byte)
{
    return IsDBCSLeadByteEx(id, byte);
}

bool equalIgnoringCase(unsigned, std::string_view a, std::string_view b)
{
    // Lengths past int range cannot be passed to CompareStringA, so such strings count as unequal.
    if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF)
        return false;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(), int(b.size()))
           == CSTR_EQUAL;
}

QString toUnicode(unsigned id, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    // The first call measures; the second fills a string of exactly that many UTF-16 units.
    const int n = MultiByteToWideChar(id, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    QString out(n, Qt::Uninitialized);
    MultiByteToWideChar(id, 0, bytes.data(), int(bytes.size()), reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

std::optional<qsizetype> fromUnicode(unsigned id, QStringView text, std::string& out)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto* src = reinterpret_cast<const wchar_t*>(text.utf16());
    const bool utf8 = id == CP_UTF8;
    BOOL usedDefault = FALSE;
    // For UTF-8, WC_ERR_INVALID_CHARS makes unpaired surrogates fail, and the default-character
    // pointer must be null. Other code pages refuse best-fit substitutes and report a default
    // character through usedDefault.
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int n =
        WideCharToMultiByte(id, flags, src, int(text.size()), nullptr, 0, nullptr, utf8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) {
        // Find the first character that does not survive on its own.
        for (qsizetype i = 0; i < text.size(); ++i) {
            BOOL bad = FALSE;
            // A surrogate pair is tried as one unit, so a failing pair is reported at its high
            // half. For example, "ab" followed by a character the code page lacks gives 2.
            const int len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            if (WideCharToMultiByte(id, flags, src + i, len, nullptr, 0, nullptr, utf8 ? nullptr : &bad) <= 0 || bad)
                return i;
            i += len - 1;
        }
        return 0;
    }
    // The bytes are appended behind what out already holds, at the size the measuring call gave.
    const std::size_t start = out.size();
    out.resize(start + std::size_t(n));
    WideCharToMultiByte(id, flags, src, int(text.size()), out.data() + start, n, nullptr, nullptr);
    return std::nullopt;
}

} // namespace evantor::system_code_page
