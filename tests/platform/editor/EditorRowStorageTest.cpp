#include "LineBufferContract.h"

#include "editor/EditorRowStorage.h"
#include "editor/MemoEdit.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

namespace evantor::testing {
namespace {

// An editor of its own behind each storage, as the window has one.
class EditorStorage final : public RowStorage {
public:
    explicit EditorStorage(std::int64_t capacity) : storage_(*editor_.document(), CodePage::windows1252(), capacity) {}
    static std::unique_ptr<RowStorage> make(std::int64_t capacity) { return std::make_unique<EditorStorage>(capacity); }

    std::int32_t rowCount() const override { return storage_.rowCount(); }
    std::string_view row(std::int32_t i, std::string& scratch) const override { return storage_.row(i, scratch); }
    void forEachRow(std::int32_t from, const std::function<bool(std::string_view)>& visit) const override
    {
        storage_.forEachRow(from, visit);
    }
    std::int32_t findRow(std::int32_t from, std::int32_t to, std::string_view bytes,
                         const CodePage& codePage) const override
    {
        return storage_.findRow(from, to, bytes, codePage);
    }
    void insertRow(std::int32_t i, std::string_view bytes) override { storage_.insertRow(i, bytes); }
    void appendRow(std::string_view bytes) override { storage_.appendRow(bytes); }
    void removeRows(std::int32_t i, std::int32_t count) override { storage_.removeRows(i, count); }
    bool replaceRow(std::int32_t i, std::string_view bytes) override { return storage_.replaceRow(i, bytes); }
    std::uint64_t revision() const override { return storage_.revision(); }
    void replaceText(std::string&& text) override { storage_.replaceText(std::move(text)); }
    void forEachPiece(const std::function<void(std::string_view)>& sink) const override { storage_.forEachPiece(sink); }
    bool modified() const override { return storage_.modified(); }
    void setModified(bool modified) override { storage_.setModified(modified); }
    std::int64_t capacity() const override { return storage_.capacity(); }

private:
    QPlainTextEdit editor_;
    EditorRowStorage storage_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Editor, LineBufferContract, ::testing::Types<EditorStorage>);

std::string everyByte()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes += char(b);
    return bytes;
}

class MemoEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memo.show();
        memo.setFocus();
        QApplication::setActiveWindow(&memo);
    }
    TempDir dir;
    MemoEdit memo{nullptr, CodePage::windows1252()};
};

TEST_F(MemoEditTest, EveryByteRoundTripsThroughTheEditor)
{
    const std::string text = everyByte() + "\r\n\xa0 no-break\r\n";
    const QString file = dir.write(QStringLiteral("bytes.dro"), text);
    memo.lines().LoadText(file);
    memo.lines().StoreText(file);
    EXPECT_TRUE(TempDir::read(file) == text);
}

TEST_F(MemoEditTest, EnterAndShiftEnterBothMakeARowBreak)
{
    QTest::keyClicks(&memo, QStringLiteral("ab"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("cd"));
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&memo, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(&memo, QStringLiteral("e"));
    EXPECT_EQ(memo.lines().Text(), "ab\r\ncd\r\n\r\ne");
    EXPECT_TRUE(memo.lines().IsModified());
}

TEST_F(MemoEditTest, PastedBreaksOfAnyKindBecomeRows)
{
    QApplication::clipboard()->setText(QStringLiteral("1\r\n2\r3\n4"));
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.lines().Text(), "1\r\n2\r\n3\r\n4");
}

// Inside an edit a row is handed over once the edit is over, moved by the
// rows put in above it meanwhile, as a cursor made at once would have been.
TEST_F(MemoEditTest, ARowAskedForInsideAnEditComesOnceTheEditIsOver)
{
    memo.setPlainText(QStringLiteral("r0\nr1\nr2\nr3"));
    std::vector<std::pair<int, QString>> tied;
    auto record = [&](const QTextCursor& row) { tied.emplace_back(row.blockNumber(), row.block().text()); };
    memo.lines().beginEdit();
    memo.atRowStart(2, record);
    memo.atRowStart(3, record);
    memo.lines().InsertAt(3, "below the first");
    memo.lines().InsertAt(0, "above both");
    memo.lines().beginEdit(); // nested: the outer edit decides
    memo.lines().endEdit();
    EXPECT_TRUE(tied.empty());
    memo.lines().endEdit();
    EXPECT_EQ(tied, (std::vector<std::pair<int, QString>>{{3, QStringLiteral("r2")}, {5, QStringLiteral("r3")}}));

    tied.clear();
    memo.atRowStart(99, record); // outside an edit: at once, the last row for one beyond
    EXPECT_EQ(tied, (std::vector<std::pair<int, QString>>{{5, QStringLiteral("r3")}}));

    // Rows taken out above move it up; a row taken out leads to the row that
    // takes its place.
    tied.clear();
    memo.lines().beginEdit();
    memo.atRowStart(5, record); // "r3"
    memo.atRowStart(2, record); // "r1", taken out below
    memo.lines().RemoveRows(0, 1);
    memo.lines().RemoveRows(1, 2);
    memo.lines().endEdit();
    EXPECT_EQ(tied, (std::vector<std::pair<int, QString>>{{2, QStringLiteral("r3")},
                                                          {1, QStringLiteral("below the first")}}));
}

// Each edit through the line buffer is one step of the editor's undo, which
// brings every byte back, and redo makes it again.
TEST_F(MemoEditTest, RemovingAndReplacingRowsAreEachOneUndoStep)
{
    const std::string text = "[C:\\Old\\Unit]\r\nIcon=C:\\Old\\Unit.ico\r\n\r\n\xe9t\xe9\r\nlast";
    memo.lines().LoadText(dir.write(QStringLiteral("undo.dro"), text));
    const std::function<void()> edits[] = {
        [&] { memo.lines().RemoveRows(1, 2); },
        [&] { memo.lines().RemoveRows(2, 3); }, // to the end, the break in front
        [&] { memo.lines().RemoveRows(0, 5); },
        [&] { memo.lines().ReplaceRow(0, "[D:\\New\\Unit]"); },
        [&] { memo.lines().ReplaceRow(4, "X\nY"); },
        [&] {
            // Edits inside one edit are one step too.
            memo.lines().beginEdit();
            memo.lines().ReplaceRow(1, "Icon=D:\\Unit.ico");
            memo.lines().RemoveRows(2, 1);
            memo.lines().InsertAt(0, "; moved");
            memo.lines().endEdit();
        },
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        edits[i]();
        const std::string edited = memo.lines().Text();
        ASSERT_NE(edited, text);
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(memo.lines().Text() == text);
        QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(memo.lines().Text() == edited);
        QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(memo.lines().Text() == text);
    }
}

// A row made anew keeps what it shares with the old one in front and
// behind: the caret, and places tied to the row's start, stay in the row.
TEST_F(MemoEditTest, AReplacedRowKeepsTheCaretAndTheRowsPlaces)
{
    memo.setPlainText(QStringLiteral("head\n[C:\\Old\\Unit]\ntail"));
    QTextCursor caret(memo.document()->findBlockByNumber(1));
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 8); // in front of "Unit"
    memo.setTextCursor(caret);
    const QTextCursor rowStart(memo.document()->findBlockByNumber(1));
    memo.lines().ReplaceRow(1, "[D:\\Newer\\Unit]");
    EXPECT_EQ(memo.caretRow(), 1);
    EXPECT_EQ(memo.textCursor().block().text().mid(memo.caretColumn()), QStringLiteral("Unit]"));
    EXPECT_EQ(rowStart.blockNumber(), 1);
    memo.lines().ReplaceRow(1, "other");
    EXPECT_EQ(rowStart.blockNumber(), 1);
    EXPECT_EQ(memo.caretRow(), 1);
    EXPECT_EQ(memo.lines().Text(), "head\r\nother\r\ntail");
}

TEST_F(MemoEditTest, UndoAndRedoCountAsChanges)
{
    QTest::keyClicks(&memo, QStringLiteral("x"));
    memo.lines().SetModified(false);
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.lines().Text(), "");
    EXPECT_TRUE(memo.lines().IsModified());
}

// Read by number, walked or searched, such a row reads alike, and equals
// no row a file could hold.
TEST_F(MemoEditTest, ARowWithACharacterTheCodePageCannotHoldReadsItAsNul)
{
    memo.setPlainText(QStringLiteral(u"x\na\u03b1b\nA?B"));
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(memo.lines().LineAt(1), withNul);
    std::vector<std::string> walked;
    memo.lines().ForEachLine(1, [&](std::string_view line) {
        walked.emplace_back(line);
        return true;
    });
    EXPECT_EQ(walked, (std::vector<std::string>{withNul, "A?B"}));
    EXPECT_EQ(memo.lines().FindLine("a?b"), 2);
    EXPECT_EQ(memo.lines().FindLine(withNul), 1); // only a NUL of its own finds it
}

// Such a character reads as NUL: a row made anew from what was read, as
// Move folder makes it, keeps the character where it keeps the NUL, and
// only a NUL of its own is written as one.
TEST_F(MemoEditTest, AReplacedRowKeepsACharacterTheCodePageCannotHold)
{
    memo.setPlainText(QStringLiteral(u"[C:\\Old\\a\u03b1\U0001F600b]\n\u03b1"));
    const std::string read = memo.lines().LineAt(0);
    ASSERT_EQ(read, std::string("[C:\\Old\\a\0\0\0b]", 14));
    memo.lines().ReplaceRow(1, std::string(1, '\0'));
    EXPECT_EQ(memo.document()->lastBlock().text(), QStringLiteral(u"\u03b1"));
    memo.lines().ReplaceRow(0, "[D:\\New" + read.substr(7));
    EXPECT_EQ(memo.document()->firstBlock().text(), QStringLiteral(u"[D:\\New\\a\u03b1\U0001F600b]"));
    memo.lines().ReplaceRow(0, std::string("[D:\\New\\a\0b\0\0]", 14));
    EXPECT_EQ(memo.document()->firstBlock().text(), QStringLiteral(u"[D:\\New\\a\u03b1b\0\0]"));
}

TEST_F(MemoEditTest, ACharacterTheCodePageCannotHoldFailsTheSave)
{
    const QString file = dir.write(QStringLiteral("keep.dro"), "old\r\n");
    memo.lines().LoadText(file);
    QTest::keyClick(&memo, Qt::Key_Down);
    QTest::keyClicks(&memo, QStringLiteral("ab"));
    memo.insertPlainText(QStringLiteral(u"\u2028")); // a soft break pasted from elsewhere
    try {
        memo.lines().StoreText(file);
        FAIL() << "saved a character the file cannot hold";
    } catch (const RepositoryError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("row 1"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("column 2"))) << e.message().toStdString();
    }
    EXPECT_TRUE(TempDir::read(file) == "old\r\n");
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("keep.dro")});
}

} // namespace
} // namespace evantor::testing
