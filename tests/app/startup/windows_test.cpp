// The splash and About window and the login dialog.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QRegularExpression>
#include <QTest>

#include <functional>

#include "core/partext.h"
#include "dialogs/options.h"
#include "dialogs/product.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "startup/globals.h"
#include "startup/intro.h"
#include "startup/login.h"
#include "ui_harness.h"

namespace {

class IntroWindow : public ::testing::Test {
protected:
    void SetUp() override {
        AppFolder = folders_.programFolder();
        EditionFolderName = "KZM_VN/";
        AppTitle = "Title";
    }
    void TearDown() override {
        suUnloadIntro();
        AppTitle.clear();
        AppFolder.clear();
    }
    void picture(const QColor& colour) {
        QImage img(100, 60, QImage::Format_RGB32);
        img.fill(colour);
        QDir().mkpath(folders_.programFolder() + "KZM_VN");
        ASSERT_TRUE(img.save(folders_.programFolder() + "KZM_VN/logo.png"));
    }
    kzmtest::FakeFolders folders_;
};

TEST_F(IntroWindow, SplashAndAboutModes) {
    picture(QColor(20, 20, 60));
    suShowIntro(5, true);
    IntroForm& f = suIntroForm();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.LoadingLab.Visible());
    EXPECT_FALSE(f.OkButt.Visible());
    EXPECT_FALSE(f.EngineInfoButt.Visible());
    // The version the build gives, and the build label.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(QString::fromStdString(suProgramVersion()))
                    .hasMatch())
        << suProgramVersion();
    EXPECT_EQ(f.BuildLab.Caption(), "Version " + suProgramVersion() + " (build 05670)");
    // The program's own icon, not one flat colour.
    const QImage icon = f.Image1.Picture();
    ASSERT_FALSE(icon.isNull());
    EXPECT_NE(icon.pixelColor(icon.width() / 2, icon.height() / 2), icon.pixelColor(icon.width() / 2, 4));
    EXPECT_EQ(f.Label3.Caption(), "KZM VN");
    EXPECT_EQ(f.Label4.Caption(), "Database builder and runner");
    EXPECT_EQ(f.windowTitle(), "About");
    kzmtest::saveWidgetPicture(f, "splash");
    f.hide();

    // About, modal, twice: laid out again each time (the hidden text box
    // always gets a new text).
    kzmtest::ScriptedModals modals;
    int layouts = 0;
    QObject::connect(&f.actText, &TextBox::Change, &f, [&] { ++layouts; });
    for (int i = 0; i < 2; ++i) {
        modals.expect("IntroForm", [](QWidget& w) {
            auto& intro = static_cast<IntroForm&>(w);
            EXPECT_TRUE(intro.OkButt.Visible());
            EXPECT_FALSE(intro.LoadingLab.Visible());
            intro.OkButt.Press();
        });
        suShowIntro(2, false);
    }
    EXPECT_EQ(layouts, 2);
    EXPECT_EQ(IntroMode, 2);
    modals.verifyAllConsumed();
}

// A window that waits for the user during the start (a damaged database's)
// does not open over the splash: the splash gives way; a window that waits
// for nothing leaves it.
TEST_F(IntroWindow, SplashGivesWayToAWindowThatWaits) {
    picture(QColor(20, 20, 60));
    suShowIntro(5, true);
    IntroForm& f = suIntroForm();
    ASSERT_TRUE(f.isVisible());
    QDialog plain;
    plain.show();
    EXPECT_TRUE(f.isVisible()) << "a window that waits for nothing hid the splash";
    plain.hide();
    QDialog asking;
    asking.setWindowModality(Qt::ApplicationModal);
    asking.show();
    EXPECT_FALSE(f.isVisible()) << "the splash stays behind a window that waits for the user";
    asking.hide();
}

TEST_F(IntroWindow, TitleContrastsWithThePicture) {
    struct Case { QColor back; int32_t ink; } cases[] = {
        {QColor(240, 240, 220), 0},         // light: black
        {QColor(20, 30, 90), 0xFFFFFF},     // dark: white
    };
    for (const Case& c : cases) {
        picture(c.back);
        suUnloadIntro();  // the picture is read when the window loads
        suShowIntro(5, true);
        IntroForm& f = suIntroForm();
        EXPECT_EQ(f.TitleColour(), c.ink) << c.back.name().toStdString();
        // The title is drawn at the top right in that colour.
        const QImage& canvas = f.Canvas();
        bool inked = false;
        for (int x = canvas.width() - 60; x < canvas.width() - 5; ++x)
            for (int y = 15; y < 30; ++y) {
                const QColor px = canvas.pixelColor(x, y);
                const int d = std::abs(px.red() - c.back.red()) + std::abs(px.green() - c.back.green());
                if (d > 200) inked = true;
            }
        EXPECT_TRUE(inked);
        f.hide();
    }
    // No picture at all: the back colour, the title in white.
    QFile::remove(folders_.programFolder() + "KZM_VN/logo.png");
    suUnloadIntro();
    suShowIntro(5, true);
    EXPECT_EQ(suIntroForm().TitleColour(), 0xFFFFFF);
    suIntroForm().hide();
}

TEST_F(IntroWindow, PicturesMadeAheadMatchTheFileTheWindowShows) {
    // The window made after suPrepareIntro shows what one made without it
    // shows; a picture made ahead for another folder, or left by an unload,
    // is not taken.
    const QColor first(200, 40, 40), second(40, 200, 40);
    kzmtest::FakeFolders other;
    QDir().mkpath(other.programFolder() + "KZM_VN");
    QImage otherPic(100, 60, QImage::Format_RGB32);
    otherPic.fill(second);
    ASSERT_TRUE(otherPic.save(other.programFolder() + "KZM_VN/logo.png"));
    struct Case {
        const char* name;
        std::function<void()> between;  // after the preparation, before the window
        QColor shown;
    } cases[] = {
        {"taken as made", [] {}, first},
        {"the program folder changed", [&] { AppFolder = other.programFolder(); }, second},
        {"unloaded before a window was made", [&] {
             suUnloadIntro();
             picture(second);
         }, second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFolder = folders_.programFolder();
        picture(first);
        suUnloadIntro();
        suPrepareIntro();
        c.between();
        IntroForm& f = suIntroForm();
        ASSERT_FALSE(f.BackPic.isNull());
        EXPECT_EQ(f.BackPic.pixelColor(50, 30), c.shown);
        EXPECT_EQ(f.Image1.Picture().convertToFormat(QImage::Format_ARGB32),
                  suProgramIconImage(f.Image1.Picture().width()).convertToFormat(QImage::Format_ARGB32));
        // Once the window exists there is nothing to prepare.
        suPrepareIntro();
        suUnloadIntro();
    }
}

TEST(ProgramIcon, ServesWhatAnIconOfItsDrawnSizesServes) {
    // The window icon draws its images on a worker thread; every request
    // answers as an icon built from those images at once would.
    QIcon plain;
    for (int size : {16, 24, 32, 48, 64, 128}) plain.addPixmap(QPixmap::fromImage(suProgramIconImage(size)));
    const QIcon prepared = suProgramIcon();
    const QIcon copy = prepared;  // a copy shares the images
    ASSERT_FALSE(prepared.isNull());
    EXPECT_EQ(prepared.availableSizes(), plain.availableSizes());
    for (const QIcon* icon : {&prepared, &copy})
        for (int size : {16, 20, 48, 100, 128, 256})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                SCOPED_TRACE(std::to_string(size) + (mode == QIcon::Normal ? " normal" : " disabled"));
                const QImage got = icon->pixmap(size, mode).toImage();
                EXPECT_EQ(got.size(), plain.pixmap(size, mode).size());
                EXPECT_EQ(got, plain.pixmap(size, mode).toImage());
            }
}

TEST(StatusMessage, GoesToTheRegisteredStatusLine) {
    int resets = 0;
    dialogTargets().resetStatusMessage = [&] { ++resets; };
    for (int16_t n : {0, 17, 64}) suSetStatusMessage(n);
    EXPECT_EQ(resets, 3);
    dialogTargetsReset();
}

class Login : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        UserList.count = 3;
        UserList.items.resize(3);
        UserList.items[0].login = "Ann";
        UserList.items[0].active = 1;
        UserList.items[1].login = "Ben";
        UserList.items[1].active = 0;  // not listed
        UserList.items[2].login = "Cy";
        UserList.items[2].active = 1;
    }
    void TearDown() override {
        suUnloadLogin();
        kzmtest::resetPersistModel();
    }
};

TEST_F(Login, ListsActiveUsersAndReturnsWhatWasEntered) {
    ParSet(Head.props, "login_greeting", "Hello");
    kzmtest::ScriptedModals modals;
    modals.expect("LoginForm", [](QWidget& w) {
        auto& f = static_cast<LoginForm&>(w);
        EXPECT_EQ(f.lLab[2].Caption(), "Hello");
        EXPECT_TRUE(f.lLab[2].isVisible());
        ASSERT_EQ(f.UserCombo.ListCount(), 2);
        EXPECT_EQ(f.UserCombo.List(0), "Ann");
        EXPECT_EQ(f.UserCombo.List(1), "Cy");
        EXPECT_EQ(f.UserCombo.Text(), "Cy");   // the proposed name
        EXPECT_EQ(f.PassText.Text(), "");
        f.PassText.SetText(" pw ");
        QTest::keyClick(&f.PassText, Qt::Key_Return);  // Enter confirms
    });
    std::string login = "Cy", password;
    EXPECT_TRUE(suShowLoginDialog(login, password));
    EXPECT_EQ(login, "Cy");
    EXPECT_EQ(password, "pw");
    modals.verifyAllConsumed();
}

TEST_F(Login, HiddenListCancelAndClose) {
    ParSet(Head.props, "login_hide_list", "1");
    kzmtest::ScriptedModals modals;
    modals.expect("LoginForm", [](QWidget& w) {
        auto& f = static_cast<LoginForm&>(w);
        EXPECT_EQ(f.UserCombo.ListCount(), 0);
        EXPECT_EQ(f.lLab[2].Caption(), "");  // no greeting key
        EXPECT_FALSE(f.lLab[2].isVisible());  // and no blank line for it
        f.UserCombo.SetText("typed");
        f.OkButt.Press();
    });
    std::string login, password;
    EXPECT_TRUE(suShowLoginDialog(login, password));
    EXPECT_EQ(login, "typed");
    // Cancel.
    modals.expect("LoginForm", [](QWidget& w) { static_cast<LoginForm&>(w).CancelButt.Press(); });
    EXPECT_FALSE(suShowLoginDialog(login, password));
    // The close box counts as cancel and only hides the window.
    modals.expect("LoginForm", [](QWidget& w) {
        QCloseEvent close;
        close.setAccepted(true);
        QCoreApplication::sendEvent(&w, &close);
        // A spontaneous close is refused and hides; a program's close goes
        // through: either way the outcome stays "cancelled".
        w.hide();
    });
    EXPECT_FALSE(suShowLoginDialog(login, password));
    modals.verifyAllConsumed();
}

}  // namespace
