#include "boxes/BoxPlacement.h"

#include <algorithm>

namespace evantor {

BoxPlacement::BoxPlacement(const Surroundings& around)
    : screen_(around.screen), window_(around.window), text_(around.text)
{
}

QPoint BoxPlacement::onScreen(QPoint at, QSize box) const
{
    // The top wins over the bottom, and the left over the right: a box larger
    // than the screen keeps its title bar and its fields in sight.
    const int x = std::max(std::min(at.x(), screen_.right() + 1 - box.width()), screen_.left());
    const int y = std::max(std::min(at.y(), screen_.bottom() + 1 - box.height()), screen_.top());
    return {x, y};
}

QPoint BoxPlacement::overText(QSize box, Half half) const
{
    const int x = std::max(text_.right() + 1 - kInset - box.width(), text_.left());
    // Never above the text, where the window's title bar is.
    const int y =
        half == Half::Top ? text_.top() + kInset : std::max(text_.bottom() + 1 - kInset - box.height(), text_.top());
    return onScreen({x, y}, box);
}

QPoint BoxPlacement::place(QSize box, QRect caretRow) const
{
    const int top = std::max(window_.top(), screen_.top());
    if (window_.right() + box.width() <= screen_.right())
        return onScreen({window_.right() + 1, top}, box);
    if (window_.left() - box.width() >= screen_.left())
        return onScreen({window_.left() - box.width(), top}, box);
    // The half the caret is not in; with the caret out of sight, the
    // bottom, where a text is read last.
    const bool caretAbove = !caretRow.isValid() || caretRow.center().y() < text_.center().y();
    const QPoint first = overText(box, caretAbove ? Half::Bottom : Half::Top);
    if (!QRect(first, box).intersects(caretRow))
        return first;
    const QPoint other = overText(box, caretAbove ? Half::Top : Half::Bottom);
    return QRect(other, box).intersects(caretRow) ? first : other;
}

std::optional<QPoint> BoxPlacement::clearOf(QRect box, QRect caretRow) const
{
    if (!box.intersects(caretRow) || !box.intersects(text_))
        return std::nullopt;
    for (const Half half : {Half::Bottom, Half::Top}) {
        const QPoint at = overText(box.size(), half);
        if (!QRect(at, box.size()).intersects(caretRow))
            return at;
    }
    return std::nullopt;
}

} // namespace evantor
