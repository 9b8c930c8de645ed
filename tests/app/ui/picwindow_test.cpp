// The picture window offscreen: a picture file shows at its own size under
// its file's name, one window reused; a file that is no picture and a
// missing file show nothing; Escape closes it.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/picwindow.h"

namespace {

// Only a visible window counts, so a window that was closed but still exists gives null, just like
// one that was never made.
QWidget* pictureWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kPictureWindowObjectName) && w->isVisible()) return w;
    return nullptr;
}

class PictureWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // The window is not owned by the fixture and would otherwise stay open into the next test,
    // where pictureWindow() would find it.
    void TearDown() override { uiClosePictureWindow(); }
    // The format is passed to save() explicitly. Otherwise Qt would choose it from the suffix, and
    // a PNG named .jpg could not be made.
    QString picture(const char* name, int width, int height, const char* format) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir_.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // The QFile closes when it goes out of scope, so the bytes are on disk before the caller uses
    // the path.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir_.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(PictureWindowTest, APictureShowsAtItsSizeUnderItsName) {
    struct Case {
        const char* what;
        const char* name;
        const char* format;
    };
    // The content decides, not the name: a PNG named .jpg shows too.
    const Case cases[] = {{"a JPEG", "cphoto1.jpg", "JPG"},
                          {"a PNG", "shot.png", "PNG"},
                          {"a bitmap", "plain.bmp", "BMP"},
                          {"a PNG under a JPEG's name", "named.jpg", "PNG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(uiShowPictureWindow(picture(c.name, 240, 160, c.format)));
        QWidget* w = pictureWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.name));
        // The size is checked on the label inside the scroll area, because the window itself may
        // be larger than the picture.
        auto* label = qobject_cast<QLabel*>(w->findChild<QScrollArea*>()->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->size(), QSize(240, 160)) << "one pixel of the picture to one of the screen";
        EXPECT_GE(w->width(), 240);
        EXPECT_GE(w->height(), 160);
    }
    // Hidden windows are counted here as well, unlike in pictureWindow(), so a window left behind
    // by an earlier round would show up.
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kPictureWindowObjectName)) ++windows;
    EXPECT_EQ(windows, 1) << "one window, reused";
}

// Four ways to fail: text under a picture's name, a file of no bytes, a path that does not exist,
// and a directory.
TEST_F(PictureWindowTest, WhatIsNoPictureShowsNothing) {
    EXPECT_FALSE(uiShowPictureWindow(file("note.jpg", "not a picture at all")));
    EXPECT_FALSE(uiShowPictureWindow(file("empty.png", "")));
    EXPECT_FALSE(uiShowPictureWindow(dir_.filePath(QStringLiteral("gone.jpg"))));
    EXPECT_FALSE(uiShowPictureWindow(dir_.path()));
    EXPECT_EQ(pictureWindow(), nullptr);
}

TEST_F(PictureWindowTest, EscapeClosesTheWindow) {
    // The picture is meant to be larger than the screen, so its own size cannot become the
    // window's size.
    ASSERT_TRUE(uiShowPictureWindow(picture("big.png", 3000, 2000, "PNG")));
    QWidget* w = pictureWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_LT(w->width(), 3000) << "no larger than the screen";
    w->activateWindow();
    // Activation is asynchronous, and Qt triggers window shortcuts only in the active window, so
    // the key has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The key goes to the scroll area, not to the window, so Escape must work from inside as well.
    QTest::keyClick(w->findChild<QScrollArea*>(), Qt::Key_Escape);
    EXPECT_EQ(pictureWindow(), nullptr);
}

}  // namespace
