// Picture loading into a box (pixel probes), the buffer box and the 24-bit
// BMP writer.
#include "core/pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>

#include "core/colours.h"
#include "fake_services.h"

namespace {

// Builds the number from four bytes, the lowest first, so 36 00 00 00 in hex gives 54. The cast to
// unsigned char comes before the widening because a plain char of 0x80 or more may be negative and
// would fill the upper bits with ones. The caller must make sure that at + 3 lies inside b.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + static_cast<size_t>(i)])) << (8 * i);
    return v;
}
// Same byte order as le32. The shift works on int, so the result is cast back to 16 bits.
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Each test gets its own fixture object and so its own folder, which is removed with its files
// when the test ends. Names such as wide.png can therefore be used in several tests.
class PicturesTest : public ::testing::Test {
protected:
    // A solid red picture of w x h saved as path (format from the suffix).
    QString makePicture(const QString& name, int w, int h, const char* format = nullptr) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a QString.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // f is closed as it goes out of scope, so the bytes are on file before the caller uses the
        // path.
        return path;
    }
    QTemporaryDir dir;
};

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
// QRgb has red in bits 16-23, so this same number read as a QRgb would be red. The blue probes
// below fail if the two orders are mixed up.
const int32_t kBlueColour = 0xFF0000;  // stored colour value: blue in bits 16-23

TEST_F(PicturesTest, OwnSizeWhenWidthOrHeightIsMinusOne) {
    const QString path = makePicture("a.png", 37, 21);
    // Only the width is -1, yet the 50 is dropped too: both variables are passed by reference and
    // come back with the picture's own size.
    int32_t w = -1, h = 50;
    const QImage img = txtGdipLoadPicture(path, w, h, kBlueColour, true);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(img.size(), QSize(37, 21));
    EXPECT_EQ(img.pixel(18, 10), kRed);
}

TEST_F(PicturesTest, KeepAspectDrawsAtTheTopAndLeavesTheBackColour) {
    const QString path = makePicture("wide.png", 200, 100);
    // The scale is the smaller of 100/200 and 100/100, so the picture becomes 100 x 50 and covers
    // rows 0 to 49. Centred it would cover rows 25 to 74, and the probes at rows 10 and 60 would
    // swap colours.
    int32_t w = 100, h = 100;
    const QImage img = txtGdipLoadPicture(path, w, h, kBlueColour, true);
    ASSERT_EQ(img.size(), QSize(100, 100));
    EXPECT_EQ(img.pixel(50, 10), kRed);
    EXPECT_EQ(img.pixel(99, 45), kRed);
    EXPECT_EQ(img.pixel(50, 60), kBlue);
    EXPECT_EQ(img.pixel(0, 99), kBlue);

    // A tall picture in a wide box: drawn at the left, the right side blank.
    const QString tall = makePicture("tall.png", 50, 100);
    // Set again because the call can write to both. Here the scale is 1, so the picture covers
    // columns 0 to 49, and the probe at column 70 lies to the right of it.
    w = 100;
    h = 100;
    const QImage img2 = txtGdipLoadPicture(tall, w, h, kBlueColour, true);
    EXPECT_EQ(img2.pixel(10, 90), kRed);
    EXPECT_EQ(img2.pixel(70, 50), kBlue);
}

TEST_F(PicturesTest, WithoutAspectThePictureFillsTheBox) {
    const QString path = makePicture("wide.png", 200, 100);
    int32_t w = 100, h = 100;
    const QImage img = txtGdipLoadPicture(path, w, h, kBlueColour, false);
    // The points (50, 60) and (0, 99) are blue when the aspect is kept. Red here shows that the
    // height was stretched from 50 to 100 rows.
    for (const QPoint p : {QPoint(0, 0), QPoint(50, 60), QPoint(99, 99), QPoint(0, 99)})
        EXPECT_EQ(img.pixel(p), kRed) << p.x() << "," << p.y();
}

TEST_F(PicturesTest, UnreadableFilesReportError999) {
    const QString notPng = writeFile("fake.png", "this is no picture");
    const QString wmf = writeFile("pic.wmf", QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(40, '\0'));
    for (const QString& path : {dir.filePath("missing.png"), notPng, wmf}) {
        // With -1 for both sizes the box cannot be the cause of the failure. A fresh PictureError
        // for each path keeps the values of one case from passing for the next.
        int32_t w = -1, h = -1;
        PictureError err;
        EXPECT_TRUE(txtGdipLoadPicture(path, w, h, 0, false, &err).isNull());
        EXPECT_EQ(err.number, 999);
        EXPECT_EQ(err.source, "GDI+ Module");
        EXPECT_EQ(err.description, "Error loading picture " + path.toStdString());
    }
    // The file is a good picture this time and the height of 0 makes the load fail: 0 does not ask
    // for the picture's own size as -1 does. The error argument may be left out.
    int32_t w = 10, h = 0;
    EXPECT_TRUE(txtGdipLoadPicture(makePicture("x.png", 4, 4), w, h, 0, true).isNull());
}

TEST_F(PicturesTest, LoadPictureTakesPngByNameAnyCaseAndOtherFormatsByContent) {
    PictureBox box;
    // The format is given as well as the name, so the file holds real PNG data under an upper-case
    // suffix. Each load in this test has a different size, so a picture left over from the load
    // before would be noticed.
    EXPECT_TRUE(glLoadPicture(box, makePicture("photo.PNG", 8, 6, "PNG")));
    EXPECT_EQ(box.picture.size(), QSize(8, 6));
    EXPECT_TRUE(glLoadPicture(box, makePicture("p.bmp", 5, 7)));
    EXPECT_EQ(box.picture.size(), QSize(5, 7));
    EXPECT_TRUE(glLoadPicture(box, makePicture("p.jpg", 9, 3)));
    EXPECT_EQ(box.picture.size(), QSize(9, 3));

    // The copy keeps its pixels when box.picture is assigned later, and QImage compares by
    // content, so the check below sees a changed picture even of the same size.
    const QImage before = box.picture;
    EXPECT_FALSE(glLoadPicture(box, writeFile("bad.png", "no png here")));
    EXPECT_FALSE(glLoadPicture(box, writeFile("bad.gif", "no gif here")));
    EXPECT_FALSE(glLoadPicture(box, dir.filePath("missing.bmp")));
    EXPECT_EQ(box.picture, before);  // a failed load leaves the box as it was
}

TEST_F(PicturesTest, BmpHeaderFieldsOfAWrittenPicture) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgb(10, 20, 30));   // top-left
    image.setPixel(2, 1, qRgb(40, 50, 60));   // bottom-right
    const std::string b = glBmp24Bytes(image, 0xFFFFFF);
    const uint32_t stride = 12;  // 3 pixels x 3 bytes = 9, padded to 12
    // ASSERT, because the checks below index into b and would read past a shorter string. The size
    // is 54 + 2 x 12 = 78 bytes.
    ASSERT_EQ(b.size(), 54u + stride * 2);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 6), 0u);
    // The pixels start after the 14-byte file header and the 40-byte info header, 14 + 40 = 54.
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 3u);
    EXPECT_EQ(le32(b, 22), 2u);  // positive height: bottom-up rows
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 24u);
    EXPECT_EQ(le32(b, 30), 0u);
    // The size of the pixel data counts the padding: 24 bytes, not the 18 of the bare pixels.
    EXPECT_EQ(le32(b, 34), stride * 2);
    // First stored row is the bottom one: its last pixel, BGR.
    EXPECT_EQ(static_cast<unsigned char>(b[54 + 6]), 60);
    EXPECT_EQ(static_cast<unsigned char>(b[54 + 7]), 50);
    EXPECT_EQ(static_cast<unsigned char>(b[54 + 8]), 40);
    // Transparent pixels lie on the back colour (white).
    EXPECT_EQ(static_cast<unsigned char>(b[54 + 0]), 255);
    // Second stored row is the top one.
    EXPECT_EQ(static_cast<unsigned char>(b[54 + stride + 0]), 30);
    // Offset 2 of a pixel is its red byte, so the top-left pixel (10, 20, 30) is stored as 30, 20,
    // 10.
    EXPECT_EQ(static_cast<unsigned char>(b[54 + stride + 2]), 10);
    // Padding bytes are zero.
    EXPECT_EQ(b[54 + 9], '\0');

    // Qt reads the file back as the same picture.
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(b.data()),
                                  static_cast<int>(b.size()), "BMP"));
    // qRgb sets full alpha, which is also what Qt gives the pixels of a 24-bit file, so whole
    // values can be compared.
    EXPECT_EQ(back.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(back.pixel(2, 1), qRgb(40, 50, 60));
    // A null image gives no bytes at all, not a header without pixels.
    EXPECT_TRUE(glBmp24Bytes(QImage()).empty());
}

TEST_F(PicturesTest, TempBmpFilesGetUniqueNamesInTheRunsTemporaryFolder) {
    kzmtest::FakeFolders folders;
    const QString png = makePicture("p.png", 4, 3);
    // The same source is written twice, so the names must differ for a reason other than the
    // picture's name, and the second call must leave the first file in place.
    const QString first = glPicToTempBmp(png);
    const QString second = glPicToTempBmp(png);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(folders.sessionTempFolder()));
    EXPECT_TRUE(first.endsWith(QStringLiteral("ttt.bmp")));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    QImage back(first, "BMP");
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixel(1, 1), kRed);
    // The picture also stays in the shared buffer box, at its own size, after the file is written.
    EXPECT_EQ(glBufferPic().picture.size(), QSize(4, 3));

    EXPECT_TRUE(glPicToTempBmp(dir.filePath("missing.png")).isEmpty());
}

}  // namespace
