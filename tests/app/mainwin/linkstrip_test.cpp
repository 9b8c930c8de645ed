// The main window's attachments and links strip, probed by pixels: which
// icon each cell shows, the hovered and pressed cell's outline, and the menu
// a press on a cell pops up.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/recbar.h"
#include "mainwin/linkstrip.h"
#include "mainwin/mainform.h"
#include "mainwin_fixture.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

constexpr int32_t kAttachRed = 200;                 // the attachments cell's colour
constexpr int32_t kLinkBlue = 200 * 65536;          // the links cell's colour

class LinkStripTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // The strip picture: a red attachments cell, then a blue links cell.
        QImage cells(80, 22, QImage::Format_RGB32);
        cells.fill(QColor(200, 0, 0));
        for (int y = 0; y < 22; ++y)
            for (int x = 40; x < 80; ++x) cells.setPixelColor(x, y, QColor(0, 0, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        cells.save(&buffer, "PNG");
        folders->writeProgramFile(QStringLiteral("Data/reclinks.png"), png.toStdString());
    }
    void TearDown() override {
        RecordNow = RecordRec{};
        MainWinTest::TearDown();
    }
    void current(const std::string& files, const std::string& links) {
        RecordNow = RecordRec{};
        RecordNow.id = 3;
        std::string att;
        if (!files.empty()) ParSet(att, "filen", files);
        RecordNow.fieldIds = {-20, -10};
        RecordNow.texts = {links, att};
        RecordNow.fieldCount = 2;
    }
    int32_t at(MainForm& m, int x, int y) { return uiVbColor(m.RecLinkPic.Image().pixelColor(x, y)); }
};

TEST_F(LinkStripTest, EachCellShowsItsIconAndTheHoveredCellIsOutlined) {
    struct Case {
        const char* what;
        const char* files;
        const char* links;
        int cells;
        int32_t first, second;  // the colour in the middle of each cell
    };
    const Case cases[] = {
        {"attachments and links", "2", "4 5", 2, kAttachRed, kLinkBlue},
        {"links only: the links icon first", "", "4", 1, kLinkBlue, 0},
        {"attachments only", "1", "", 1, kAttachRed, 0},
    };
    MainForm& m = built();
    for (const Case& c : cases) {
        current(c.files, c.links);
        frDrawRecLinks(RecordNow);
        ASSERT_TRUE(m.RecLinkPic.Visible()) << c.what;
        ASSERT_EQ(m.RecLinkPic.Image().width(), 40 * c.cells) << c.what;
        EXPECT_EQ(mwLinksStripCell(), -1) << c.what << ": painted without a highlight";
        EXPECT_EQ(at(m, 20, 11), c.first) << c.what;
        EXPECT_EQ(at(m, 0, 0), c.first) << c.what << ": no outline";
        if (c.cells == 2) {
            EXPECT_EQ(at(m, 60, 11), c.second) << c.what;
        }

        mwLinksStripMouse(50, 50, 0);
        EXPECT_EQ(mwLinksStripCell(), 0) << c.what;
        EXPECT_EQ(at(m, 0, 0), kLinkCellHover) << c.what;
        EXPECT_EQ(at(m, 39, 21), kLinkCellHover) << c.what;
        EXPECT_EQ(at(m, 20, 11), c.first) << c.what << ": the icon stays";
        if (c.cells == 2) {
            mwLinksStripMouse(40 * 15 + 30, 50, 0);
            EXPECT_EQ(mwLinksStripCell(), 1) << c.what;
            EXPECT_EQ(at(m, 40, 0), kLinkCellHover) << c.what;
            EXPECT_EQ(at(m, 0, 0), kAttachRed) << c.what << ": the first cell's outline is gone";
        }
        mwLinksStripMouse(-500, 50, 0);
        EXPECT_EQ(mwLinksStripCell(), -1) << c.what;
        EXPECT_EQ(at(m, 0, 0), c.first) << c.what;
    }
}

TEST_F(LinkStripTest, APressOpensTheMenuOfItsCell) {
    struct Case {
        const char* what;
        const char* files;
        const char* links;
        double x;
        const char* menu;
    };
    const Case cases[] = {
        {"first cell with attachments", "2", "4", 100, "mnuAtts"},
        {"second cell", "2", "4", 700, "mnuRecLinks"},
        {"the only cell of links", "", "4", 100, "mnuRecLinks"},
    };
    MainForm& m = built();
    for (const Case& c : cases) {
        current(c.files, c.links);
        frDrawRecLinks(RecordNow);
        ScriptedModals modals;
        int32_t outline = -1;
        modals.expect(c.menu, [&](QWidget& w) {
            outline = at(m, c.x < 600 ? 0 : 40, 0);
            w.hide();
        });
        mwLinksStripMouse(c.x, 50, 1);
        modals.verifyAllConsumed();
        EXPECT_EQ(outline, kLinkCellPressed) << c.what << ": the pressed cell is outlined while the menu shows";
        mwLinksStripMouse(-500, 50, 0);
    }
    ScriptedModals none;
    mwLinksStripMouse(-500, 50, 1);  // outside the strip: no menu
}

}  // namespace
}  // namespace kzmtest
