// The main window's attachments and links strip, probed by pixels: the
// button pictures of the three rows, the slot under the pointer, the pressed
// picture with its one-pixel shift, and the menu a release opens.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>

#include "core/colours.h"
#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/recbar.h"
#include "mainwin/linkstrip.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "mainwin_fixture.h"
#include "sheets/sheethooks.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui_harness.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

constexpr int kPx = 15;
constexpr int32_t kIconBlue = 200 * 65536;   // the attachments and links icons
constexpr int32_t kArrowGreen = 150 * 256;   // the arrows

// An 8 x 8 picture in colour whose top-left pixel (the transparent colour)
// is white; small enough to leave the numbers beside it free.
QImage iconOf(const QColor& colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, QColor(255, 255, 255));
    return image;
}

class LinkStripTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // The main window lends its column-heading list to the strip.
        ImageList& headings = mwMainForm().ColumnHeaderIm;
        ASSERT_EQ(sheetHooks().columnHeaderImages(), &headings);
        headings.Clear();
        headings.Add("attach", iconOf(QColor(0, 0, 200)));
        headings.Add("link", iconOf(QColor(0, 0, 200)));
    }
    void TearDown() override {
        RecordNow = RecordRec{};
        UserToolbars = {};
        sheetHooksReset();
        MainWinTest::TearDown();
    }
    // The window with the tool bar's colour and the record bar's pictures.
    MainForm& window() {
        MainForm& m = built();
        // The no-database state moves the form area out of sight; the
        // record bar is tested where an open database puts it.
        m.BackPic.SetLeft(0);
        QImage down(5, 3, QImage::Format_RGB32);
        down.fill(QColor(0, 150, 0));
        down.setPixelColor(0, 0, QColor(255, 255, 255));
        m.MenuIm.Add("down", down);
        mwDrawUserToolbar(0);
        k = m.ubBackPic[0].Point(0, 5 * kPx);
        mwBuildRecordBar();
        return m;
    }
    void current(const std::string& files, const std::string& links) {
        RecordNow = RecordRec{};
        RecordNow.id = 3;
        std::string att;
        if (!files.empty()) ParSet(att, "filen", files);
        RecordNow.fieldIds = {-20, -10};
        RecordNow.texts = {links, att};
        RecordNow.fieldCount = 2;
        frDrawRecLinks(RecordNow);
    }
    static int32_t at(PicBox& box, int x, int y) { return uiVbColor(box.Image().pixelColor(x, y)); }
    // The left edge of the number (dark pixels: the strip's fore colour is
    // black on the light tool bar colour) inside slot x0..x0 + 39 right of
    // its icon, -1 when none.
    static int numberLeft(MainForm& m, int x0) {
        const QImage& image = m.RecLinkPic.Image();
        for (int x = x0 + 11; x < x0 + 40 && x < image.width(); ++x)
            for (int y = 0; y < 22; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 100 && c.green() < 100 && c.blue() < 100) return x;
            }
        return -1;
    }
    // The mean x of the number's dark pixels in the same slot: it moves with
    // the number even where the edges are drawn a pixel wider elsewhere.
    static double numberCentre(MainForm& m, int x0) {
        const QImage& image = m.RecLinkPic.Image();
        double sum = 0;
        int n = 0;
        for (int x = x0 + 11; x < x0 + 40 && x < image.width(); ++x)
            for (int y = 0; y < 22; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 100 && c.green() < 100 && c.blue() < 100) {
                    sum += x;
                    ++n;
                }
            }
        return n ? sum / n : -1;
    }
    static void mouse(double xPx, double yPx, int16_t button) { mwDrawRecordLinks(xPx * kPx, yPx * kPx, button); }

    int32_t k = 0;
};

TEST_F(LinkStripTest, ThePicturesHoldThreeRowsOfBothButtons) {
    MainForm& m = window();
    PicBox& back = m.RecBarBkPic;
    ASSERT_EQ(back.Image().width(), 80);
    ASSERT_EQ(back.Image().height(), 66);
    for (int row = 0; row <= 2; ++row) {
        const int r = 22 * row, s = row == 2 ? 1 : 0;
        EXPECT_EQ(at(back, 39, r + 10), glColorShift(k, -50)) << "the dividing line, row " << row;
        for (int slot : {0, 40}) {
            if (row > 0) {
                EXPECT_EQ(at(back, slot + 1, r + 2), k) << "face corner, row " << row;
                EXPECT_EQ(at(back, slot + 3, r + 4), glColorShift(k, row == 1 ? 20 : -20)) << "face, row " << row;
                EXPECT_EQ(at(back, slot + 37, r + 20), k) << "far corner, row " << row;
            }
            EXPECT_EQ(at(back, slot + 28 + s + 1, r + 5 + s), kArrowGreen) << "arrow, row " << row;
        }
        EXPECT_EQ(at(back, 3 + s + 1, r + 6 + s), kIconBlue) << "attach icon, row " << row;
        EXPECT_EQ(at(back, 44 + s + 1, r + 6 + s), kIconBlue) << "link icon, row " << row;
        if (s == 1) {
            EXPECT_NE(at(back, 3 + 1, r + 6), kIconBlue) << "pressed: the icon moved right and down";
        }
    }
    EXPECT_EQ(RecLinksState.HoverSlot, -1);
}

TEST_F(LinkStripTest, HoverPressAndReleaseOverEachButton) {
    struct Case {
        const char* what;
        const char* files;
        const char* links;
        int widthPx;
        double x;          // pixels on the strip
        int slotLeft;      // of the slot under x
        int iconLeft;      // where the slot's icon starts in the normal picture
        int numberX;       // where its number starts
        const char* menu;
    };
    const Case cases[] = {
        {"3 files, no links: the attachments button", "3", "", 40, 10, 0, 3, 12, "mnuAtts"},
        {"links, no files: the links button in slot 0", "", "4 5", 40, 10, 0, 4, 13, "mnuRecLinks"},
        {"both: slot 1 is the links button", "2", "4", 80, 50, 40, 44, 53, "mnuRecLinks"},
    };
    MainForm& m = window();
    for (const Case& c : cases) {
        current(c.files, c.links);
        ASSERT_EQ(m.RecLinkPic.Image().width(), c.widthPx) << c.what;
        PicBox& strip = m.RecLinkPic;
        EXPECT_EQ(RecLinksState.HoverSlot, -1) << c.what << ": drawn normal";
        EXPECT_EQ(at(strip, c.iconLeft + 1, 6), kIconBlue) << c.what << ": the icon";
        const int normalNumber = numberLeft(m, c.slotLeft);
        const double normalCentre = numberCentre(m, c.slotLeft);
        EXPECT_GE(normalNumber, c.numberX) << c.what;
        EXPECT_LE(normalNumber, c.numberX + 2) << c.what;

        mouse(c.x, 10, 0);
        EXPECT_EQ(at(strip, c.slotLeft + 3, 4), glColorShift(k, 20)) << c.what << ": hovered";
        mouse(c.x, 10, 1);
        EXPECT_EQ(at(strip, c.slotLeft + 3, 4), glColorShift(k, -20)) << c.what << ": pressed";
        EXPECT_EQ(at(strip, c.iconLeft + 2, 7), kIconBlue) << c.what << ": the icon one pixel lower and right";
        EXPECT_NEAR(numberCentre(m, c.slotLeft), normalCentre + 1, 0.5) << c.what << ": the number follows";

        ScriptedModals modals;
        int32_t shown = -1;
        int menuX = -1;
        modals.expect(c.menu, [&](QWidget& w) {
            shown = at(strip, c.slotLeft + 3, 4);
            menuX = w.pos().x();
            w.hide();
        });
        mouse(c.x, 10, 0);
        modals.verifyAllConsumed();
        EXPECT_EQ(shown, at(m.RecBarBkPic, c.slotLeft + 3 + (c.slotLeft == 0 ? RecLinksIconOffset / kPx : 0), 4))
            << c.what << ": the strip is un-hovered while the menu shows";
        EXPECT_EQ(RecLinksState.HoverSlot, -1) << c.what;
        const QPoint expected = m.BackPic.parentWidget()->mapToGlobal(
            QPoint(uiTwipsToPx(m.BackPic.Left() + strip.Left()) + c.slotLeft + 2, 0));
        EXPECT_EQ(menuX, expected.x()) << c.what << ": the menu under the button";
        EXPECT_LE(numberLeft(m, c.slotLeft), normalNumber) << c.what << ": the number back in place";
    }
}

TEST_F(LinkStripTest, OnlyAChangeDrawsAndTheStripEndsOnePixelBeforeItsWidth) {
    MainForm& m = window();
    current("3", "");
    PicBox& strip = m.RecLinkPic;
    mouse(10, 10, 0);
    ASSERT_EQ(RecLinksState.HoverSlot, 0);
    strip.PSet(5 * kPx, 3 * kPx, 255);
    mouse(20, 12, 0);
    EXPECT_EQ(at(strip, 5, 3), 255) << "moving within one slot draws nothing";

    struct Case {
        const char* what;
        double xTwips, yTwips;
        int16_t slot;
    };
    const Case cases[] = {
        {"x at the width less one pixel is inside", 40 * kPx - kPx, 50, 0},
        {"one twip further is outside", 40 * kPx - kPx + 1, 50, -1},
        {"y at 22 pixels is inside", 100, 22 * kPx, 0},
        {"y below 22 pixels is outside", 100, 22 * kPx + 1, -1},
        {"x left of the strip", -1, 50, -1},
    };
    for (const Case& c : cases) {
        mwDrawRecordLinks(c.xTwips, c.yTwips, 0);
        EXPECT_EQ(RecLinksState.HoverSlot, c.slot) << c.what;
    }

    // Pressing, leaving the strip and releasing elsewhere opens no menu (the
    // strict responder fails on any popup).
    mouse(10, 10, 1);
    mouse(200, 10, 1);
    mouse(200, 10, 0);
    EXPECT_EQ(RecLinksState.HoverSlot, -1);
    EXPECT_EQ(RecLinksState.LastButton, 0);

    // The deferred work's leave keeps the button state.
    mouse(10, 10, 1);
    mwLinksStripLeave();
    EXPECT_EQ(RecLinksState.HoverSlot, -1);
    EXPECT_EQ(RecLinksState.LastButton, 1);

    // Nothing without a current record.
    RecordNow.id = -1;
    mouse(10, 10, 0);
    EXPECT_EQ(RecLinksState.HoverSlot, -1);
}

}  // namespace
}  // namespace kzmtest
