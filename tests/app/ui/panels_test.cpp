// Panels, strips, drop buttons and titled separators, drawn into picture
// boxes and probed at the pixels the drawing rules give.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "fake_services.h"
#include "ui/controls.h"
#include "ui/imagelist.h"
#include "ui/panels.h"
#include "ui/separator.h"
#include "ui/winservices.h"
#include "ui_harness.h"

namespace {

constexpr int32_t kGrey = uiRGB(200, 200, 200);
constexpr int32_t kWhite = uiRGB(255, 255, 255);
constexpr int32_t kPanelRed = uiRGB(255, 0, 0);
constexpr int32_t kKey = uiRGB(255, 0, 255);  // transparent colour of the icons

// Reads the drawn image in pixels, counted from inside the border, and gives the colour in the
// same number form as uiRGB so the two can be compared.
int32_t at(PicBox& box, int x, int y) { return uiVbColor(box.Image().pixelColor(x, y)); }

// The menu image list with a small arrow "down" and two 10 x 10 icons.
struct MenuImages {
    MenuImages() {
        // Rows 0, 1 and 2 hold 5, 3 and 1 red pixels, the tip being at (3, 2). All the rest is the
        // key colour and must not show when drawn.
        QImage down(7, 4, QImage::Format_ARGB32);
        down.fill(uiColor(kKey));
        for (int x = 1; x <= 5; ++x) down.setPixelColor(x, 0, uiColor(kPanelRed));
        for (int x = 2; x <= 4; ++x) down.setPixelColor(x, 1, uiColor(kPanelRed));
        down.setPixelColor(3, 2, uiColor(kPanelRed));
        images.Add("down", down);
        QImage icon(10, 10, QImage::Format_ARGB32);
        icon.fill(uiColor(kKey));
        // A single red pixel marks the icon's place: drawn at (1, 1), it must turn up at (6, 6).
        // Both keys share this picture, so any difference between them comes from the key.
        icon.setPixelColor(5, 5, uiColor(kPanelRed));
        images.Add("arsel", icon);
        images.Add("folder", icon);
        // Only the address is handed over, so the list must stay alive while it is registered. The
        // destructor takes it back, which keeps a later test from meeting a dead pointer.
        uiSetMenuImages(&images);
    }
    ~MenuImages() { uiSetMenuImages(nullptr); }
    ImageList images;
};

TEST(SideBars, FiveShadedLinesAlongTheRightEdge) {
    struct Case {
        int32_t back;
        int32_t shades[5];  // at x = width - 5 .. width - 1 pixels
    };
    // Seen from the left, the lines are the back colour changed by +10, +20, -40, -20 and -10,
    // each part held at 255. From (100, 150, 250) the first line is (110, 160, 255), because 260
    // is cut; on white the two lighter lines vanish.
    for (const Case& c : {Case{kWhite, {kWhite, kWhite, uiRGB(215, 215, 215),
                                        uiRGB(235, 235, 235), uiRGB(245, 245, 245)}},
                          Case{uiRGB(100, 150, 250),
                               {uiRGB(110, 160, 255), uiRGB(120, 170, 255), uiRGB(60, 110, 210),
                                uiRGB(80, 130, 230), uiRGB(90, 140, 240)}}}) {
        QWidget form;
        PicBox bar(&form);
        bar.SetBorderStyle(0);
        bar.resize(100, 40);
        bar.SetBackColor(c.back);
        glPaintSideBar(bar);
        int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        // Height() answers in twips, 15 to the pixel. The bar started 40 pixels high, so the
        // painting routine must have stretched it.
        EXPECT_EQ(bar.Height(), screenHeight * 15) << "as high as the screen";
        for (int y : {0, screenHeight / 2, screenHeight - 1}) {
            // Column 94 is the last one before the five lines at 95 to 99, so it must still have
            // the back colour.
            EXPECT_EQ(at(bar, 94, y), c.back);
            for (int k = 0; k < 5; ++k) EXPECT_EQ(at(bar, 95 + k, y), c.shades[k]) << k << " " << y;
        }
    }
}

TEST(TopBars, FiveShadedLinesAlongTheBottomEdge) {
    QWidget form;
    PicBox bar(&form);
    bar.SetBorderStyle(0);
    bar.resize(100, 40);
    bar.SetBackColor(kGrey);
    glPaintTopBar(bar);
    int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(bar.Width(), screenWidth * 15);
    // The same steps as on the side bar, from grey 200: +10, +20, -40, -20 and -10. With a height
    // of 40 they lie in rows 35 to 39.
    const int32_t shades[5] = {uiRGB(210, 210, 210), uiRGB(220, 220, 220), uiRGB(160, 160, 160),
                               uiRGB(180, 180, 180), uiRGB(190, 190, 190)};
    for (int x : {0, screenWidth - 1}) {
        EXPECT_EQ(at(bar, x, 34), kGrey);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(at(bar, x, 35 + k), shades[k]) << k;
    }
}

TEST(DropButtons, OutlinesAndTheArrow) {
    MenuImages menu;
    for (bool noArrow : {false, true}) {
        QWidget form;
        PicBox button(&form);
        button.resize(60, 20);
        glDrawDropButton(button, kGrey, noArrow);
        // The border has to be gone, or the drawn picture would be smaller than 60 x 20 and the
        // corner probes below would miss.
        EXPECT_EQ(button.BorderStyle(), 0);
        // Outside in: a black outline on the very edge, a white one inside it, and the face colour
        // from (2, 2) on.
        EXPECT_EQ(at(button, 0, 0), uiRGB(0, 0, 0));
        EXPECT_EQ(at(button, 59, 19), uiRGB(0, 0, 0));
        EXPECT_EQ(at(button, 30, 19), uiRGB(0, 0, 0));
        EXPECT_EQ(at(button, 1, 1), kWhite);
        EXPECT_EQ(at(button, 58, 18), kWhite);
        EXPECT_EQ(at(button, 2, 2), kGrey);
        // The arrow's image lies at (60 - 14, 20 / 2 - 2) = (46, 8).
        EXPECT_EQ(at(button, 47, 8), noArrow ? kGrey : kPanelRed);
        EXPECT_EQ(at(button, 49, 10), noArrow ? kGrey : kPanelRed);
        EXPECT_EQ(at(button, 46, 8), kGrey) << "the icon's key colour is transparent";
        EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor)
            << "without the pointer file the default pointer stays";
    }
}

TEST(FramePanels, LieOverTheInsideOfTheFrame) {
    QWidget form;
    Frame frame(&form);
    PicBox panel(&form);
    frame.Move(300, 600, 3000, 1500);
    glFramePanel(panel, frame);
    // From the frame's 300, 600, 3000 and 1500 twips: 30 in from the left, 330 down to clear the
    // title, 90 off the width and 395 off the height. 1500 - 395 = 1105 is not a whole number of
    // pixels and becomes 74 pixels, 1110 twips.
    EXPECT_EQ(panel.Left(), 330);
    EXPECT_EQ(panel.Top(), 930);
    EXPECT_EQ(panel.Width(), 2910);
    EXPECT_EQ(panel.Height(), 1110);  // 1105 twips, kept as whole pixels
    EXPECT_EQ(panel.BorderStyle(), 0);
    EXPECT_EQ(panel.BackColor(), sysThemeBackColor());
    // The recorded colour is plain white as a decimal text, kept apart from the panel's own
    // BackColor, which is the theme's. Controls placed on the panel take the recorded one.
    EXPECT_EQ(ParGet(PanelColours, uiPanelKey(&panel)), "16777215");

    frame.Move(300, 600, 3000, 300);
    glFramePanel(panel, frame);
    // 300 - 395 would be negative, so the height is held at 0.
    EXPECT_EQ(panel.Height(), 0) << "a frame 300 twips high leaves no room";
}

TEST(Captions, AControlOnAPanelTakesThePanelsPlainColour) {
    QWidget form;
    PicBox panel(&form);
    Label onPanel(&panel);
    Label onForm(&form);
    onPanel.SetBackColor(kGrey);
    onForm.SetBackColor(kGrey);

    glThemePanel(panel);  // recorded white
    glSetCaption(&onPanel, "Name");
    glSetCaption(&onForm, "Form");
    EXPECT_EQ(onPanel.Caption(), "Name");
    EXPECT_EQ(onPanel.BackColor(), kWhite);
    EXPECT_EQ(onForm.Caption(), "Form");
    EXPECT_EQ(onForm.BackColor(), kGrey) << "a control on its form keeps its colour";

    onPanel.SetBackColor(kGrey);
    // The number is 0x8000000F read as a signed value. System colours are negative in this form,
    // and only a plain colour is passed on, so the label below keeps its grey.
    ParSet(PanelColours, uiPanelKey(&panel), "-2147483633");  // a system colour
    glSetCaption(&onPanel, "Again");
    EXPECT_EQ(onPanel.BackColor(), kGrey);

    TextBox noCaption(&panel);
    glSetCaption(&noCaption, "x");  // ends quietly
    // A text box has no caption, so the call must leave its text empty and not write the caption
    // there.
    EXPECT_EQ(noCaption.Text(), "");
}

// A separator box 200 x 20 pixels on a form.
struct Separator : ::testing::Test {
    // The box keeps its default border here; SetSeparator removes it, and after that the image is
    // the full 200 x 20 the probes count on.
    void SetUp() override {
        box.resize(200, 20);
        box.SetBackColor(kGrey);
    }
    // Converted there and back, the etch colour becomes a plain RGB number, the form at() returns.
    int32_t shadow() const { return uiVbColor(uiColor(kEtchShadow)); }
    int32_t highlight() const { return uiVbColor(uiColor(kEtchHighlight)); }
    // Leftmost column holding a bluish pixel (the caption's smoothed ink);
    // -1 when none.
    int leftmostBlue() {
        // Going column by column makes the first hit the leftmost one. Blue must lead red and
        // green by more than 40, so greys and the red icon are passed over while the paler edge of
        // smoothed letters still counts.
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 20; ++y) {
                QColor c = box.Image().pixelColor(x, y);
                if (c.blue() > c.red() + 40 && c.blue() > c.green() + 40) return x;
            }
        return -1;
    }
    // Declared first and so destroyed last, the images stay registered for as long as the form and
    // the box exist.
    MenuImages menu;
    QWidget form;
    PicBox box{&form};
};

TEST_F(Separator, EmptyCaptionDrawsTheLineFiveAndSixPixelsDown) {
    // If the theme's etch colours equalled the grey background, the probes could not tell line
    // from background, so the test stops here.
    ASSERT_NE(shadow(), kGrey);
    ASSERT_NE(highlight(), kGrey);
    SetSeparator(box, "", false, true, false, "", -1);
    EXPECT_EQ(box.BorderStyle(), 0);
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(at(box, 4, 4), kGrey);
    EXPECT_EQ(at(box, 0, 5), shadow());
    EXPECT_EQ(at(box, 198, 5), shadow());
    EXPECT_EQ(at(box, 199, 5), kGrey) << "the line ends before width - 1 pixel";
    EXPECT_EQ(at(box, 0, 6), highlight());
    EXPECT_EQ(at(box, 198, 6), highlight());
    EXPECT_EQ(at(box, 0, 7), kGrey);
}

TEST_F(Separator, TheIconTakesFourteenPixelsForArselAndEighteenOtherwise) {
    struct Case {
        const char* key;
        int start;
    };
    for (Case c : {Case{"arsel", 14}, Case{"folder", 18}}) {
        // Both passes use the same box. Column 17 was part of the first pass's line and must be
        // grey in the second, so the routine has to clear the box before it draws.
        SetSeparator(box, "", false, false, false, c.key, -1);
        EXPECT_EQ(at(box, c.start - 1, 5), kGrey) << c.key;
        EXPECT_EQ(at(box, c.start, 5), shadow()) << c.key;
        EXPECT_EQ(at(box, 6, 6), kPanelRed) << "the icon at (1, 1)";
    }
}

TEST_F(Separator, TheCaptionStartsAfterFrameAndIcon) {
    struct Case {
        bool framed;
        bool noIcon;
        int x;
    };
    int32_t fore = box.ForeColor();
    // The offsets add up: 5 pixels for the frame and 18 for the "folder" icon make 23 with both,
    // and 0 with neither.
    for (Case c : {Case{false, true, 0}, Case{true, true, 5}, Case{true, false, 23},
                   Case{false, false, 18}}) {
        SetSeparator(box, "Title", true, c.noIcon, c.framed, "folder", uiRGB(0, 0, 255));
        int left = leftmostBlue();
        // The first letter may start up to two pixels behind its origin. When no caption ink is
        // found, left is -1 and fails this check, since no case starts below 0.
        EXPECT_GE(left, c.x) << c.framed << c.noIcon;
        EXPECT_LE(left, c.x + 2) << c.framed << c.noIcon;
    }
    EXPECT_EQ(box.ForeColor(), fore) << "the caption colour is given back";
}

TEST_F(Separator, TheLineRunsThroughTheMiddleOfTheCaptionLine) {
    SetSeparator(box, "Title", false, true, false, "", -1);
    // Half the text height in whole twips, then rounded to pixels: a height of 195 gives 97, and
    // 97 / 15 rounds to row 6.
    int y = static_cast<int>(std::lround(std::floor(box.TextHeight("Title") / 2) / 15));
    // The line starts 60 twips, 4 pixels, behind the caption's end, so the column just before must
    // still be grey.
    int start = static_cast<int>(std::lround((box.TextWidth("Title") + 60) / 15));
    EXPECT_EQ(at(box, start, y), shadow());
    EXPECT_EQ(at(box, start - 1, y), kGrey);
    EXPECT_EQ(at(box, start, y + 1), highlight());
    EXPECT_EQ(at(box, 198, y), shadow());
}

TEST_F(Separator, FramedDrawsTheEtchedLineAllAround) {
    SetSeparator(box, "", true, true, true, "", -1);
    // y = 5, y2 = 6; W = 200, H = 20.
    EXPECT_EQ(at(box, 2, 10), shadow()) << "left edge";
    // On all three edges the shadow is the outer line and the highlight the inner one: columns 2
    // and 3 on the left, 199 and 198 on the right, rows 17 and 16 at the bottom.
    EXPECT_EQ(at(box, 3, 10), highlight());
    EXPECT_EQ(at(box, 199, 10), shadow()) << "right edge";
    EXPECT_EQ(at(box, 198, 10), highlight());
    EXPECT_EQ(at(box, 100, 17), shadow()) << "bottom edge";
    EXPECT_EQ(at(box, 100, 16), highlight());
    EXPECT_EQ(at(box, 4, 5), shadow()) << "top-left stub";
    EXPECT_EQ(at(box, 100, 5), kGrey) << "no heading line";
}

TEST_F(Separator, RedrawingAfterWideningReachesTheNewEdge) {
    box.resize(100, 20);
    SetSeparator(box, "", false, true, false, "", -1);
    box.resize(200, 20);
    // Resizing alone draws no line into the new part; it has the back colour until SetSeparator
    // runs again.
    EXPECT_EQ(at(box, 150, 5), kGrey);
    SetSeparator(box, "", false, true, false, "", -1);
    EXPECT_EQ(at(box, 198, 5), shadow());
    EXPECT_EQ(at(box, 98, 5), shadow());
}

TEST_F(Separator, ABoxOnAPanelTakesAndRecordsThePanelsColour) {
    PicBox panel(&form);
    PicBox onPanel(&panel);
    onPanel.resize(100, 20);
    glThemePanel(panel);
    SetSeparator(onPanel, "", false, true, false, "", -1);
    EXPECT_EQ(onPanel.BackColor(), kWhite);
    // The separator box is recorded under its own key as well, so a control placed on it finds the
    // plain colour just as it would on the panel.
    EXPECT_EQ(ParGet(PanelColours, uiPanelKey(&onPanel)), "16777215");
    SetSeparator(box, "", false, true, false, "", -1);
    EXPECT_EQ(box.BackColor(), kGrey) << "a box on its form keeps its colour";
}

// A missing icon is the program's fault: logged, the user told in plain
// words, never a box with the routine's name.
TEST_F(Separator, AnUnknownIconEndsTheRoutineWithAFaultReport) {
    // The fakes have to exist before the call, since they take in what the routine reports while
    // they are alive.
    kzmtest::FakeMessageBox messages;  // fails the test on any box
    kzmtest::FakeDbLog log;
    kzmtest::FakeNotifications notes;
    SetSeparator(box, "Title", false, false, false, "nosuchkey", -1);
    EXPECT_TRUE(messages.messages().empty());
    // The count is asserted first because the next lines index into the list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].category, "error");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // line begins with the prefix.
    EXPECT_EQ(log.lines()[0].text.rfind("SetSeparator failed: ", 0), 0u) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("nosuchkey"), std::string::npos);
    ASSERT_EQ(notes.notes().size(), 1u);
    // The log line carries the routine's name and the missing key; the note for the user must not
    // name the routine and links to the log instead.
    EXPECT_EQ(notes.notes()[0].text.find("SetSeparator"), std::string::npos);
    EXPECT_EQ(notes.notes()[0].linkAction, "log");
    EXPECT_EQ(at(box, 100, 5), kGrey) << "nothing more drawn";
}

TEST_F(Separator, APictureForAPersonToLookAt) {
    QWidget window;
    window.resize(320, 200);
    PicBox plain(&window), framed(&window), withIcon(&window);
    plain.setGeometry(10, 10, 300, 20);
    withIcon.setGeometry(10, 40, 300, 20);
    framed.setGeometry(10, 70, 300, 100);
    SetSeparator(plain, "Heading", false, true, false, "", -1);
    SetSeparator(withIcon, "With an icon", false, false, false, "folder", uiRGB(0, 0, 128));
    SetSeparator(framed, "Framed group", false, true, true, "", -1);
    window.show();
    // Only the saving of the picture is checked. How the separators look is left to whoever opens
    // it.
    EXPECT_FALSE(kzmtest::saveWidgetPicture(window, "separators").isEmpty());
}

}  // namespace
