// Acceptance: F1 opens the help page of the window in use, as a user meets
// it: in the main window (the page of the pane with the keyboard), in the
// form designer, the print window, the query editor and the database
// properties; the help window shows that page, and Escape closes it. The
// contents page reached with the Contents button lists the pages by subject,
// and Back returns to the page F1 opened.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "designer/designerform.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "reports/printerform.h"
#include "responder.h"
#include "ui/htmlview.h"
#include "ui/htmlwindow.h"
#include "wizards/netpages.h"
#include "wizards/wizform.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

class Answer final : public acc::ScopedResponder {
public:
    explicit Answer(std::function<void(QWidget&)> answer) : answer_(std::move(answer)) {}
    void modalOpened(QWidget& window) override { answer_(window); }

private:
    std::function<void(QWidget&)> answer_;
};

QWidget* helpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) return w;
    return nullptr;
}

// The file name of the page the help window shows ("" without one).
std::string shownPage(QWidget& help) {
    const HtmlView* view = help.findChild<HtmlView*>();
    return view ? QUrl(view->LocationUrl()).fileName().toStdString() : std::string();
}

// The window's own picture beside the screenshots, for the help pages
// (tools/help_shots.sh makes the pages' pictures from it).
void keepWindowPicture(QWidget& window, const std::string& name) {
    const QString screen = shot(name);
    window.grab().save(QFileInfo(screen).absolutePath() + QStringLiteral("/help-") + QString::fromStdString(name) +
                       QStringLiteral(".png"));
}

// F1 pressed where the keyboard is in window (on focus when given): the
// help window must show page; a screenshot is kept; Escape must close it.
void f1ShowsPage(QWidget& window, QWidget* focus, const std::string& page, const std::string& shotName) {
    SCOPED_TRACE(shotName);
    window.activateWindow();
    // The window manager hands the keyboard over a moment later.
    acc::waitFor([&window] { return QApplication::activeWindow() == &window; });
    idle();
    keepWindowPicture(window, shotName + "-window");
    if (focus) {
        focus->setFocus();
        idle();
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_F1);
    ASSERT_TRUE(ACC_EVENTUALLY(helpWindow() != nullptr)) << "F1 showed no help window";
    idle();
    QWidget* help = helpWindow();
    ASSERT_NE(help, nullptr) << "F1 showed no help window";
    EXPECT_EQ(shownPage(*help), page);
    EXPECT_FALSE(help->windowTitle().isEmpty());
    shot(shotName);
    help->activateWindow();
    acc::waitFor([help] { return QApplication::activeWindow() == help; });
    idle();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : help, Qt::Key_Escape);
    EXPECT_TRUE(ACC_EVENTUALLY(helpWindow() == nullptr)) << "Escape did not close the help window";
    // The window F1 was pressed in is still there.
    EXPECT_TRUE(ACC_EVENTUALLY(window.isVisible()));
}

// Opens the window behind the menu path as a user does, and runs check on it
// when it shows (modally); the window is closed afterwards.
void inWindow(const std::vector<QString>& path, const QString& objectName, const std::function<void(QWidget&)>& check) {
    bool seen = false;
    {
        Answer answer([&](QWidget& window) {
            if (window.objectName() == objectName && !seen) {
                seen = true;
                idle();
                check(window);
            }
            window.hide();
        });
        QAction* action = acc::menuItem(path);
        ASSERT_NE(action, nullptr) << path.back().toStdString();
        action->trigger();
        idle();
    }
    EXPECT_TRUE(seen) << objectName.toStdString() << " did not open";
}

TEST(Accept, W7HelpF1InTheMainWindowShowsThePaneInUse) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    f1ShowsPage(m, &m.MainGrid, "folders.htm", "w7-help-main-list");
    f1ShowsPage(m, &m.MainList, "folders.htm", "w7-help-main-tree");

    // From the page F1 opened: Contents shows the contents page, Back
    // returns to the page.
    m.activateWindow();
    acc::waitFor([&m] { return QApplication::activeWindow() == &m; });
    m.MainGrid.setFocus();
    QTest::keyClick(&m.MainGrid, Qt::Key_F1);
    ASSERT_TRUE(ACC_EVENTUALLY(helpWindow() != nullptr)) << "F1 showed no help window";
    idle();
    QWidget* help = helpWindow();
    ASSERT_NE(help, nullptr);
    auto* contents = help->findChild<QPushButton*>(QLatin1String(kHtmlContentsObjectName));
    auto* back = help->findChild<QPushButton*>(QLatin1String(kHtmlBackObjectName));
    ASSERT_TRUE(contents && back);
    QTest::mouseClick(contents, Qt::LeftButton);
    acc::waitFor([help] { return shownPage(*help) == "index.html"; });
    idle();
    EXPECT_EQ(shownPage(*help), "index.html");
    shot("w7-help-contents");
    QTest::mouseClick(back, Qt::LeftButton);
    acc::waitFor([help] { return shownPage(*help) == "folders.htm"; });
    EXPECT_EQ(shownPage(*help), "folders.htm");
    help->close();
    idle();
}

TEST(Accept, W7HelpF1InTheDesigner) {
    inWindow({QStringLiteral("Tools"), QStringLiteral("Form designer...")}, QStringLiteral("DesignerForm"),
             [](QWidget& w) {
                 // The Clients form on the canvas, as a user has it while designing.
                 auto& d = static_cast<DesignerForm&>(w);
                 for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
                     TreeNode node = d.FormsList.NodeAt(i);
                     if (node.Text() == "Clients") {
                         QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {},
                                           d.FormsList.NodeRectPx(node).center());
                         idle();
                     }
                 }
                 f1ShowsPage(d, nullptr, "forms_designer.htm", "w7-help-designer");
             });
}

TEST(Accept, W7HelpF1InThePrintWindow) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    inWindow({QStringLiteral("File"), QStringLiteral("Print...")}, QString::fromLatin1(kPrinterFormObjectName),
             [](QWidget& print) { f1ShowsPage(print, nullptr, "printing.htm", "w7-help-print"); });
}

TEST(Accept, W7HelpF1InTheQueryEditor) {
    inWindow({QStringLiteral("Reports"), QStringLiteral("Manage queries...")}, QStringLiteral("ReportForm"),
             [](QWidget& editor) { f1ShowsPage(editor, nullptr, "queries.htm", "w7-help-queries"); });
}

TEST(Accept, W7HelpF1InTheDatabaseProperties) {
    // Security and backup: the database tabs.
    inWindow({QStringLiteral("File"), QStringLiteral("Security and backup...")}, QStringLiteral("DBProps"),
             [](QWidget& props) { f1ShowsPage(props, nullptr, "dbprops.htm", "w7-help-dbprops"); });
    // Users and groups: the users page.
    inWindow({QStringLiteral("File"), QStringLiteral("Users and groups...")}, QStringLiteral("DBProps"),
             [](QWidget& props) { f1ShowsPage(props, nullptr, "users.htm", "w7-help-users"); });
}

TEST(Accept, W7HelpF1InTheRecordWindow) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    MainForm& m = mainWindow();
    bool seen = false;
    {
        Answer answer([&](QWidget& window) {
            if (window.objectName() == QLatin1String("RecordForm") && !seen) {
                seen = true;
                idle();
                f1ShowsPage(window, nullptr, "folders.htm", "w7-help-record");
            }
            window.hide();
        });
        acc::prepareMenu(*m.mnuRecord);
        QAction* open = nullptr;
        for (QAction* a : m.mnuRecord->actions())
            if (a->objectName() == QLatin1String("mnuRecOpen")) open = a;
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(open->isVisible() && open->isEnabled()) << "Record > Open is not offered";
        open->trigger();
        idle();
    }
    EXPECT_TRUE(seen) << "the record window did not open";
}

// The share wizard's "How sharing a database works" shows the page on
// sharing (address, port, firewall, what to do when the connection is lost).
TEST(Accept, W7HelpShareWizardLinkShowsTheSharingPage) {
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuFile);
    bool shown = false;
    inWindow({QStringLiteral("File"), QStringLiteral("Share the database")}, QLatin1String(kWizardObjectName),
             [&](QWidget& w) {
                 auto& wizard = static_cast<WizardForm&>(w);
                 auto* page = static_cast<NetServerPage*>(wizard.Page());
                 ASSERT_NE(page, nullptr);
                 Label& link = page->NetSLinkLab[1];
                 ASSERT_TRUE(ACC_EVENTUALLY(link.isVisible())) << "no link to the help on sharing";
                 QTest::mouseClick(&link, Qt::LeftButton, {}, link.rect().center());
                 idle();
                 QWidget* help = helpWindow();
                 ASSERT_NE(help, nullptr) << "the link showed no help window";
                 shown = true;
                 EXPECT_EQ(shownPage(*help), "sharing.htm");
                 shot("w7-help-share-wizard");
                 help->close();
                 idle();
             });
    EXPECT_TRUE(shown);
}

}  // namespace
