// The Welcome window through its real widgets: the button column and its
// drawing, the open page with the recent files, the new-database page, the
// quick-start and documents pages, and opening or creating a database from
// each (on copies of the build's databases). The program folder, the user's
// documents folder and the user data folder live in temporary folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "core/paths.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/filedialogs.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/userpass.h"
#include "persist_fixture.h"
#include "placement.h"
#include "startup/globals.h"
#include "startup/sequence.h"
#include "startup/welcome.h"
#include "testpaths.h"
#include "ui/dialogs.h"
#include "ui/imagelist.h"
#include "ui/subclass.h"
#include "ui/urlopen.h"
#include "ui_harness.h"

namespace {

WelcomeForm& asWelcome(QWidget& w) { return static_cast<WelcomeForm&>(w); }

const QString kData = QString::fromStdString(kzmtest::programData() + "/KZM_VN/");

class WelcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(home_.isValid());
        for (const char* v : {"HOME", "XDG_CONFIG_HOME"}) {
            saved_.emplace_back(v, qgetenv(v));
            qputenv(v, home_.filePath(v).toUtf8());
        }
        QDir().mkpath(documents());
        kzmtest::resetPersistModel();
        AppFolder = folders_.programFolder();
        EditionFolderName = "KZM_VN/";
        DbFileFilter = "KZM VN Files (*.zqd)|*.zqd|All Files|*.*";
        QDir().mkpath(edition());
        for (const char* f : {"welcome_top.jpg", "welcome_sel.png", "empty.zqd"})
            ASSERT_TRUE(QFile::copy(kData + f, edition() + f)) << f;
        ProgramOptions.files.fill("-");
        uiSetMenuImages(&menuImages_);
        menuImages_.Add("doc_pdf", colourIcon(Qt::red));
        menuImages_.Add("doc_video", colourIcon(Qt::blue));
        suInstallWelcome();
        frontHooks().openFileDialog = [](const std::string& filter, const std::string& title) {
            return QString::fromStdString(suOpenFileDialog(filter, title, false, {}));
        };
        dialogTargets().showWizard = [this](const WizardRequest& r) {
            wizards.push_back({r.type, NewDbWizardFlag});
            return WizardAnswer{};  // cancelled
        };
        ActivateMainFlag = false;
    }
    void TearDown() override {
        if (!NoDatabaseOpen) neCloseDB();
        suUnloadWelcome();
        uiSetMenuImages(nullptr);
        dialogTargetsReset();
        openHooksReset();
        frontHooksReset();
        dbSessionHooksReset();
        kzmtest::resetPersistModel();
        NoDatabaseOpen = true;
        ProgramOptions = {};
        AppFolder.clear();
        for (auto& [name, value] : saved_) qputenv(name, value);
    }
    // A square of one colour; its white corner pixel is the transparent
    // colour.
    static QImage colourIcon(Qt::GlobalColor colour) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        image.setPixel(0, 0, qRgb(255, 255, 255));
        return image;
    }
    QString edition() { return AppFolder + "KZM_VN/"; }
    QString documents() { return home_.filePath("HOME") + "/Documents/"; }
    // A database copied from the build's demo.
    QString demoCopy(const QString& name) {
        const QString path = home_.filePath(name);
        QFile::copy(kData + "demo.zqd", path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // A study document folder with its info.txt.
    void addDoc(const QString& folder, const std::string& info) {
        QDir().mkpath(edition() + "docs/" + folder);
        QFile f(edition() + "docs/" + folder + "/info.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(info.c_str());
    }
    // Keys of the open page's rows.
    static std::vector<std::string> rowKeys(WelcomeForm& f) {
        std::vector<std::string> out;
        const GridStore& m = f.NWFiles.Model();
        for (int32_t r = 1; r <= m.DataRows(); ++r) out.push_back(m.CellText(r, 1));
        return out;
    }
    // Dark pixels of the button column in a band of rows (x from 50 px).
    static int darkPixels(WelcomeForm& f, int y0, int y1) {
        const QImage& img = f.ButtonsPic.Image();
        int n = 0;
        for (int y = y0; y <= y1 && y < img.height(); ++y)
            for (int x = 50; x < img.width() - 2; ++x)
                if (qGray(img.pixel(x, y)) < 100) ++n;
        return n;
    }

    struct Wizard {
        int16_t type;
        bool newDbFlag;
    };
    std::vector<Wizard> wizards;
    QTemporaryDir home_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
    kzmtest::FakeFolders folders_;
    ImageList menuImages_;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

// ---------------------------------------------------------------- column

TEST_F(WelcomeTest, ModesChooseTheFirstPage) {
    struct Case {
        const char* name;
        const char* recent0;
        bool basics;
        bool docs;
        const char* mode;
        const char* page;
        int buttons;
    };
    const Case cases[] = {
        {"welcome without a recent file", "-", false, false, "welcome", "new", 2},
        {"welcome with a recent file", "/x/a.zqd", false, false, "welcome", "open", 2},
        {"start without basics.pdf keeps the page", "-", false, false, "start", "new", 2},
        {"start with basics.pdf", "-", true, false, "start", "start", 3},
        {"documents", "-", true, true, "ex", "ex", 4},
        {"new", "/x/a.zqd", false, true, "new", "new", 3},
    };
    for (const Case& c : cases) {
        suUnloadWelcome();
        QDir(edition() + "docs").removeRecursively();
        QFile::remove(edition() + "basics.pdf");
        if (c.basics) QFile(edition() + "basics.pdf").open(QIODevice::WriteOnly);
        if (c.docs) addDoc("a", "Title\r\npdf\r\n\r\nDetails.\r\n");
        ProgramOptions.files[0] = c.recent0;
        WelcomeForm& f = suWelcomeForm();
        f.LoadStudyDocs();
        f.Init(c.mode);
        EXPECT_EQ(f.ButtonCount, c.buttons) << c.name;
        EXPECT_EQ(f.CurrentPage, c.page) << c.name;
        EXPECT_EQ(f.NewDBPic.isHidden(), f.CurrentPage != "new") << c.name;
        EXPECT_EQ(f.OpenDBPic.isHidden(), f.CurrentPage != "open") << c.name;
        EXPECT_EQ(f.qStartPic.isHidden(), f.CurrentPage != "start") << c.name;
        EXPECT_EQ(f.DocsPic0.isHidden(), f.CurrentPage != "ex") << c.name;
        // No update address in this build: no update button.
        EXPECT_TRUE(f.UpdButt.isHidden());
    }
    // The geometry of the window and its parts.
    WelcomeForm& f = suWelcomeForm();
    EXPECT_EQ(f.width(), 620);
    EXPECT_EQ(f.height(), 352);
    EXPECT_EQ(f.ButtonsPic.Top(), 1440);
    EXPECT_EQ(f.UpdButt.Left(), 240);
    // The banner, the column and the page fill the window edge to edge,
    // on every page, and each page's controls lie inside it.
    EXPECT_EQ(f.TopPic.geometry(), QRect(0, 0, 620, 96));
    EXPECT_EQ(f.ButtonsPic.geometry(), QRect(0, 96, 185, 256));
    for (PicBox* page : {&f.NewDBPic, &f.OpenDBPic, &f.qStartPic, &f.DocsPic0})
        EXPECT_EQ(page->geometry(), QRect(185, 96, 435, 256));
    f.Init("new");
    f.show();
    for (const char* page : {"new", "open", "ex"}) {
        SCOPED_TRACE(page);
        f.Init(page);
        EXPECT_EQ(kzmtest::placementFaults(f), std::vector<std::string>{});
        EXPECT_EQ(kzmtest::captionFaults(f), std::vector<std::string>{});
    }
    f.hide();
}

TEST_F(WelcomeTest, HoverClickAndTwoLineCaptions) {
    WelcomeForm& f = suWelcomeForm();
    f.Init("new");
    // Above the first row: -1, a click there changes nothing.
    f.ButtonsMouseMove(14 * 15);
    EXPECT_EQ(f.HoverButton, -1);
    f.ButtonsMouseDown();
    EXPECT_EQ(f.CurrentButton, 0);
    // Row 1 from 60 px on.
    f.ButtonsMouseMove(60 * 15);
    EXPECT_EQ(f.HoverButton, 1);
    f.ButtonsMouseDown();
    EXPECT_EQ(f.CurrentButton, 1);
    EXPECT_EQ(f.CurrentPage, "open");
    // Mouse moves over the column reach the same routine.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 16), QPointF(40, 16), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&f.ButtonsPic, &move);
    EXPECT_EQ(f.HoverButton, 0);
    // The timer forgets the hover while the cursor is elsewhere (shown).
    f.show();
    uiTimersAdvance(10);
    EXPECT_EQ(f.HoverButton, -1);
    f.hide();

    // Row 0 (not current) one line: nothing drawn right below its top; two
    // lines: the first line starts 2 pixels below the top.
    f.HoverButton = -1;
    f.Buttons[0].caption = "One line";
    f.RedrawButts();
    EXPECT_EQ(darkPixels(f, 15, 15 + 12), 0);
    EXPECT_GT(darkPixels(f, 15 + 14, 15 + 30), 0);
    f.Buttons[0].caption = "First\r\nSecond";
    f.RedrawButts();
    EXPECT_GT(darkPixels(f, 15 + 2, 15 + 12), 0);
    kzmtest::saveWidgetPicture(f, "welcome-column");
}

TEST_F(WelcomeTest, ActivationKeepsTheWindowOnTheScreen) {
    ProgramOptions.files[0] = "-";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    WelcomeForm& f = suWelcomeForm();
    f.move(screen.width() - 100, screen.height() - 50);
    modals.expect("WelcomeForm", [&](QWidget& w) {
        const int keep = 1000 / 15;
        EXPECT_LE(w.x() + w.width(), screen.width() - keep + 1);
        EXPECT_LE(w.y() + w.height(), screen.height() - keep + 1);
        EXPECT_GE(w.x() + w.width(), screen.width() - keep - 1);
        w.close();  // the close box ends the show
    });
    suShowWelcome("welcome");
    modals.verifyAllConsumed();
    EXPECT_FALSE(f.isVisible());
}

// ---------------------------------------------------------------- open page

TEST_F(WelcomeTest, RecentFilesList) {
    WelcomeForm& f = suWelcomeForm();
    f.Init("open");
    EXPECT_EQ(rowKeys(f), (std::vector<std::string>{"file-1", "file-2"}));
    EXPECT_FALSE(f.ClearFilesButt.isEnabled());
    EXPECT_TRUE(f.NWFiles.Model().CellStyle(1, 3).font.bold);
    EXPECT_EQ(f.NWFiles.Model().CellText(1, 3), txtGet(1941, 0));

    const std::string longPath = "/data/" + std::string(80, 'x') + "/final.zqd";
    ProgramOptions.files[5] = longPath;
    f.Init("open");
    EXPECT_EQ(rowKeys(f), (std::vector<std::string>{"file-1", "file-2", "file5"}));
    EXPECT_TRUE(f.ClearFilesButt.isEnabled());
    const std::string shown = f.NWFiles.Model().CellText(3, 3);
    EXPECT_LE(shown.size(), 70u);
    EXPECT_EQ(shown, glShortPathText(longPath, 70));
    EXPECT_FALSE(f.NWFiles.Model().CellStyle(3, 3).font.bold);

    // Clear answered No: entries stay, the list is rebuilt all the same.
    box.expect(txtGet(2965, 1), vbNo);
    f.ClearFilesButt.Press();
    EXPECT_EQ(ProgramOptions.files[5], longPath);
    EXPECT_EQ(rowKeys(f).size(), 3u);
    box.verifyAllConsumed();
}

// Without a database the start window offers the recent file; opening it
// loads the database and ends the show.
TEST_F(WelcomeTest, OpensARecentFileAndTheOpenDialogsChoice) {
    const QString db = demoCopy("recent.zqd");
    ProgramOptions.files[5] = db.toStdString();
    modals.expect("WelcomeForm", [](QWidget& w) {
        auto& f = asWelcome(w);
        EXPECT_EQ(f.CurrentPage, "new");  // entry 0 is "-"
        f.CurrentButton = 1;
        f.RedrawButts();
        EXPECT_FALSE(f.OpenDBPic.isHidden());
        f.NWFiles.SetRow(3);
        f.OpenButt.Press();
    });
    suShowWelcome("welcome");
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, db);
    EXPECT_TRUE(ActivateMainFlag);
    EXPECT_FALSE(suWelcomeForm().isVisible());
    ASSERT_TRUE(neCloseDB());

    // The browse row: the open-file dialog's choice; a cancelled dialog
    // leaves the window open.
    const QString other = demoCopy("other.zqd");
    ActivateMainFlag = false;
    modals.expect("WelcomeForm", [&](QWidget& w) {
        auto& f = asWelcome(w);
        f.NWFiles.SetRow(1);
        modals.expect(kOpenDialogObjectName, [](QWidget& d) { static_cast<QDialog&>(d).reject(); });
        EXPECT_FALSE(f.OpenSelected());
        EXPECT_TRUE(f.isVisible());
        modals.expect(kOpenDialogObjectName, [&](QWidget& d) {
            static_cast<QFileDialog&>(d).selectFile(other);
            static_cast<QDialog&>(d).accept();
        });
        QTest::mouseDClick(f.NWFiles.viewport(), Qt::LeftButton, {}, f.NWFiles.CellRect(0, 3).center());
    });
    suShowWelcome("open");
    EXPECT_EQ(DbPath, other);
    EXPECT_TRUE(ActivateMainFlag);
    // The network row opens the client wizard (type 6); cancelled, it stays.
    WelcomeForm& f = suWelcomeForm();
    f.NWFiles.SetRow(2);
    EXPECT_FALSE(f.OpenSelected());
    ASSERT_EQ(wizards.size(), 1u);
    EXPECT_EQ(wizards[0].type, 6);
    modals.verifyAllConsumed();
}

// ---------------------------------------------------------------- new page

TEST_F(WelcomeTest, NewDatabaseProposalAndPasswordChecks) {
    QFile(documents() + "MyDB.zqd").open(QIODevice::WriteOnly);
    QFile(documents() + "MyDB1.zqd").open(QIODevice::WriteOnly);
    WelcomeForm& f = suWelcomeForm();
    f.Init("new");
    EXPECT_EQ(f.NewDBText[0].Tag, (documents() + "MyDB2.zqd").toStdString());
    // The box shows the whole path.
    EXPECT_EQ(f.NewDBText[0].Text(), f.NewDBText[0].Tag);
    // The password rows follow the box.
    EXPECT_TRUE(f.NewDBText[1].isHidden());
    f.NewDBPassCheck.SetValue(1);
    EXPECT_FALSE(f.NewDBText[1].isHidden());
    EXPECT_FALSE(f.NewLab[4].isHidden());
    f.show();
    // Empty, then entries differing only in case: refused, nothing made.
    box.expect(txtGet(3215, 4), vbOK);
    f.NewDBOkButt.Press();
    f.NewDBText[1].SetText("Secret");
    f.NewDBText[2].SetText("secret");
    box.expect(txtGet(3215, 3), vbOK);
    f.NewDBOkButt.Press();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(QFile::exists(documents() + "MyDB2.zqd"));
    EXPECT_EQ(f.focusWidget(), &f.NewDBText[2]);
    f.hide();
    // Init empties the password boxes and keeps the check box.
    f.Init("new");
    EXPECT_EQ(f.NewDBText[1].Text(), "");
    EXPECT_EQ(f.NewDBPassCheck.Value(), 1);
    box.verifyAllConsumed();
}

// The file box holds the path the file is made at: typed over, it is the
// file Finish makes; Browse opens in the documents folder even before the
// user has one; Cancel makes nothing.
TEST_F(WelcomeTest, TypedPathBrowseFolderAndCancel) {
    struct Case {
        const char* typed;
        QString expected;
    };
    const QString home = home_.filePath("HOME");
    const Case cases[] = {
        {"", ""},
        {"  /srv/data/Shop.zqd  ", "/srv/data/Shop.zqd"},
        {"~/Shop.zqd", home + "/Shop.zqd"},
        {"Work/Shop.zqd", documents() + "Work/Shop.zqd"},
        {"/srv/data/../Shop.zqd", "/srv/Shop.zqd"},
        // Letters of any script, whatever the open database's code page.
        {"\xC5\x81\xC3\xB3""d\xC5\xBA-biuro.zqd", documents() + QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA-biuro.zqd")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suNewDatabasePath(QString::fromUtf8(c.typed)), c.expected.toStdString()) << c.typed;

    // Typed over, then Finish.
    const QString typed = home_.filePath("Elsewhere/Typed.zqd");
    modals.expect("WelcomeForm", [&](QWidget& w) {
        auto& f = asWelcome(w);
        f.NewDBText[0].selectAll();
        QTest::keyClicks(&f.NewDBText[0], typed);
        EXPECT_EQ(f.NewDBText[0].Tag, typed.toStdString());
        f.NewDBOkButt.Press();
    });
    suShowWelcome("new");
    EXPECT_EQ(DbPath, typed);
    EXPECT_TRUE(QFile::exists(typed));
    EXPECT_FALSE(QFile::exists(documents() + "MyDB.zqd"));
    neCloseDB();

    // Browse with no documents folder yet: the dialog opens in it.
    QDir(documents()).removeRecursively();
    modals.expect("WelcomeForm", [&](QWidget& w) {
        auto& f = asWelcome(w);
        modals.expect(kSaveDialogObjectName, [&](QWidget& d) {
            EXPECT_EQ(QDir(static_cast<QFileDialog&>(d).directory()).absolutePath() + "/", documents());
            static_cast<QDialog&>(d).reject();
        });
        f.NewDBButt[0].Press();
        EXPECT_EQ(f.NewDBText[0].Tag, (documents() + "MyDB.zqd").toStdString());  // kept
        f.NewDBCancelButt.Press();
    });
    suShowWelcome("new");
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_FALSE(QFile::exists(documents() + "MyDB.zqd"));
    EXPECT_EQ(wizards.size(), 1u);  // the typed creation's only
    EXPECT_FALSE(suWelcomeForm().isVisible());
    modals.verifyAllConsumed();
}

// Finish copies the template, opens it, sets the password and runs the form
// wizard with the new-database flag.
TEST_F(WelcomeTest, CreatesADatabaseWithAPassword) {
    modals.expect("WelcomeForm", [](QWidget& w) {
        auto& f = asWelcome(w);
        f.NewDBPassCheck.SetValue(1);
        f.NewDBText[1].SetText("Secret");
        f.NewDBText[2].SetText("Secret");
        f.NewDBOkButt.Press();
    });
    suShowWelcome("new");
    const QString made = documents() + "MyDB.zqd";
    EXPECT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(DbPath, made);
    EXPECT_FALSE(QFile::exists(made + ".new"));
    ASSERT_GE(UserList.count, 1);
    EXPECT_TRUE(nePasswordMatches(UserList.items[0].password, "secret"));
    ASSERT_EQ(wizards.size(), 1u);
    EXPECT_EQ(wizards[0].type, 4);
    EXPECT_TRUE(wizards[0].newDbFlag);
    EXPECT_FALSE(NewDbWizardFlag);
    modals.verifyAllConsumed();
}

// An unticked box ignores the password boxes; an existing file chosen in the
// save dialog is confirmed and then replaced; the open database and a file
// in use are refused before anything is copied.
TEST_F(WelcomeTest, ReplacesAConfirmedFileAndRefusesTheOpenOne) {
    const QString existing = documents() + "Old.zqd";
    {
        QFile old(existing);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(std::string(400, 'x').c_str());
    }
    modals.expect("WelcomeForm", [&](QWidget& w) {
        auto& f = asWelcome(w);
        f.NewDBText[1].SetText("ignored");
        modals.expect(kSaveDialogObjectName, [&](QWidget& d) {
            static_cast<QFileDialog&>(d).selectFile(existing);
            static_cast<QDialog&>(d).accept();
        });
        box.expect("Old.zqd", vbYes);
        f.NewDBButt[0].Press();
        EXPECT_EQ(f.NewDBText[0].Tag, existing.toStdString());
        f.NewDBOkButt.Press();
    });
    suShowWelcome("new");
    EXPECT_EQ(DbPath, existing);
    EXPECT_GT(QFile(existing).size(), 400);
    EXPECT_TRUE(UserList.items[0].password.empty());

    // The open database itself is refused; the window stays.
    WelcomeForm& f = suWelcomeForm();
    f.Init("new");
    f.NewDBText[0].Tag = existing.toStdString();
    f.show();
    box.expect(existing.toStdString(), vbOK);
    f.NewDBOkButt.Press();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(DbPath, existing);
    // A copy that fails is reported and the page stays.
    f.NewDBText[0].Tag = "/proc/kzm-no-such-folder/New.zqd";
    box.expect("/proc/kzm-no-such-folder/New.zqd", vbOK);
    f.NewDBOkButt.Press();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(DbPath, existing);
    // A file another program holds (a write lock on it) is not replaced.
    const QString locked = documents() + "Locked.zqd";
    {
        QFile l(locked);
        ASSERT_TRUE(l.open(QIODevice::WriteOnly));
        l.write("held");
    }
    const int fd = ::open(locked.toUtf8().constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    f.NewDBText[0].Tag = locked.toStdString();
    box.expect("Locked.zqd", vbOK);
    f.NewDBOkButt.Press();
    ::close(fd);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QFile(locked).size(), 4);
    f.hide();
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

// ---------------------------------------------------------------- docs

TEST_F(WelcomeTest, StudyDocumentsPage) {
    for (int i = 0; i < 8; ++i)
        addDoc(QString("d%1").arg(i), "Doc " + std::to_string(i) + "\r\nPDF Video\r\n\r\n" +
                                          "Some details.\r\n\r\nguide.pdf\r\nintro.html, pdf, Watch it\r\n"
                                          "third.txt\r\n");
    WelcomeForm& f = suWelcomeForm();
    f.LoadStudyDocs();
    EXPECT_EQ(f.DocCount, 8);
    EXPECT_EQ(f.DocsScroll.Max(), 1);
    f.Init("ex");
    f.show();
    f.DrawDocs();
    // Three files: view buttons 0 and 1 only, captions from the file lines.
    EXPECT_FALSE(f.DocViewButt[0].isHidden());
    EXPECT_FALSE(f.DocViewButt[1].isHidden());
    EXPECT_TRUE(f.DocViewButt[2].isHidden());
    EXPECT_EQ(f.DocViewButt[0].Caption(), "guide.pdf");
    EXPECT_EQ(f.DocViewButt[1].Caption(), "Watch it");
    EXPECT_EQ(f.DocViewButt[0].Top(), 1200 - f.DocViewButt[0].Height() - 45);
    // "PDF Video": the pdf icon, then the video icon ending 18 pixels
    // before W.
    const QImage& img = f.DocsPic1.Image();
    const int w = img.width() - 1;
    EXPECT_EQ(QColor(img.pixel(w - 36 + 8, 2 + 8)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(w - 18 + 8, 2 + 8)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(w / 2, 60)), QColor(210, 210, 255));  // the selected entry
    kzmtest::saveWidgetPicture(f, "welcome-docs");
    // A click on entry 2 selects it; keys move the selection.
    f.DocsMouseUp(static_cast<int>(f.StudyDocs[2].top) + 100);
    EXPECT_EQ(f.SelectedDoc, 2);
    QTest::keyClick(&f.DocsPic1, Qt::Key_Up);
    EXPECT_EQ(f.SelectedDoc, 1);
    f.SelectedDoc = 7;
    f.DocsKeyUp(40);
    EXPECT_EQ(f.SelectedDoc, 7);  // Down on the last entry keeps it
    // View button 1 opens the selected document's second file.
    std::vector<QUrl> opened;
    uiSetUrlOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    f.DocViewButt[1].Press();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), edition() + "docs/d7/intro.html");
    // One wheel notch towards the user scrolls down (3 steps, kept in range).
    sysWheelRoute(&f.DocsPic1, -120);
    EXPECT_EQ(f.DocsScroll.Value(), 1);
    sysWheelRoute(&f.DocsPic1, 120);
    EXPECT_EQ(f.DocsScroll.Value(), 0);
    uiSetUrlOpener({});
    // One scroll step is one collapsed entry.
    f.SelectedDoc = 0;
    f.DocsScroll.SetValue(1);
    EXPECT_DOUBLE_EQ(f.StudyDocs[0].top, -300);
    EXPECT_DOUBLE_EQ(f.StudyDocs[1].top, 900);
    f.hide();
}

TEST_F(WelcomeTest, WordWrapOfTheDetails) {
    const auto width = [](const std::string& t) { return static_cast<double>(t.size()); };
    EXPECT_EQ(suWrapWords("one two ", 10, width), (std::vector<std::string>{"one two"}));
    EXPECT_EQ(suWrapWords("one two three", 7, width), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(suWrapWords("abcdefgh ij", 5, width),
              (std::vector<std::string>{"a", "b", "c", "defgh", "ij"}));
    EXPECT_TRUE(suWrapWords(" ", 5, width).empty());
}

// The quick-start page: the demo database opens from the user data folder.
TEST_F(WelcomeTest, QuickStartOpensTheDemo) {
    QFile(edition() + "basics.pdf").open(QIODevice::WriteOnly);
    QFile::copy(kData + "demo.zqd", folders_.userDataFolder() + "demo.zqd");
    QFile(folders_.userDataFolder() + "demo.zqd").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    modals.expect("WelcomeForm", [](QWidget& w) {
        auto& f = asWelcome(w);
        EXPECT_EQ(f.CurrentPage, "start");
        EXPECT_EQ(f.qStartButt[2].Caption(), "View demo database (automation of a translation bureau)");
        EXPECT_TRUE(f.qStartButt[3].isHidden());  // no tutorials address in this build
        std::vector<QUrl> opened;
        uiSetUrlOpener([&](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
        f.qStartButt[0].Press();
        f.qStartButt[1].Press();
        uiSetUrlOpener({});
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_TRUE(opened[0].toLocalFile().endsWith("KZM_VN/basics.pdf"));
        EXPECT_TRUE(opened[1].toLocalFile().endsWith("KZM_VN/videos/index.html"));
        EXPECT_TRUE(f.isVisible());
        f.qStartButt[2].Press();
    });
    suShowWelcome("start");
    EXPECT_EQ(DbPath, folders_.userDataFolder() + "demo.zqd");
    EXPECT_TRUE(ActivateMainFlag);
    modals.verifyAllConsumed();
}

}  // namespace
