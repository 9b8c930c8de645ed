// Room for the marks above capitals on a label's first line (see labelmarks.h).
#include "ui/labelmarks.h"

#include <QLabel>
#include <QMargins>

#include <algorithm>

namespace {

// Capitals with marks above from the scripts the program writes: Latin with
// a diaeresis, ring, acute, caron and tilde, Greek with a tonos, Cyrillic
// with a breve, Vietnamese with two stacked marks.
const QString& markedCapitals() {
    static const QString text = QString::fromUtf8("\u00DC\u00C5\u00C9\u010C\u00D1\u0386\u0419\u1EAA");
    return text;
}

}  // namespace

int uiMarksRise(const QFontMetrics& metrics) {
    return std::max(0, -metrics.boundingRect(markedCapitals()).top() - metrics.ascent());
}

void uiKeepMarksWhole(QLabel& label) {
    QMargins margins = label.contentsMargins();
    margins.setTop(uiMarksRise(QFontMetrics(label.font())));
    label.setContentsMargins(margins);
}
