// Fitting a text into a box of lines: breaking at blanks, inside a word
// longer than the width and at line breaks, and the ellipsis on the last
// line kept when the text goes on.
#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "ui/textfit.h"

namespace {

const QString kEllipsis(QChar(0x2026));

QFont testFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// The width of n characters "0" in the font.
int widthOf(int n) { return QFontMetrics(testFont()).horizontalAdvance(QString(n, QLatin1Char('0'))); }

TEST(TextFit, LinesOfABox) {
    struct Case {
        const char* name;
        QString text;
        int widthChars;  // the box's width in "0"s
        int maxLines;
        QStringList lines;  // expected; "..." at the end stands for the ellipsis
    };
    const Case cases[] = {
        // Fits as it is.
        {"short text", QStringLiteral("2026-041"), 20, 3, {QStringLiteral("2026-041")}},
        {"empty text", QString(), 10, 3, {}},
        // Broken at the blank, both lines kept.
        {"two words", QStringLiteral("0000 1111"), 6, 3, {QStringLiteral("0000"), QStringLiteral("1111")}},
        // Line breaks of every kind, and a tab as a blank.
        {"CR LF", QStringLiteral("00\r\n11\r22\n33"), 10, 5,
         {QStringLiteral("00"), QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33")}},
        {"tab", QStringLiteral("00\t11"), 10, 2, {QStringLiteral("00 11")}},
        // A word longer than the box is broken inside, nothing lost.
        {"long word", QStringLiteral("0000000000"), 4, 5,
         {QStringLiteral("0000"), QStringLiteral("0000"), QStringLiteral("00")}},
    };
    for (const Case& c : cases) {
        const QStringList got = uiFitLines(c.text, testFont(), widthOf(c.widthChars), c.maxLines);
        EXPECT_EQ(got, c.lines) << c.name << ": " << got.join(QLatin1Char('|')).toStdString();
        if (c.lines.size() < c.maxLines)
            EXPECT_EQ(uiBrokenLineCount(c.text, testFont(), widthOf(c.widthChars)), c.lines.size()) << c.name;
    }
}

// A text that does not fit the lines: the last line kept ends in the
// ellipsis and stays within the width; nothing after it is drawn.
TEST(TextFit, CutTextEndsInAnEllipsis) {
    struct Case {
        const char* name;
        QString text;
        int widthChars;
        int maxLines;
        int keptLines;
    };
    const Case cases[] = {
        {"one line, long word", QStringLiteral("2026-041"), 5, 1, 1},
        {"one line, words", QStringLiteral("0000 1111 2222"), 6, 1, 1},
        {"two of four lines", QStringLiteral("0000 1111 2222 3333"), 5, 2, 2},
        // The paragraph fits, the next one is left out.
        {"next paragraph cut", QStringLiteral("00\r\n11"), 10, 1, 1},
        {"no room at all", QStringLiteral("0000 1111"), 4, 0, 1},
    };
    const QFontMetrics fm(testFont());
    for (const Case& c : cases) {
        const int width = widthOf(c.widthChars);
        const QStringList got = uiFitLines(c.text, testFont(), width, c.maxLines);
        ASSERT_EQ(got.size(), c.keptLines) << c.name << ": " << got.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(got.back().endsWith(kEllipsis)) << c.name << ": " << got.back().toStdString();
        for (const QString& line : got) EXPECT_LE(fm.horizontalAdvance(line), width) << c.name;
        EXPECT_GT(got.back().size(), 1) << c.name << ": the cut line keeps some of its text";
    }
}

}  // namespace
