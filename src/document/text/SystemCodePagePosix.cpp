// The repository files come from Windows: without a system code page of that
// kind, the text is Windows-1252, which is single-byte.

#include "text/SystemCodePage.h"

namespace evantor::system_code_page {

unsigned ansiId()
{
    return kWindows1252;
}

bool isMultiByte(unsigned)
{
    return false;
}

void fillSingleByte(unsigned, std::array<unsigned char, 256>&, std::array<char16_t, 256>&) {}

bool isLeadByte(unsigned, unsigned char)
{
    return false;
}

bool equalIgnoringCase(unsigned, std::string_view a, std::string_view b)
{
    return a == b;
}

QString toUnicode(unsigned, std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::optional<qsizetype> fromUnicode(unsigned, QStringView text, std::string&)
{
    return text.isEmpty() ? std::nullopt : std::optional<qsizetype>(0);
}

} // namespace evantor::system_code_page
