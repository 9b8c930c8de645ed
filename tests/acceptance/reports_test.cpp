// Acceptance checks of the results window as a user reaches it. A button
// of the database's tool bar runs the "summary" action line (the Clients
// template in its report kind on the current folder, as a user's tool bar
// button or script does): the results window shows the clients drawn by
// their template, its menu's quick print writes their names into a PDF
// and Close closes it. On the open orders, both rows selected, the Pages
// heading's menu offers Totals, which shows the count 2 and the sum 47 in
// the results window's totals box. See docs/acceptance.md.
#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/toolbar.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "persist/model.h"
#include "reports/repprint.h"
#include "reports/slideform.h"
#include "responder.h"
#include "steps.h"
#include "sheets/gridlists.h"
#include "testtime.h"
#include "ui/geometry.h"
#include "ui/printer.h"
#include "views/viewstate.h"

namespace {

using acc::idle;
using acc::shot;

int32_t templateNamed(const std::string& name) {
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == name)
            return ReportTemplateList.items[static_cast<size_t>(i)].id;
    return 0;
}

bool inkOn(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

TEST(Accept, ReportResultsFromAToolbarButton) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t report = templateNamed("Clients");
    ASSERT_GT(report, 0) << "the demo has no Clients template";

    // The database's tool bar gets a button running the action line.
    const QPoint centre = acc::addToolbarButton("Client list", bbBuildActionLine("summary", {"2", std::to_string(report), "report", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    shot("reports-toolbar");

    QTemporaryDir dir;
    const QString pdf = dir.filePath("clients.pdf");
    prnCurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    prnCurrentPrinter().setOutputFileName(pdf);

    std::string failures;
    int32_t shownRecords = -1;
    bool drawn = false;
    std::string caption;
    acc::PathResponder path({kSlideFormObjectName});
    path.expect(kSlideFormObjectName, [&](QWidget& w) {
        auto& form = static_cast<SlideForm&>(w);
        idle();
        shot("reports-results-window");
        for (const std::string& f : acc::layoutFaults(form)) failures += "\n" + f;
        caption = form.windowTitle().toStdString();
        shownRecords = repPrintState().SelectedCount;
        drawn = inkOn(form.OutPic.Image());
        form.mnuPrint->trigger();
        idle();
        form.mnuClose->trigger();
        idle();
    });
    acc::clickToolbarButton(centre);
    shot("reports-after-close");
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(caption, "Clients");
    EXPECT_EQ(shownRecords, 3);
    EXPECT_TRUE(drawn) << "the results window's picture is empty";
    EXPECT_EQ(slideFormIfLoaded(), nullptr) << "Close left the window loaded";

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(kzmtest::scaledMs(20000)));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* name : {"Nordlicht GmbH", "Atelier Lumière", "Sol y Mar S.L."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << " is not in the quick print:\n"
                                                             << text.toStdString();
}

TEST(Accept, ColumnTotalsInTheResultsWindow) {
    MainForm& m = acc::mainWindow();
    // The subfolders' nodes are made when their parent opens, as a click on
    // its arrow opens it.
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    Grid& grid = m.MainGrid;
    GridStore& model = grid.Model();
    int pages = 0;
    for (int col = 1; col <= model.Cols(); ++col)
        if (!model.Column(col).hidden && model.Column(col).caption == "Pages") pages = col;
    ASSERT_GT(pages, 0) << "the Open list has no Pages column";
    const int32_t first = model.HeaderRows();
    // Both orders selected: a click on the first, a shift-click on the second.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(first, pages).center());
    idle();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, grid.CellRect(first + 1, pages).center());
    idle();
    ASSERT_EQ(grSelectedRecordIds(grid, false).size(), 2u);

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    bool chosen = false;
    answers.onMenu = [&](QMenu& menu) {
        acc::prepareMenu(menu);
        for (QAction* a : menu.actions()) {
            if (!a->isVisible() || a->isSeparator() || !a->isEnabled()) continue;
            if (!acc::plainCaption(a->text()).startsWith(QStringLiteral("Totals"))) continue;
            menu.hide();
            a->trigger();
            chosen = true;
            return;
        }
        menu.hide();
    };
    const int head = uiTwipsToPx(model.HeaderHeight());
    const QPoint heading(grid.CellRect(first, pages).center().x(), head / 2);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, heading);
    idle();
    answers.onMenu = nullptr;
    ASSERT_TRUE(chosen) << "the heading's menu offers no Totals";
    SlideForm* form = slideFormIfLoaded();
    ASSERT_NE(form, nullptr) << "no results window";
    idle();
    shot("reports-column-totals");
    EXPECT_TRUE(form->isVisible());
    for (const std::string& f : acc::layoutFaults(*form)) ADD_FAILURE() << f;
    const std::string text = form->TotalsText.Text();
    EXPECT_NE(text.find("47"), std::string::npos) << text;
    EXPECT_NE(text.find("2"), std::string::npos) << text;
    form->close();
    idle();
}

}  // namespace
