// The options file: round trip with unknown keys, the values start-up
// changes on reading, the first start, the repair of a damaged file, and the
// recent files with their File-menu items.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/options.h"
#include "fake_services.h"
#include "mainwin/mainform.h"
#include "startup/options.h"
#include "ui_harness.h"
#include "views/panestate.h"

namespace {

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        folders_.writeProgramFile("Data/options.ini", "\"\"\r\n");
        ProgramOptions = {};
        OptionsText.clear();
        LanguageCode = "eng";
    }
    void TearDown() override {
        ProgramOptions = {};
        OptionsText.clear();
        mwUnloadMainForm();
    }
    QString optionsPath() { return folders_.userDataFolder() + "options.ini"; }
    void writeOptions(const std::string& text) {
        QFile f(optionsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString("\"" + txtEncode(text) + "\"\r\n"));
    }
    std::string readOptions() {
        QFile f(optionsPath());
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        QByteArray all = f.readAll();
        EXPECT_TRUE(all.startsWith("\"") && all.endsWith("\"\r\n"));
        return txtDecode(all.mid(1, all.size() - 4).toStdString());
    }
    kzmtest::FakeFolders folders_;
};

TEST_F(Options, RoundTripKeepsUnknownKeys) {
    std::string t;
    ParSet(t, "mine", "kept");
    ParSet(t, "lang", "deu");
    ParSet(t, "w", "9000");
    ParSet(t, "winstate", "1");
    ParSet(t, "runn", "41");
    ParSet(t, "file0", "/Data/Mixed Case.zqd");
    ParSet(t, "charset", "70000");  // beyond 16 bits: clamped
    ParSet(t, "standfont", "True\rFalse\rCourier New\r9");
    ParSet(t, "argrid", "0.25");
    ParSet(t, "status", "True");
    writeOptions(t);
    suLoadOptions();
    EXPECT_EQ(LanguageCode, "deu");
    EXPECT_EQ(ProgramOptions.w, 9000);
    EXPECT_EQ(ProgramOptions.winstate, 0);  // saved minimised, opens normal
    EXPECT_EQ(ProgramOptions.runn, 42);
    EXPECT_EQ(ProgramOptions.files[0], "/Data/Mixed Case.zqd");
    EXPECT_EQ(ProgramOptions.files[1], "-");
    EXPECT_EQ(ProgramOptions.charset, 32767);
    EXPECT_EQ(ProgramOptions.standfont, (FontRec{"Courier New", 9, true, false}));
    EXPECT_EQ(ProgramOptions.font1, (FontRec{"Arial", 12, false, false}));  // absent
    EXPECT_DOUBLE_EQ(ProgramOptions.argrid, 0.25);
    EXPECT_TRUE(ProgramOptions.status);

    suSaveOptions();
    const std::string saved = readOptions();
    EXPECT_EQ(ParGet(saved, "mine"), "kept");
    EXPECT_EQ(ParGet(saved, "runn"), "42");
    EXPECT_EQ(ParGet(saved, "winstate"), "0");
    EXPECT_EQ(ParGet(saved, "argrid"), "0.25");
    EXPECT_EQ(ParGet(saved, "file0"), "/Data/Mixed Case.zqd");
    EXPECT_EQ(ParGet(saved, "standfont"), "True\rFalse\rCourier New\r9");
    // Read back, the values are the same (runn one more).
    ProgramOptions = {};
    suLoadOptions();
    EXPECT_EQ(ProgramOptions.runn, 43);
    EXPECT_EQ(ProgramOptions.files[0], "/Data/Mixed Case.zqd");
    EXPECT_EQ(ProgramOptions.w, 9000);
}

// The pane sizes come back from the file; a file without them reads as
// nothing stored (0), which the first layout replaces by its defaults.
TEST_F(Options, PaneSizesAreKeptBetweenRuns) {
    std::string t;
    ParSet(t, "w", "9000");
    writeOptions(t);
    TreeColumnWidth = TreePaneHeight = LowerPaneHeight = 777;
    suLoadOptions();
    EXPECT_EQ(TreeColumnWidth, 0);
    EXPECT_EQ(TreePaneHeight, 0);
    EXPECT_EQ(LowerPaneHeight, 0);

    TreeColumnWidth = 4200;
    TreePaneHeight = 3100;
    LowerPaneHeight = 5500;
    suSaveOptions();
    TreeColumnWidth = TreePaneHeight = LowerPaneHeight = 0;
    suLoadOptions();
    EXPECT_EQ(TreeColumnWidth, 4200);
    EXPECT_EQ(TreePaneHeight, 3100);
    EXPECT_EQ(LowerPaneHeight, 5500);
    TreeColumnWidth = TreePaneHeight = LowerPaneHeight = 0;
}

TEST_F(Options, FirstStartTakesTheScreen) {
    writeOptions("");  // the default copy: never written by the program
    suLoadOptions();
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(ProgramOptions.w, qRound(0.8 * s.width() * 15));
    EXPECT_EQ(ProgramOptions.h, qRound(0.8 * s.height() * 15));
    EXPECT_EQ(ProgramOptions.x, qRound(0.1 * s.width() * 15));
    EXPECT_EQ(ProgramOptions.y, qRound(0.1 * s.height() * 15));
    EXPECT_EQ(ProgramOptions.winstate, 2);
    EXPECT_EQ(ProgramOptions.runn, 1);
    EXPECT_EQ(LanguageCode, "eng");  // no setup_lang.ini
    // With the hint file: the last three characters of its second line.
    folders_.writeProgramFile("Texts/setup_lang.ini", "[setup]\r\nlanguage=rus\r\n");
    writeOptions("");
    suLoadOptions();
    EXPECT_EQ(LanguageCode, "rus");
}

TEST_F(Options, DamagedFileIsRepairedOnce) {
    QFile f(optionsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no quotes here");
    f.close();
    kzmtest::FakeMessageBox box;
    box.expect("INI file is damaged. It will be restored automatically.", vbOK);
    suLoadOptions();
    box.verifyAllConsumed();
    EXPECT_EQ(ProgramOptions.runn, 1);
    EXPECT_EQ(readOptions(), "");  // the default copy
    // The default copy unreadable too: empty options, one message.
    QFile::remove(optionsPath());
    QFile::remove(folders_.programFolder() + "Data/options.ini");
    box.expect("INI file is damaged", vbOK);
    suLoadOptions();
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(ProgramOptions.winstate, 2);
}

// A user data folder that could not be made: the default copy is read as it
// is, without a repair message, and nothing is written.
TEST_F(Options, WithoutUserFolderTheDefaultsAreRead) {
    std::string t;
    ParSet(t, "w", "5000");
    folders_.writeProgramFile("Data/options.ini", "\"" + txtEncode(t) + "\"\r\n");
    struct NoUserFolder final : FolderService {
        QString program;
        QString programFolder() override { return program; }
        QString userDataFolder() override { return {}; }
        QString sessionTempFolder() override { return {}; }
    } service;
    service.program = folders_.programFolder();
    setFolderService(&service);
    suLoadOptions();  // the strict message box: no message may come
    EXPECT_EQ(ProgramOptions.w, 5000);
    EXPECT_EQ(ProgramOptions.runn, 1);
    suSaveOptions();
    EXPECT_FALSE(QFile::exists(optionsPath()));
    setFolderService(&folders_);
}

TEST_F(Options, RecentFiles) {
    ProgramOptions.files.fill("-");
    MainForm& m = mwMainForm();
    for (int i = 0; i < 32; ++i) suAddRecentFile("/db/f" + std::to_string(i) + ".zqd");
    EXPECT_EQ(ProgramOptions.files[0], "/db/f31.zqd");
    EXPECT_EQ(ProgramOptions.files[31], "/db/f0.zqd");
    // A new one drops entry 31.
    suAddRecentFile("/db/New.zqd");
    EXPECT_EQ(ProgramOptions.files[31], "/db/f1.zqd");
    // Any letter case moves the entry up, keeping the new spelling and the
    // order of the others.
    suAddRecentFile("/DB/F20.ZQD");
    EXPECT_EQ(ProgramOptions.files[0], "/DB/F20.ZQD");
    EXPECT_EQ(ProgramOptions.files[1], "/db/New.zqd");
    EXPECT_EQ(ProgramOptions.files[2], "/db/f31.zqd");
    int count = 0;
    for (const auto& f : ProgramOptions.files) count += QString::fromStdString(f).compare("/db/f20.zqd", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(count, 1);
    // Saved with every add; four menu items only.
    EXPECT_EQ(ParGet(readOptions(), "file0"), "/DB/F20.ZQD");
    EXPECT_EQ(ParGet(readOptions(), "file31"), "/db/f1.zqd");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.mnuRecent.Item(i).isVisible());
    EXPECT_EQ(m.mnuRecent.Item(0).text(), "&1 /DB/F20.ZQD");
    EXPECT_FALSE(m.mnuRecent.Exists(4));
    EXPECT_TRUE(m.mnuLine2->isVisible());
    EXPECT_FALSE(m.mnuQuit.Item(2).isVisible());  // no closing items shown
    m.mnuQuit.Item(0).setVisible(true);
    suBuildRecentMenu();
    EXPECT_TRUE(m.mnuQuit.Item(2).isVisible());
    // Clearing: No and Cancel change nothing, Yes empties.
    kzmtest::FakeMessageBox box;
    box.expect("", vbNo);
    box.expect("", vbCancel);
    box.expect("", vbYes);
    suClearRecentFiles();
    suClearRecentFiles();
    EXPECT_EQ(ProgramOptions.files[0], "/DB/F20.ZQD");
    suClearRecentFiles();
    for (const auto& f : ProgramOptions.files) EXPECT_EQ(f, "-");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(m.mnuRecent.Item(i).isVisible());
    EXPECT_FALSE(m.mnuLine2->isVisible());
    box.verifyAllConsumed();
    suAddRecentFile("");
    EXPECT_EQ(ProgramOptions.files[0], "-");
}

TEST_F(Options, WindowPlacementComesBackOnScreen) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    ProgramOptions.x = 10000000;
    ProgramOptions.y = 10000000;
    // A size above the main window's smallest (640 x 480 pixels).
    ProgramOptions.w = 12000;
    ProgramOptions.h = 7500;
    ProgramOptions.winstate = 0;
    suApplyWindowSettings(false);
    EXPECT_EQ(ProgramOptions.x, qRound(s.width() * 15 / 2.0));
    EXPECT_EQ(ProgramOptions.y, qRound(s.height() * 15 / 2.0));
    EXPECT_EQ(mwMainForm().geometry().size(), QSize(800, 500));
    // Skipped placement leaves the options alone.
    ProgramOptions.x = 10000000;
    suApplyWindowSettings(true);
    EXPECT_EQ(ProgramOptions.x, 10000000);
    // The window's place goes back into the options on closing.
    mwMainForm().setGeometry(30, 40, 900, 600);
    mwMainForm().SetFormSizeToINI();
    EXPECT_EQ(ProgramOptions.x, 450);
    EXPECT_EQ(ProgramOptions.w, 13500);
    EXPECT_EQ(ProgramOptions.winstate, 0);
}

TEST_F(Options, CharsetMenuAndPicture) {
    // The menu holds the character sets of the program's list file.
    folders_.writeProgramFile("Data/charsets.ini", "WESTERN\r\n0\r\nCYRILLIC\r\n204\r\n");
    mwBuildMainWindow();
    ProgramOptions.charset = 204;
    suCheckCharsetMenu();
    int ticked = 0;
    for (QAction* a : mwMainForm().mnuCharSet2.menu().actions()) {
        if (a->isChecked()) {
            ++ticked;
            EXPECT_EQ(a->data().toInt(), 204);
        }
    }
    EXPECT_EQ(ticked, 1);
    ProgramOptions.charset = 0;
    suCheckCharsetMenu();

    QImage img;
    kzmtest::FakeMessageBox box;
    box.expect("Failed to load picture: ", vbOK);
    EXPECT_FALSE(suLoadPicture(img, folders_.programFolder() + "none.gif"));
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(folders_.programFolder() + "logo.png"));
    EXPECT_TRUE(suLoadPicture(img, folders_.programFolder() + "logo.gif"));  // found as .png
    EXPECT_EQ(img.size(), QSize(4, 4));
    box.verifyAllConsumed();
}

}  // namespace
