// Scanning into the image element of record 10 (Ann) on the element menu
// tests' host, with a fake scanner and the real main window's scanner panel
// and timer: the source choice (none, one, a list, a remembered one), the
// stored picture and its file name, the once-per-run question, stopping
// through the panel, and what is never stored.
#include <QDir>
#include <QRegularExpression>
#include <QTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services.h"
#include "dialogs/selectfield.h"
#include "elmenus_fixture.h"
#include "forms/elsetup.h"
#include "forms/imageels.h"
#include "mainwin/mainform.h"
#include "mainwin/scanning.h"
#include "persist/dbclose.h"
#include "persist/dbsession.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "records_fixture.h"
#include "ui/scanner.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class ScanningTest : public ElMenusTest {
protected:
    void SetUp() override {
        ElMenusTest::SetUp();
        std::vector<std::string> lines;
        for (int l = 0; l < 6; ++l) lines.push_back("503/" + std::to_string(l) + (l == 5 ? " [*]" : ""));
        setText(503, lines);
        showOn(HostKind::Record);
        ctl = frCtlIndex(frFormIndex(rec.formId), kElImage, indexOf(kImage));
        NoDatabaseOpen = false;
        ScanState = ScanStateRec{};
        setScannerService(&scanner);
        mwInstallScanning();
        mwMainForm();
    }
    void TearDown() override {
        mwUnloadMainForm();
        setScannerService(nullptr);
        ScanState = ScanStateRec{};
        imageElementHooksReset();
        dbSessionHooksReset();
        modals.verifyAllConsumed();
        ElMenusTest::TearDown();
    }
    PicBox& panel() { return mwMainForm().scanPic; }
    // The image field of Ann as stored.
    std::string storedImage() {
        RecordRec r = load(kAnn);
        return adGetData(r, kImage);
    }
    // Scan files in the run's temporary folder.
    static QStringList scanFiles() {
        return QDir(suSessionTempFolder()).entryList({"scan*.jpg"}, QDir::Files);
    }
    // The list dialog answers: the keys and texts offered are noted, then
    // item (-1: Cancel) is chosen.
    void expectList(int item) {
        modals.expect("SelectFieldForm", [this, item](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            listCaption = f.windowTitle().toStdString();
            listItems.clear();
            for (int i = 0; i < f.lv1.Count(); ++i) listItems.push_back(f.lv1.Key(i) + "=" + f.lv1.Text(i));
            listSelected = f.lv1.SelectedKeys();
            if (item < 0) {
                f.CancelButt.Press();
            } else {
                f.lv1.Select(item);
                f.OkButt.Press();
            }
        });
    }

    FakeScanner scanner;
    ScriptedModals modals;
    int ctl = 0;
    std::string listCaption;
    std::vector<std::string> listItems;
    std::vector<std::string> listSelected;
};

TEST_F(ScanningTest, FileNamesAreSecondsAndARandomPart) {
    EXPECT_EQ(mwScanFileBase(0, 0), "scan0_0");
    EXPECT_EQ(mwScanFileBase(86399, 29999), "scan86399_29999");
}

TEST_F(ScanningTest, WithoutSourcesOnlyTheMessageShows) {
    box_.expect("503/2", vbOK);
    mwStartScan(ctl, *host, rec);
    ASSERT_EQ(takeMessages(), std::vector<std::string>{"503/2"});
    EXPECT_EQ(box_.messages().back().buttons, vbExclamation);
    EXPECT_EQ(scanner.acquires, 0);
    EXPECT_FALSE(panel().Visible());
    EXPECT_EQ(ScanState.Waiting, 0);
    // The image menu's scan command reaches the same routine.
    box_.expect("503/2", vbOK);
    imageElementHooks().scanIntoImageField(ctl, *host, rec);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"503/2"});
}

TEST_F(ScanningTest, OneSourceNeedsNoListAndThePictureIsStoredInTheRecord) {
    scanner.sources = {"Flatbed"};
    scanner.autoDeliver = false;
    mwStartScan(ctl, *host, rec);  // an unscripted list would fail the test
    EXPECT_EQ(scanner.resets, 1) << "reset before counting";
    EXPECT_EQ(scanner.selected, 0);
    EXPECT_EQ(scanner.acquires, 1);
    EXPECT_EQ(ScanState.Waiting, -1);
    EXPECT_EQ(ScanState.SourceName, "Flatbed");
    EXPECT_EQ(ScanState.RecordId, kAnn);
    ASSERT_TRUE(panel().Visible());
    // The panel is white with dark text right of the scanner control.
    const QImage face = panel().Image();
    const int textLeft = mwMainForm().Scanner1.Width() / 15 + 3;
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() - 2), QColor(Qt::white));
    bool dark = false;
    for (int x = textLeft; x < face.width(); ++x)
        for (int y = 0; y < face.height(); ++y) dark = dark || face.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(dark) << "the source's name is written";

    // Nothing arrived yet: the poll changes nothing.
    uiTimersAdvance(300);
    EXPECT_TRUE(panel().Visible());
    EXPECT_TRUE(storedImage().empty());

    ASSERT_TRUE(scanner.Deliver());
    const QStringList before = scanFiles();
    const int32_t savedFrom = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    box_.expect("503/5 Flatbed", vbNo);
    uiTimersAdvance(100);
    const int32_t savedBy = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"503/5 Flatbed"});
    EXPECT_EQ(box_.messages().back().buttons, vbQuestion | vbYesNoCancel);
    EXPECT_FALSE(panel().Visible());
    EXPECT_EQ(ScanState.Waiting, 0);
    EXPECT_EQ(scanner.ImagesWaiting(), 0);

    // The file: "scan" + seconds of the day + "_" + 0..29999 + ".jpg".
    QStringList made = scanFiles();
    for (const QString& f : before) made.removeAll(f);
    ASSERT_EQ(made.size(), 1);
    const QRegularExpressionMatch m = QRegularExpression("^scan(\\d+)_(\\d+)\\.jpg$").match(made.front());
    ASSERT_TRUE(m.hasMatch()) << made.front().toStdString();
    // Named at the second it was saved: between the two readings around
    // the save (over midnight the count starts again).
    const int32_t stamp = m.captured(1).toInt();
    if (savedFrom <= savedBy) {
        EXPECT_GE(stamp, savedFrom);
        EXPECT_LE(stamp, savedBy);
    } else {
        EXPECT_TRUE(stamp >= savedFrom || stamp <= savedBy) << stamp;
    }
    EXPECT_LT(m.captured(2).toInt(), 30000);

    // The record holds the picture.
    const std::string value = storedImage();
    ASSERT_TRUE(neIsFileValue(value)) << value;
    const QImage stored = QImage::fromData(QByteArray::fromStdString(neFieldFileData(value)));
    EXPECT_EQ(stored.size(), QSize(40, 30));

    // The question was asked: the next scan stores without asking (the strict
    // message box fails on any message).
    mwStartScan(ctl, *host, rec);
    scanner.Deliver();
    uiTimersAdvance(100);
    EXPECT_FALSE(panel().Visible());
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(ScanningTest, SeveralSourcesAreListedAndACancelledListStartsNothing) {
    scanner.sources = {"Alpha", "Beta", "Gamma"};
    expectList(-1);
    mwStartScan(ctl, *host, rec);
    EXPECT_EQ(listCaption, "503/3");
    EXPECT_EQ(listItems, (std::vector<std::string>{"ffff0=Alpha", "ffff1=Beta", "ffff2=Gamma"}));
    // No source remembered: the list opens on its first source, chosen.
    EXPECT_EQ(listSelected, std::vector<std::string>{"ffff0"});
    EXPECT_EQ(scanner.acquires, 0);
    EXPECT_FALSE(panel().Visible());

    scanner.autoDeliver = false;
    expectList(2);
    mwStartScan(ctl, *host, rec);
    EXPECT_EQ(scanner.selected, 2);
    EXPECT_EQ(ScanState.SourceName, "Gamma");
    EXPECT_TRUE(panel().Visible());
}

TEST_F(ScanningTest, ARememberedSourceSkipsTheListUntilTheProgramEnds) {
    scanner.sources = {"Alpha", "Beta", "Gamma"};
    expectList(1);
    mwStartScan(ctl, *host, rec);
    box_.expect("503/5 Beta", vbYes);
    uiTimersAdvance(100);
    EXPECT_EQ(ScanState.RememberedSource, 2);

    mwStartScan(ctl, *host, rec);  // no list
    EXPECT_EQ(scanner.selected, 1);
    uiTimersAdvance(100);          // no question
    EXPECT_TRUE(takeMessages() == std::vector<std::string>{"503/5 Beta"});

    // A new run of the program remembers nothing.
    ScanState = ScanStateRec{};
    expectList(0);
    mwStartScan(ctl, *host, rec);
    EXPECT_EQ(scanner.selected, 0);
    // A remembered source the scanner no longer has is forgotten.
    ScanState.RememberedSource = 3;
    scanner.sources = {"Alpha"};
    mwStartScan(ctl, *host, rec);
    EXPECT_EQ(ScanState.RememberedSource, 0);
    EXPECT_EQ(scanner.selected, 0);
}

TEST_F(ScanningTest, StoppingThroughThePanelEndsTheAcquisition) {
    scanner.sources = {"Flatbed"};
    scanner.autoDeliver = false;
    mwStartScan(ctl, *host, rec);
    ASSERT_TRUE(panel().Visible());
    const int cancels = scanner.cancels;

    // No: the panel and the acquisition stay.
    box_.expect("503/4", vbNo);
    emit panel().Click();
    EXPECT_EQ(box_.messages().back().buttons, 36);
    EXPECT_TRUE(panel().Visible());
    EXPECT_TRUE(scanner.Busy());
    EXPECT_EQ(scanner.cancels, cancels);

    // Yes on the scanner control: the panel hides and the scanner stops.
    box_.expect("503/4", vbYes);
    emit mwMainForm().Scanner1.Click();
    EXPECT_FALSE(panel().Visible());
    EXPECT_EQ(scanner.cancels, cancels + 1);
    EXPECT_FALSE(scanner.Busy());
    EXPECT_EQ(ScanState.Waiting, -1) << "kept until the next start";

    // Hiding the panel by any other way stops the scanner too.
    mwStartScan(ctl, *host, rec);
    ASSERT_TRUE(scanner.Busy());
    panel().hide();
    EXPECT_FALSE(scanner.Busy());
    EXPECT_EQ(scanner.cancels, cancels + 2);

    // A picture that still arrives is not taken.
    scanner.selected = 0;
    scanner.Acquire();
    scanner.Deliver();
    uiTimersAdvance(500);
    EXPECT_EQ(scanner.ImagesWaiting(), 1);
    EXPECT_TRUE(storedImage().empty());
    takeMessages();
}

TEST_F(ScanningTest, NothingIsStoredWithoutADatabaseOrRecord) {
    scanner.sources = {"Flatbed"};
    scanner.autoDeliver = false;
    mwStartScan(ctl, *host, rec);
    scanner.Deliver();
    NoDatabaseOpen = true;
    uiTimersAdvance(500);
    EXPECT_TRUE(panel().Visible());
    EXPECT_EQ(scanner.ImagesWaiting(), 1);
    NoDatabaseOpen = false;

    // A record that is gone: the file stays, no element changes, the run ends.
    ScanState.RecordId = 999;
    box_.expect("503/5", vbNo);
    uiTimersAdvance(100);
    EXPECT_FALSE(panel().Visible());
    EXPECT_TRUE(storedImage().empty());
}

TEST_F(ScanningTest, ClosingTheDatabaseReleasesTheScanner) {
    scanner.sources = {"Flatbed"};
    scanner.autoDeliver = false;
    mwStartScan(ctl, *host, rec);
    const int resets = scanner.resets;
    dbSessionHooks().releaseScanner();
    EXPECT_EQ(scanner.resets, resets + 1);
    EXPECT_FALSE(scanner.Busy());
    EXPECT_FALSE(panel().Visible());
    EXPECT_EQ(ScanState.Waiting, 0);
    // The image menu's availability asks the scanner.
    EXPECT_TRUE(imageElementHooks().scannerAvailable());
    scanner.available = false;
    EXPECT_FALSE(imageElementHooks().scannerAvailable());
}

}  // namespace
}  // namespace kzmtest
