// Image and file elements: the size list and the JPEG and naming rules of
// the picture loader, loading real BMP, PNG and JPEG files into the image
// field of the test host, setting a field from a web address through a
// faked download, replacing a stored file in place, and the image menu's
// states and commands.
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "elmenus_fixture.h"
#include "fake_services.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/elsetup.h"
#include "forms/imageels.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "persist/textstore.h"
#include "ui/picwindow.h"
#include "ui/uitext.h"
#include "ui/urlopen.h"

namespace kzmtest {
namespace {

std::string temp() { return suSessionTempFolder().toStdString(); }

// The bytes of a w x h picture in format.
QByteArray pictureBytes(int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage storedImage(const std::string& value) {
    return QImage::fromData(QByteArray::fromStdString(neFieldFileData(value)));
}

TEST(ImageScaleList, OffersScalesUpToTheFirstAboveOneMillionPixels) {
    std::string def;
    const auto big = elImageScaleList(4000, 3000, def);
    ASSERT_EQ(big.size(), 6u);
    EXPECT_EQ(big.front().key, "rrrr5");
    EXPECT_EQ(big.front().text, "200x150 (5%)");
    EXPECT_EQ(big.back().key, "rrrr30");
    EXPECT_EQ(big.back().text, "1200x900 (30%)");
    EXPECT_EQ(def, "rrrr5");  // no entry between 200 and 400 wide

    EXPECT_TRUE(elImageScaleList(40, 40, def).empty());
    EXPECT_EQ(def, "rrrr5");

    // 640 x 480: every scale from 10 % (64 x 48) to 100 %; the last entry
    // between 200 and 400 wide (60 %, 384) is the default.
    const auto mid = elImageScaleList(640, 480, def);
    ASSERT_EQ(mid.size(), 19u);
    EXPECT_EQ(mid.front().text, "64x48 (10%)");
    EXPECT_EQ(mid[8].text, "320x240 (50%)");
    EXPECT_EQ(def, "rrrr60");
}

TEST(ImageScaleList, ResizeToReducesTheLargerSideOnly) {
    EXPECT_DOUBLE_EQ(elResizeScale(600, 300, 300), 0.5);
    EXPECT_DOUBLE_EQ(elResizeScale(300, 600, 300), 0.5);
    EXPECT_DOUBLE_EQ(elResizeScale(600, 300, 1000), 1.0);  // never enlarged
    EXPECT_DOUBLE_EQ(elResizeScale(600, 300, 0), 1.0);     // missing: keeps the size
    EXPECT_DOUBLE_EQ(elResizeScale(600, 300, -5), 1.0);
}

TEST(ImageRules, JpegDecisionByExtensionThenSetting) {
    struct Case {
        const char* path;
        const char* imjpeg;
        bool already, convert, ask;
    } cases[] = {
        {"/p/a.png", "1", false, true, false},  // PNG always converted
        {"/p/a.PNG", "", false, true, false},
        {"/p/a.jpg", "", true, false, false},   // JPEG never asked
        {"/p/a.JPG", "2", true, false, false},
        {"/p/a.bmp", "2", false, true, false},
        {"/p/a.bmp", "1", false, false, false},
        {"/p/a.bmp", "0", false, false, true},
        {"/p/a.bmp", "", false, false, true},
        {"/p/a.bmp", "7", false, false, false},
    };
    for (const Case& c : cases) {
        const ImageJpegRule r = elImageJpegRule(c.path, c.imjpeg);
        EXPECT_EQ(r.alreadyJpeg, c.already) << c.path << " " << c.imjpeg;
        EXPECT_EQ(r.convert, c.convert) << c.path << " " << c.imjpeg;
        EXPECT_EQ(r.ask, c.ask) << c.path << " " << c.imjpeg;
    }
}

TEST(ImageRules, TemporaryNamesAndWebAddresses) {
    EXPECT_EQ(elJpgTempName("/p/photo.bmp").toStdString(), temp() + "cphoto.jpg");
    EXPECT_EQ(elJpgTempName("/p/abc").toStdString(), temp() + "cimage.jpg");
    EXPECT_EQ(elJpgTempName("").toStdString(), temp() + "cimage.jpg");
    EXPECT_EQ(elImageBase("/p/photo.bmp").toStdString(), "photo");
    for (const char* web : {"www.x.org/a.gif", "http://x/a.gif", "HTTPS://x/a.gif"}) EXPECT_TRUE(elIsWebAddress(web));
    for (const char* local : {"/p/http:a.gif", "ftp://x/a.gif", "wwwx.gif"}) EXPECT_FALSE(elIsWebAddress(local));
}

class ImageElementTest : public ElMenusTest {
protected:
    void SetUp() override {
        ElMenusTest::SetUp();
        showOn(HostKind::Record);
        elementMenuHooksReset();  // the real image commands
        ImageElementHooks& h = imageElementHooks();
        h.chooseScale = [this](const std::vector<ImageScaleEntry>& entries, const std::string& def, bool& cancelled) {
            offered = entries;
            offeredDefault = def;
            cancelled = scaleCancels;
            return scaleAnswer.empty() ? def : scaleAnswer;
        };
        h.askConvert = [this] {
            ++asked;
            return convertAnswer;
        };
        h.downloadWebFile = [this](const std::string& url, const QString& target) {
            downloads.push_back(url + " -> " + target.toStdString());
            QFile f(target);
            if (!f.open(QIODevice::WriteOnly)) return false;
            f.write(pictureBytes(30, 30, "GIF").isEmpty() ? pictureBytes(30, 30, "PNG") : pictureBytes(30, 30, "GIF"));
            return true;
        };
        ctl = frCtlIndex(frFormIndex(rec.formId), kElImage, indexOf(kImage));
    }
    void TearDown() override {
        imageElementHooksReset();
        ElMenusTest::TearDown();
    }
    std::string value() { return adGetData(rec, kImage); }
    void load(const std::string& path, const std::string& mode = "") {
        elLoadImageFile(ctl, *host, rec, QString::fromStdString(path), mode);
    }

    int ctl = 0;
    std::vector<ImageScaleEntry> offered;
    std::string offeredDefault;
    std::string scaleAnswer;
    bool scaleCancels = false;
    bool convertAnswer = false;
    int asked = 0;
    std::vector<std::string> downloads;
    FakeDbLog log;
};

TEST_F(ImageElementTest, BmpAtHalfSizeIsStoredAsATemporaryBitmap) {
    setOption(kImage, "imjpeg", "1");
    const std::string path = writeFile("pic.bmp", pictureBytes(200, 100, "BMP"));
    scaleAnswer = "rrrr50";
    load(path);
    EXPECT_EQ(offeredDefault, "rrrr5");
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back().text, "200x100 (100%)");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), temp() + "pic.bmp");
    const QImage stored = storedImage(value());
    EXPECT_EQ(stored.size(), QSize(100, 50));

    // A cancelled size list stores nothing.
    adSetData(rec, kImage, "", -1, 0);
    scaleCancels = true;
    load(path);
    EXPECT_EQ(value(), "");
}

TEST_F(ImageElementTest, PngIsConvertedAndJpegStoredUnchanged) {
    setOption(kImage, "imresize", "1");
    setOption(kImage, "imjpeg", "1");
    const std::string png = writeFile("shot.png", pictureBytes(60, 40, "PNG"));
    load(png);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), temp() + "cshot.jpg");
    EXPECT_TRUE(neFieldFileData(value()).starts_with("\xFF\xD8"));  // a JPEG file

    setOption(kImage, "imjpeg", "");
    const QByteArray jpeg = pictureBytes(60, 40, "JPG");
    const std::string jpg = writeFile("photo.JPG", jpeg);
    load(jpg);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), jpg);
    EXPECT_EQ(neFieldFileData(value()), jpeg.toStdString());

    // A BMP asks; Yes converts it.
    convertAnswer = true;
    load(writeFile("plain.bmp", pictureBytes(60, 40, "BMP")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), temp() + "cplain.jpg");
}

// Show at full size of a picture added from a PNG file: the stored JPEG is
// handed to the opener under the name the field shows (the file the program
// stored it from lies in the temporary folder under that name already, and
// is not copied beside it under a mangled one), also the second time; a copy
// the desktop cannot open is named in the message, and the program's own
// picture window can always show it.
TEST_F(ImageElementTest, APictureAddedFromAFileShowsAtFullSize) {
    setOption(kImage, "imresize", "1");
    setOption(kImage, "imjpeg", "1");
    load(writeFile("photo1.png", pictureBytes(60, 40, "PNG")));
    ASSERT_EQ(ParGet(value(), "file_addedfrom"), temp() + "cphoto1.jpg");
    ElementMenus& m = elementMenus();
    choose = [&](QMenu&) { m.mnuPicFullsize->trigger(); };
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the desktop opens it" : "nothing opens it");
        std::vector<QString> opened;
        uiSetUrlOpener([&](const QUrl& url) {
            opened.push_back(url.toLocalFile());
            return opens;
        });
        if (!opens) box_.expect("1120/0", vbOK);
        elImageCommand(ctl, *host, rec, "mouse");
        uiSetUrlOpener({});
        ASSERT_EQ(opened.size(), 1u);
        const QFileInfo copy(opened[0]);
        EXPECT_EQ(copy.fileName().toStdString(), "cphoto1.jpg") << "named as the field names the picture";
        EXPECT_EQ(QImage(copy.filePath()).size(), QSize(60, 40)) << "the copy is the stored picture";
        EXPECT_TRUE(uiShowPictureWindow(copy.filePath()));
        uiClosePictureWindow();
        if (!opens) {
            ASSERT_FALSE(box_.messages().empty());
            EXPECT_NE(box_.messages().back().text.find(copy.fileName().toStdString()), std::string::npos)
                << "the message names the copy: " << box_.messages().back().text;
        }
    }
    box_.verifyAllConsumed();
}

TEST_F(ImageElementTest, ResizeToScalesAndNamesWithoutExtension) {
    setOption(kImage, "imresize", "2");
    setOption(kImage, "imresizeto", "300");
    setOption(kImage, "imjpeg", "2");
    // No extension: base is empty, the output is temp + "cimage.jpg".
    const std::string path = writeFile("abc", pictureBytes(600, 300, "BMP"));
    load(path);
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), temp() + "cimage.jpg");
    EXPECT_EQ(storedImage(value()).size(), QSize(300, 150));

    // 1000: never enlarged; with imjpeg "1" the source is stored as it is.
    setOption(kImage, "imresizeto", "1000");
    setOption(kImage, "imjpeg", "1");
    load(path);
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), path);
    EXPECT_EQ(storedImage(value()).size(), QSize(600, 300));
}

TEST_F(ImageElementTest, UnreadablePicturesAndModes) {
    const std::string text = writeFile("note.bmp", "not a picture");
    box_.expect("1011/0", vbOK);
    load(text);
    EXPECT_EQ(value(), "");
    // "no_questions" checks the picture and logs instead of asking.
    load(text, "no_questions");
    EXPECT_EQ(value(), "");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "Can't change image field - file '" + text + "' does not contain image.");
    // Any other mode does nothing.
    load(writeFile("ok.bmp", pictureBytes(10, 10, "BMP")), "other");
    EXPECT_EQ(value(), "");
}

TEST_F(ImageElementTest, WebAddressesAreDownloadedFirst) {
    for (const char* url : {"http://host/a/pic.gif", "https://host/b.gif"}) {
        downloads.clear();
        elSetFieldFile(ctl, *host, rec, QString::fromUtf8(url), indexOf(kImage), true);
        ASSERT_EQ(downloads.size(), 1u) << url;
        EXPECT_EQ(downloads[0], std::string(url) + " -> " + temp() + "web.gif");
        EXPECT_EQ(ParGet(value(), "file_addedfrom"), temp() + "web.gif");
    }
    // Without an extension the address is a local path that cannot be read.
    downloads.clear();
    adSetData(rec, kImage, "", -1, 0);
    elSetFieldFile(ctl, *host, rec, QStringLiteral("http://host/noext"), indexOf(kImage), true);
    EXPECT_TRUE(downloads.empty());
    EXPECT_EQ(value(), "");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "Can't change image/file field - file 'http://host/noext' can not be opened");
    EXPECT_EQ(log.lines().back().category, "error");
}

TEST_F(ImageElementTest, ReplacedStoredFileKeepsItsId) {
    elSetFieldFile(ctl, *host, rec, QString::fromStdString(writeFile("a.txt", "first")), indexOf(kFile), true);
    const int32_t id = ParGetNum(adGetData(rec, kFile), "file_id");
    ASSERT_GT(id, 0);
    const std::string second = writeFile("b.txt", "second");
    elSetFieldFile(ctl, *host, rec, QString::fromStdString(second), indexOf(kFile), true);  // no picture test for a file field
    const std::string v = adGetData(rec, kFile);
    EXPECT_EQ(ParGetNum(v, "file_id"), id);
    EXPECT_EQ(ParGet(v, "file_addedfrom"), second);
    EXPECT_EQ(neFieldFileData(v), "second");
}

// A picture's file name is the system's (UTF-8) whatever the database's
// code page: a picture chosen by the dialog, converted on the way or
// missing, named with letters code page 1252 lacks.
TEST_F(ImageElementTest, PicturesNamedWithLettersTheCodePageLacks) {
    const QString polish = QStringLiteral("\u0141\u00F3d\u017A zdj\u0119cie");  // Łódź zdjęcie
    ASSERT_FALSE(codecUnfit(polish).isEmpty()) << "the test runs in a code-page database";
    setOption(kImage, "imresize", "1");
    setOption(kImage, "imjpeg", "");

    // Chosen by the dialog, stored unchanged; its name kept letter for letter.
    const QByteArray jpeg = pictureBytes(30, 20, "JPG");
    const std::string chosen = writeFile((polish + ".jpg").toStdString(), jpeg);
    elementMenuHooks().openFile = [&](const std::string&) { return chosen; };
    elImageChange(ctl, *host, rec);
    ASSERT_GT(ParGetNum(value(), "file_id"), 0) << "the picture was found under its name";
    EXPECT_EQ(neFieldFileData(value()), jpeg.toStdString());
    EXPECT_EQ(nePathFromStored(ParGet(value(), "file_addedfrom")).toStdString(), chosen);

    // Converted to JPEG in the temporary folder under the same letters.
    setOption(kImage, "imjpeg", "1");
    load(writeFile((polish + ".png").toStdString(), pictureBytes(30, 20, "PNG")));
    EXPECT_EQ(nePathFromStored(ParGet(value(), "file_addedfrom")).toStdString(),
              temp() + "c" + polish.toStdString() + ".jpg");
    EXPECT_TRUE(neFieldFileData(value()).starts_with("\xFF\xD8"));

    // A file that is not there: the log line names it with its letters.
    load(temp() + polish.toStdString() + " brak.bmp", "no_questions");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(uiToWidget(log.lines().back().text).contains(polish + " brak.bmp"))
        << log.lines().back().text;
}

TEST_F(ImageElementTest, MenuStatesByValueAndRight) {
    struct Case {
        const char* what;
        const char* addedFrom;  // nullptr: no value
        const char* editRight;  // edit_i
        bool scanner;
        bool editingShown, jpgOn, valueItemsOn, scanOn;
    } cases[] = {
        {"empty, editable", nullptr, "0", false, true, false, false, false},
        {"bitmap value", "/p/a.bmp", "0", true, true, true, true, true},
        {"upper-case JPEG", "/p/a.JPG", "0", false, true, false, true, false},
        // Hidden items are also off.
        {"read-only element", "/p/a.bmp", "1", false, false, false, true, false},
    };
    ElementMenus& m = elementMenus();
    for (const Case& c : cases) {
        setOption(kImage, "edit_i", c.editRight);
        adSetData(rec, kImage, c.addedFrom ? neMakeFileValue(c.addedFrom, 77) : "", -1, 0);
        imageElementHooks().scannerAvailable = [&] { return c.scanner; };
        bool editable = false;
        elImageMenuStates(ctl, rec, editable);
        EXPECT_EQ(editable, c.editingShown) << c.what;
        for (QAction* a : {m.mnuPicChange, m.mnuPicClip, m.mnuPicScan, m.mnuLine82074, m.mnuPicJPG, m.mnuPicDelete})
            EXPECT_EQ(a->isVisible(), c.editingShown) << c.what;
        for (QAction* a : {m.mnuPicEdit, m.mnuPicClipTo, m.mnuPicFullsize, m.mnuLine244})
            EXPECT_TRUE(a->isVisible()) << c.what;
        EXPECT_EQ(m.mnuPicJPG->isEnabled(), c.jpgOn) << c.what;
        for (QAction* a : {m.mnuPicEdit, m.mnuPicClipTo, m.mnuPicFullsize})
            EXPECT_EQ(a->isEnabled(), c.valueItemsOn) << c.what;
        EXPECT_EQ(m.mnuPicDelete->isEnabled(), c.valueItemsOn && c.editingShown) << c.what;
        EXPECT_EQ(m.mnuPicScan->isEnabled(), c.scanOn) << c.what;
    }
}

TEST_F(ImageElementTest, MenuStatesAndCommands) {
    ElementMenus& m = elementMenus();
    QGuiApplication::clipboard()->clear();
    bool editable = false;
    elImageMenuStates(ctl, rec, editable);
    EXPECT_TRUE(editable);
    EXPECT_TRUE(m.mnuPicChange->isVisible());
    EXPECT_FALSE(m.mnuPicClip->isEnabled());
    for (QAction* a : {m.mnuPicJPG, m.mnuPicEdit, m.mnuPicClipTo, m.mnuPicFullsize, m.mnuPicDelete})
        EXPECT_FALSE(a->isEnabled());

    // "clip" loads the clipboard's bitmap through temp + "clip.bmp".
    setOption(kImage, "imresize", "1");
    setOption(kImage, "imjpeg", "1");
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(red);
    choose = [&](QMenu&) { m.mnuPicClip->trigger(); };
    elImageCommand(ctl, *host, rec, "mouse");
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), temp() + "clip.bmp");
    EXPECT_EQ(storedImage(value()).size(), QSize(20, 10));
    elImageMenuStates(ctl, rec, editable);
    EXPECT_TRUE(m.mnuPicClip->isEnabled());
    EXPECT_TRUE(m.mnuPicJPG->isEnabled());

    // "jpg" of a record the host does not show encodes its stored picture;
    // afterwards the value names the JPEG and the item is off.
    const int32_t shown = host->FormRecordID;
    host->FormRecordID = shown + 1000;
    choose = [&](QMenu&) { m.mnuPicJPG->trigger(); };
    elImageCommand(ctl, *host, rec, "");
    host->FormRecordID = shown;
    EXPECT_EQ(ParGet(value(), "file_addedfrom"), temp() + "cclip.jpg");
    elImageMenuStates(ctl, rec, editable);
    EXPECT_FALSE(m.mnuPicJPG->isEnabled());
    EXPECT_TRUE(m.mnuPicEdit->isEnabled());

    // "del" removes the stored file and empties the field.
    const int32_t id = ParGetNum(value(), "file_id");
    choose = [&](QMenu&) { m.mnuPicDelete->trigger(); };
    elImageCommand(ctl, *host, rec, "image");
    EXPECT_EQ(value(), "");
    EXPECT_FALSE(neIsFileElement(id));
}

}  // namespace
}  // namespace kzmtest
