// Fitting a text into a box of lines (see textfit.h).
#include "ui/textfit.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace {

// One broken line: its paragraph and where it starts and ends there.
struct Piece {
    int paragraph;
    int start;
    int length;
};

QStringList paragraphsOf(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

std::vector<Piece> breakLines(const QStringList& paragraphs, const QFont& font, int width, QPaintDevice* device) {
    std::vector<Piece> out;
    for (int k = 0; k < paragraphs.size(); ++k) {
        const QString& para = paragraphs[k];
        if (para.isEmpty()) {
            out.push_back({k, 0, 0});
            continue;
        }
        QTextLayout layout(para, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            out.push_back({k, line.textStart(), line.textLength()});
        }
        layout.endLayout();
    }
    return out;
}

}  // namespace

QStringList uiFitLines(const QString& text, const QFont& font, int width, int maxLines, QPaintDevice* device) {
    if (text.isEmpty()) return {};
    const QStringList paragraphs = paragraphsOf(text);
    const std::vector<Piece> pieces = breakLines(paragraphs, font, width, device);
    const size_t keep = std::min(pieces.size(), static_cast<size_t>(std::max(1, maxLines)));
    QStringList lines;
    for (size_t i = 0; i < keep; ++i) {
        const Piece& p = pieces[i];
        lines << paragraphs[p.paragraph].mid(p.start, p.length).trimmed();
    }
    if (keep < pieces.size()) {
        // The last line kept takes the rest of its paragraph, cut with an
        // ellipsis (also when only the next paragraph was left out).
        const Piece& last = pieces[keep - 1];
        const QString rest = paragraphs[last.paragraph].mid(last.start).trimmed();
        const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
        const QString ellipsis(QChar(0x2026));
        const int w = std::max(0, width);
        QString shown = fm.elidedText(rest, Qt::ElideRight, w);
        if (!shown.endsWith(ellipsis)) {
            // The paragraph fits: the text goes on in the next one.
            shown = fm.horizontalAdvance(rest + ellipsis) <= w
                        ? rest + ellipsis
                        : fm.elidedText(rest, Qt::ElideRight, std::max(0, w - fm.horizontalAdvance(ellipsis)));
        }
        lines.back() = shown;
    }
    return lines;
}

int uiBrokenLineCount(const QString& text, const QFont& font, int width, QPaintDevice* device) {
    if (text.isEmpty()) return 0;
    return static_cast<int>(breakLines(paragraphsOf(text), font, width, device).size());
}
