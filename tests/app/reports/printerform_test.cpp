// The print and preview window offscreen through its widgets, on a copy of
// the build's demo database in the real main window (one report style per
// form, named after it and used by default; Clients holds Nordlicht GmbH,
// Atelier Lumière and Sol y Mar S.L.; Orders/Done one order). The printer
// is a test printer list of one name writing into a PDF file in a
// temporary folder; PDFs are read back with pdfinfo and pdftotext.
//
//   - the opening and the choice cascade, one table of cases; records of
//     two forms; no records; no report style with and without full rights;
//   - printing all pages (progress, the page shown kept), the page shown
//     alone, a printer that went away, a job that cannot start, the
//     printer dialog cancelled;
//   - the preview: the geometry as a table, then the real pane (paging
//     buttons, the page label, zoom limits, zoom keeping the page and
//     stretching only, orientation);
//   - the print-time text fields;
//   - the paths a user takes: File > Print on the Clients, and the "print"
//     action's "nop" mode printing the Done orders without the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QTest>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/longwork.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "demowin_fixture.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/recaccess.h"
#include "reports/printerform.h"
#include "reports/prnlayout.h"
#include "reports/prnstretch.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "reports/reppdf.h"
#include "reports/repprint.h"
#include "testtime.h"
#include "ui/geometry.h"
#include "ui/printer.h"
#include "ui/picklists.h"
#include "ui/printercodes.h"
#include "ui/subclass.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

QString poppler(const char* tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool hasPoppler() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
           !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

int pdfPages(const QString& file) {
    const QString info = poppler("pdfinfo", {file});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

int32_t reportIndexNamed(const std::string& name) {
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

ReportTemplate& reportNamed(const std::string& name) {
    return ReportTemplateList.items[static_cast<size_t>(reportIndexNamed(name))];
}

ReportArea& areaOf(const ReportTemplate& r, int slot) {
    return ReportAreaList.items[static_cast<size_t>(repAreaIndex(r.areaIds[static_cast<size_t>(slot)]).value_or(0))];
}

// Adds a special item of kind 0 (spec "0", or no spec key) to an area.
void addTypedText(ReportArea& area, const std::string& name, const std::string& text, int32_t y,
                  bool withSpec = true) {
    repNewItem(area, area.itemCount);
    ReportItem& item = area.items[static_cast<size_t>(area.itemCount)];
    ++area.itemCount;
    item.kind = 3;
    item.x = 100;
    item.y = y;
    item.width = 6000;
    item.height = 300;
    if (withSpec) ParSet(item.props, "spec", "0");
    ParSet(item.props, "specname", name);
    ParSet(item.props, "spectext", text);
}

int32_t folderNamed(const std::string& name) {
    for (int32_t id = 1; id < 200; ++id) {
        if (!neIsFolderId(id)) continue;
        FolderRec f;
        neLoadFolder(id, f, true, false);
        if (f.name == name) return id;
    }
    return -1;
}

std::string selectedKind(PrinterForm& f) {
    return f.WhereCombo.ListIndex() < 0 ? "none" : std::to_string(f.WhereCombo.ItemData(f.WhereCombo.ListIndex()));
}

class PrinterFormTest : public DemoWindowTest {
protected:
    void SetUp() override {
        prnSetPrinterListSource([] { return QStringList{QStringLiteral("Test Printer")}; });
        pdf_ = dir_.filePath("out.pdf");
        usePdf(pdf_);
    }
    void TearDown() override {
        printerFormUnload();
        repProgressClock() = nullptr;
        prnCurrentPrinter().setOutputFileName(QString());
        prnSetPrinterListSource({});
        DemoWindowTest::TearDown();
    }
    static void usePdf(const QString& file) {
        QPrinter& printer = prnCurrentPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    MainForm& startOn(const QString& copy, const std::string& folder) {
        copyDemo(copy);
        MainForm& m = start();
        EXPECT_TRUE(openFolder(folder));
        return m;
    }
    // Opens the window through the registered opener without showing it.
    PrinterForm& open(const std::string& records, int32_t style = -1) {
        dialogTargets().printWindow(PrintRequest{records, style, 0}, false);
        return printerForm();
    }
    // Progress values the shown window's panel received, in order.
    void recordProgress(std::vector<int>& seen) {
        double clock = 0;
        repProgressClock() = [clock]() mutable { return clock += 1.0; };
        RepProgressSink& sink = repProgressSink();
        auto show = sink.show;
        sink.show = [show, &seen](int16_t percent) {
            seen.push_back(percent);
            show(percent);
        };
    }

    QTemporaryDir dir_;
    QString pdf_;
};

// ---- Opening and the cascade ---------------------------------------------

TEST_F(PrinterFormTest, OpeningAndCascadeCases) {
    startOn("prn_open", "Clients");
    ReportTemplate& clients = reportNamed("Clients");
    const int32_t clientsId = clients.id;
    const int32_t formId = ParGetNum(clients.props, "formid");

    struct Case {
        const char* name;
        std::function<void()> before;        // changes to the model first
        std::string records;
        std::function<int32_t()> style;      // requested style id
        std::function<void(PrinterForm&)> check;
    };
    const auto none = [] {};
    const auto noStyle = [] { return -1; };
    int32_t second = -1;
    const std::vector<Case> cases = {
        // Records kinds.
        {"empty text: the selected rows, else the first kind", none, "", noStyle,
         [](PrinterForm& f) {
             int kind3 = -1;
             for (int i = 0; i < f.WhereCombo.ListCount(); ++i)
                 if (f.WhereCombo.ItemData(i) == kSetGridSelection) kind3 = i;
             EXPECT_EQ(f.WhereCombo.ListIndex(), kind3 >= 0 ? kind3 : 0);
         }},
        {"a kind the list lacks selects the first", none, "99", noStyle,
         [](PrinterForm& f) { EXPECT_EQ(f.WhereCombo.ListIndex(), 0); }},
        {"the current folder: Clients and its style, one page", none, "2", noStyle,
         [&](PrinterForm& f) {
             EXPECT_EQ(selectedKind(f), "2");
             EXPECT_EQ(f.FormCombo.Text(), "Clients");
             EXPECT_EQ(f.TmpCombo.Text(), "Clients");
             EXPECT_EQ(f.RepIdNow, clientsId);
             EXPECT_EQ(f.PageLab.Caption(), "1/1");
             EXPECT_TRUE(f.PrintButt.isEnabled());
             EXPECT_FALSE(f.AlertLab.isVisibleTo(&f));
             EXPECT_EQ(repPrintState().SelectedCount, 3);
             EXPECT_EQ(f.TmpCombo.Tag, "-1");  // the request is used once
         }},
        // One copy in every report style after an opening.
        {"prn_copies 1 everywhere",
         [] {
             for (auto& r : ReportTemplateList.items) ParSet(r.props, kPrnCopies, "3");
         },
         "2", noStyle,
         [](PrinterForm&) {
             for (int32_t i = 0; i < ReportTemplateList.count; ++i)
                 EXPECT_EQ(ParGet(ReportTemplateList.items[static_cast<size_t>(i)].props, kPrnCopies), "1") << i;
         }},
        // A second default style of the form: the first in table order wins,
        // a request overrides it.
        {"two default styles: the first",
         [&] {
             const int32_t r = repNewFormReport(formId, "Clients two");
             ParSet(ReportTemplateList.items[static_cast<size_t>(r)].props, "use_by_default", "1");
             second = ReportTemplateList.items[static_cast<size_t>(r)].id;
         },
         "2", noStyle, [](PrinterForm& f) { EXPECT_EQ(f.TmpCombo.Text(), "Clients"); }},
        {"two default styles: the requested", none, "2", [&] { return second; },
         [](PrinterForm& f) {
             EXPECT_EQ(f.TmpCombo.Text(), "Clients two");
             EXPECT_EQ(f.TmpCombo.ListCount(), 2);
         }},
        // A system style is listed only when requested (or current).
        {"a system style is not listed",
         [&] { ParSet(reportNamed("Clients two").props, "is_system", "1"); }, "2", noStyle,
         [](PrinterForm& f) {
             EXPECT_EQ(f.TmpCombo.ListCount(), 1);
             EXPECT_EQ(f.TmpCombo.Text(), "Clients");
         }},
        {"a requested system style is listed and chosen", none, "2", [&] { return second; },
         [](PrinterForm& f) {
             EXPECT_EQ(f.TmpCombo.ListCount(), 2);
             EXPECT_EQ(f.TmpCombo.Text(), "Clients two");
         }},
        // The choice frame hidden for one "prb" opening only; the next
        // opening puts the frames back.
        {"prb hides the choices", [] { repHidePrintChoicePanel(); }, "2", noStyle,
         [](PrinterForm& f) {
             EXPECT_FALSE(f.Frame1.isVisibleTo(&f));
             EXPECT_EQ(f.Frame2.Top(), 0);
             EXPECT_EQ(f.Frame3.Top(), uiPxToTwips(uiTwipsToPx(f.Frame2.Height() + 200)));
             EXPECT_FALSE(f.HideFrame1);
         }},
        {"the next opening shows them again", none, "2", noStyle,
         [](PrinterForm& f) {
             EXPECT_TRUE(f.Frame1.isVisibleTo(&f));
             EXPECT_EQ(f.Frame2.Top(), 1800);
             EXPECT_EQ(f.Frame3.Top(), 4320);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        PrinterForm& f = open(c.records, c.style());
        c.check(f);
    }
}

// Records of two forms: the form first in the forms table is chosen; a
// requested style of the other form is not listed, and choosing that form
// afterwards does not select it (the request is used once).
TEST_F(PrinterFormTest, RecordsOfTwoForms) {
    startOn("prn_twoforms", "Clients");
    FolderRec clients, translators;
    neLoadFolder(folderNamed("Clients"), clients, false, false);
    neLoadFolder(folderNamed("Translators"), translators, false, false);
    ASSERT_GT(clients.recordCount, 0);
    ASSERT_GT(translators.recordCount, 0);
    const int32_t translatorsForm = ParGetNum(reportNamed("Translators").props, "formid");
    const int32_t r = repNewFormReport(translatorsForm, "Translators two");
    const int32_t requested = ReportTemplateList.items[static_cast<size_t>(r)].id;
    VarFrame frame;
    bbSetVar(frame, "mixed", std::to_string(translators.recordIds[0]) + " " + std::to_string(clients.recordIds[0]));
    PrintJobVars = frame;
    PrintJobRecord = RecordNow;
    PrinterForm& f = open("5 - mixed", requested);
    ASSERT_EQ(f.FormCombo.ListCount(), 2);
    EXPECT_EQ(f.FormCombo.Text(), "Clients");
    EXPECT_EQ(f.TmpCombo.Text(), "Clients");
    f.FormCombo.SetListIndex(1);
    EXPECT_EQ(f.FormCombo.Text(), "Translators");
    EXPECT_EQ(f.TmpCombo.ListCount(), 2);
    EXPECT_EQ(f.TmpCombo.Text(), "Translators");
    EXPECT_EQ(repPrintState().SelectedCount, 1);
    PrintJobVars = VarFrame{};
}

// The end of a job: the window Cancel hid is unloaded with its preview
// pages (and the run's state let go); the next opening loads it again at
// the zoom, place and size Cancel left, or at the middle zoom after the
// close box.
TEST_F(PrinterFormTest, AFinishedJobUnloadsTheWindowAndKeepsWhatCancelLeft) {
    startOn("prn_end", "Clients");
    const QSize chosen(950, 620);
    struct Case {
        const char* name;
        bool closeBox;
        int16_t zoomAfter;
    };
    for (const Case& c : {Case{"Cancel keeps zoom and size", false, 3}, Case{"the close box starts at the middle", true, 2}}) {
        SCOPED_TRACE(c.name);
        ScriptedModals modals;
        modals.expect(kPrinterFormObjectName, [&](QWidget& w) {
            auto& f = static_cast<PrinterForm&>(w);
            EXPECT_EQ(f.ZoomNow, 2);
            f.ScPlusButt.Press();
            EXPECT_EQ(f.ZoomNow, 3);
            f.setWindowState(Qt::WindowNoState);
            f.resize(chosen);
            if (c.closeBox)
                f.close();
            else
                f.CancelButt.Press();
        });
        dialogTargets().printWindow(PrintRequest{"2", -1, 0}, true);
        modals.verifyAllConsumed();
        QCoreApplication::processEvents();
        EXPECT_EQ(printerFormIfLoaded(), nullptr);
        EXPECT_EQ(repPrintState().SelectedCount, 0);
        // The next opening: its zoom, and after Cancel its size; the close
        // box ends it, so that each case starts at the middle zoom.
        ScriptedModals again;
        again.expect(kPrinterFormObjectName, [&](QWidget& w) {
            auto& f = static_cast<PrinterForm&>(w);
            EXPECT_EQ(f.ZoomNow, c.zoomAfter);
            EXPECT_EQ(f.PageLab.Caption(), "1/1");
            if (!c.closeBox) EXPECT_EQ(f.size(), chosen);
            f.close();
        });
        dialogTargets().printWindow(PrintRequest{"2", -1, 0}, true);
        again.verifyAllConsumed();
        QCoreApplication::processEvents();
    }
}

TEST_F(PrinterFormTest, NoRecordsAndNoStyle) {
    startOn("prn_nostyle", "Clients");
    ReportTemplate& clients = reportNamed("Clients");
    // No records of the chosen kind: the form list hidden, alert 1515/0.
    {
        PrinterForm& f = open("9 F 999999");
        EXPECT_EQ(selectedKind(f), "9");
        EXPECT_FALSE(f.FormCombo.isVisibleTo(&f));
        EXPECT_TRUE(f.AlertLab.isVisibleTo(&f));
        EXPECT_EQ(f.AlertLab.Caption(), txtGet(1515, 0));
        EXPECT_EQ(f.PageLab.Caption(), "-");
        EXPECT_FALSE(f.PrintButt.isEnabled());
        EXPECT_FALSE(f.ScPlusButt.isEnabled());
        EXPECT_FALSE(f.ScMinusButt.isEnabled());
    }
    // The form without a style: full rights are asked about the wizard
    // (No), then see the new-style button and alert 1515/1.
    ParSet(clients.props, "formid", "0");
    {
        ScriptedModals modals;
        modals.expectMessage(txtGet(1551, 0).substr(0, 20), vbNo);
        PrinterForm& f = open("2");
        modals.verifyAllConsumed();
        EXPECT_TRUE(f.addTmpButt.isVisibleTo(&f));
        EXPECT_EQ(f.AlertLab.Caption(), txtGet(1515, 1));
        EXPECT_FALSE(f.PrintButt.isEnabled());
    }
    // Auto print without a style prints nothing.
    {
        ScriptedModals modals;
        modals.expectMessage(txtGet(1551, 0).substr(0, 20), vbNo);
        dialogTargets().printWindow(PrintRequest{"2", -1, 1}, false);
        modals.verifyAllConsumed();
        EXPECT_FALSE(QFileInfo::exists(pdf_));
    }
    // A user without full rights is not asked: no button, alert 1515/1.
    {
        GroupRec g;
        g.id = 70;
        g.name = "Readers";
        g.access = kAccessRead;
        GroupList.count = 1;
        GroupList.items = {g};
        UserRec u;
        u.id = 50;
        u.groupId = 70;
        u.login = "reader";
        u.active = 1;
        UserList.count = 1;
        UserList.items = {u};
        neUpdateUserGroupIndexes();
        CurrentUserIndex = 0;
        CurrentGroupIndex = UserList.items[0].groupIndex;
        adClearAccessCache();
        ScriptedModals modals;  // any message would fail the test
        PrinterForm& f = open("2");
        EXPECT_FALSE(f.addTmpButt.isVisibleTo(&f));
        EXPECT_FALSE(f.arEditButt.isVisibleTo(&f));
        EXPECT_EQ(f.prnInfoPic.Left(), 120);  // into the editor button's room
        EXPECT_EQ(f.AlertLab.Caption(), txtGet(1515, 1));
        CurrentUserIndex = -1;
        CurrentGroupIndex = -1;
        adClearAccessCache();
    }
}

// ---- Printing ----------------------------------------------------------------

TEST_F(PrinterFormTest, PrintingAllPagesThePageShownAndFailures) {
    startOn("prn_print", "Clients");
    ParSet(reportNamed("Clients").props, "one_rec_per_page", "1");
    const QString all = dir_.filePath("all.pdf"), one = dir_.filePath("one.pdf");
    std::vector<int> progress;
    int dialogs = 0;
    ScriptedModals modals;
    modals.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        recordProgress(progress);
        ASSERT_EQ(repPrintState().PageCount, 3);
        EXPECT_EQ(f.PageLab.Caption(), "1/3");
        f.PageButt3.Press();  // page 2 shown
        EXPECT_EQ(f.PageLab.Caption(), "2/3");

        // All pages: progress 0, 33, 67, the preview back on page 2.
        usePdf(all);
        progress.clear();
        f.PrintOpt0.setChecked(true);
        f.PrintButt.Press();
        const std::vector<int> printed(progress.begin(), progress.end());
        EXPECT_EQ(printed, (std::vector<int>{0, 33, 67, 200}));
        EXPECT_EQ(repPrintState().CurrentPage, 1);
        EXPECT_EQ(f.PageLab.Caption(), "2/3");

        // The page shown alone.
        usePdf(one);
        f.PrintOpt1.setChecked(true);
        f.PrintButt.Press();

        // The printer dialog cancelled: prepared again all the same.
        progress.clear();
        ScriptedModals inner;
        inner.expect(kPrintSetupDialogObjectName, [&](QWidget& d) {
            ++dialogs;
            d.hide();
        });
        f.PrinterButt.Press();
        inner.verifyAllConsumed();
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        EXPECT_EQ(progress.back(), 200);
        EXPECT_EQ(f.PageLab.Caption(), "1/3");  // a new preparation starts on page 1

        // A job into a file that cannot be written: the printing's end
        // through the one routine for a job's last message names why and
        // the file, nothing printed.
        usePdf(QStringLiteral("/nonexistent-folder/x.pdf"));
        ScriptedModals fails;
        fails.expectMessage("Printing stopped: the folder /nonexistent-folder does not exist.\nNothing was written to "
                            "/nonexistent-folder/x.pdf; it is as it was.",
                            vbOK);
        f.PrintButt.Press();
        fails.verifyAllConsumed();
        // The printer gone: the printout goes into a PDF file in the
        // documents folder, named after the style and the folder, and the
        // message says where; the next job names its own file again.
        prnCurrentPrinter().setOutputFileName(QString());
        prnSetPrinterListSource([] { return QStringList(); });
        const QString proposed = repPdfProposedName(repPrintState().PrintReport.name, RootNow.name,
                                                    sysSpecialFolder(kFolderDocuments));
        QFile::remove(proposed);
        fails.expectMessage(glMsgArg(txtGet(7492, 0), proposed.toStdString()), vbOK);
        f.PrintButt.Press();
        fails.verifyAllConsumed();
        EXPECT_GT(QFileInfo(proposed).size(), 0) << proposed.toStdString();
        EXPECT_EQ(prnCurrentPrinter().outputFileName(), QString());
        // Printing again asks before replacing it: Cancel prints nothing.
        const QDateTime written = QFileInfo(proposed).lastModified();
        fails.expectMessage(glMsgArg(txtGet(7491, 0), proposed.toStdString()), vbCancel);
        f.PrintButt.Press();
        fails.verifyAllConsumed();
        EXPECT_EQ(QFileInfo(proposed).lastModified(), written);
        f.CancelButt.Press();
    });
    dialogTargets().printWindow(PrintRequest{"2", -1, 0}, true);
    modals.verifyAllConsumed();
    EXPECT_EQ(dialogs, 1);
    // The window closed ends the job: its records, value texts and pages
    // are let go (a large printout's memory is not kept until the next).
    EXPECT_EQ(repPrintState().SelectedCount, 0);
    EXPECT_TRUE(repPrintState().SelectedIds.empty());
    EXPECT_TRUE(repPrintState().RecordValues.empty());
    EXPECT_EQ(repPrintState().PageCount, 0);
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_EQ(pdfPages(all), 3);
    EXPECT_EQ(pdfPages(one), 1);
    const QString text = poppler("pdftotext", {one, "-"});
    EXPECT_TRUE(text.contains(QString::fromUtf8("Atelier Lumière"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Nordlicht"))) << text.toStdString();
}

// ---- Preview ---------------------------------------------------------------------

TEST(PrinterFormGeometry, PaneCases) {
    struct Case {
        const char* name;
        int32_t page, pane, value, bar;
        int32_t max, pos;
    };
    const Case cases[] = {
        // A page narrower than the pane less 1000 twips: no range, centred
        // beside the other bar.
        {"narrow page centred", 4000, 8000, 0, 255, 0, (8000 - 4000 - 255) / 2},
        {"exactly pane - 1500: still no range", 6500, 8000, 0, 255, 0, (8000 - 6500 - 255) / 2},
        {"499 twips short of a step: no range", 6999, 8000, 0, 255, 0, (8000 - 6999 - 255) / 2},
        // Wider: 500-twip steps, the edge 500 twips inside at value 0.
        {"one step", 7000, 8000, 0, 255, 1, 500},
        {"wide page at 0", 12000, 8000, 0, 255, 11, 500},
        {"wide page at 3", 12000, 8000, 3, 255, 11, 500 - 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t max = prnScrollMax(c.page, c.pane);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(prnPagePos(max, c.value, c.pane, c.page, c.bar), c.pos);
    }
    for (int16_t z = 0; z <= kPrnZoomMax; ++z) EXPECT_EQ(prnZoomed(10000, z), 2000 * (z + 1));
}

// The zoom stretch keeps what is on the page at every level: a one-pixel
// line stays visible at every level, and a fine pattern turns grey
// (averaged) instead of breaking into stripes.
TEST(PrnStretch, KeepsThinStrokesAtEveryZoom) {
    QImage page(800, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 0; y < page.height(); ++y) page.setPixel(401, y, qRgb(0, 0, 0));
    QImage pattern(800, 1000, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x) pattern.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    for (int16_t z = 0; z <= kPrnZoomMax; ++z) {
        SCOPED_TRACE(z);
        const int w = page.width() * (z + 1) / 5, h = page.height() * (z + 1) / 5;
        const QImage line = prnStretchPage(page, w, h);
        ASSERT_EQ(line.size(), QSize(w, h));
        int darkest = 255;
        for (int x = 0; x < w; ++x) darkest = std::min(darkest, qGray(line.pixel(x, h / 2)));
        EXPECT_LT(darkest, 230) << "the line vanished";
        const QImage grey = prnStretchPage(pattern, w, h);
        if (z < kPrnZoomMax) {
            const int g = qGray(grey.pixel(w / 2, h / 2));
            EXPECT_GT(g, 60);
            EXPECT_LT(g, 195);
        }
    }
    EXPECT_EQ(prnStretchPage(page, 800, 1000).cacheKey(), page.cacheKey()) << "full size is the page itself";
    EXPECT_TRUE(prnStretchPage(QImage(), 10, 10).isNull());
}

// The stretch averages as Qt's smooth scaling does, over the whole page (no
// band of rows left out or shifted where the work was split), at the zoom
// levels, at sizes that do not divide evenly and in the cases handed to Qt
// (enlarging, a reduction beyond a seventh, another format).
TEST(PrnStretch, AveragesLikeSmoothScalingEverywhere) {
    // Colour ramps with black strokes and scattered dots, as text leaves.
    QImage page(797, 1123, QImage::Format_RGB32);
    uint32_t seed = 7;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            QRgb c = qRgb(x * 255 / page.width(), y * 255 / page.height(), (x + y) % 256);
            if (x % 53 == 0 || y % 71 == 0 || (seed >> 16) % 23 == 0) c = qRgb(0, 0, 0);
            page.setPixel(x, y, c);
        }
    struct Case {
        int w, h;
        QImage::Format format;
    };
    std::vector<Case> cases;
    for (int z = 0; z < kPrnZoomMax; ++z)
        cases.push_back({page.width() * (z + 1) / 5, page.height() * (z + 1) / 5, QImage::Format_RGB32});
    cases.push_back({413, 1000, QImage::Format_RGB32});
    cases.push_back({797, 530, QImage::Format_RGB32});
    cases.push_back({1, 1, QImage::Format_RGB32});
    cases.push_back({100, 100, QImage::Format_RGB32});  // beyond a seventh
    cases.push_back({900, 1200, QImage::Format_RGB32}); // enlarged
    cases.push_back({300, 400, QImage::Format_ARGB32_Premultiplied});
    cases.push_back({300, 400, QImage::Format_RGB888});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " format " + std::to_string(c.format));
        const QImage source = page.convertToFormat(c.format);
        const QImage ours = prnStretchPage(source, c.w, c.h).convertToFormat(QImage::Format_RGB32);
        const QImage qt = source.scaled(c.w, c.h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), QSize(c.w, c.h));
        double total = 0;
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    total += std::abs(d);
                    worst = std::max(worst, std::abs(d));
                }
            }
        EXPECT_LT(total / (3.0 * c.w * c.h), 2.0);
        EXPECT_LE(worst, 32);
    }
}

TEST_F(PrinterFormTest, PreviewPagingZoomAndOrientation) {
    startOn("prn_preview", "Clients");
    ParSet(reportNamed("Clients").props, "one_rec_per_page", "1");
    ScriptedModals modals;
    modals.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        f.showNormal();
        f.resize(1000, 700);
        QCoreApplication::processEvents();
        // Paging buttons on the first, a middle and the last page.
        struct Pg {
            int press;  // 0 none, else the button
            const char* label;
            bool first, prev, next, last;
        };
        const Pg pages[] = {{0, "1/3", false, false, true, true},
                            {3, "2/3", true, true, true, true},
                            {4, "3/3", true, true, false, false},
                            {2, "2/3", true, true, true, true},
                            {1, "1/3", false, false, true, true}};
        for (const Pg& p : pages) {
            SCOPED_TRACE(p.label);
            if (p.press != 0) f.PageButt_Click(p.press);
            EXPECT_EQ(f.PageLab.Caption(), p.label);
            EXPECT_EQ(f.PageButt1.isEnabled(), p.first);
            EXPECT_EQ(f.PageButt2.isEnabled(), p.prev);
            EXPECT_EQ(f.PageButt3.isEnabled(), p.next);
            EXPECT_EQ(f.PageButt4.isEnabled(), p.last);
        }
        f.PageButt3.Press();
        // Zoom: each level stretches the same drawn page; the limits disable
        // their buttons; the page stays.
        const qint64 drawn = f.PagePicture().cacheKey();
        while (f.ScMinusButt.isEnabled()) f.ScMinusButt.Press();
        EXPECT_EQ(f.ZoomNow, 0);
        EXPECT_TRUE(f.ScPlusButt.isEnabled());
        EXPECT_EQ(f.PageImage.Width(), uiPxToTwips(uiTwipsToPx(prnZoomed(f.PagePicWidth, 0))));
        while (f.ScPlusButt.isEnabled()) f.ScPlusButt.Press();
        EXPECT_EQ(f.ZoomNow, 4);
        EXPECT_TRUE(f.ScMinusButt.isEnabled());
        EXPECT_EQ(f.PagePicture().cacheKey(), drawn) << "zooming drew the page again";
        EXPECT_EQ(f.PageLab.Caption(), "2/3");
        // At 100 per cent the A4 page is taller than the pane: it scrolls in
        // 500-twip steps and sits 500 twips inside at value 0.
        EXPECT_EQ(f.VScroll1.Max(), prnScrollMax(f.PageImage.Height(), f.BackPic.Height()));
        ASSERT_GT(f.VScroll1.Max(), 1);
        EXPECT_EQ(f.PageImage.Top(), uiPxToTwips(uiTwipsToPx(500)));
        f.VScroll1.SetValue(1);
        EXPECT_EQ(f.PageImage.Top(), 0);
        EXPECT_NEAR(f.ShadowY.Top(), f.PageImage.Top() + f.PageImage.Height() - 20, 15);
        EXPECT_NEAR(f.ShadowX.Left(), f.PageImage.Left() + f.PageImage.Width() - 20, 15);
        // One notch of the wheel: three steps further.
        sysWheelRoute(&f.BackPic, -120);
        EXPECT_EQ(f.VScroll1.Value(), std::min(4, f.VScroll1.Max()));
        // Paging keeps the zoom.
        f.PageButt_Click(1);
        EXPECT_EQ(f.ZoomNow, 4);
        // Orientation: landscape turns PagePic's proportions.
        EXPECT_GT(f.PagePicHeight, f.PagePicWidth);
        ParSet(repPrintState().PrintReport.props, kPrnOrient,
               std::to_string(prnCodeFromOrientation(QPageLayout::Landscape)));
        f.DrawPage();
        EXPECT_GT(f.PagePicWidth, f.PagePicHeight);
        EXPECT_GT(f.PageImage.Width(), f.PageImage.Height());
        f.CancelButt.Press();
    });
    dialogTargets().printWindow(PrintRequest{"2", -1, 0}, true);
    modals.verifyAllConsumed();
    // A second opening keeps the zoom level.
    EXPECT_EQ(open("2").ZoomNow, 4);
    // A one-page report (the one done order) shows 1/1 with every paging
    // button off.
    PrinterForm& f = open("9 F " + std::to_string(folderNamed("Done")));
    EXPECT_EQ(f.PageLab.Caption(), "1/1");
    for (CommandButton* b : {&f.PageButt1, &f.PageButt2, &f.PageButt3, &f.PageButt4}) EXPECT_FALSE(b->isEnabled());
}

// ---- Print-time text fields -----------------------------------------------

TEST(PrinterFormGeometry, FieldPanelCases) {
    struct Case {
        const char* name;
        int32_t last, frame;
        bool visible;
        int32_t max;
    };
    const Case cases[] = {
        {"no fields", -1, 2415, false, 0},
        {"one field fits", 0, 2415, false, 0},
        {"five fields in 2415: overflow 1460, maximum 3", 4, 2415, true, 3},
        {"overflow of exactly one step", 4, 3275, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrnFieldsPlan p = prnPlanFields(c.last, 375, c.frame);
        EXPECT_EQ(p.scrollVisible, c.visible);
        EXPECT_EQ(p.scrollMax, c.max);
    }
    EXPECT_EQ(prnPlanFields(4, 375, 2415).overflow, 1460);
    EXPECT_EQ(prnFieldTop(2, 1) - prnFieldTop(2, 0), -600);
    EXPECT_EQ(prnUpdateTop(4, 0), 5 * 600 + 100);
}

TEST_F(PrinterFormTest, TextFieldsTypedPrintedAndUpdated) {
    startOn("prn_fields", "Clients");
    ReportTemplate& clients = reportNamed("Clients");
    // Without special items of kind 0: no field, no Update button.
    {
        PrinterForm& f = open("2");
        EXPECT_FALSE(f.addText.Exists(1));
        EXPECT_FALSE(f.addText[0].isVisibleTo(&f));
        EXPECT_FALSE(f.addUpdateButt.isVisibleTo(&f));
    }
    // A heading in the title (spec 0) and a note without a spec key; the
    // title's area also fills the summary slot: one field per item, tagged
    // with the first slot.
    ReportArea& title = areaOf(clients, kRepSlotTitle);
    addTypedText(title, "Heading", "Old heading", 0);
    addTypedText(title, "Note", "Old note", 500, false);
    clients.areaIds[kRepSlotSummary] = clients.areaIds[kRepSlotTitle];
    const QString before = dir_.filePath("before.pdf"), after = dir_.filePath("after.pdf");
    ScriptedModals modals;
    modals.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        ASSERT_TRUE(f.addText.Exists(1));
        EXPECT_FALSE(f.addText.Exists(2) && f.addText[2].isVisibleTo(&f));
        EXPECT_EQ(f.addLab[0].Caption(), "Heading:");
        EXPECT_EQ(f.addLab[1].Caption(), "Note:");
        EXPECT_EQ(f.addText[0].Tag, "3   " + std::to_string(title.itemCount - 2));
        EXPECT_EQ(f.addText[1].Text(), "Old note");
        EXPECT_TRUE(f.addUpdateButt.isVisibleTo(&f));
        // Typing goes into the model at once, not into the print copy.
        f.addText[0].SetText("New heading");
        EXPECT_EQ(ParGet(title.items[static_cast<size_t>(title.itemCount - 2)].props, "spectext"), "New heading");
        usePdf(before);
        f.PrintButt.Press();
        // Enter brings it into the printout.
        QTest::keyClick(&f.addText[0], Qt::Key_Return);
        usePdf(after);
        f.PrintButt.Press();
        // In a low window the fields overflow: one scroll step moves the
        // fields, labels and button up by 600.
        f.showNormal();
        f.resize(1000, 400);
        QCoreApplication::processEvents();
        ASSERT_TRUE(f.addScroll.isVisibleTo(&f));
        ASSERT_GE(f.addScroll.Max(), 1);
        const int top0 = f.addText[0].Top(), lab0 = f.addLab[0].Top(), upd = f.addUpdateButt.Top();
        f.addScroll.SetValue(1);
        EXPECT_EQ(f.addText[0].Top(), top0 - 600);
        EXPECT_EQ(f.addLab[0].Top(), lab0 - 600);
        EXPECT_EQ(f.addUpdateButt.Top(), upd - 600);
        f.CancelButt.Press();
    });
    dialogTargets().printWindow(PrintRequest{"2", -1, 0}, true);
    modals.verifyAllConsumed();
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    const QString old = poppler("pdftotext", {before, "-"}), now = poppler("pdftotext", {after, "-"});
    EXPECT_TRUE(old.contains("Old heading")) << old.toStdString();
    EXPECT_FALSE(old.contains("New heading")) << old.toStdString();
    EXPECT_TRUE(now.contains("New heading")) << now.toStdString();
}

// ---- The paths a user takes -------------------------------------------------

TEST_F(PrinterFormTest, FilePrintOnTheClientsPrintsTheirNames) {
    MainForm& m = startOn("prn_path", "Clients");
    ScriptedModals modals;
    std::string form, style;
    modals.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        ASSERT_TRUE(glSelectByItemData(f.WhereCombo, 2));  // all records of the folder
        form = f.FormCombo.Text();
        style = f.TmpCombo.Text();
        f.PrintButt.Press();
        f.CancelButt.Press();
    });
    m.mnuPrint->trigger();
    modals.verifyAllConsumed();
    EXPECT_EQ(form, "Clients");
    EXPECT_EQ(style, "Clients");
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    const QString text = poppler("pdftotext", {pdf_, "-"});
    for (const char* name : {"Nordlicht GmbH", "Atelier Lumière", "Sol y Mar S.L."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << "\n" << text.toStdString();
}

TEST_F(PrinterFormTest, PrintActionNopPrintsTheDoneOrdersWithoutTheWindow) {
    startOn("prn_nop", "Clients");
    const int32_t done = folderNamed("Done");
    ASSERT_GT(done, 0);
    ScriptedModals modals;  // any window shown would fail the test
    RecordRec record = RecordNow;
    bbRunActionLine(bbBuildActionLine("print", {"nop", "9 F " + std::to_string(done), "-1"}), record, nullptr, 0);
    modals.verifyAllConsumed();
    ASSERT_TRUE(QFileInfo::exists(pdf_));
    EXPECT_FALSE(printerForm().isVisible());
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    const QString text = poppler("pdftotext", {pdf_, "-"});
    EXPECT_TRUE(text.contains("2026-038")) << text.toStdString();
    EXPECT_FALSE(text.contains("2026-041")) << text.toStdString();
}


TEST_F(PrinterFormTest, PreviewShowsItsShareFromTheStartAndStopsAtCancel) {
    // The preview of the clients, one record a page: the window's panel
    // shows a share below a half while the records are read (before any
    // page is made), offers Cancel, and a press leaves no preview and says
    // so; the next choice makes the whole preview.
    startOn("prn_preview_cancel", "Clients");
    ParSet(reportNamed("Clients").props, "one_rec_per_page", "1");
    ScriptedModals modals;
    modals.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        std::vector<int> seen;
        recordProgress(seen);
        bool cancelShown = false;
        bool press = true;
        RepProgressSink& sink = repProgressSink();
        auto show = sink.show;
        sink.show = [&, show](int16_t percent) {
            show(percent);
            if (percent > 0 && percent < 50 && f.PWCancel.isVisible()) {
                cancelShown = true;
                if (press) f.PWCancel.Press();
            }
        };
        f.TmpCombo_Click();
        EXPECT_TRUE(cancelShown) << "no Cancel while the preview was made";
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int p) { return p > 0 && p < 50; }))
            << "the share did not move before the pages were made";
        EXPECT_EQ(f.AlertLab.Caption(), txtGet(kLongWorkText, kLongWorkPreviewCancelledLine));
        EXPECT_FALSE(f.Busy());
        press = false;
        f.TmpCombo_Click();
        EXPECT_EQ(f.PageLab.Caption(), "1/3") << "the preview after a cancelled one is not whole";
        f.CancelButt.Press();
    });
    dialogTargets().printWindow(PrintRequest{"2", -1, 0}, true);
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
