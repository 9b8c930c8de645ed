// Acceptance checks of HTML page folders and the print window as a user
// meets them: a page link of two commands (a folder on a click, a calendar
// on a double click) double-clicked by hand at a user's pace reaches the
// calendar, and a single click shows the folder; the print window on a
// small screen with 144-dpi fonts shows its tool bar's texts whole, the
// two zoom buttons apart. See docs/acceptance.md.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

#include "core/partext.h"
#include "core/textable.h"
#include "designer/tfform.h"
#include "harness.h"
#include "layout.h"
#include "reports/printerform.h"
#include "responder.h"
#include "ui/uitext.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "specialfolders.h"
#include "ui/calendar.h"
#include "ui/htmlview.h"
#include "xinput.h"

namespace {

using acc::idle;
using acc::shot;

// The name of a folder by its id.
std::string folderName(int32_t id) {
    FolderRec folder;
    neLoadFolder(id, folder, false, true);
    return folder.name;
}

}  // namespace

// The link's first command shows Clients, its second the calendar. The
// first click of a double click must not take the page away before the
// second: double clicks 80 and 150 ms apart reach the calendar.
TEST(Accept, S35PageLinkDoubleClickRunsBothCommands) {
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    idle();
    const int32_t calendar = acc::makeOrdersCalendar([](OptionsForm&) {});
    ASSERT_GT(calendar, 0);
    MainForm& m = acc::mainWindow();
    std::string problems;
    const std::string page = "Two steps: <!select_root {Clients}/select_root {" + std::to_string(calendar) +
                             "}!>Clients, then the calendar</a>";
    acc::makePageFolder([&page](TFForm& f) { f.CodeText.SetText(page); }, problems);
    ASSERT_EQ(problems, "");
    ASSERT_EQ(ParGet(RootNow.props, "root_content_type"), "1");
    const QString pageFolder = QString::fromStdString(RootNow.name);
    const QString linkText = QStringLiteral("Clients, then the calendar");

    for (const int pause : {80, 150}) {
        SCOPED_TRACE("clicks " + std::to_string(pause) + " ms apart");
        ASSERT_TRUE(acc::selectFolder(pageFolder));
        idle();
        ASSERT_TRUE(ACC_EVENTUALLY(m.RootWB.isVisible()));
        const QPoint link = acc::pageTextPoint(m.RootWB, linkText);
        ASSERT_FALSE(link.isNull()) << "the page shows no link";
        acc::xDoubleClickLiveAt(m.RootWB.viewport()->mapToGlobal(link), pause);
        EXPECT_TRUE(ACC_EVENTUALLY(RootNow.id == calendar))
            << "the double click ended in \"" << RootNow.name << "\", not in \"" << folderName(calendar) << "\"";
        EXPECT_TRUE(ACC_EVENTUALLY(m.xCal.isVisible())) << "the calendar is not shown";
        shot("s35-page-double-click-" + std::to_string(pause));
    }

    // A single click runs the first command only.
    ASSERT_TRUE(acc::selectFolder(pageFolder));
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(m.RootWB.isVisible()));
    const QPoint link = acc::pageTextPoint(m.RootWB, linkText);
    ASSERT_FALSE(link.isNull());
    acc::xClickAt(m.RootWB.viewport()->mapToGlobal(link), 1);
    EXPECT_TRUE(ACC_EVENTUALLY(RootNow.name == "Clients")) << "the click ended in \"" << RootNow.name << "\"";
    // The second command does not follow on its own.
    idle();
    EXPECT_EQ(RootNow.name, "Clients");
    shot("s35-page-click");
}

// The print window maximised on a screen of 796 x 400 with 144-dpi fonts
// (the check's environment: 1194 x 600 pixels at a scale of 1.5): the group button shows both its captions
// ("Groups only", "Records and groups") whole, the zoom buttons theirs, the
// two zoom buttons stand apart, and nothing of the window overlaps.
TEST(Accept, S35PrintWindowToolBarTextsWholeOnASmallScreen) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string faults;
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        f.showMaximized();
        idle();
        shot("s35-print-window-small-screen");
        for (const std::string& fault : acc::layoutFaults(f)) faults += "\n" + fault;
        // Each caption with the air a button keeps inside its frame.
        const auto fits = [&faults](const QPushButton& b, const std::string& caption) {
            const int need = b.fontMetrics().horizontalAdvance(uiToWidget(caption)) + 8;
            if (need > b.width())
                faults += "\n\"" + caption + "\" needs " + std::to_string(need) + " px, the button is " +
                          std::to_string(b.width());
        };
        // The window stays on the screen, its tool bar inside it.
        const QRect screen = f.screen()->availableGeometry();
        if (f.width() > screen.width())
            faults += "\nthe window (" + std::to_string(f.width()) + " px) is wider than the screen (" +
                      std::to_string(screen.width()) + " px)";
        for (const QWidget* b : {static_cast<QWidget*>(&f.ScPlusButt), static_cast<QWidget*>(&f.ScMinusButt),
                                 static_cast<QWidget*>(&f.GroupButt)})
            if (!f.rect().contains(QRect(b->mapTo(&f, QPoint(0, 0)), b->size())))
                faults += "\nthe button " + b->objectName().toStdString() + " leaves the window";
        fits(f.GroupButt, txtGet(485, 0));
        fits(f.GroupButt, txtGet(485, 1));
        fits(f.ScPlusButt, txtGet(474, 0));
        fits(f.ScMinusButt, txtGet(474, 1));
        const int gap = f.ScMinusButt.geometry().left() - f.ScPlusButt.geometry().right() - 1;
        if (gap < 2) faults += "\nthe zoom buttons touch (" + std::to_string(gap) + " px apart)";
        if (f.ScMinusButt.geometry().right() >= f.GroupButt.geometry().left())
            faults += "\nthe zoom out button reaches the group button";
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(faults, "");
}
