// The longest line a caption shows (see shownlines.h).
#include "ui/shownlines.h"

QString uiShownLines(const QString& text) {
    // A text within the limit cannot contain a longer line.
    if (text.size() <= kUiLongestShownLine) return text;
    QString out;
    qsizetype from = 0;
    // With <= a final line break survives: for a text ending in one, a last turn adds the break
    // and an empty line.
    while (from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0) end = text.size();
        if (from > 0) out += QLatin1Char('\n');
        if (end - from > kUiLongestShownLine)
            out += text.mid(from, kUiLongestShownLine) + QChar(0x2026);
        else
            out += text.mid(from, end - from);
        from = end + 1;
    }
    return out;
}
