// Acceptance checks of the actions served by the libraries of their
// windows, each run as a user sets it up, from a button of the database's
// tool bar on the Clients folder: "print" opens the print window on the
// folder's records with the report the button names (without its choice
// panel for "prb"), "summary" shows the report preview of the clients,
// "showrec" opens the record window on the records a variable holds (the
// clipboard's text here), "import" opens the outside-database window on the
// SQLite file the button names, its tables listed. See docs/acceptance.md.
#include <QClipboard>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "forms/recform.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "sheets/gridlists.h"
#include "harness.h"
#include "import/imform.h"
#include "persist/model.h"
#include "reports/printerform.h"
#include "reports/slideform.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::shot;

// The id of the demo's report style named name (0 when none).
int32_t reportNamed(const std::string& name) {
    // Only the first count entries are looked at, whatever items holds beyond them. The first
    // style with the name wins.
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == name)
            return ReportTemplateList.items[static_cast<size_t>(i)].id;
    // The callers take 0 as "not there", so they check that the id is above 0 before they put it
    // into an action line.
    return 0;
}

// Whether the image holds anything but white. Every second pixel of every second row is sampled,
// so a mark lying wholly between the samples goes unnoticed. The mask drops the alpha byte: an
// opaque white pixel, 0xFFFFFFFF, becomes 0xFFFFFF and counts as blank, an opaque black one
// becomes 0 and counts as ink. An image without pixels gives false.
bool inkOn(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

TEST(Accept, WireaPrintFromAToolbarButton) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    // The action line carries the report's id, not its name, so the id is looked up in the loaded
    // styles first.
    const int32_t report = reportNamed("Clients");
    ASSERT_GT(report, 0) << "the demo has no report style \"Clients\"";
    const QPoint centre =
        acc::addToolbarButton("Print clients", bbBuildActionLine("print", {"prb", "2", std::to_string(report), ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";

    // Both flags start at the failing value. If the window's handler does not run, opened stays
    // false and choicesShown stays true, and both checks below fail.
    bool opened = false, choicesShown = true;
    std::string style;
    acc::PathResponder path({kPrinterFormObjectName});
    // The handler has to be registered before the button is clicked, because its results are read
    // right after the click returns.
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        shot("wirea-print");
        opened = true;
        // isVisibleTo(&f) leaves out whether the window itself is on screen, so a false here means
        // that the panel was hidden within the form.
        choicesShown = f.Frame1.isVisibleTo(&f);
        // The chosen style is copied out while the window is open, before Cancel is clicked on the
        // next line.
        style = f.TmpCombo.Text();
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    acc::clickToolbarButton(centre);
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(opened) << "the button opened no print window";
    EXPECT_FALSE(choicesShown) << "\"prb\" shows the choice panel";
    EXPECT_EQ(style, "Clients");
}

TEST(Accept, WireaSummaryFromAToolbarButton) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t report = reportNamed("Clients");
    ASSERT_GT(report, 0) << "the demo has no report style \"Clients\"";
    // The report's id is the second parameter here, while "print" above takes it as the third,
    // after "prb".
    const QPoint centre =
        acc::addToolbarButton("Preview clients", bbBuildActionLine("summary", {"2", std::to_string(report), "rep", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";

    bool opened = false, drawn = false;
    std::string title, mode;
    acc::PathResponder path({kSlideFormObjectName});
    path.expect(kSlideFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<SlideForm&>(w);
        idle();
        shot("wirea-summary");
        opened = true;
        title = f.windowTitle().toStdString();
        mode = f.ShowTypeNow;
        // The picture is judged before the window is hidden, and just the result leaves the
        // handler.
        drawn = inkOn(f.OutPic.Image());
        f.hide();
        idle();
    });
    acc::clickToolbarButton(centre);
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(opened) << "the button opened no report preview";
    // The window's title is expected to be the name of the report style whose id the button
    // passed, which shows that the id led to the right style.
    EXPECT_EQ(title, "Clients");
    EXPECT_EQ(mode, "report");
    EXPECT_TRUE(drawn) << "the preview shows nothing";
}

TEST(Accept, WireaShowRecordsFromAToolbarButton) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const std::vector<int32_t> clients = grListedRecordIds(acc::mainWindow().MainGrid, false);
    // Two ids are needed because the clipboard gets them in swapped order. With one client,
    // clients[1] would read past the end of the vector.
    ASSERT_GE(clients.size(), 2u) << "the Clients folder lists fewer than two clients";
    // The second and the first client, in that order, on the clipboard.
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(std::to_string(clients[1]) + " " + std::to_string(clients[0])));
    const QPoint centre =
        acc::addToolbarButton("Show clients", bbBuildActionLine("showrec", {"_clipboard", "", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";

    bool opened = false;
    int32_t shown = 0;
    acc::PathResponder path;
    path.expect("RecordForm", [&](QWidget& w) {
        // The window is matched by its name alone, so the cast checks its class. Another class
        // gives a null pointer, which leaves opened false and shown 0.
        auto* form = dynamic_cast<RecordForm*>(&w);
        idle();
        shot("wirea-showrec");
        opened = form != nullptr;
        if (form) shown = form->ShownRecord().id;
        w.hide();
        idle();
    });
    acc::clickToolbarButton(centre);
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(opened) << "the button opened no record window";
    // The clipboard lists clients[1] before clients[0]. A window that ignored the variable and
    // began with the folder's first record would show clients[0] and fail here.
    EXPECT_EQ(shown, clients[1]) << "the record window does not show the first record of the list";
}

TEST(Accept, WireaImportOpensTheOutsideDatabaseWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/people.db";
    {
        // The connection has a name of its own, so the default connection stays untouched. The
        // block around it destroys db and q before the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wirea_import"));
        db.setDatabaseName(source);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE people (name TEXT, city TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO people VALUES ('Kite Ltd', 'Bergen')")));
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, so this
    // stands after the block and not in it.
    QSqlDatabase::removeDatabase(QStringLiteral("wirea_import"));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QPoint centre = acc::addToolbarButton(
        "Import people", bbBuildActionLine("import", {source.toStdString(), "0", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";

    bool opened = false;
    std::string table, error;
    acc::PathResponder path({"ImForm"});
    path.expect("ImForm", [&](QWidget& w) {
        auto& f = static_cast<ImForm&>(w);
        idle();
        shot("wirea-import");
        opened = true;
        // This reads the text of the entry that is selected. The source file has one table, so
        // "people" is the expected entry.
        table = f.TablesCombo.List(f.TablesCombo.ListIndex());
        // The window's error text is kept to explain a failure: it is printed if the table's name
        // does not match.
        error = f.ErrLab.Caption();
        w.close();
        idle();
    });
    acc::clickToolbarButton(centre);
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(opened) << "the button opened no outside-database window";
    EXPECT_EQ(table, "people") << error;
}

}  // namespace
