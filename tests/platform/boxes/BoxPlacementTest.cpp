#include "boxes/BoxPlacement.h"

#include <gtest/gtest.h>

#include <optional>

namespace evantor::testing {
namespace {

// A screen of 1280 x 900 with a panel of 30 at its bottom; the box's frame
// is 340 x 160; the text starts 60 below the window's frame top, past the
// title bar and the top bar.
constexpr QRect kScreen(0, 0, 1280, 870);
constexpr QSize kBox(340, 160);
constexpr int kInset = BoxPlacement::kInset;

QRect textOf(QRect window)
{
    return window.adjusted(400, 60, -1, -130);
}

// The caret's row, 13 high, across the text at y.
QRect rowAt(QRect text, int y)
{
    return {text.left(), y, text.width(), 13};
}

TEST(BoxPlacement, BesideTheWindowWhereTheScreenHasRoom)
{
    struct Case {
        const char* name;
        QRect window;
        QPoint expected;
    } const cases[] = {
        {"room on the right", {10, 10, 900, 500}, {910, 10}},
        {"room on the right to the pixel", {0, 100, 940, 500}, {940, 100}},
        {"room on the left only", {400, 40, 880, 500}, {60, 40}},
        {"the window's top above the screen", {10, -50, 900, 500}, {910, 0}},
        {"the window's top low on the screen", {10, 800, 900, 500}, {910, kScreen.bottom() + 1 - kBox.height()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect text = textOf(c.window);
        EXPECT_EQ(BoxPlacement({kScreen, c.window, text}).place(kBox, rowAt(text, text.top())), c.expected);
    }
}

// The window fills the screen: the box goes over the text at its right, in
// the half the caret's row is not in, and never above the text, where the
// title bar is.
TEST(BoxPlacement, OverTheTextAwayFromTheCaretWhereTheScreenHasNoRoom)
{
    const QRect window = kScreen;
    const QRect text = textOf(window); // 400..1278 x 60..739
    const int right = text.right() + 1 - kInset - kBox.width();
    const int bottom = text.bottom() + 1 - kInset - kBox.height();
    struct Case {
        const char* name;
        QRect text;
        QRect caretRow;
        QPoint expected;
    } const cases[] = {
        {"caret at the top", text, rowAt(text, text.top()), {right, bottom}},
        {"caret just above the middle", text, rowAt(text, text.center().y() - 10), {right, bottom}},
        {"caret at the bottom", text, rowAt(text, text.bottom() - 12), {right, text.top() + kInset}},
        {"caret out of sight", text, QRect(), {right, bottom}},
        // Either half covers it: the box takes the one it was asked for.
        {"a short text, the caret in the middle", {400, 60, 879, 300}, rowAt(text, 195), {right, 192}},
        {"a text lower than the box", {400, 60, 879, 100}, rowAt(text, 100), {right, 60}},
        {"a text narrower than the box",
         {400, 60, 200, 600},
         rowAt(text, 60),
         {400, 60 + 600 - kInset - kBox.height()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = BoxPlacement({kScreen, window, c.text}).place(kBox, c.caretRow);
        EXPECT_EQ(at, c.expected);
        EXPECT_GE(at.y(), c.text.top());
    }
}

TEST(BoxPlacement, ABoxOverTheCaretsRowMovesToTheOtherHalf)
{
    const QRect window = kScreen;
    const QRect text = textOf(window);
    const BoxPlacement placement({kScreen, window, text});
    const QRect lowBox(placement.place(kBox, rowAt(text, text.top())), kBox);
    const QRect highBox(placement.place(kBox, rowAt(text, text.bottom() - 12)), kBox);
    struct Case {
        const char* name;
        QRect box;
        QRect caretRow;
        std::optional<QPoint> expected;
    } const cases[] = {
        {"low box over the row", lowBox, rowAt(text, lowBox.center().y()), highBox.topLeft()},
        {"high box over the row", highBox, rowAt(text, highBox.center().y()), lowBox.topLeft()},
        {"low box clear of the row", lowBox, rowAt(text, lowBox.top() - 13), std::nullopt},
        {"a box the user put beside the window", QRect({-400, 300}, kBox), rowAt(text, 300), std::nullopt},
        {"a box the user put over the row elsewhere", QRect({500, 300}, kBox), rowAt(text, 350), lowBox.topLeft()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placement.clearOf(c.box, c.caretRow), c.expected);
    }
}

} // namespace
} // namespace evantor::testing
