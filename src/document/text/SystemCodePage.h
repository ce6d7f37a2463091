#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string>
#include <string_view>

// What the operating system knows of its code pages, one source a system
// (SystemCodePagePosix.cpp, SystemCodePageWindows.cpp). CodePage asks here
// and keeps the rules that hold everywhere.
namespace evantor::system_code_page {

inline constexpr unsigned kWindows1252 = 1252;

// The system's ANSI code page: GetACP on Windows, Windows-1252 elsewhere.
unsigned ansiId();

// Whether code page id has characters of more than one byte.
bool isMultiByte(unsigned id);

// A single-byte code page's characters and lower-case bytes, filled in over
// the Windows-1252 tables for every byte the system defines. Elsewhere the
// tables stay as they are.
void fillSingleByte(unsigned id, std::array<unsigned char, 256>& fold, std::array<char16_t, 256>& toUnicode);

// The multi-byte rules; only asked of an id isMultiByte() is true for.
bool isLeadByte(unsigned id, unsigned char byte);
bool equalIgnoringCase(unsigned id, std::string_view a, std::string_view b);
QString toUnicode(unsigned id, std::string_view bytes);
// As CodePage::fromUnicode, for a text without NUL.
std::optional<qsizetype> fromUnicode(unsigned id, QStringView text, std::string& out);

} // namespace evantor::system_code_page
