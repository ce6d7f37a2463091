#pragma once

#include <QString>

namespace evantor {

// Longest title a floating pane's window gets, ellipsis included.
inline constexpr qsizetype kPaneTitleLength = 60;

// The title of a floating pane's window for the pane's text: the text's
// first line without trailing blanks, cut to kPaneTitleLength characters
// with an ellipsis when longer. An empty first line gives an empty title.
QString paneTitle(const QString& text);

} // namespace evantor
