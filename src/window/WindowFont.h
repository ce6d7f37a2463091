#pragma once

#include <QFont>
#include <QStringList>

namespace evantor {

// The font of the window and its controls: "MS Sans Serif" at 8 points, the
// font the form was laid out in, where the system has it; otherwise the
// system's own font for controls at the same size, so that the layout's
// fixed sizes still hold the captions.
class WindowFont {
public:
    static constexpr int kPointSize = 8;

    // The choice among the families a system has, given its font for controls.
    static QFont choose(const QStringList& families, const QFont& systemFont);
    // The choice on this system.
    static QFont forThisSystem();
};

} // namespace evantor
