// The help window offscreen: Back, Forward and Contents over the pages shown,
// anchors, the size kept between openings, Escape; and F1 anywhere: the
// topic a window names or finds, its Help button, the contents.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/helpkey.h"
#include "ui/htmlview.h"
#include "ui/htmlwindow.h"
#include "ui/modal.h"

namespace {

QWidget* helpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) return w;
    return nullptr;
}

QPushButton* button(QWidget& window, const char* name) {
    return window.findChild<QPushButton*>(QLatin1String(name));
}

// A help folder of three pages: the contents, a long page with an anchor
// far down, and a short page.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + QStringLiteral("/help/");
        ASSERT_TRUE(QDir().mkpath(folder_));
        write("index.html", "<html><head><title>Contents</title></head><body>"
                            "<a href=\"long.htm\">Long</a> <a href=\"long.htm#end\">End</a></body></html>");
        QByteArray filler;
        for (int i = 0; i < 200; ++i) filler += "<p>line " + QByteArray::number(i) + "</p>";
        write("long.htm", "<html><head><title>Long</title></head><body><a href=\"short.htm\">Short</a>" + filler +
                              "<h2 id=\"end\">End</h2><a href=\"#top\">up</a></body></html>");
        write("short.htm", "<html><head><title>Short</title></head><body>short</body></html>");
    }
    void TearDown() override {
        uiCloseHtmlWindow();
        uiSetHtmlWindowSizeMemory({}, {});
    }
    void write(const char* name, const QByteArray& html) {
        QFile f(folder_ + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
    QString page(const char* name) const { return folder_ + QLatin1String(name); }
    static HtmlView& view(QWidget& w) { return *w.findChild<HtmlView*>(); }
    static void click(QWidget& w, const char* link) { emit view(w).anchorClicked(QUrl(QLatin1String(link))); }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(HelpWindowTest, BackForwardAndContentsWalkThePagesShown) {
    ASSERT_TRUE(uiShowHtmlWindow(page("short.htm")));
    QWidget* w = helpWindow();
    ASSERT_NE(w, nullptr);
    QPushButton* back = button(*w, kHtmlBackObjectName);
    QPushButton* forward = button(*w, kHtmlForwardObjectName);
    QPushButton* contents = button(*w, kHtmlContentsObjectName);
    ASSERT_TRUE(back && forward && contents);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    contents->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contents"));
    click(*w, "long.htm");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Long"));
    // short, contents, long: back twice reaches the first page.
    back->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contents"));
    back->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Short"));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contents"));
    // A new page drops what lay ahead.
    click(*w, "long.htm#end");
    EXPECT_FALSE(forward->isEnabled());
    back->click();
    back->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Short"));
    // Alt+Left and Alt+Right do the same as the buttons.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contents"));
    QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Short"));
}

TEST_F(HelpWindowTest, AnAnchorScrollsToItsPlaceAndAPageOpensAtItsTop) {
    ASSERT_TRUE(uiShowHtmlWindow(page("long.htm"), QStringLiteral("end")));
    QWidget* w = helpWindow();
    ASSERT_NE(w, nullptr);
    QScrollBar* bar = view(*w).verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page is too short to scroll";
    EXPECT_GT(bar->value(), bar->maximum() / 2) << "the anchor far down was not shown";
    // The same page without an anchor starts at its top.
    ASSERT_TRUE(uiShowHtmlWindow(page("long.htm")));
    EXPECT_EQ(bar->value(), 0);
    // A link to an anchor of another page, then Back to the top.
    ASSERT_TRUE(uiShowHtmlWindow(page("index.html")));
    click(*w, "long.htm#end");
    EXPECT_GT(bar->value(), bar->maximum() / 2);
}

TEST_F(HelpWindowTest, TheSizeIsKeptWhenTheWindowClosesAndUsedWhenItOpens) {
    QSize stored(640, 480);
    int writes = 0;
    uiSetHtmlWindowSizeMemory([&] { return stored; },
                              [&](QSize size) {
                                  stored = size;
                                  ++writes;
                              });
    ASSERT_TRUE(uiShowHtmlWindow(page("index.html")));
    QWidget* w = helpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(640, 480));
    w->resize(700, 500);
    // Escape closes the window, and the size goes to the memory.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(&view(*w), Qt::Key_Escape);
    EXPECT_EQ(helpWindow(), nullptr) << "Escape did not close the help window";
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored, QSize(700, 500));
    ASSERT_TRUE(uiShowHtmlWindow(page("index.html")));
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_EQ(helpWindow()->size(), QSize(700, 500));
    // A stored size too small to read in gives the default size.
    uiCloseHtmlWindow();
    stored = QSize(10, 10);
    ASSERT_TRUE(uiShowHtmlWindow(page("index.html")));
    EXPECT_GT(helpWindow()->width(), 300);
    EXPECT_GT(helpWindow()->height(), 200);
}

TEST_F(HelpWindowTest, APageThatCannotBeReadOpensNothing) {
    EXPECT_FALSE(uiShowHtmlWindow(page("missing.htm")));
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_FALSE(uiShowHtmlWindow(folder_));
    EXPECT_EQ(helpWindow(), nullptr);
}

// ---- F1

// A dialog with a text box, and optionally a Help button that counts its
// clicks.
struct Dialog {
    explicit Dialog(bool withHelpButton) {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        if (withHelpButton) {
            help = new QPushButton(QStringLiteral("&Help"), &window);
            help->setObjectName(QStringLiteral("HelpButt"));
            QObject::connect(help, &QPushButton::clicked, [this] { ++helpClicks; });
            layout->addWidget(help);
        }
        window.show();
        window.activateWindow();
        edit->setFocus();
        QApplication::processEvents();
    }
    QDialog window;
    QLineEdit* edit = nullptr;
    QPushButton* help = nullptr;
    int helpClicks = 0;
};

class HelpKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        uiInstallHelpKey([this](const std::string& topic) { shown.push_back(topic); });
    }
    void TearDown() override { uiInstallHelpKey({}); }
    std::vector<std::string> shown;
};

TEST_F(HelpKeyTest, F1OpensTheTopicTheWindowNamesOrFinds) {
    Dialog d(true);
    uiSetHelpTopic(d.window, "printing.htm");
    QTest::keyClick(d.edit, Qt::Key_F1);
    ASSERT_EQ(shown.size(), 1u) << "F1 opened nothing, or more than once";
    EXPECT_EQ(shown[0], "printing.htm");
    EXPECT_EQ(d.helpClicks, 0) << "a named topic goes before the Help button";

    // A finder is asked with the widget holding the keyboard; an empty answer
    // falls back to the named topic.
    QWidget* asked = nullptr;
    std::string answer = "queries.htm#find";
    uiSetHelpTopicFinder(d.window, [&](QWidget* focus) {
        asked = focus;
        return answer;
    });
    QTest::keyClick(d.edit, Qt::Key_F1);
    EXPECT_EQ(asked, d.edit);
    answer.clear();
    QTest::keyClick(d.edit, Qt::Key_F1);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "queries.htm#find");
    EXPECT_EQ(shown[2], "printing.htm");
    EXPECT_EQ(uiHelpTopicFor(d.edit), "printing.htm");
}

TEST_F(HelpKeyTest, WithoutATopicF1PressesTheHelpButtonElseOpensTheContents) {
    {
        Dialog d(true);
        QTest::keyClick(d.edit, Qt::Key_F1);
        EXPECT_EQ(d.helpClicks, 1);
        EXPECT_TRUE(shown.empty()) << "the Help button shows its own page";
        // A hidden Help button is no Help button.
        d.help->hide();
        QTest::keyClick(d.edit, Qt::Key_F1);
        EXPECT_EQ(d.helpClicks, 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "");
    }
    shown.clear();
    Dialog plain(false);
    QTest::keyClick(plain.edit, Qt::Key_F1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "");
}

// A window shown through the modal routine that names no page and has no
// Help button (a shared chooser, a question) answers F1 with the page of the
// window it was opened from; one with a page of its own keeps it.
TEST_F(HelpKeyTest, AModalWithoutAPageOpensItsOpenersPage) {
    Dialog opener(false);
    uiSetHelpTopic(opener.window, "folders.htm#calendar");
    std::string seenPlain, seenOwn;
    const auto runModal = [&](const char* own, std::string& seen) {
        QDialog chooser;
        auto* edit = new QLineEdit(&chooser);
        (new QVBoxLayout(&chooser))->addWidget(edit);
        if (own) uiSetHelpTopic(chooser, own);
        QTimer::singleShot(0, [&] {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_F1);
            seen = shown.empty() ? std::string("(nothing)") : shown.back();
            chooser.hide();
        });
        opener.edit->setFocus();
        uiShowModal(chooser);
    };
    runModal(nullptr, seenPlain);
    runModal("backup.htm#damaged", seenOwn);
    EXPECT_EQ(seenPlain, "folders.htm#calendar");
    EXPECT_EQ(seenOwn, "backup.htm#damaged");
}

// A chooser opened for one purpose inside a HelpTopicScope (the records of a
// calendar, asked from a pane whose page is the folder tree) answers F1 with
// the scope's page; the innermost scope holds; a window with a page of its
// own keeps it; past the scope the opener's page holds again.
TEST_F(HelpKeyTest, AScopeNamesThePageOfTheChoosersOpenedInIt) {
    Dialog opener(false);
    uiSetHelpTopic(opener.window, "folders.htm#tree");
    const auto runModal = [&](const char* own) {
        std::string seen = "(nothing)";
        QDialog chooser;
        auto* edit = new QLineEdit(&chooser);
        (new QVBoxLayout(&chooser))->addWidget(edit);
        if (own) uiSetHelpTopic(chooser, own);
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(&chooser);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_F1);
            if (!shown.empty()) seen = shown.back();
            chooser.hide();
        });
        QApplication::setActiveWindow(&opener.window);
        opener.edit->setFocus();
        uiShowModal(chooser);
        return seen;
    };
    {
        const HelpTopicScope scope(kCalendarHelpTopic);
        EXPECT_EQ(runModal(nullptr), kCalendarHelpTopic);
        {
            const HelpTopicScope inner("folderprops.htm#calendar");
            EXPECT_EQ(runModal(nullptr), "folderprops.htm#calendar") << "the innermost scope";
        }
        EXPECT_EQ(runModal(nullptr), kCalendarHelpTopic);
        EXPECT_EQ(runModal("backup.htm#damaged"), "backup.htm#damaged");
    }
    EXPECT_EQ(runModal(nullptr), "folders.htm#tree") << "past the scope";
}

// A chooser kept between openings (the shared list of "HTML action" and
// "Group total") takes its page from each opening: one opened in the
// calendar's scope does not make F1 open "Calendar folders" later.
TEST_F(HelpKeyTest, AChooserKeptBetweenOpeningsForgetsTheEarlierOpenersPage) {
    QDialog chooser;
    auto* edit = new QLineEdit(&chooser);
    (new QVBoxLayout(&chooser))->addWidget(edit);
    {
        const HelpTopicScope scope(kCalendarHelpTopic);
        uiInheritHelpTopic(chooser, nullptr);
    }
    // Opened again by code, with no window in front to take the page of.
    uiInheritHelpTopic(chooser, nullptr);
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "") << "the calendar's page of an earlier opening";
    chooser.hide();
}

TEST_F(HelpKeyTest, OnlyThePlainKeyIsTaken) {
    Dialog d(false);
    uiSetHelpTopic(d.window, "printing.htm");
    for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        QTest::keyClick(d.edit, Qt::Key_F1, m);
    QTest::keyClick(d.edit, Qt::Key_F2);
    EXPECT_TRUE(shown.empty());
    // A window's own F1 shortcut takes the key first.
    int own = 0;
    auto* action = new QAction(&d.window);
    action->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(action, &QAction::triggered, [&] { ++own; });
    d.window.addAction(action);
    QTest::keyClick(d.edit, Qt::Key_F1);
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
