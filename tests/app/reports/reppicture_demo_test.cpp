// An item's tiled background picture by pixels, with a picture of the
// database's picture library (a copy of the demo database): at 50 % a tile
// is half the picture's screen size, and it covers the same twips on a
// printer-resolution surface as on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "core/partext.h"
#include "demowin_fixture.h"
#include "persist/picimport.h"
#include "reports/repdrawitem.h"
#include "reports/repmodel.h"
#include "reports/repprint.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"

namespace kzmtest {
namespace {

class RepPictureDemoTest : public DemoWindowTest {};

TEST_F(RepPictureDemoTest, ATiledBackgroundAtFiftyPercentRepeatsAtHalfSize) {
    copyDemo("rep_tiles");
    start();
    // An 8 x 8 picture: the left half red, the right half blue.
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.setPixel(x, y, x < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QString file = dir.filePath("halves.png");
    ASSERT_TRUE(picture.save(file));
    glAddPictureEl(file, "halves", "Halves");

    repResetPrintState();
    repPrintRun() = RepPrintRun{};
    ReportArea area;
    area.id = 9;
    repNewItem(area, 0);
    area.itemCount = 1;
    ReportItem& item = area.items[0];
    ParSet(item.props, "text", "");
    ParSet(item.props, "bkcol", "-1");
    ParSet(item.props, "pic", "halves");
    ParSet(item.props, "picsize", "1");
    ParSet(item.props, "picscx", "50");
    ParSet(item.props, "picscy", "50");

    // One tile is 8 pixels x screen twips per pixel x 50 % across and down.
    const double tile = 8 * repScreenTwipsPerPixel() * 0.5;
    struct Case {
        const char* name;
        int dpi;
    };
    for (const Case& c : {Case{"screen", 96}, Case{"printer", 600}}) {
        SCOPED_TRACE(c.name);
        ImageSurface surface(c.dpi * 2, c.dpi * 2, c.dpi);
        DrawItem(surface, area, 0, 0, 0, 1440, 1440, "", false, false);
        const QImage& image = surface.Image();
        const double tpp = 1440.0 / c.dpi;
        // The middle of each quarter tile, along the first two tiles across
        // and down: red, blue, red, blue.
        for (int k = 0; k < 4; ++k) {
            const int at = static_cast<int>((k + 0.5) * tile / 2 / tpp);
            const QRgb expected = k % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
            EXPECT_EQ(image.pixel(at, at) & 0xFFFFFF, expected & 0xFFFFFF) << "quarter " << k << " at " << at;
            EXPECT_EQ(image.pixel(at, static_cast<int>(1.5 * tile / tpp)) & 0xFFFFFF, expected & 0xFFFFFF)
                << "second row, quarter " << k;
        }
        // Nothing is drawn beyond the item's box.
        EXPECT_EQ(image.pixel(static_cast<int>(1500 / tpp), 5) & 0xFFFFFF, 0xFFFFFFu);
    }
}

}  // namespace
}  // namespace kzmtest
