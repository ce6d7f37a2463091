#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace evantor {

// The ANSI code page the repository text is written in. Text stays bytes
// everywhere; this is the one place that knows what a byte means: for letter
// case, for lead bytes of multi-byte code pages, and for the lossless mapping
// between bytes and the characters an editor shows.
//
// On Windows it is the system's code page (GetACP); elsewhere Windows-1252,
// the code page these files are written in.
class CodePage {
public:
    // The code page of this system.
    static const CodePage& ansi();
    // Windows-1252, whatever the system is.
    static const CodePage& windows1252();

    unsigned id() const noexcept { return id_; }
    bool isMultiByte() const noexcept { return multiByte_; }
    // True for a byte that starts a two-byte character; never in a
    // single-byte code page.
    bool isLeadByte(unsigned char byte) const noexcept;

    // Whole-string equality with letter case ignored.
    bool equalIgnoringCase(std::string_view a, std::string_view b) const;
    // Makes key a key that two strings share when they are equal with letter
    // case ignored: for sets and maps of names. In a multi-byte code page it
    // follows Unicode's folding instead of the system's.
    void caseKey(std::string_view bytes, std::string& key) const;

    // Every byte maps to exactly one character and back.
    QString toUnicode(std::string_view bytes) const;
    // Appends the bytes of text to out. Returns the index of the first
    // character the code page cannot hold (nothing is appended then), or
    // nothing when the whole text was encoded. NUL is never encoded.
    std::optional<qsizetype> fromUnicode(QStringView text, std::string& out) const;
    // The same, as a fresh string; nothing when a character cannot be held.
    std::optional<std::string> encode(QStringView text) const;

private:
    explicit CodePage(unsigned id);

    unsigned id_;
    bool multiByte_ = false;
    std::array<unsigned char, 256> fold_{};
    std::array<char16_t, 256> toUnicode_{};
};

} // namespace evantor
