// The program's title in title bars: windows shown without a title of their
// own and message boxes asked for without one carry it; windows with a
// title, child controls and popups keep theirs.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QMessageBox>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ui/msgbox.h"
#include "ui/wintitle.h"
#include "ui_harness.h"

namespace {

class WindowTitles : public ::testing::Test {
protected:
    void SetUp() override {
        uiInstallWindowTitles();
        uiSetProgramTitle(QStringLiteral("KZM VN"));
    }
    void TearDown() override { uiSetProgramTitle(QString()); }
};

TEST_F(WindowTitles, AWindowShownWithoutATitleCarriesTheProgramTitle) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        QString expected;
    } cases[] = {
        {"a window without a title", [] { return std::make_unique<QWidget>(); }, QStringLiteral("KZM VN")},
        {"a dialog without a title", [] { return std::make_unique<QDialog>(); }, QStringLiteral("KZM VN")},
        {"a dialog with its own title",
         [] {
             auto d = std::make_unique<QDialog>();
             d->setWindowTitle(QStringLiteral("Sort order"));
             return d;
         },
         QStringLiteral("Sort order")},
        {"a popup menu", [] { return std::make_unique<QMenu>(); }, QString()},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w = c.make();
        w->show();
        EXPECT_EQ(w->windowTitle(), c.expected) << c.what;
        w->hide();
    }
    // A control inside a window keeps its empty title.
    QWidget window;
    auto* child = new QWidget(&window);
    window.setWindowTitle(QStringLiteral("Clients"));
    window.show();
    EXPECT_EQ(child->windowTitle(), QString());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Clients"));
}

TEST_F(WindowTitles, BeforeStartUpSetsItTheApplicationNameServes) {
    uiSetProgramTitle(QString());
    EXPECT_EQ(uiProgramTitle(), QCoreApplication::applicationName());
}

TEST_F(WindowTitles, AMessageBoxWithoutATitleCarriesTheProgramTitle) {
    kzmtest::ScriptedModals modals;
    UiMessageBox presenter;
    QString untitled, titled;
    modals.expect(kMsgBoxObjectName, [&](QWidget& w) {
        untitled = w.windowTitle();
        w.hide();
    });
    modals.expect(kMsgBoxObjectName, [&](QWidget& w) {
        titled = w.windowTitle();
        w.hide();
    });
    presenter.msgBox("Saved.", vbOKOnly, "", false);
    presenter.msgBox("Saved.", vbOKOnly, "Message Box", false);
    EXPECT_EQ(untitled, QStringLiteral("KZM VN"));
    EXPECT_EQ(titled, QStringLiteral("Message Box"));
    modals.verifyAllConsumed();
}

TEST_F(WindowTitles, AMessageBoxIsWideEnoughForItsTitle) {
    // Short texts make narrow boxes: the box keeps the width its title
    // needs in the frame, the program's title as much as a long one.
    struct Case {
        const char* what;
        std::string text;
        std::string title;
    } cases[] = {
        {"the program's title over a short text", "Hi", ""},
        {"a long title over a short text", "Hi", "Payment reminder for the open orders of this week"},
        {"a long text under a short title", std::string(120, 'x'), "Note"},
    };
    UiMessageBox presenter;
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    for (const Case& c : cases) {
        kzmtest::ScriptedModals modals;
        int width = 0;
        QString title;
        modals.expect(kMsgBoxObjectName, [&](QWidget& w) {
            width = w.width();
            title = w.windowTitle();
            w.hide();
        });
        presenter.msgBox(c.text, vbOKOnly, c.title, false);
        modals.verifyAllConsumed();
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
        EXPECT_GE(width, uiMsgBoxTitleWidth(title, metrics, screen)) << c.what;
        EXPECT_GT(uiMsgBoxTitleWidth(title, metrics, 0), metrics.horizontalAdvance(title) + 100) << c.what;
    }
    // A title wider than the screen is held to the screen.
    const QString huge(400, QLatin1Char('W'));
    EXPECT_EQ(uiMsgBoxTitleWidth(huge, metrics, 800), 760);
}

}  // namespace
