// The scanner service: the picture queue and JPEG saving through the fake,
// and the real SANE library driven through its "test" backend in a private
// configuration folder (skipped where that backend is not installed).
#include "ui/scanner.h"
#include "testtime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <ios>

namespace {

// ---- The fake and the queue every scanner shares.

TEST(ScannerFake, AcquiresOnlyFromAChosenSourceAndQueuesThePicture) {
    FakeScanner fake;
    fake.sources = {"Flatbed", "Feeder"};
    EXPECT_FALSE(fake.Acquire()) << "no source chosen";
    EXPECT_FALSE(fake.Select(2));
    EXPECT_FALSE(fake.Select(-1));
    ASSERT_TRUE(fake.Select(1));
    ASSERT_TRUE(fake.Acquire());
    ASSERT_EQ(fake.ImagesWaiting(), 1);
    const QImage picture = fake.TakeImage();
    EXPECT_EQ(picture, FakeScanner::GeneratedPicture(40, 30, 1));
    EXPECT_EQ(fake.ImagesWaiting(), 0);
    EXPECT_TRUE(fake.TakeImage().isNull());
}

TEST(ScannerFake, CancelEndsTheRunWithoutAPictureAndResetDropsTheQueue) {
    FakeScanner fake;
    fake.sources = {"Flatbed"};
    fake.autoDeliver = false;
    fake.Select(0);
    ASSERT_TRUE(fake.Acquire());
    EXPECT_TRUE(fake.Busy());
    EXPECT_FALSE(fake.Acquire()) << "one acquisition at a time";
    fake.Cancel();
    EXPECT_FALSE(fake.Busy());
    EXPECT_FALSE(fake.Deliver()) << "a cancelled run delivers nothing";
    EXPECT_EQ(fake.ImagesWaiting(), 0);

    ASSERT_TRUE(fake.Acquire());
    ASSERT_TRUE(fake.Deliver());
    EXPECT_EQ(fake.ImagesWaiting(), 1);
    fake.Reset();
    EXPECT_EQ(fake.ImagesWaiting(), 0);
    EXPECT_FALSE(fake.Acquire()) << "reset forgets the chosen source";
}

TEST(ScannerFake, SavesTheOldestPictureAsJpegAndKeepsItWhenTheFileFails) {
    QTemporaryDir dir;
    FakeScanner fake;
    fake.sources = {"A", "B"};
    fake.Select(0);
    fake.Acquire();
    fake.Select(1);
    fake.Acquire();
    ASSERT_EQ(fake.ImagesWaiting(), 2);

    EXPECT_FALSE(fake.SaveJpeg(dir.filePath("missing/folder/x.jpg")));
    EXPECT_EQ(fake.ImagesWaiting(), 2) << "a failed write loses nothing";
    EXPECT_FALSE(fake.LastError().empty());

    const QString path = dir.filePath("scan1.jpg");
    ASSERT_TRUE(fake.SaveJpeg(path));
    EXPECT_EQ(fake.ImagesWaiting(), 1);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(40, 30));
    // The first source's picture has no blue; the second's has.
    EXPECT_LT(qBlue(back.pixel(20, 15)), 20);
    EXPECT_EQ(fake.TakeImage(), FakeScanner::GeneratedPicture(40, 30, 1));
    EXPECT_FALSE(fake.SaveJpeg(path)) << "nothing waits";
}

TEST(ScannerFake, TheRegisteredScannerIsTheRunsScanner) {
    FakeScanner fake;
    setScannerService(&fake);
    EXPECT_EQ(&scannerService(), &fake);
    setScannerService(nullptr);
    EXPECT_NE(&scannerService(), &fake);
}

// ---- The SANE library through its test backend.

// Points the library at a folder whose dll.conf names only the "test"
// backend, with a test.conf that makes its devices send a 16-bit colour
// grid (black and white squares of 10 mm) at 50 dpi, a little slowly, so
// that a cancel lands while the picture is being read. The library reads
// its configuration folder once per process: one folder serves every test.
void useSaneTestBackend() {
    static QTemporaryDir dir;
    static const bool written = [] {
        QFile dll(dir.filePath("dll.conf"));
        if (!dll.open(QIODevice::WriteOnly)) return false;
        dll.write("test\n");
        QFile conf(dir.filePath("test.conf"));
        if (!conf.open(QIODevice::WriteOnly)) return false;
        conf.write("number_of_devices 2\nmode Color\ndepth 16\nresolution 50.0\n"
                   "test-picture \"Grid\"\nread-delay true\nread-delay-duration 20000\n"
                   "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n");
        return true;
    }();
    ASSERT_TRUE(written);
    setenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit().constData(), 1);
}

// Waits for the worker without blocking on it: the poll a window timer
// would make, at most limitMs scaled to the machine.
bool pollForPicture(ScannerService& scanner, int limitMs) {
    const int allowedMs = kzmtest::scaledMs(limitMs);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < allowedMs) {
        if (scanner.ImagesWaiting() > 0) return true;
        if (!scanner.Busy()) return scanner.ImagesWaiting() > 0;
        QThread::msleep(10);
    }
    return false;
}

TEST(ScannerSane, AcquiresAPictureFromTheTestBackendOnAWorkerThread) {
    useSaneTestBackend();
    SaneScanner scanner;
    if (!scanner.Available()) GTEST_SKIP() << "the SANE library did not start: " << scanner.LastError();
    const std::vector<std::string> sources = scanner.Sources();
    if (sources.empty()) GTEST_SKIP() << "the SANE \"test\" backend is not installed";
    ASSERT_EQ(sources.size(), scanner.DeviceNames().size());
    for (const std::string& name : scanner.DeviceNames()) EXPECT_EQ(name.rfind("test:", 0), 0u) << name;

    ASSERT_TRUE(scanner.Select(0));
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(scanner.Acquire());
    EXPECT_LT(started.elapsed(), kzmtest::scaledNowMs(1000)) << "Acquire returns at once";
    ASSERT_TRUE(pollForPicture(scanner, 20000)) << scanner.LastError();
    const QImage picture = scanner.TakeImage();
    ASSERT_FALSE(picture.isNull());
    // 80 x 100 mm at 50 dpi.
    EXPECT_NEAR(picture.width(), 157, 2);
    EXPECT_NEAR(picture.height(), 196, 2);
    // The grid: 10 mm squares (about 20 pixels), black and white, the 16-bit
    // samples read as their high byte.
    const QRgb first = picture.pixel(5, 5);
    const QRgb next = picture.pixel(25, 5);
    EXPECT_TRUE(qGray(first) == 0 || qGray(first) == 255) << std::hex << first;
    EXPECT_NE(qGray(first), qGray(next)) << "neighbouring squares differ";
    EXPECT_EQ(qRed(next), qBlue(next));

    // A second acquisition from the same source also arrives, and saves.
    ASSERT_TRUE(scanner.Acquire());
    ASSERT_TRUE(pollForPicture(scanner, 20000)) << scanner.LastError();
    QTemporaryDir out;
    ASSERT_TRUE(scanner.SaveJpeg(out.filePath("s.jpg")));
    EXPECT_FALSE(QImage(out.filePath("s.jpg")).isNull());

    scanner.Reset();
    EXPECT_FALSE(scanner.Acquire()) << "reset forgets the chosen source";
    EXPECT_FALSE(scanner.Select(static_cast<int>(sources.size())));
}

TEST(ScannerSane, CancelAndResetEndARunningAcquisition) {
    useSaneTestBackend();
    SaneScanner scanner;
    if (!scanner.Available() || scanner.Sources().empty())
        GTEST_SKIP() << "the SANE \"test\" backend is not installed";
    ASSERT_TRUE(scanner.Select(1));
    ASSERT_TRUE(scanner.Acquire());
    QThread::msleep(50);
    scanner.Cancel();
    // The worker stops without a picture, soon.
    QElapsedTimer clock;
    clock.start();
    while (scanner.Busy() && clock.elapsed() < kzmtest::scaledMs(10000)) QThread::msleep(10);
    EXPECT_FALSE(scanner.Busy());
    EXPECT_EQ(scanner.ImagesWaiting(), 0);
    EXPECT_EQ(scanner.LastError(), "Scan cancelled");
    // The source stays chosen: the next acquisition works.
    ASSERT_TRUE(scanner.Acquire());
    EXPECT_TRUE(pollForPicture(scanner, 20000)) << scanner.LastError();
    scanner.Reset();  // waits for the worker
    EXPECT_FALSE(scanner.Busy());
    EXPECT_EQ(scanner.ImagesWaiting(), 0);
}

}  // namespace
