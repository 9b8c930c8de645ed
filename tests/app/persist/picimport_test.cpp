// Picture and icon import on the real store library.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

#include "core/textable.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "persist/storedfiles.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

class PicImportTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        savedTexts_ = std::make_unique<TextTableRec>(TextTable);
        QFile t(dir_.path() + "/main_tst.txt");
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("00540  Limit\r\n"
                "       At most [*] pictures\r\n"
                "       At most [*] icons\r\n"
                "00845  The icon could not be made\r\n"
                "01011  Icons\r\n"
                "       The icon list is full\r\n");
        t.close();
        ASSERT_TRUE(txtLoad(t.fileName(), false));
        lookupHooks().databaseReady = [] { return true; };
        picImportHooks().timer = [] { return 45296.5f; };
        picImportHooks().random = [] { return 0.25; };
        picImportHooks().ensureMenuIcon = [this] { ++menuIconCalls_; };
    }
    void TearDown() override {
        picImportHooksReset();
        lookupHooksReset();
        TextTable = *savedTexts_;
        PersistDbTest::TearDown();
    }
    QString save(const QImage& image, const QString& name) {
        const QString path = dir_.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The stored element's picture, written out through the library.
    QImage storedImage(int32_t id) {
        const QString out = dir_.path() + "/out-" + QString::number(id) + ".bmp";
        QFile::remove(out);
        int32_t q = id;
        api().ffInFile(&q, out.toUtf8().constData());
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }
    int32_t elementCount() {
        int32_t n = 0;
        api().ffProGetElN(&n);
        return n;
    }

    FakeFolders folders_;
    std::unique_ptr<TextTableRec> savedTexts_;
    int menuIconCalls_ = 0;
};

// A 32 x 32 picture: a red square from (8, 8) to (23, 23) on a background
// that is transparent (or opaque blue), with one opaque pixel in the probe
// grey so that a grey in the picture itself is seen to survive.
QImage sample(bool transparent) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(transparent ? QColor(0, 0, 0, 0) : QColor(0, 0, 255));
    QPainter p(&image);
    p.fillRect(8, 8, 16, 16, QColor(255, 0, 0));
    p.fillRect(8, 8, 2, 2, QColor(220, 220, 220));
    p.end();
    return image;
}

TEST_F(PicImportTest, PictureGetsCaptionCodeAndStoredBitmap) {
    Head.pictureCount = 3;
    Head.pictureCodes[0] = "other";
    const QString png = save(sample(false), "pic.png");
    glAddPictureEl(png);
    ASSERT_EQ(Head.pictureCount, 4);
    EXPECT_EQ(Head.pictureCaptions[3], "Pic 3");
    EXPECT_EQ(Head.pictureCodes[3], "pp045296.5250");
    const QImage stored = storedImage(Head.pictureIds[3]);
    ASSERT_EQ(stored.size(), QSize(32, 32));
    EXPECT_EQ(stored.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(stored.pixel(12, 12), qRgb(255, 0, 0));

    // Given code and caption are kept as they are.
    glAddPictureEl(png, "logo", "Company logo");
    ASSERT_EQ(Head.pictureCount, 5);
    EXPECT_EQ(Head.pictureCodes[4], "logo");
    EXPECT_EQ(Head.pictureCaptions[4], "Company logo");
    EXPECT_NE(Head.pictureIds[4], Head.pictureIds[3]);
}

TEST_F(PicImportTest, GeneratedPictureCodesStayUnique) {
    // The clock and the random number repeat: every import still gets its
    // own code, first by drawing again, then by a counter.
    const QString png = save(sample(false), "pic.png");
    double draws[] = {0.25, 0.25, 0.5};
    int next = 0;
    picImportHooks().random = [&] { return draws[next < 2 ? next++ : 2]; };
    glAddPictureEl(png);
    glAddPictureEl(png);
    glAddPictureEl(png);
    glAddPictureEl(png);
    ASSERT_EQ(Head.pictureCount, 4);
    EXPECT_EQ(Head.pictureCodes[0], "pp045296.5250");
    EXPECT_EQ(Head.pictureCodes[1], "pp045296.5500");
    EXPECT_EQ(Head.pictureCodes[2], "pp045296.5500_1");
    EXPECT_EQ(Head.pictureCodes[3], "pp045296.5500_2");
}

TEST_F(PicImportTest, PictureLimitAndRefusals) {
    const QString png = save(sample(false), "pic.png");
    Head.pictureCount = kMaxPictures - 1;
    glAddPictureEl(png);
    EXPECT_EQ(Head.pictureCount, kMaxPictures);
    EXPECT_EQ(Head.pictureCaptions[kMaxPictures - 1], "Pic 255");

    const int32_t before = elementCount();
    {
        FakeMessageBox box;
        box.expect("At most 256 pictures", vbOK);
        glAddPictureEl(png);
        box.verifyAllConsumed();
    }
    EXPECT_EQ(Head.pictureCount, kMaxPictures);

    // An unreadable file and a failed disk-space check add nothing and show
    // nothing here (the strict message box fails on any message).
    Head.pictureCount = 0;
    QFile bad(dir_.path() + "/bad.png");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    glAddPictureEl(bad.fileName());
    glAddPictureEl(dir_.path() + "/missing.png");
    picImportHooks().checkDiskSpace = [] { return false; };
    glAddPictureEl(png);
    EXPECT_EQ(Head.pictureCount, 0);
    EXPECT_EQ(elementCount(), before);
}

TEST_F(PicImportTest, IconKeepsTransparencyAsKeyColour) {
    const QRgb magenta = qRgb(255, 0, 255);
    struct Case {
        const char* name;
        bool transparent;
        QRgb background;  // expected colour of the icon's corner
    };
    const Case cases[] = {
        {"clear.png", true, magenta},             // transparent parts keyed
        {"solid.png", false, qRgb(0, 0, 255)},    // opaque: colours kept
        {"clear.PNG", true, qRgb(255, 255, 255)}, // upper case: plain loading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = save(sample(c.transparent), c.name);
        const std::string code = glAddIconEl(path, std::string("<ico>") + c.name);
        EXPECT_EQ(code, std::string("<ico>") + c.name);
        ASSERT_GT(Head.iconCount, 0);
        EXPECT_EQ(Head.iconCodes[static_cast<size_t>(Head.iconCount - 1)], code);
        const QImage icon = storedImage(Head.iconIds[static_cast<size_t>(Head.iconCount - 1)]);
        ASSERT_EQ(icon.size(), QSize(kIconSize, kIconSize));
        EXPECT_EQ(icon.pixel(0, 0), c.background);
        EXPECT_EQ(icon.pixel(15, 15), c.background);
        EXPECT_EQ(icon.pixel(7, 7), qRgb(255, 0, 0));
        // The grey pixel of the picture itself is no transparency.
        EXPECT_EQ(icon.pixel(4, 4), qRgb(220, 220, 220));
    }
    EXPECT_EQ(Head.iconCount, 3);
    EXPECT_EQ(menuIconCalls_, 3);
}

TEST_F(PicImportTest, IconMadeUpCodeAndFailures) {
    const QString png = save(sample(true), "icon.png");
    const std::string made = glAddIconEl(png, "");
    EXPECT_EQ(made.rfind("<ico>", 0), 0u);
    EXPECT_GT(made.size(), 5u);

    // A file that cannot be loaded: text 845 and the failure code.
    {
        FakeMessageBox box;
        box.expect("The icon could not be made", vbOK);
        EXPECT_EQ(glAddIconEl(dir_.path() + "/missing.png", "<ico>m"), "<ico>noico");
        EXPECT_EQ(box.messages().at(0).buttons, vbExclamation);
        box.verifyAllConsumed();
    }
    // The icon list's own limit lies below 256: its message, and the code of
    // the last icon already listed.
    Head.iconCount = kMaxIcons;
    Head.iconCodes[kMaxIcons - 1] = "<ico>last";
    {
        FakeMessageBox box;
        box.expect("The icon list is full", vbOK);
        EXPECT_EQ(glAddIconEl(png, "<ico>new"), "<ico>last");
        box.verifyAllConsumed();
    }
    // 256 icons: the limit message and an empty result.
    Head.iconCount = 256;
    {
        FakeMessageBox box;
        box.expect("At most 256 icons", vbOK);
        EXPECT_EQ(glAddIconEl(png, "<ico>new"), "");
        box.verifyAllConsumed();
    }
    Head.iconCount = 1;
    picImportHooks().checkDiskSpace = [] { return false; };
    EXPECT_EQ(glAddIconEl(png, "<ico>new"), "");
    EXPECT_EQ(Head.iconCount, 1);
}

}  // namespace
}  // namespace kzmtest
