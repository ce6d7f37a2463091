#include "docking/PaneTitle.h"

namespace evantor {

QString paneTitle(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r' && text[end] != QChar::ParagraphSeparator
           && text[end] != QChar::LineSeparator)
        ++end;
    while (end > 0 && text[end - 1].isSpace())
        --end;
    if (end <= kPaneTitleLength)
        return text.first(end);
    // An ellipsis rather than a cut word's stump: the reader sees there is more.
    qsizetype cut = kPaneTitleLength - 1;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    while (cut > 0 && text[cut - 1].isSpace())
        --cut;
    return text.first(cut) + QChar(0x2026);
}

} // namespace evantor
