// The results window offscreen through its widgets, on a copy of the
// build's demo database in the real main window (the demo has one print
// template per form, named after it). The "summary" action of a script
// line shows the Clients through their template and the quick print puts
// their names into a PDF; the grid's column totals of the two open orders
// show 47 pages; the preview's mode by the action's show kind; the captions by record-set kind; the summary picture's
// height; rich-text editing confirmed and cancelled; the totals window
// keeping its place.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>

#include "actions/actionline.h"
#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "fake_services.h"
#include "forms/colmenu.h"
#include "forms/elmenuhooks.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "views/foldertree.h"
#include <QApplication>
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "reports/repmodel.h"
#include "reports/repprint.h"
#include "reports/slideform.h"
#include "sheets/mainsurface.h"
#include "testtime.h"
#include "ui/geometry.h"
#include "ui/printer.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// Gives back the tool's standard output, or an empty string when the tool is not installed or runs
// past the time limit. The exit code is not looked at, so a caller that must tell a missing tool
// from empty output has to look for the tool itself first.
QString poppler(const char* tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The id of the demo's template for the form named name (0 when none).
int32_t templateId(const std::string& name) {
    // The bound is the list's count and not the size of items, which may hold spare slots behind
    // the live templates. The first match wins.
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == name)
            return ReportTemplateList.items[static_cast<size_t>(i)].id;
    return 0;
}

// Goes from the report to the area id in the given slot and from there to the area in the global
// list. An id that is not found falls back to area 0. The reference points into the live list, so
// changes through it are seen by the next report run, and it must not be kept while areas are
// added.
ReportArea& areaOf(int32_t reportId, int slot) {
    const ReportTemplate& r = ReportTemplateList.items[static_cast<size_t>(repReportIndex(reportId, true))];
    return ReportAreaList.items[static_cast<size_t>(repAreaIndex(r.areaIds[static_cast<size_t>(slot)]).value_or(0))];
}

class SlideFormTest : public DemoWindowTest {
protected:
    void TearDown() override {
        // The totals and rich-text tests leave the shared results window loaded, so it is unloaded
        // here, while the main window and the database of the base fixture still stand.
        slideFormUnload();
        DemoWindowTest::TearDown();
    }
};

TEST_F(SlideFormTest, SummaryActionShowsTheClientsAndQuickPrintsTheirNames) {
    copyDemo("slide_summary");
    // The demo copy has to exist before the main window starts on it, which is why copyDemo comes
    // first in these tests.
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t report = templateId("Clients");
    ASSERT_GT(report, 0);
    EXPECT_EQ(ParGet(ReportTemplateList.items[static_cast<size_t>(repReportIndex(report, true))].props,
                     "use_by_default"),
              "1");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("clients.pdf");
    QPrinter& printer = prnCurrentPrinter();
    // The action prints on the program's current printer, so the PDF target must be set before the
    // window opens. The directory lives to the end of the test, which lets pdftotext read the file
    // after the window is gone.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    ScriptedModals modals;
    bool shown = false;
    // The handler is registered before the action runs, because the window is modal and the action
    // does not return until the handler hides it. The flag shown proves afterwards that the checks
    // inside were reached.
    modals.expect(kSlideFormObjectName, [&](QWidget& w) {
        auto& form = static_cast<SlideForm&>(w);
        shown = true;
        EXPECT_EQ(form.windowTitle().toStdString(), "Clients");  // the folder's name
        EXPECT_TRUE(form.OutPic.Visible());
        EXPECT_EQ(form.ShowTypeNow, "report");
        EXPECT_EQ(repPrintState().SelectedCount, 3);
        // Something is drawn on the output picture.
        const QImage& image = form.OutPic.Image();
        // Both loops also test ink, so the scan ends at the first pixel that is not white.
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            for (int x = 0; x < image.width() && !ink; ++x) ink = image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(ink);
        // Printing happens while the window is still open; hiding it afterwards ends the modal run
        // and lets the action line return.
        form.mnuPrint_Click();
        form.hide();
    });
    RecordRec record = RecordNow;
    (void)m;
    // The parameters are the record-set kind ("2" takes the current folder's records and its name
    // as caption), the template id, the show kind and an empty last one.
    bbRunActionLine(bbBuildActionLine("summary", {"2", std::to_string(report), "report", ""}), record, nullptr, 0);
    modals.verifyAllConsumed();
    EXPECT_TRUE(shown);
    // The skip stands behind the window checks, so these still count on a machine without
    // pdftotext; just the check of the PDF's text is left out.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QString text = poppler("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("Clients")) << text.toStdString();  // the caption
    for (const char* name : {"Nordlicht GmbH", "Sol y Mar S.L."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << "\n" << text.toStdString();
}

// The show kind's first three letters choose the preview's mode; the
// action's variables are what the report run reads.
TEST_F(SlideFormTest, SummaryActionModeByShowKindAndItsVariables) {
    copyDemo("slide_modes");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t report = templateId("Clients");
    ASSERT_GT(report, 0);
    struct Case {
        const char* kind;
        const char* mode;
    };
    // The comparison is exact and case-sensitive. "prnx" starts with "prn" and gives "print",
    // while "print" starts with "pri" and falls through to "summary", as do "Rep" and the empty
    // kind.
    const Case cases[] = {{"rep", "report"}, {"report", "report"}, {"prn", "print"}, {"prnx", "print"},
                          {"print", "summary"}, {"sum", "summary"}, {"", "summary"}, {"Rep", "summary"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(repSummaryMode(c.kind), c.mode);
        ScriptedModals modals;
        std::string shownMode;
        modals.expect(kSlideFormObjectName, [&](QWidget& w) {
            shownMode = static_cast<SlideForm&>(w).ShowTypeNow;
            w.hide();
        });
        RecordRec record = RecordNow;
        // The variable is set in the caller's own frame and looked for in PrintVarFrame after the
        // run. The kinds in the table all differ, so a value left over from the case before would
        // fail the check.
        VarFrame vars;
        bbSetVar(vars, "kind", c.kind);
        ActionParams p{"2", std::to_string(report), c.kind, ""};
        bbExecAction("summary", p, record, nullptr, vars, 0, 0);
        modals.verifyAllConsumed();
        EXPECT_EQ(shownMode, c.mode);
        EXPECT_EQ(bbGetVar(PrintVarFrame, "kind"), c.kind);
    }
    (void)m;
}

TEST_F(SlideFormTest, ColumnTotalsOfTheOpenOrdersShow47Pages) {
    copyDemo("slide_totals");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Orders"));
    // "Open" lies below "Orders", so the tree nodes of the subfolders are made first; then its
    // node can be found, scrolled into view and opened.
    for (int32_t i = 0; i < RootNow.subfolderCount; ++i) adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
    demoFolderNode("Open").EnsureVisible();
    QApplication::processEvents();
    ASSERT_TRUE(openFolder("Open"));
    ASSERT_EQ(RootNow.name, "Open");
    Grid* grid = mainSurface().MainGrid;
    ASSERT_NE(grid, nullptr);
    const int32_t rows = grid->Model().RowIndexCount();
    ASSERT_GE(rows, grid->Model().HeaderRows() + 2);
    grid->Model().ClearSelection();
    // The selection runs from the first row below the header to the last row. With one header row
    // and three rows in all that is AddSelection(1, 2), the two orders.
    grid->Model().AddSelection(grid->Model().HeaderRows(), rows - 1);
    // Looks up the id of the "Pages" element in the "Orders" form. An id of 0 means not found yet,
    // and the inner loop's test of it keeps the first match.
    int32_t pages = 0;
    for (const FormRec& f : FormsTable)
        if (f.name == "Orders")
            for (int16_t i = 0; i < f.elementCount && pages == 0; ++i)
                if (f.elements[static_cast<size_t>(i)].name == "Pages") pages = f.elements[static_cast<size_t>(i)].id;
    ASSERT_GT(pages, 0);
    // The totals window is not modal, so the call returns with the window still open and the test
    // reads it directly instead of through a scripted handler.
    elColumnTotals(pages);
    SlideForm* form = slideFormIfLoaded();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle().toStdString(), txtGet(6110, 0));
    EXPECT_TRUE(form->TotalsText.Visible());
    EXPECT_NE(form->TotalsText.Text().find("47"), std::string::npos)
        << form->TotalsText.Text() << " rows " << rows << " header " << grid->Model().HeaderRows();
    EXPECT_FALSE(form->OutPic.Visible());
    // A second totals call on the shown window keeps its place and size.
    form->move(40, 50);
    form->resize(500, 300);
    // The geometry is read back after the move and the resize, so the comparison uses what the
    // window really got, even where the platform adjusts the request.
    const QRect before = form->geometry();
    // Calling the hook directly puts in a text of the test's own. Finding it through the old form
    // pointer shows that the same window was used again.
    elementMenuHooks().showTotals("other");
    EXPECT_EQ(form->geometry(), before);
    EXPECT_EQ(form->TotalsText.Text(), "other");
    (void)m;
}

TEST_F(SlideFormTest, CaptionsByRecordSetKindAndMissingTemplate) {
    copyDemo("slide_captions");
    start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t report = templateId("Clients");
    struct Case {
        const char* recGroup;
        std::string caption;
    };
    // The first character is the record-set kind. For kind 5 the rest names the caption, with the
    // blanks around it trimmed: "5   myvar " gives "myvar".
    const std::vector<Case> cases = {
        {"4", "Query Results"},
        {"6", "Query Results"},
        {"2", "Clients"},
        {"3", txtGet(3990, 3)},
        {"5   myvar ", "myvar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recGroup);
        // Each case takes a new form and an empty caption, because InitPrint fills in a caption
        // just where none was given.
        SlideForm form;
        std::string caption;
        form.InitPrint(report, "print", c.recGroup, caption);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(form.windowTitle().toStdString(), c.caption);
    }
    // A given caption stays.
    SlideForm given;
    // Kind "4" would give "Query Results", so the caption "Mine" can come only from the caller.
    std::string caption = "Mine";
    EXPECT_TRUE(given.InitPrint(report, "print", "4", caption));
    EXPECT_EQ(given.windowTitle().toStdString(), "Mine");
    // A template that no longer exists: text 558, nothing shown.
    FakeMessageBox box;
    box.expect("", vbOK);
    SlideForm missing;
    std::string none;
    // The id must not belong to a template of the demo. InitPrint then returns false after exactly
    // one message.
    EXPECT_FALSE(missing.InitPrint(987654, "print", "2", none));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, txtGet(558, 0));
}

TEST_F(SlideFormTest, SummaryPictureIsAsHighAsItsItemsPlusTwoPixels) {
    copyDemo("slide_summary_height");
    start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t report = templateId("Clients");
    ReportArea& summary = areaOf(report, kRepSlotSummary);
    // The new item goes into the slot at itemCount, and the count is raised afterwards. The
    // reference is taken after repNewItem, since making the item may enlarge the vector and move
    // its elements.
    repNewItem(summary, summary.itemCount);
    ReportItem& item = summary.items[static_cast<size_t>(summary.itemCount)];
    ++summary.itemCount;
    item.y = 150;
    item.height = 450;
    ParSet(item.props, "text", "Total");
    SlideForm form;
    std::string caption;
    ASSERT_TRUE(form.InitPrint(report, "summary", "2", caption));
    // The item's lower edge is 150 + 450 = 600 twips, and two pixels are added. At 15 twips to the
    // pixel the picture is 630 high.
    EXPECT_EQ(form.OutPic.Height(), 150 + 450 + 2 * TwipsPerPixel);
    // The record texts are left empty in a summary showing.
    for (const auto& values : repPrintState().RecordValues)
        for (const std::string& v : values) EXPECT_TRUE(v.empty());
}

TEST_F(SlideFormTest, ScrollingStopsAfterAHundredSteps) {
    copyDemo("slide_scroll");
    start();
    ASSERT_TRUE(openFolder("Clients"));
    SlideForm form;
    std::string caption;
    ASSERT_TRUE(form.InitPrint(templateId("Clients"), "report", "2", caption));
    form.OutPic.SetHeight(kSlideScrollStep * 150);
    // The scroll range is worked out in Layout, so it has to run after the picture's height
    // changes. A height of 150 steps would need more than the maximum, and the range is cut there.
    form.Layout();
    EXPECT_EQ(form.VScroll1.Max(), kSlideScrollMax);
    form.VScroll1.SetValue(3);
    // Scrolling moves the picture up by whole steps, so value 3 puts its top three steps above the
    // window's edge.
    EXPECT_EQ(form.OutPic.Top(), -3 * kSlideScrollStep);
    // A picture that fits scrolls nowhere.
    form.OutPic.SetHeight(600);
    form.VScroll1.SetValue(0);
    form.Layout();
    EXPECT_EQ(form.VScroll1.Max(), 0);
}

TEST_F(SlideFormTest, RichTextConfirmedStoresPlainTextAndRtfAndCancelKeepsTheText) {
    copyDemo("slide_rtf");
    start();
    // Starts as true, so the false expected after OK must have been written by the hook.
    bool cancelled = true;
    ScriptedModals modals;
    modals.expect(kSlideFormObjectName, [](QWidget& w) {
        auto& form = static_cast<SlideForm&>(w);
        EXPECT_TRUE(form.SomeRTF.Visible());
        EXPECT_TRUE(form.ButtonsPic.Visible());
        EXPECT_EQ(form.SomeRTF.Text(), "plain words");
        EXPECT_EQ(form.CancelButt.Tag, "1");
        form.OkButt.Press();
    });
    const std::string edited = elementMenuHooks().editRichText("plain words", "Notes", cancelled);
    EXPECT_FALSE(cancelled);
    // The confirmed text is the plain words, a \x08 character and then the RTF, as in "plain
    // words", \x08, "{\rtf...". The first \x08 is the border between the halves.
    const size_t sep = edited.find('\x08');
    ASSERT_NE(sep, std::string::npos);
    EXPECT_EQ(edited.substr(0, sep), "plain words");
    EXPECT_EQ(edited.compare(sep + 1, 5, "{\\rtf"), 0) << edited;

    modals.expect(kSlideFormObjectName, [](QWidget& w) {
        auto& form = static_cast<SlideForm&>(w);
        EXPECT_EQ(form.SomeRTF.Text(), "plain words");  // the RTF half is shown
        form.SomeRTF.SetText("changed");
        form.CancelButt.Press();
    });
    // The flag is still false from the first call, so true shows that Cancel set it. The text
    // typed into the box is dropped and the stored one comes back unchanged, RTF half included.
    const std::string kept = elementMenuHooks().editRichText(edited, "Notes", cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(kept, edited);
    // The shared window is hidden but stays loaded after a modal edit, so its OutRTFSS can still
    // be read.
    ASSERT_NE(slideFormIfLoaded(), nullptr);
    EXPECT_EQ(slideFormIfLoaded()->OutRTFSS, edited);
    modals.verifyAllConsumed();
}

TEST_F(SlideFormTest, RenameSetsTheCaptionAndRefreshCollectsTheSameRecords) {
    copyDemo("slide_rename");
    start();
    ASSERT_TRUE(openFolder("Clients"));
    SlideForm form;
    std::string caption;
    ASSERT_TRUE(form.InitPrint(templateId("Clients"), "print", "2", caption));
    // A copy and not a reference, so that the refresh below cannot change what it is compared
    // with.
    const std::vector<int32_t> cached = form.CachedIds;
    ASSERT_EQ(cached.size(), 3u);
    FakeInputBox input;
    // The answer is queued before the click, because the rename asks and goes on within the same
    // call.
    input.answer("Our clients");
    form.mnuRename_Click();
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].prompt, txtGet(1671, 0));
    EXPECT_EQ(input.asked()[0].defaultText, "Clients");
    EXPECT_EQ(form.windowTitle().toStdString(), "Our clients");
    // Another folder is current now; the window keeps its own records.
    ASSERT_TRUE(openFolder("Translators"));
    // Had the refresh read the current folder, the ids of "Translators" would replace the cached
    // ones. The print state is global and must show the window's three records again.
    form.mnuRefresh_Click();
    EXPECT_EQ(form.CachedIds, cached);
    EXPECT_EQ(repPrintState().SelectedCount, 3);
    // The menu's captions come from the text table.
    EXPECT_EQ(form.mnuSummary.title().toStdString(), txtGet(1670, 0));
    // The print entry is an action and has a text, while the summary entry is a menu and has a
    // title; both come from entry 1670, parts 1 and 0.
    EXPECT_EQ(form.mnuPrint->text().toStdString(), txtGet(1670, 1));
}

}  // namespace
}  // namespace kzmtest
