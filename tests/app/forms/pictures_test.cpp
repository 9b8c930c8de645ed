// Pictures from the database's picture library on the real store library:
// the form's background picture tiled over MainPic (not on a transparent
// form) and a static image element showing its picture at full size.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "core/textable.h"
#include "fake_services.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/paintback.h"
#include "forms/rights.h"
#include "forms_fixture.h"
#include "persist/lookups.h"
#include "persist/picimport.h"
#include "persist_fixture.h"
#include "testhost.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

class PicturesTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        ASSERT_TRUE(txtLoad(
            QString::fromStdString(kzmtest::sourceDir() + "/tests/app/forms/forms_texts.txt"),
            false));
        lookupHooks().databaseReady = [] { return true; };
        formGlobalsReset();
        formHooksReset();
        frRightsReset();
        // A 10 x 10 tile: red on its left half, blue on its right half.
        QImage tile(10, 10, QImage::Format_RGB32);
        // Blue fills the whole tile first, then red covers columns 0 to 4. The painter is a
        // temporary that ends with its statement, so the tile is no longer being painted when it
        // is saved.
        tile.fill(QColor(0, 0, 255));
        QPainter(&tile).fillRect(0, 0, 5, 10, QColor(255, 0, 0));
        const QString path = dir_.path() + "/tile.png";
        ASSERT_TRUE(tile.save(path, "PNG"));
        // The tile has to be added before the big picture: the test with a missing name expects
        // the first picture, and recognises it by its size of 10 x 10.
        glAddPictureEl(path, "tile", "Tile");
        ASSERT_EQ(Head.pictureCount, 1);
        QImage big(300, 20, QImage::Format_RGB32);
        big.fill(QColor(0, 255, 0));
        const QString bigPath = dir_.path() + "/big.png";
        ASSERT_TRUE(big.save(bigPath, "PNG"));
        glAddPictureEl(bigPath, "big", "Big");
        ASSERT_EQ(Head.pictureCount, 2);
    }
    void TearDown() override {
        // The hooks are global, so the databaseReady answer given in SetUp has to be withdrawn
        // before the next test.
        formGlobalsReset();
        lookupHooksReset();
        PersistDbTest::TearDown();
    }
    FakeFolders folders_;
    QTemporaryDir dir_;
};

// Sets alpha to 255 so that the result compares equal to a qRgb value.
QRgb pixelAt(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

TEST_F(PicturesTest, TheBackgroundPictureIsTiledUnlessTheFormIsTransparent) {
    // 600 by 450 units are 40 by 30 pixels, which is exactly four tiles across and three down.
    const int32_t f = addSizedForm(10, "F", 40 * 15, 30 * 15, {});
    formAt(f).backPicture = "tile";
    TestHost host;
    host.FormFormI = f;
    host.MainPic.Move(0, 0, 40 * 15, 30 * 15);
    frPaintBack(host.MainPic);
    QImage img = host.MainPic.Image().copy();
    EXPECT_EQ(pixelAt(img, 2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(img, 7, 2), qRgb(0, 0, 255));
    // 32 is three whole tiles plus 2, and column 2 of a tile is red; 37 leaves 7, which is blue.
    // Row 25 lies in the third row of tiles.
    EXPECT_EQ(pixelAt(img, 32, 25), qRgb(255, 0, 0)) << "the fourth tile across, third down";
    EXPECT_EQ(pixelAt(img, 37, 25), qRgb(0, 0, 255));

    formAt(f).pictureOff = -1;
    // The same MainPic is painted a second time, so red pixels left over from the first paint
    // would fail the check as well.
    frPaintBack(host.MainPic);
    img = host.MainPic.Image().copy();
    EXPECT_NE(pixelAt(img, 2, 2), qRgb(255, 0, 0)) << "a transparent form shows no picture";
}

TEST_F(PicturesTest, AStaticImageShowsItsPictureAtFullSize) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElStaticImage, "Logo", 0, 0, 3000, 300, {{"stim_pic", "big"}}),
                                    element(2, kElStaticImage, "Other", 0, 600, 300, 300, {{"stim_pic", "missing"}})});
    TestHost host;
    host.FormFormI = f;
    // The elements are set up directly, without placing the whole form. Both are of the same kind,
    // so element 0 gets SomeStIm[0] and element 1 gets SomeStIm[1].
    frSetEl(host, f, frElObj(host, 0), 0, 0);
    frSetEl(host, f, frElObj(host, 1), 1, 0);
    const QImage& big = host.SomeStIm[0].Picture();
    // The control is 3000 units wide, which is 200 pixels, but the picture keeps its 300. Fitting
    // it to the control is left to Stretch, so the stored picture must not be scaled down.
    ASSERT_EQ(big.size(), QSize(300, 20));
    EXPECT_EQ(pixelAt(big, 299, 19), qRgb(0, 255, 0));
    EXPECT_TRUE(host.SomeStIm[0].Stretch());
    EXPECT_EQ(host.SomeStIm[1].Picture().size(), QSize(10, 10)) << "a missing name shows the first picture";
}

}  // namespace
}  // namespace kzmtest
