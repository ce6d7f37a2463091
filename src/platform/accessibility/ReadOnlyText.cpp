/*
 * Serves a text taken from source_ on every call, with no selection, caret, geometry or
 * attributes.
 */
#include "accessibility/ReadOnlyText.h"

#include <QRect>

#include <algorithm>

namespace evantor {

ReadOnlyText::ReadOnlyText(std::function<QString()> source) : source_(std::move(source)) {}

// Reports an empty selection at offset 0, whatever index is asked for.
void ReadOnlyText::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ReadOnlyText::text(int startOffset, int endOffset) const
{
    const QString all = source_();
    // AT-SPI asks for "to the end" with -1.
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    // Example: for "abc", text(1, -1) sets endOffset to 3 and gives "bc"; a start past the end is
    // clamped to it and gives an empty string.
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int ReadOnlyText::characterCount() const
{
    return int(source_().size());
}

QRect ReadOnlyText::characterRect(int) const
{
    return {};
}

int ReadOnlyText::offsetAtPoint(const QPoint&) const
{
    return -1;
}

QString ReadOnlyText::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace evantor
