// Text routines on the recording surface (100 twips a character, 200 a
// line): every drawing call is compared as text, one table per routine, for
// the one-line texts, the wrapped layout, measuring on the printer with a
// shrunk line, page pieces of a split record and "{IMAGE}" texts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/partext.h"
#include "core/txtutil.h"
#include "recsurface.h"
#include "ui/geometry.h"
#include "ui/reptext.h"

namespace {

// The ink is what each test expects to see printed when no other colour applies, so "col 5" in a
// record shows that the surface's own ForeColor, or the colour passed in, reached the print call.
// The grey is the text colour expected while repInEditorPaint is set.
constexpr int32_t kRsInk = 5;
constexpr int32_t kRsRed = uiRGB(255, 0, 0);
constexpr int32_t kRsGrey = uiRGB(150, 150, 150);

// Builds an item's parameter string by letting ParSet add one pair after another to an initially
// empty string. A key left out of the list really is missing from the result, which matters for
// keys such as linespace whose absence changes the layout.
std::string rsParams(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::string s;
    for (const auto& [name, value] : pairs) ParSet(s, name, value);
    return s;
}

// Gives the record expected for one print call. The stream writes whole doubles without decimals,
// so 400.0 becomes "400", and the text must match the recorder's to the character, including
// quotes and the closing newline. Joining several results with + states the order of the calls as
// well as their content.
std::string rsPrint(double x, double y, const std::string& text, int32_t colour = kRsInk) {
    std::ostringstream out;
    out << "print " << x << " " << y << " col " << colour << " \"" << text << "\"\n";
    return out.str();
}

// The editor flag, print run, hooks and wrap sizes live outside the surface, so a new fixture
// object does not clear them. Resetting on both sides keeps a test from inheriting state and from
// leaving any behind.
struct RepSurfaceTest : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        repInEditorPaint = false;
        repPrintRun() = RepPrintRun{};
        // Several tests install lambdas that capture a local surface or string by reference. Those
        // locals die with the test body, so TearDown has to drop the hooks before anything else
        // can call them.
        repTextHooks() = RepTextHooks{};
        repWrapWidth = repWrapHeight = 0;
    }
    RecordingSurface s;
};

// One call of repDrawText with its expected record. A colour of -1 means none is given, so the
// surface's ForeColor or the style's own colour is used; foreAfter is the ForeColor the call
// leaves behind, which differs from the starting ink only in the comment style.
struct RsDrawTextCase {
    const char* name;
    std::string text;
    const char* style;
    int32_t colour;
    int16_t alignment;
    double x;
    bool editor;
    std::string calls;
    int32_t foreAfter;
};

TEST_F(RepSurfaceTest, DrawTextCases) {
    const int32_t pink = uiRGB(255, 200, 200), light = uiRGB(230, 230, 230);
    // "abc" is 300 twips wide on a surface of 12000. Right alignment therefore prints at 12000 -
    // 300 - 75 = 11625, where 75 is 5 pixels of 15 twips, and centring at x 150 prints at 150 +
    // 11700 / 2 = 6000. Each CR LF moves down one line height of 200, and an empty line is printed
    // as a single blank.
    const RsDrawTextCase cases[] = {
        {"three lines from a letter, CR LF twice and a letter", "a\r\n\r\nb", "", -1, kRepAlignLeft, 0, false,
         rsPrint(0, 0, "a") + rsPrint(0, 200, " ") + rsPrint(0, 400, "b"), kRsInk},
        {"a lone LF stays on the line", "a\nb", "", -1, kRepAlignLeft, 0, false, rsPrint(0, 0, "a b"), kRsInk},
        {"right: 5 screen pixels inside the right border", "abc", "", -1, kRepAlignRight, 0, false,
         rsPrint(12000 - 300 - 75, 0, "abc"), kRsInk},
        {"centre 1 across the surface, offset by x", "abc", "", -1, kRepAlignCentre, 150, false,
         rsPrint(150 + (12000 - 300) / 2, 0, "abc"), kRsInk},
        {"centre 200 is centre 1", "abc", "", -1, kRepAlignCentre2, 150, false,
         rsPrint(150 + (12000 - 300) / 2, 0, "abc"), kRsInk},
        {"an unknown code is left", "abc", "", -1, 7, 150, false, rsPrint(150, 0, "abc"), kRsInk},
        {"a colour for this call only", "ab", "", kRsRed, kRepAlignLeft, 0, false, rsPrint(0, 0, "ab", kRsRed), kRsInk},
        {"comment style: pink box, black text that stays", "ab", "comm", -1, kRepAlignLeft, 0, false,
         "filledbox 0 0 200 200 col " + std::to_string(pink) + "\n" + rsPrint(0, 0, "ab", 0), 0},
        {"comment style in the editor: grey", "ab", "comm", -1, kRepAlignLeft, 0, true,
         "filledbox 0 0 200 200 col " + std::to_string(light) + "\n" + rsPrint(0, 0, "ab", kRsGrey), kRsGrey},
        {"comment style with a colour keeps black after", "ab", "comm", kRsRed, kRepAlignLeft, 0, false,
         "filledbox 0 0 200 200 col " + std::to_string(pink) + "\n" + rsPrint(0, 0, "ab", kRsRed), 0},
        {"each line its own comment box", "a\r\nbc", "comm", -1, kRepAlignLeft, 0, false,
         "filledbox 0 0 100 200 col " + std::to_string(pink) + "\n" + rsPrint(0, 0, "a", 0) + "filledbox 0 200 200 400 col " +
             std::to_string(pink) + "\n" + rsPrint(0, 200, "bc", 0),
         0},
    };
    for (const RsDrawTextCase& c : cases) {
        s.Clear();
        // The comment style leaves black or grey in ForeColor, so the ink is set again for every
        // case; otherwise the next case would print in the colour left by the previous one.
        s.ForeColor = kRsInk;
        repInEditorPaint = c.editor;
        repDrawText(s, c.x, 0, c.text, c.style, c.colour, c.alignment);
        EXPECT_EQ(s.Text(), c.calls) << c.name;
        EXPECT_EQ(s.ForeColor, c.foreAfter) << c.name;
    }
}

TEST_F(RepSurfaceTest, ExtentMeasuresOnTheSurfaceAndFallsBack) {
    int32_t w = 0, h = 0;
    repTextExtent(&s, "abcd", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(400, 200));
    // No device: 16 screen pixels a character, 16 high.
    repTextExtent(nullptr, "0123456789", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(160 * TwipsPerPixelX, 16 * TwipsPerPixelY));
    // A surface that cannot measure the text gives the same estimate.
    s.failWith = '#';
    // One character the surface cannot measure makes the whole text fall back to the estimate: 3
    // characters of 16 pixels are 48, not two measured widths plus one estimated.
    repTextExtent(&s, "ab#", w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(48 * TwipsPerPixelX, 16 * TwipsPerPixelY));
    // The wrapped layout's width: the 37-character sample scaled.
    s.charWidth = 50;
    // failWith is still '#', yet a width comes back, because the sample is measured and not the
    // text itself: 37 characters of 50 twips are 1850, and 4 / 37 of that is 200.
    EXPECT_DOUBLE_EQ(repTextWidth(s, "ab#d"), 37 * 50 * 4 / 37.0);
}

// One call of repDrawWrappedText at (0, 0). Empty params give single line spacing, whereas a
// string that is not empty must carry linespace itself, since a missing key reads as 0 and puts
// all lines at the same height.
struct RsWrapCase {
    const char* name;
    std::string params;
    double width, height;
    std::string text;
    int16_t alignment;
    std::string calls;
    // Width of the widest line and height used, in twips. Justified lines count with their natural
    // width, not the spread one: "aa bb cc" fills a box of 1000 but reports 800.
    std::pair<int32_t, int32_t> result;
};

// Justified lines share the room left over equally between the gaps. In a box of 1000, "aa bb cc"
// has 600 of words, so each of its two gaps gets 200 and the words start at 0, 400 and 800. With
// two blanks in "aa  bb" the empty word counts as a word, giving two gaps of 300: "aa" at 0, the
// empty word at 500 and "bb" at 800.
TEST_F(RepSurfaceTest, WrappedLayoutCases) {
    const RsWrapCase cases[] = {
        {"breaks at the last blank that fits", "", 1000, 3000, "aaa bbb ccc ddd", 0,
         rsPrint(0, 0, "aaa bbb") + rsPrint(0, 200, "ccc ddd"), {700, 400}},
        {"an empty paragraph takes a line and prints nothing", "", 1000, 3000, "ab\r\n\r\ncd", 0,
         rsPrint(0, 0, "ab") + rsPrint(0, 400, "cd"), {200, 600}},
        {"a long word is cut one character before the longest prefix that fits", "", 1000, 3000,
         "abcdefghijklmno", 0, rsPrint(0, 0, "abcdefghi") + rsPrint(0, 200, "jklmno"), {900, 400}},
        {"a line that would come out empty ends the layout", "", 300, 3000, "     abcdefgh", 0, "", {0, 0}},
        {"a box narrower than aaa draws nothing", "", 299, 3000, "ab", 0, "", {0, 0}},
        {"an empty text", "", 1000, 3000, "", 0, "", {0, 0}},
        // The last line that fits, with text after it, ends in "..." where
        // what is left is cut.
        {"the first line shows even in a box lower than a line", "", 1000, 100, "aaa bbb ccc ddd", 0,
         rsPrint(0, 0, "aaa bbb..."), {1000, 200}},
        {"the next line only while it fits", "", 1000, 399, "aaa bbb ccc ddd", 0, rsPrint(0, 0, "aaa bbb..."),
         {1000, 200}},
        {"the dots cut what is left to the width", "", 900, 399, "aaa bbb ccc ddd", 0, rsPrint(0, 0, "aaa bb..."),
         {900, 200}},
        {"vary prints every line whatever the height", rsParams({{"vary", "1"}, {"linespace", "1"}}), 1000, 100,
         "aaa bbb ccc ddd", 0, rsPrint(0, 0, "aaa bbb") + rsPrint(0, 200, "ccc ddd"), {700, 400}},
        {"varx never breaks and reports the widest paragraph", rsParams({{"varx", "1"}, {"linespace", "1"}}), 500,
         3000, "aaa bbb ccc\r\nab", 0, rsPrint(0, 0, "aaa bbb ccc") + rsPrint(0, 200, "ab"),
         {1100, 400}},
        {"margins move and narrow the box", rsParams({{"margin0", "100"}, {"margin1", "100"}, {"margin2", "50"},
                                                    {"linespace", "1"}}),
         1200, 3000, "aaa bbb ccc", 0, rsPrint(100, 50, "aaa bbb") + rsPrint(100, 250, "ccc"),
         {700, 400}},
        {"line spacing 1.5 in single precision", rsParams({{"linespace", "1.5"}}), 1000, 3000, "aaa bbb ccc", 0,
         rsPrint(0, 0, "aaa bbb") + rsPrint(0, 300, "ccc"), {700, 600}},
        {"no linespace key reads 0: every line on the first", rsParams({{"margin0", "0"}}), 1000, 3000,
         "aaa bbb ccc", 0, rsPrint(0, 0, "aaa bbb") + rsPrint(0, 0, "ccc"), {700, 0}},
        {"right alignment", "", 1000, 3000, "ab", 1, rsPrint(800, 0, "ab"), {200, 200}},
        {"centred", "", 1000, 3000, "ab", 2, rsPrint(400, 0, "ab"), {200, 200}},
        {"an unknown code prints nothing", "", 1000, 3000, "ab", 9, "", {200, 200}},
        {"justified: words spread, last line left", "", 1000, 3000, "aa bb cc dd ee", 3,
         rsPrint(0, 0, "aa") + rsPrint(400, 0, "bb") + rsPrint(800, 0, "cc") + rsPrint(0, 200, "dd ee"), {800, 400}},
        {"justified: an empty word between two blanks takes a gap", "", 1000, 3000, "aa  bb cc dd", 3,
         rsPrint(0, 0, "aa") + rsPrint(500, 0, "") + rsPrint(800, 0, "bb") + rsPrint(0, 200, "cc dd"), {600, 400}},
        {"justified: one word at x", "", 1000, 3000, "abcdefghijklmno", 3,
         rsPrint(0, 0, "abcdefghi") + rsPrint(0, 200, "jklmno"), {900, 400}},
        {"justified: leading blanks stay before the first word", "", 1000, 3000, "  aa bb cc dd", 3,
         rsPrint(0, 0, "  aa") + rsPrint(800, 0, "bb") + rsPrint(0, 200, "cc dd"), {700, 400}},
        {"tabs are single blanks for breaking and printing", "", 1000, 3000, "aaa\tbbb\tccc", 0,
         rsPrint(0, 0, "aaa bbb") + rsPrint(0, 200, "ccc"), {700, 400}},
    };
    for (const RsWrapCase& c : cases) {
        s.Clear();
        // Starts from a colour other than the ink, so that "col 5" in the records can only come
        // from the colour argument.
        s.ForeColor = 0;
        const auto result = repDrawWrappedText(s, c.params, 0, 0, c.width, c.height, c.text, c.alignment, kRsInk, false);
        EXPECT_EQ(s.Text(), c.calls) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        // The same sizes are also left in the two globals, which have to agree with the returned
        // pair.
        EXPECT_EQ(repWrapWidth, result.first) << c.name;
        EXPECT_EQ(repWrapHeight, result.second) << c.name;
        // Puts the font back so that the measuring call starts from the same font as the drawing
        // call. A font change can itself be recorded, so the records are cleared after it, not
        // before.
        s.SetFont(FontRec{"Arial", 8, false, false});
        // Measuring gives the same result and draws nothing.
        s.Clear();
        EXPECT_EQ(repDrawWrappedText(s, c.params, 0, 0, c.width, c.height, c.text, c.alignment, kRsInk, true), result)
            << c.name;
        // rfind with position 0 matches only at the start of the string, so this is a test for the
        // prefix "print". Other records, such as font changes, are allowed while measuring.
        for (const std::string& call : s.calls) EXPECT_EQ(call.rfind("print", 0), std::string::npos) << c.name;
        s.SetFont(FontRec{"Arial", 8, false, false});
    }
}

TEST_F(RepSurfaceTest, ColoursOfTheWrappedLayout) {
    repDrawWrappedText(s, "", 0, 0, 1000, 1000, "ab", 0, kRsRed, false);
    EXPECT_EQ(s.Text(), rsPrint(0, 0, "ab", kRsRed));
    EXPECT_EQ(s.ForeColor, kRsRed);  // the colour stays
    s.Clear();
    // The editor flag beats the colour argument: red is still passed, but the text is expected in
    // grey.
    repInEditorPaint = true;
    repDrawWrappedText(s, "", 0, 0, 1000, 1000, "ab", 0, kRsRed, false);
    EXPECT_EQ(s.Text(), rsPrint(0, 0, "ab", kRsGrey));
}

TEST_F(RepSurfaceTest, TheItemFontGoesToTheTargetAndThePrinter) {
    RecordingSurface printer(12000, 15000, true);
    repTextHooks().printer = [&] { return &printer; };
    // The font value holds four fields parted by CR. The first one shows up as "bold" in the
    // record, the third as the name and the fourth as the size.
    const std::string item = rsParams({{"font", "True\rFalse\rArial\r12"}, {"linespace", "1"}});
    repDrawWrappedText(s, item, 0, 0, 1000, 1000, "ab", 0, kRsInk, true);
    EXPECT_EQ(s.Text(), "font Arial 12 bold\n");
    EXPECT_EQ(printer.Text(), "");  // not laid out for the printer
    // With the hook alone the printer stayed untouched; once both flags are set, it receives the
    // item's font too, because the line widths are then taken from it and must belong to the same
    // font.
    repPrintRun().PrinterAvailable = true;
    repPrintRun().TargetIsPrinter = true;
    s.Clear();
    repDrawWrappedText(s, item, 0, 0, 1000, 1000, "ab", 0, kRsInk, true);
    EXPECT_EQ(s.Text(), "font Arial 12 bold\n");
    EXPECT_EQ(printer.Text(), "font Arial 12 bold\n");
    // Without a printer object the layout measures on the target.
    repTextHooks().printer = [] { return static_cast<DrawSurface*>(nullptr); };
    EXPECT_EQ(repDrawWrappedText(s, item, 0, 0, 1000, 1000, "ab", 0, kRsInk, true), std::make_pair(200, 200));
}

TEST_F(RepSurfaceTest, MeasuredOnThePrinterTheScreenBreaksWhereThePrintoutDoes) {
    RecordingSurface printer(12000, 15000, true);
    // The box of 1100 holds 11 characters, so this text breaks at blanks and also has a word too
    // long for one line, which must be cut at the same place on both surfaces.
    const std::string text = "aaaa bbbb cccc dd e ffff ggggggggggggg h";
    repDrawWrappedText(printer, "", 0, 0, 1100, 10000, text, 0, kRsInk, false);
    // Copied before the printer becomes the measuring surface for the screen, so that whatever it
    // records later cannot change the reference.
    const std::string printout = printer.Text();

    repTextHooks().printer = [&] { return &printer; };
    repPrintRun().PrinterAvailable = true;
    repPrintRun().TargetIsPrinter = true;
    RecordingSurface screen;
    screen.charWidth = 100;  // the same widths: the same lines
    repDrawWrappedText(screen, "", 0, 0, 1100, 10000, text, 0, kRsInk, false);
    EXPECT_EQ(screen.Text(), printout);

    // A screen font that renders wider than the printer's: a line wider than
    // the box is shrunk to the printer's width and justified.
    RecordingSurface wide;
    // The printer decides the breaks: "aaaa bbbb" is 900 there and fits in 1100. On this surface
    // it is 9 * 130 = 1170, so the font is scaled by 900 / 1170 = 0.769. Each word is then 400
    // wide, and justifying puts "bbbb" at 1100 - 400 = 700. "cccc" is 520 and fits, so the scale
    // returns to 1 before it is printed. The reported width is the printer's 900.
    wide.charWidth = 130;
    const auto result = repDrawWrappedText(wide, "", 0, 0, 1100, 10000, "aaaa bbbb cccc", 0, kRsInk, false);
    EXPECT_EQ(wide.Text(), "font scale 0.769\n" + rsPrint(0, 0, "aaaa") + rsPrint(700, 0, "bbbb") + "font scale 1\n" +
                               rsPrint(0, 200, "cccc"));
    EXPECT_EQ(result, std::make_pair(900, 400));
    // Not for the printer: the screen measures itself, nothing shrinks.
    repPrintRun().TargetIsPrinter = false;
    wide.Clear();
    repDrawWrappedText(wide, "", 0, 0, 1100, 10000, "aaaa bbbb cccc", 0, kRsInk, false);
    EXPECT_EQ(wide.Text(), rsPrint(0, 0, "aaaa") + rsPrint(0, 200, "bbbb") + rsPrint(0, 400, "cccc"));
}

TEST_F(RepSurfaceTest, ALineAloneMeasuresOnTheLastLayoutsSurfaceWhileItLives) {
    RecordingSurface wide;
    wide.charWidth = 130;
    {
        RecordingSurface measure;
        // This layout makes the inner surface the one that later single lines are measured on. It
        // also leaves 200 in repWrapWidth, which is why the width is zeroed before the first
        // single line.
        repDrawWrappedText(measure, "", 0, 0, 1000, 1000, "ab", 0, kRsInk, true);
        repWrapWidth = 0;
        repDrawTextLine(wide, "abcd", 0, 0, 0, 10000, true, true);
        EXPECT_EQ(repWrapWidth, 400);  // measured on the other surface
        // The width kept is that of the widest line so far: after 400 and 600 it is 600, not the
        // sum of 1000.
        repDrawTextLine(wide, "abcdef", 0, 0, 0, 10000, true, true);
        EXPECT_EQ(repWrapWidth, 600);  // accumulates
    }
    repWrapWidth = 0;
    // The remembered surface was destroyed at the end of the block, so the measure must come from
    // the target now: 4 * 130 = 520 instead of 400.
    repDrawTextLine(wide, "abcd", 0, 0, 0, 10000, true, true);
    EXPECT_EQ(repWrapWidth, 520);  // that surface went away: the target
    repDrawTextLine(wide, "   ", 0, 0, 0, 10000, true, false);
    EXPECT_EQ(wide.Text(), "");  // blanks: neither measured nor drawn
}

TEST_F(RepSurfaceTest, ASplitRecordDrawsOnlyTheLinesInsideThePageZone) {
    RepPrintRun& run = repPrintRun();
    run.DrawingRecords = true;
    run.RecordSplit = true;
    run.ZoneTop = 200;
    run.ZoneHeight = 900;  // lines above 200 and below 800 stay off this page
    // In a box of 400 each word takes a line, at 0, 200, 400, 600 and 800. The line starting
    // exactly at ZoneTop is left out, so a line must lie below 200 to be drawn, while the one at
    // 800 is still included.
    repDrawWrappedText(s, "", 0, 0, 400, 10000, "aa bb cc dd ee", 0, kRsInk, false);
    EXPECT_EQ(s.Text(), rsPrint(0, 400, "cc") + rsPrint(0, 600, "dd") + rsPrint(0, 800, "ee"));
    EXPECT_TRUE(run.PageTouched);
    // Not split: every line.
    run.RecordSplit = false;
    s.Clear();
    repDrawWrappedText(s, "", 0, 0, 400, 10000, "aa bb", 0, kRsInk, false);
    EXPECT_EQ(s.Text(), rsPrint(0, 0, "aa") + rsPrint(0, 200, "bb"));
}

// One image text drawn at x 10 in a box of 2000 by 1000. A result of {0, 0} means that no picture
// takes up room, either because none could be read from the text or because too little of it lies
// on this page.
struct RsImageCase {
    const char* name;
    std::string text;
    const char* vary;
    double y;
    bool split;
    double zoneTop, zoneHeight;
    bool measure;
    std::string calls;
    std::pair<int32_t, int32_t> result;
};

TEST_F(RepSurfaceTest, ImageTextsArePicturesInTheBox) {
    std::string value;
    ParSet(value, "file_id", "7");
    ParSet(value, "file_addedfrom", "/pics/a.png");
    const std::string image = "{IMAGE}" + txtEncode(value);
    // Takes the place of the real picture drawing and writes into the same list as the other
    // calls, with the numbers cut to whole twips. It also checks that the value arrives decoded,
    // equal to the string before txtEncode. The cast holds because the only target used here is
    // the fixture's RecordingSurface.
    repTextHooks().drawFieldPicture = [&](DrawSurface& target, const std::string& v, double x, double y, double w,
                                          double h) {
        EXPECT_EQ(v, value);
        static_cast<RecordingSurface&>(target).calls.push_back("field picture " + std::to_string(int(x)) + " " +
                                                                std::to_string(int(y)) + " " + std::to_string(int(w)) +
                                                                " " + std::to_string(int(h)));
    };
    // Cut above: a box from 900 to 1900 in a zone starting at 1000 is drawn from 1001, leaving 899
    // of 1000; from 400 only 399 would remain, so it is left out. Cut at the foot: with a zone of
    // 2000 the picture may reach 1700, so one at 1000 keeps 700, while one at 1200 would keep 500,
    // exactly half, and is left out.
    const RsImageCase cases[] = {
        {"the box", image, "0", 100, false, 0, 0, false, "field picture 10 100 2000 1000\n", {2000, 1000}},
        {"vary 1: a square of the width", image, "1", 100, false, 0, 0, false, "field picture 10 100 2000 2000\n",
         {2000, 2000}},
        {"measuring draws nothing", image, "1", 100, false, 0, 0, true, "", {2000, 2000}},
        {"no stored file: no picture", "{IMAGE}" + txtEncode("just text"), "0", 100, false, 0, 0, false, "", {0, 0}},
        {"not decodable: no picture", "{IMAGE}%%%", "0", 100, false, 0, 0, false, "", {0, 0}},
        {"split, cut above by less than half", image, "0", 900, true, 1000, 5000, false,
         "field picture 10 1001 2000 899\n", {2000, 899}},
        {"split, cut above by half or more: left out", image, "0", 400, true, 1000, 5000, false, "", {0, 0}},
        {"split, the zone's foot keeps more than half", image, "0", 1000, true, 0, 2000, false,
         "field picture 10 1000 2000 700\n", {2000, 700}},
        {"split, the zone's foot keeps half or less: left out", image, "0", 1200, true, 0, 2000, false, "", {0, 0}},
    };
    for (const RsImageCase& c : cases) {
        s.Clear();
        // The print run outlives each case, so all its fields used here are set every time;
        // otherwise a split case would pass its zone on to the next.
        repPrintRun().DrawingRecords = true;
        repPrintRun().RecordSplit = c.split;
        repPrintRun().ZoneTop = c.zoneTop;
        repPrintRun().ZoneHeight = c.zoneHeight;
        // The margin and the font are there to be ignored: if they were applied to an image text,
        // the picture would move away from x 10 and a font record would appear.
        const std::string item = rsParams({{"vary", c.vary}, {"margin0", "500"}, {"font", "False\rFalse\rX\r30"}});
        const auto result = repDrawWrappedText(s, item, 10, c.y, 2000, 1000, c.text, 0, kRsInk, c.measure);
        EXPECT_EQ(s.Text(), c.calls) << c.name;  // no margins, no font
        EXPECT_EQ(result, c.result) << c.name;
    }
}

}  // namespace
