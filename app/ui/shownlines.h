// The longest line a caption or a title shows. Laying out a line of millions
// of characters takes seconds and draws its glyphs over each other; no
// screen shows more than a few hundred of them.
#pragma once

#include <QString>

inline constexpr qsizetype kUiLongestShownLine = 2000;

// text with every line longer than kUiLongestShownLine cut there and ended
// with an ellipsis ("\u2026").
QString uiShownLines(const QString& text);
