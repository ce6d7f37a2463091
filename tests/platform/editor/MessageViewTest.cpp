// The message view's links stay with the messages' own text while the user
// types into the view with real keys: where each line leads afterwards.

#include "editor/MessageView.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace evantor::testing {
namespace {

// A line of the view and the row of the text it leads to, -1 for none.
struct Line {
    // Text of the view's block as it reads after the edit, without its line break.
    std::string text;
    // Block number in the test's text document that placeOf gives for this line, or -1 when it
    // gives a null cursor.
    int row;
    bool operator==(const Line&) const = default;
};

// gtest prints a Line through this overload in failure output, as {text -> row}, instead of as raw
// bytes.
void PrintTo(const Line& line, std::ostream* os)
{
    *os << '{' << line.text << " -> " << line.row << '}';
}

// One case of the parameterised suite: a name for the test, the keys to send to the view, and
// every line of the view expected afterwards.
struct Edit {
    const char* what;
    std::function<void(MessageView&)> keys; // from the start of line 1
    // Expected lines in block order, including the empty block after the view's final newline,
    // which never leads anywhere.
    std::vector<Line> after;
};

// Only the description is printed, so a failing case is reported by its name rather than by its
// lambda and expected lines.
void PrintTo(const Edit& edit, std::ostream* os)
{
    *os << edit.what;
}

class MessageViewEdits : public ::testing::TestWithParam<Edit> {
protected:
    // The text has rows 0 to 3 and the view three messages plus a trailing empty block; message i
    // is linked to row i + 1 (alpha to 1, beta to 2, gamma to 3), so no message leads to row 0.
    void SetUp() override
    {
        text.setPlainText(QStringLiteral("row 0\nrow 1\nrow 2\nrow 3"));
        view.setPlainText(QStringLiteral("alpha\nbeta\ngamma\n"));
        for (int line = 0; line < 3; ++line)
            view.linkLine(line, QTextCursor(text.findBlockByNumber(line + 1)));
        view.show();
        view.setFocus();
        // Key clicks reach the view only once its window is active; the assertion ends the test
        // early rather than sending keys nowhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        // Puts the cursor at the start of beta, the point every case's keys count from.
        view.setTextCursor(QTextCursor(view.document()->findBlockByNumber(1)));
    }

    // Walks every block of the view, the trailing empty one included, and pairs its text with the
    // row its place lies in.
    std::vector<Line> lines() const
    {
        std::vector<Line> out;
        for (QTextBlock line = view.document()->firstBlock(); line.isValid(); line = line.next()) {
            const QTextCursor place = view.placeOf(line);
            out.push_back({line.text().toStdString(), place.isNull() ? -1 : place.blockNumber()});
        }
        return out;
    }

    QTextDocument text;
    MessageView view;
};

TEST_P(MessageViewEdits, LeaveEachMessageLeadingWhereItWasWrittenFor)
{
    GetParam().keys(view);
    EXPECT_EQ(lines(), GetParam().after);
}

// Sends each key with its modifiers in order, as a user pressing them one after another would.
void keys(MessageView& view, std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys)
{
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(&view, key, modifiers);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

INSTANTIATE_TEST_SUITE_P(
    MessageView, MessageViewEdits,
    ::testing::Values(
        Edit{"a line typed in front of a message",
             [](MessageView& v) {
                 // Typed at the start of beta and then broken off with Shift+Return, "note" is
                 // expected to become its own unlinked line while beta keeps row 2.
                 QTest::keyClicks(&v, QStringLiteral("note"));
                 keys(v, {{Qt::Key_Return, Qt::ShiftModifier}});
             },
             {{"alpha", 1}, {"note", -1}, {"beta", 2}, {"gamma", 3}, {"", -1}}},
        Edit{"a line typed behind a message",
             [](MessageView& v) {
                 // End moves behind beta, so the new line and "note" come after it; beta still
                 // leads to row 2 and the new line nowhere.
                 keys(v, {{Qt::Key_End, kNone}, {Qt::Key_Return, Qt::ShiftModifier}});
                 QTest::keyClicks(&v, QStringLiteral("note"));
             },
             {{"alpha", 1}, {"beta", 2}, {"note", -1}, {"gamma", 3}, {"", -1}}},
        Edit{"words typed into a message",
             [](MessageView& v) {
                 // Text added on both sides of beta is expected to keep the line's link: "a beta
                 // ok" still leads to row 2.
                 QTest::keyClicks(&v, QStringLiteral("a "));
                 keys(v, {{Qt::Key_End, kNone}});
                 QTest::keyClicks(&v, QStringLiteral(" ok"));
             },
             {{"alpha", 1}, {"a beta ok", 2}, {"gamma", 3}, {"", -1}}},
        Edit{"a message deleted whole, its line with it",
             [](MessageView& v) {
                 // Shift+Down selects from the start of beta to the start of gamma, the whole line
                 // with its break; Delete removes both, leaving three blocks.
                 keys(v, {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Delete, kNone}});
             },
             {{"alpha", 1}, {"gamma", 3}, {"", -1}}},
        Edit{"a message's text deleted, its line kept",
             [](MessageView& v) {
                 // Shift+End selects only beta's characters, so the block stays but, now empty, is
                 // expected to lead nowhere.
                 keys(v, {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete, kNone}});
             },
             {{"alpha", 1}, {"", -1}, {"gamma", 3}, {"", -1}}},
        Edit{"a message joined to the line above: the first one's line",
             [](MessageView& v) {
                 // Backspace at the start of beta joins it to alpha; the joined line keeps alpha's
                 // row 1 and beta's row 2 is gone.
                 keys(v, {{Qt::Key_Backspace, kNone}});
             },
             {{"alphabeta", 1}, {"gamma", 3}, {"", -1}}},
        Edit{"the line above deleted whole",
             [](MessageView& v) {
                 // Up reaches the start of alpha, Shift+Down selects it with its break, and Delete
                 // removes it; beta moves to the first block but still leads to row 2.
                 keys(v, {{Qt::Key_Up, kNone}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Delete, kNone}});
             },
             {{"beta", 2}, {"gamma", 3}, {"", -1}}}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in test names, so every other
        // character becomes an underscore, e.g. "a line typed…" becomes "a_line_typed…".
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(MessageView, EnterAndADoubleClickChooseALineThatLeadsSomewhereAndMarkIt)
{
    QTextDocument text;
    text.setPlainText(QStringLiteral("row 0\nrow 1"));
    MessageView view;
    view.setPlainText(QStringLiteral("a message\na note\n"));
    view.linkLine(0, QTextCursor(text.findBlockByNumber(1)));
    view.linkLine(5, QTextCursor(text.findBlockByNumber(0))); // no such line
    view.show();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    std::vector<int> chosen;
    // Records the block number of each place the view reports, so the test can count choices and
    // see where they lead.
    QObject::connect(&view, &MessageView::placeChosen,
                     [&](const QTextCursor& place) { chosen.push_back(place.blockNumber()); });

    // Return on a linked line is expected to report row 1, select the line's text and insert no
    // line break.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("a message"));
    EXPECT_TRUE(view.hasLineInHand());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("a message\na note\n"));

    // A line that leads nowhere is typed into as ever.
    view.setTextCursor(QTextCursor(view.document()->findBlockByNumber(1)));
    EXPECT_FALSE(view.hasLineInHand());
    // On the unlinked line Return breaks the line as usual, and the double click on it, two pixels
    // into the text, must report nothing.
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.cursorRect().center() + QPoint(2, 0));
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(view.toPlainText(), QStringLiteral("a message\n\na note\n"));

    // The rectangle at the start of the first block; clicking two pixels right of its centre lands
    // on "a message".
    const QRect first = view.cursorRect(QTextCursor(view.document()->firstBlock()));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, first.center() + QPoint(2, 0));
    // A double click on the linked line reports row 1 again and selects the line's text, as Return
    // did.
    EXPECT_EQ(chosen, (std::vector<int>{1, 1}));
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("a message"));
}

} // namespace
} // namespace evantor::testing
