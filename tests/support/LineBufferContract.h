/*
 * A typed googletest suite that checks LineBuffer, over a RowStorage built by the type parameter,
 * against fixed case tables and against the ReferenceText model. Each test reaches the text
 * through setText, which writes a file into the fixture's TempDir and loads it, so every case also
 * passes through LoadText's break normalisation. The edit methods are then checked through Text(),
 * LineCount(), LineAt(), IsModified() and Revision(). A few tests read the storage itself through
 * forEachRow and findRow. The last test drives the buffer and the model in lockstep through random
 * operations and compares them after each step.
 */
#pragma once

// The line rules, as a typed test suite that every row storage runs. A
// storage's test file instantiates it with a factory type:
//     struct F { static std::unique_ptr<RowStorage> make(std::int64_t capacity); };
//     INSTANTIATE_TYPED_TEST_SUITE_P(Name, LineBufferContract, ::testing::Types<F>);

#include "ReferenceText.h"
#include "TempDir.h"

#include "RepositoryError.h"
#include "text/CodePage.h"
#include "text/LineBuffer.h"
#include "text/RowStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace evantor::testing {

// Factory is the TypeParam of each test; it is also called directly, as TypeParam::make(8), for a
// second, smaller storage.
template <class Factory>
class LineBufferContract : public ::testing::Test {
protected:
    // The default capacity is kMemoCapacity; only TextBeyondCapacityIsRefused needs another, and
    // it builds its own buffer for that.
    explicit LineBufferContract(std::int64_t capacity = kMemoCapacity)
        : storage_(Factory::make(capacity)), buffer_(*storage_)
    {
    }

    // Sets the text as a load would, without touching the disk.
    void setText(std::string_view bytes) { buffer_.LoadText(dir_.write(QStringLiteral("in.txt"), bytes)); }

    // storage_ is declared before buffer_, so it is built first and destroyed last; buffer_ holds
    // a reference to *storage_, and swapping the two declarations would hand it a storage not yet
    // built.
    std::unique_ptr<RowStorage> storage_;
    LineBuffer buffer_;
    // Each setText overwrites in.txt here; other tests write further files into the same folder.
    TempDir dir_;
};

// Every TYPED_TEST_P below must also be named in REGISTER_TYPED_TEST_SUITE_P at the end, or the
// suite does not compile.
TYPED_TEST_SUITE_P(LineBufferContract);

// start is loaded as a file, then expected is compared with Text() and expectedCount with
// LineCount().
struct InsertCase {
    const char* start;
    int row; // INT32_MIN: append instead of insert
    const char* line;
    const char* expected;
    int expectedCount;
};

constexpr int kAppend = INT32_MIN;

TYPED_TEST_P(LineBufferContract, InsertAndAppendFollowTheRowRules)
{
    // Rows include the empty row after a final break, lines do not. So "A\r\n" has one line and
    // two rows: row 1 takes the new line in front of the empty row, while row 2 does nothing. For
    // "A", row 1 adds a break in front of "X" and none behind it.
    const InsertCase cases[] = {
        {"A\r\n", 1, "X", "A\r\nX\r\n", 2}, // row 1 of "A" CR LF is the empty last row
        {"A", 1, "X", "A\r\nX", 2},         // behind a last row that is not empty
        {"A\r\n", 2, "X", "A\r\n", 1},      // at R with an empty last row: nothing
        {"A\r\nB", 5, "X", "A\r\nB", 2},    // beyond the rows: nothing
        {"A\r\nB", -2, "X", "A\r\nB", 2},   // negative: nothing
        {"A\r\nB\r\n", 0, "X", "X\r\nA\r\nB\r\n", 3},
        {"A\r\nB", 1, "X", "A\r\nX\r\nB", 3},
        {"", 0, "X", "X\r\n", 1},
        {"", 1, "X", "", 0},
        {"A\r\n", 1, "", "A\r\n\r\n", 2}, // empty line at LineCount behind a break
        {"A", 1, "", "A\r\n", 1},         // only a break, LineCount stays
        {"", kAppend, "X", "X\r\n", 1},
        {"A", kAppend, "X", "A\r\nX", 2},
        {"A\r\n", kAppend, "X", "A\r\nX\r\n", 2},
        {"\r\n", kAppend, "X", "\r\nX\r\n", 2},
        {"A\r\nB", 1, "X\nY", "A\r\nX\r\nY\r\nB", 4}, // a line with breaks of its own
    };
    // Each case reloads its start text, so no case builds on the text the one before it left.
    for (const InsertCase& c : cases) {
        // PrintToString shows the breaks escaped, so a failing case reads as it stands in the
        // table.
        SCOPED_TRACE(::testing::Message() << "start " << ::testing::PrintToString(std::string(c.start)) << " row "
                                          << c.row << " line " << c.line);
        this->setText(c.start);
        if (c.row == kAppend)
            this->buffer_.AppendLine(c.line);
        else
            this->buffer_.InsertAt(c.row, c.line);
        EXPECT_EQ(this->buffer_.Text(), c.expected);
        EXPECT_EQ(this->buffer_.LineCount(), c.expectedCount);
    }
}

// Unlike InsertAt, InsertRows also accepts the row count itself. "A\r\n" has the rows "A" and "",
// so row 2 goes behind the empty row: a break joins them, giving "A\r\n\r\nX\r\n\r\nY".
TYPED_TEST_P(LineBufferContract, InsertRowsGoesInFrontOfARowOrBehindTheVeryEnd)
{
    // The empty middle row shows that an empty row inside a block stays a row of its own.
    const std::vector<std::string> block{"X", "", "Y"};
    const struct {
        const char* start;
        int row;
        const char* expected;
    } cases[] = {
        {"A\r\nB", 1, "A\r\nX\r\n\r\nY\r\nB"},
        {"A\r\nB", 2, "A\r\nB\r\nX\r\n\r\nY"}, // no final break: the empty row does not stop it
        {"A\r\n", 1, "A\r\nX\r\n\r\nY\r\n"},   // in front of the empty last row
        {"A\r\n", 2, "A\r\n\r\nX\r\n\r\nY"},   // behind it
        {"", 0, "X\r\n\r\nY\r\n"},
        {"A", 3, "A"},
        {"A", -1, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "start " << ::testing::PrintToString(std::string(c.start)) << " row " << c.row);
        this->setText(c.start);
        this->buffer_.InsertRows(c.row, block);
        EXPECT_EQ(this->buffer_.Text(), c.expected);
        // No SetModified(false) is called here: no case starts from exactly the text a previous
        // case left modified, and a load of different text clears the flag.
        EXPECT_EQ(this->buffer_.IsModified(), std::string(c.start) != c.expected);
    }
}

TYPED_TEST_P(LineBufferContract, RemoveRowsTakesOutWhatInsertRowsPutIn)
{
    // Removing through the last row takes the break in front of the range with it. A range that
    // runs past the rows is refused whole, not clipped: "A\r\nB" from row 1 with count 2 stays as
    // it was. Zero or negative counts do nothing.
    const struct {
        const char* start;
        int row;
        int count;
        const char* expected;
    } cases[] = {
        {"A\r\nB\r\nC", 1, 1, "A\r\nC"},
        {"A\r\nB\r\nC", 0, 2, "C"},
        {"A\r\nB\r\nC", 1, 2, "A"},     // to the end: the break in front goes
        {"A\r\nB\r\n", 1, 1, "A\r\n"},  // the empty last row stays
        {"A\r\nB\r\n", 1, 2, "A"},      // with it, the break in front goes
        {"A\r\nB\r\n", 2, 1, "A\r\nB"}, // the empty last row alone
        {"A\r\nB\r\nC", 0, 3, ""},      // every row
        {"\r\n", 0, 1, ""},
        {"", 0, 1, ""},
        {"A\r\nB", 1, 2, "A\r\nB"}, // beyond the rows: nothing
        {"A\r\nB", -1, 1, "A\r\nB"},
        {"A\r\nB", 0, 0, "A\r\nB"},
        {"A\r\nB", 0, -1, "A\r\nB"},
        {"A\r\nB", 1, INT32_MAX, "A\r\nB"}, // no overflow into range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << ::testing::PrintToString(std::string(c.start)) << " row "
                                          << c.row << " count " << c.count);
        this->setText(c.start);
        // The flag is cleared by hand, because loading the text the buffer already holds keeps the
        // flag. For example, {"", 0, 1} follows {"\r\n", 0, 1}, which left "" and a set flag.
        this->buffer_.SetModified(false);
        this->buffer_.RemoveRows(c.row, c.count);
        EXPECT_EQ(this->buffer_.Text(), c.expected);
        EXPECT_EQ(this->buffer_.IsModified(), std::string(c.start) != c.expected);
    }
    // At every place of every kind of text, a block put in and taken out
    // again leaves every byte as it was.
    const std::vector<std::string> block{"X", "", "Y"};
    for (const char* start : {"", "\r\n", "A", "A\r\n", "A\r\nB", "A\r\n\r\n"}) {
        this->setText(start);
        // RowCount() is read on each pass, but each pass restores the text, so it stays the row
        // count of start; the last pass puts the block behind the very end.
        for (std::int32_t row = 0; row <= this->buffer_.RowCount(); ++row) {
            SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(std::string(start)) << " row " << row);
            this->buffer_.InsertRows(row, block);
            this->buffer_.RemoveRows(row, std::int32_t(block.size()));
            EXPECT_EQ(this->buffer_.Text(), start);
        }
    }
}

// Any row from 0 to RowCount()-1 may be replaced, the empty last row included. Breaks inside the
// new line, whatever their kind, are written as CR LF and split it into rows, so "X\nY\rZ" in row
// 0 of "A\r\nB" yields four rows.
TYPED_TEST_P(LineBufferContract, ReplaceRowChangesThatRowAlone)
{
    const struct {
        const char* start;
        int row;
        const char* line;
        const char* expected;
    } cases[] = {
        {"A\r\nB\r\nC", 1, "X", "A\r\nX\r\nC"},
        {"A\r\nB", 1, "long row", "A\r\nlong row"}, // no final break is added
        {"A\r\n", 1, "X", "A\r\nX"},                // the empty last row is a row
        {"A\r\nB", 0, "", "\r\nB"},
        {"", 0, "X", "X"},
        {"A\r\nB", 0, "X\nY\rZ", "X\r\nY\r\nZ\r\nB"}, // breaks of its own make rows
        {"A\r\nB", 1, "X\r\n", "A\r\nX\r\n"},
        {"A\r\nB", 2, "X", "A\r\nB"}, // beyond the rows: nothing
        {"A\r\nB", -1, "X", "A\r\nB"},
        {"A\r\nB", 1, "B", "A\r\nB"}, // its own bytes: no change at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << ::testing::PrintToString(std::string(c.start)) << " row "
                                          << c.row << " line " << ::testing::PrintToString(std::string(c.line)));
        this->setText(c.start);
        // As in RemoveRows, this keeps the flag check true where a case reloads text a previous
        // case left modified.
        this->buffer_.SetModified(false);
        this->buffer_.ReplaceRow(c.row, c.line);
        EXPECT_EQ(this->buffer_.Text(), c.expected);
        EXPECT_EQ(this->buffer_.IsModified(), std::string(c.start) != c.expected);
    }
}

// LineAt gives "" for any row outside the lines. In "A\r\n\r\n" the second, empty row ends with a
// break, so it counts as a line, giving a count of 2.
TYPED_TEST_P(LineBufferContract, CountsAndRowsAtTheEdges)
{
    struct Case {
        const char* text;
        int count;
        int row;
        const char* line;
    } const cases[] = {
        {"", 0, 0, ""},        {"\r\n", 1, 0, ""},   {"A\r\n", 1, 1, ""},   {"A\r\nB\r\n", 2, 1, "B"},
        {"A\r\nB", 2, 1, "B"}, {"A\r\nB", 2, 7, ""}, {"A\r\nB", 2, -1, ""}, {"A\r\n\r\n", 2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        this->setText(c.text);
        EXPECT_EQ(this->buffer_.LineCount(), c.count);
        EXPECT_EQ(this->buffer_.LineAt(c.row), c.line);
    }
}

// Each lone CR, lone LF and CR LF counts as one break and is written as CR LF. Every other byte,
// high bytes and control bytes included, stays as it was.
TYPED_TEST_P(LineBufferContract, LoadMakesEveryBreakCrLf)
{
    const std::pair<const char*, const char*> cases[] = {
        {"A\nB\n", "A\r\nB\r\n"},
        {"A\rB", "A\r\nB"},
        {"A\n\rB", "A\r\n\r\nB"}, // LF CR is two breaks
        {"A\r\r\nB", "A\r\n\r\nB"},
        {"A\r", "A\r\n"},
        {"\n", "\r\n"},
        {"A\r\nB", "A\r\nB"},
        {"\x80\x81\xff\x01 x", "\x80\x81\xff\x01 x"}, // bytes pass unchanged
    };
    // first holds the bytes written to the file, second the text expected from Text() after the
    // load.
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(file)));
        this->setText(file);
        EXPECT_EQ(this->buffer_.Text(), text);
    }
}

// FindLine compares whole rows, folding case but not trimming blanks, and gives the first matching
// row, or -1 if none matches.
TYPED_TEST_P(LineBufferContract, FindLineIgnoresCaseButNotBlanks)
{
    this->setText("x\r\n[repository pages] \r\n[repository pages]\r\n[REPOSITORY PAGES]\r\n\xc9t\xe9\r\n");
    // Row 1 carries a trailing blank, so the first match is row 2, although row 3 would match as
    // well.
    EXPECT_EQ(this->buffer_.FindLine("[Repository Pages]"), 2);
    EXPECT_EQ(this->buffer_.FindLine("\xe9T\xc9"), 4); // letters of the code page
    EXPECT_EQ(this->buffer_.FindLine(" x"), -1);
    EXPECT_EQ(this->buffer_.FindLine(""), -1); // the empty last row is no line
    this->setText("\r\nA");
    EXPECT_EQ(this->buffer_.FindLine(""), 0);
}

// A walk over the rows gives what row() gives by number, from any start, and
// stops when asked; a search of a range finds what the model finds there.
TYPED_TEST_P(LineBufferContract, RowWalksAndSearchesAgreeWithRowsByNumber)
{
    // The texts cover empty text, a lone break, text without and with a final break, a case mix
    // and high-byte letters.
    const char* const texts[] = {"", "\r\n", "A", "A\r\n", "ab\r\nAB\r\n\r\nx\r\nAb", "\xc9t\xe9\r\n\xe9T\xc9\r\n\r\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        this->setText(text);
        // The storage holds the text as normalised by the load, so the model is built from the
        // same bytes.
        ReferenceText model{normalizeBreaks(text)};
        const std::vector<std::string> rows = model.rows();
        const auto count = std::int32_t(rows.size());
        const RowStorage& storage = *this->storage_;
        // from runs from -1 to count+1, so the walk is also started before the first row and past
        // the last. The clamp gives the rows expected: with count 2, from 3 clamps to 2 and
        // expects nothing.
        for (std::int32_t from = -1; from <= count + 1; ++from) {
            std::vector<std::string> walked;
            storage.forEachRow(from, [&](std::string_view row) {
                walked.emplace_back(row);
                return true;
            });
            EXPECT_EQ(walked, std::vector<std::string>(rows.begin() + std::clamp(from, 0, count), rows.end()))
                << "from " << from;
            // ForEachLine walks lines rather than rows, so the empty last row never appears; the
            // expectation stops at model.lineCount().
            std::vector<std::string> lines;
            this->buffer_.ForEachLine(from, [&](std::string_view line) {
                lines.emplace_back(line);
                return true;
            });
            std::vector<std::string> expectedLines;
            for (std::int32_t i = std::max(from, 0); i < model.lineCount(); ++i)
                expectedLines.push_back(model.lineAt(i));
            EXPECT_EQ(lines, expectedLines) << "from " << from;
            // The callback returns false on its second call, so the walk must stop there: visits
            // is the smaller of 2 and the rows left, e.g. 1 for from 4 with count 5.
            int visits = 0;
            storage.forEachRow(from, [&](std::string_view) { return ++visits < 2; });
            EXPECT_EQ(visits, std::clamp(count - std::max(from, 0), 0, 2)) << "from " << from;
        }
        // The needles are a lowercase word that rows in other case match, a trailing blank that no
        // row has, the empty needle that matches empty rows, and a high-byte case variant.
        for (const std::string& needle :
             {std::string("ab"), std::string("AB "), std::string(""), std::string("\xe9t\xe9")}) {
            for (std::int32_t from = -1; from <= count; ++from) {
                // The range is half-open and clipped to count; from == to is empty and must give
                // -1.
                for (std::int32_t to = from; to <= count + 1; ++to) {
                    std::int32_t expected = -1;
                    for (std::int32_t i = std::max(from, 0); i < std::min(to, count) && expected < 0; ++i) {
                        ReferenceText one{rows[std::size_t(i)] + "\r\nz"};
                        if (one.findLine(needle) == 0)
                            expected = i;
                    }
                    // findRow must give the first row in [max(from, 0), min(to, count)) that the
                    // model matches, folding case by windows-1252.
                    EXPECT_EQ(storage.findRow(from, to, needle, CodePage::windows1252()), expected)
                        << "needle " << ::testing::PrintToString(needle) << " from " << from << " to " << to;
                }
            }
        }
    }
}

TYPED_TEST_P(LineBufferContract, ModifiedFlagFollowsChangesAndLoads)
{
    this->setText("A\r\nB");
    EXPECT_FALSE(this->buffer_.IsModified());
    this->buffer_.InsertAt(0, "X");
    EXPECT_TRUE(this->buffer_.IsModified());
    // The same text again changes nothing, the flag included.
    this->setText("X\r\nA\r\nB");
    EXPECT_TRUE(this->buffer_.IsModified());
    this->setText("other");
    EXPECT_FALSE(this->buffer_.IsModified());
    this->buffer_.AppendLine("Y");
    EXPECT_TRUE(this->buffer_.IsModified());
    // ClearText both empties the text and clears the flag, as a load of other text does.
    this->buffer_.ClearText();
    EXPECT_FALSE(this->buffer_.IsModified());
    EXPECT_EQ(this->buffer_.Text(), "");
}

// What was read at one revision still stands at it: every change, and only
// a change, moves it on.
TYPED_TEST_P(LineBufferContract, RevisionGrowsWithEveryChangeAndNothingElse)
{
    this->setText("A\r\nB");
    std::uint64_t last = this->buffer_.Revision();
    const std::vector<std::string> block{"W"};
    // Each change alters the text left by the one before, so each must raise the revision.
    const std::function<void()> changes[] = {
        [&] { this->buffer_.InsertAt(0, "X"); },     [&] { this->buffer_.AppendLine("Y"); },
        [&] { this->buffer_.RemoveRows(0, 1); },     [&] { this->buffer_.ReplaceRow(0, "Z"); },
        [&] { this->buffer_.InsertRows(0, block); }, [&] { this->setText("other"); },
        [&] { this->buffer_.ClearText(); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        EXPECT_GT(this->buffer_.Revision(), last) << i;
        last = this->buffer_.Revision();
    }
    this->setText("A\r\nB");
    last = this->buffer_.Revision();
    // These are edits that change nothing (a row's own bytes, rows out of range, a load of
    // identical text) and a search; none may raise the revision.
    const std::function<void()> reads[] = {
        [&] { this->buffer_.ReplaceRow(1, "B"); },
        [&] { this->buffer_.RemoveRows(5, 1); },
        [&] { this->buffer_.InsertAt(9, "X"); },
        [&] { this->setText("A\r\nB"); },
        [&] { EXPECT_EQ(this->buffer_.FindLine("b"), 1); },
    };
    for (std::size_t i = 0; i < std::size(reads); ++i) {
        reads[i]();
        EXPECT_EQ(this->buffer_.Revision(), last) << i;
    }
}

TYPED_TEST_P(LineBufferContract, StoreKeepsWhetherTheFileEndsWithABreak)
{
    const QString file = this->dir_.write(QStringLiteral("r.dro"), "A\nB\nC");
    this->buffer_.LoadText(file);
    // Each insert at row 1 goes in front of the X from the step before, giving five X rows between
    // A and B.
    for (int i = 0; i < 5; ++i)
        this->buffer_.InsertAt(1, "X");
    this->buffer_.StoreText(file);
    EXPECT_EQ(TempDir::read(file), "A\r\nX\r\nX\r\nX\r\nX\r\nX\r\nB\r\nC");
    EXPECT_TRUE(this->buffer_.IsModified()); // saving alone does not clear it

    // This overwrites r.dro, so the next load reads the new bytes, which end with a break.
    this->dir_.write(QStringLiteral("r.dro"), "A\nB\n");
    this->buffer_.LoadText(file);
    this->buffer_.StoreText(file);
    EXPECT_EQ(TempDir::read(file), "A\r\nB\r\n");
}

// A missing file, a folder and a file holding a NUL byte must each throw RepositoryError and leave
// the loaded text as it was.
TYPED_TEST_P(LineBufferContract, FailedLoadKeepsTheText)
{
    this->setText("keep\r\n");
    const QString missing = this->dir_.path(QStringLiteral("missing.dro"));
    try {
        this->buffer_.LoadText(missing);
        FAIL() << "loaded a missing file";
    } catch (const RepositoryError& e) {
        // Then the system's reason, in its own words.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file ") + missing + QStringLiteral(": ")))
            << e.message().toStdString();
        // The prefix plus ": " is two characters longer than the prefix alone; a size above prefix
        // + 3 means the reason holds at least two characters.
        EXPECT_GT(e.message().size(), (QStringLiteral("Cannot open file ") + missing).size() + 3);
    }
    // A folder, refused without keeping it open.
#ifdef __linux__
    const auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto openBefore = openFiles();
#endif
    // Three refused loads make a leaked descriptor show as a difference of three.
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(this->buffer_.LoadText(this->dir_.root()), RepositoryError);
#ifdef __linux__
    EXPECT_EQ(openFiles(), openBefore);
#endif
    // Not "nul.dro": on Windows that names the null device.
    const QString binary = this->dir_.write(QStringLiteral("binary.dro"), std::string("ab\0cd", 5));
    // The file holds five bytes, with a NUL in the middle; the message must name the file and the
    // NUL.
    try {
        this->buffer_.LoadText(binary);
        FAIL() << "loaded a file with a NUL byte";
    } catch (const RepositoryError& e) {
        EXPECT_TRUE(e.message().contains(binary));
        EXPECT_TRUE(e.message().contains(QStringLiteral("NUL")));
    }
    // All three failed loads above must have left the text as it was loaded at the start.
    EXPECT_EQ(this->buffer_.Text(), "keep\r\n");
}

TYPED_TEST_P(LineBufferContract, TextBeyondCapacityIsRefused)
{
    auto small = TypeParam::make(8);
    LineBuffer buffer(*small);
    buffer.LoadText(this->dir_.write(QStringLiteral("fits.txt"), "1234\r\n78"));
    // Against a capacity of 8, "1234\r\n78" is exactly 8 bytes. "123456789" is 9 bytes as read.
    // "1234\n\n\n\n" is 8 bytes as read but 12 once each LF becomes CR LF.
    for (const char* file : {"123456789", "1234\n\n\n\n"}) { // too long as read, or once normalised
        try {
            buffer.LoadText(this->dir_.write(QStringLiteral("big.txt"), file));
            FAIL() << "loaded " << file;
        } catch (const RepositoryError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Text exceeds memo capacity"));
        }
        EXPECT_EQ(buffer.Text(), "1234\r\n78");
    }
#ifdef __linux__
    // The system gives no size for this one: it is read up to the capacity only.
    try {
        buffer.LoadText(QStringLiteral("/proc/self/maps"));
        FAIL() << "loaded more than the capacity";
    } catch (const RepositoryError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Text exceeds memo capacity"));
    }
    EXPECT_EQ(buffer.Text(), "1234\r\n78");
#endif
}

// Long random sequences of operations, each compared with the plain model.
TYPED_TEST_P(LineBufferContract, AgreesWithThePlainModelOnRandomOperations)
{
    // A fixed seed repeats the same operations on every run, so a failure can be reproduced.
    std::mt19937 random(20261215);
    const char alphabet[] = {'a', 'B', '\r', '\n', ' ', '=', '\xe9', '\xc9'};
    auto randomBytes = [&](int maxLength, bool breaks) {
        std::string s;
        // The length is spread evenly over 0 to maxLength.
        const int length = int(random() % unsigned(maxLength + 1));
        for (int i = 0; i < length; ++i) {
            char c = alphabet[random() % sizeof alphabet];
            // Without breaks, an inserted line or row stays a single row.
            if (!breaks && (c == '\r' || c == '\n'))
                c = 'z';
            s += c;
        }
        return s;
    };
    ReferenceText model;
    const QString file = this->dir_.path(QStringLiteral("random.txt"));
    // Each of the 40 rounds loads fresh random text and then makes 60 steps on it.
    for (int round = 0; round < 40; ++round) {
        const std::string bytes = randomBytes(40, true);
        this->dir_.write(QStringLiteral("random.txt"), bytes);
        this->buffer_.LoadText(file);
        model.text = normalizeBreaks(bytes);
        for (int step = 0; step < 60; ++step) {
            // Of the 14 values, 0–4 insert a line, 5–6 append, 7–8 search, 9 stores, 10 inserts
            // rows, 11–12 remove rows and 13 replaces a row.
            const unsigned op = random() % 14;
            const std::string s = randomBytes(4, false);
            if (op == 11 || op == 12) {
                const int rows = int(model.rows().size());
                // Rows from -1 to the row count, so refused rows are drawn as well.
                const int row = int(random() % unsigned(rows + 2)) - 1;
                const int count = int(random() % 4);
                this->buffer_.RemoveRows(row, count);
                model.removeRows(row, count);
            } else if (op == 13) {
                const int rows = int(model.rows().size());
                const int row = int(random() % unsigned(rows + 2)) - 1;
                const std::string line = randomBytes(5, true);
                this->buffer_.ReplaceRow(row, line);
                model.replaceRow(row, line);
            } else if (op == 10) {
                const int rows = int(model.rows().size());
                const int row = int(random() % unsigned(rows + 3)) - 1;
                std::vector<std::string> block(random() % 4);
                for (std::string& r : block)
                    r = randomBytes(3, false);
                this->buffer_.InsertRows(row, block);
                model.insertRows(row, block);
            } else if (op < 5) {
                const int rows = int(model.rows().size());
                // Rows from -2 to two past the row count, so out-of-range inserts are common.
                const int row = int(random() % unsigned(rows + 5)) - 2;
                this->buffer_.InsertAt(row, s);
                model.insertAt(row, s);
            } else if (op < 7) {
                this->buffer_.AppendLine(s);
                model.appendLine(s);
            } else if (op < 9) {
                // The probe is either a model line among rows 0 to 7, which is "" where no such
                // line exists, or a random string.
                const std::string probe = random() % 2 ? model.lineAt(int(random() % 8)) : s;
                ASSERT_EQ(this->buffer_.FindLine(probe), model.findLine(probe));
            } else {
                // The file is the one loaded this round; storing must write exactly the model's
                // text, and the next round overwrites it.
                this->buffer_.StoreText(file);
                ASSERT_EQ(TempDir::read(file), model.text);
            }
            ASSERT_EQ(this->buffer_.Text(), model.text);
            ASSERT_EQ(this->buffer_.LineCount(), model.lineCount());
            // Rows from -1 to 8, so reads outside the lines are checked too.
            const int row = int(random() % 10) - 1;
            ASSERT_EQ(this->buffer_.LineAt(row), model.lineAt(row));
            std::vector<std::string> walked, expected;
            // The walk is stopped after three lines; the expectation stops at three in the same
            // way.
            this->buffer_.ForEachLine(row, [&](std::string_view line) {
                walked.emplace_back(line);
                return walked.size() < 3;
            });
            for (std::int32_t i = std::max(row, 0); i < model.lineCount() && expected.size() < 3; ++i)
                expected.push_back(model.lineAt(i));
            ASSERT_EQ(walked, expected);
        }
    }
}

// Only tests registered here run when a storage's test file instantiates the suite.
REGISTER_TYPED_TEST_SUITE_P(LineBufferContract, InsertAndAppendFollowTheRowRules,
                            InsertRowsGoesInFrontOfARowOrBehindTheVeryEnd, RemoveRowsTakesOutWhatInsertRowsPutIn,
                            ReplaceRowChangesThatRowAlone, CountsAndRowsAtTheEdges, LoadMakesEveryBreakCrLf,
                            FindLineIgnoresCaseButNotBlanks, RowWalksAndSearchesAgreeWithRowsByNumber,
                            ModifiedFlagFollowsChangesAndLoads, RevisionGrowsWithEveryChangeAndNothingElse,
                            StoreKeepsWhetherTheFileEndsWithABreak, FailedLoadKeepsTheText, TextBeyondCapacityIsRefused,
                            AgreesWithThePlainModelOnRandomOperations);

} // namespace evantor::testing
