#pragma once

#include <QString>

namespace evantor {

class MemoEdit;

// One search in an editor's text, as the user asked for it: what to find,
// whether letter case counts, and which way. A search starts at the
// selection (behind it going down, in front of it going up), goes round at
// the end of the text, and selects the match it finds.
struct TextSearch {
    enum class Direction { Down, Up };
    enum class Outcome { Found, FoundAfterGoingRound, NotFound };

    QString text;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;
    Direction direction = Direction::Down;

    TextSearch reversed() const;
    // Finds the next match in editor and selects it there; a text not
    // found leaves the selection as it was.
    Outcome runIn(MemoEdit& editor) const;
};

} // namespace evantor
