// Captions show at most kUiLongestShownLine characters of a line.
#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/shownlines.h"

namespace {

TEST(ShownLines, LongLinesCutWithAnEllipsis) {
    const QString longLine(kUiLongestShownLine + 5, QLatin1Char('a'));
    const QString edge(kUiLongestShownLine, QLatin1Char('b'));
    const QString cut = QString(kUiLongestShownLine, QLatin1Char('a')) + QChar(0x2026);
    struct Case {
        const char* what;
        QString in, out;
    };
    const Case cases[] = {
        {"short text", "one\ntwo", "one\ntwo"},
        {"a line at the limit", edge, edge},
        {"one long line", longLine, cut},
        {"the long line among short ones", "x\n" + longLine + "\ny", "x\n" + cut + "\ny"},
        {"ends with a line break", longLine + "\n", cut + "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(uiShownLines(c.in), c.out) << c.what;
}

// A label given a 10 MB caption shows its start only (a layout of the whole
// line draws its glyphs over each other).
TEST(ShownLines, LabelCaptionIsCut) {
    Label label;
    label.SetCaption(std::string(10 * 1024 * 1024, 'n'));
    EXPECT_EQ(label.text().size(), kUiLongestShownLine + 1);
    label.SetCaption("Saved");
    EXPECT_EQ(label.text(), "Saved");
}

}  // namespace
