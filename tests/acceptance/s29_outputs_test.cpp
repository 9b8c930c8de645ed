// Acceptance checks of what the program writes and shows from export
// templates and report styles, as a user meets them: the template editor's
// Preview shows the text in a window of its own (and a web page in the
// program's page window with its letters as written), the new-template
// wizard's field list takes a Shift click as a range, a report style's
// group header follows a changed "Group by:", its group footer band and the
// canvas's scroll bars show whole, and printed query results go into a PDF
// file named after the query. See docs/acceptance.md.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/selectfield.h"
#include "export/textoutform.h"
#include "props/optionsform.h"
#include "reports/areaform.h"
#include "reports/repdrawitem.h"
#include "reports/repgroup.h"
#include "reports/repmodel.h"
#include "ui/drawsurface.h"
#include "ui/picklists.h"
#include "layout.h"
#include "reports/printerform.h"
#include "reports/reppdf.h"
#include "ui/printer.h"
#include "export/textpreview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "steps.h"
#include "ui/htmlwindow.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// The template editor (Tools > Export templates > the group's entry: 0 text
// files, 2 web pages) with the template named name of the Clients form
// chosen, its Preview pressed; what the preview window showed (expected when
// text is set). problems: what went otherwise.
QString previewOf(int group, const std::string& name, bool text, std::string& problems) {
    MainForm& m = acc::mainWindow();
    QString shown;
    acc::PathResponder path({"TextOutForm", kTextPreviewObjectName});
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& form = static_cast<TextOutForm&>(w);
        idle();
        for (int i = 0; i < form.TmpCombo.ListCount(); ++i)
            if (form.TmpCombo.List(i).ends_with("::" + name) || form.TmpCombo.List(i) == name)
                form.TmpCombo.SetListIndex(i);
        idle();
        click(form.PreviewButt);
        idle();
        shot("s29-preview-" + std::to_string(name.size()));
        form.hide();
    });
    if (text) path.expect(kTextPreviewObjectName, [&](QWidget& w) {
        idle();
        if (auto* text = w.findChild<QPlainTextEdit*>(QLatin1String(kTextPreviewTextObjectName)))
            shown = text->toPlainText();
        shot("s29-preview-text");
        w.close();
    });
    QAction& item = m.mnuDesigner2.Item(group);
    EXPECT_TRUE(ACC_EVENTUALLY(item.isEnabled()));
    item.trigger();
    idle();
    problems = path.problems();
    return shown;
}

// The program's page window, when it is on screen.
QTextBrowser* pageWindowView() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible())
            return w->findChild<QTextBrowser*>();
    return nullptr;
}

}  // namespace

// Preview of a text template shows the text in a window (no file left to
// find, no question about a folder); of a web page, the program's page
// window with the clients' letters as written.
TEST(Accept, S29TemplatePreviewShowsTheTextInAWindow) {
    acc::mainWindow();
    std::string problems;
    const QString text = previewOf(0, "Client list", true, problems);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Clients"))) << text.toStdString();
    EXPECT_EQ(problems, "") << "(a question about the folder instead of the text?)";

    previewOf(2, "Client table", false, problems);
    EXPECT_EQ(problems, "");
    QTextBrowser* view = nullptr;
    EXPECT_TRUE(ACC_EVENTUALLY((view = pageWindowView()) != nullptr)) << "the page window did not open";
    if (view) {
        shot("s29-preview-page");
        const QString shown = view->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("Clients"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QChar(0xC3))) << "UTF-8 read as single bytes: " << shown.toStdString();
    }
    uiCloseHtmlWindow();
    idle();
}

// The print window made small (640 x 420): its tool bar keeps the page
// arrows, both zoom buttons and the group button whole, side by side, and
// nothing of the window overlaps (the window keeps the least size that
// holds them).
TEST(Accept, S29PrintWindowSmallKeepsItsToolBar) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string faults;
    QSize size;
    acc::PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        f.showNormal();
        f.resize(640, 420);
        idle();
        size = f.size();
        shot("s29-print-window-small");
        for (const std::string& fault : acc::layoutFaults(f)) faults += "\n" + fault;
        const std::vector<std::pair<const char*, QWidget*>> row = {
            {"<<", &f.PageButt1}, {"<", &f.PageButt2}, {">", &f.PageButt3}, {">>", &f.PageButt4},
            {"zoom in", &f.ScPlusButt}, {"zoom out", &f.ScMinusButt}, {"groups", &f.GroupButt}};
        for (size_t i = 0; i < row.size(); ++i) {
            const QRect r = row[i].second->geometry();
            if (!row[i].second->isVisible() || r.width() < 20)
                faults += std::string("\nthe button ") + row[i].first + " is not shown whole";
            if (!f.Frame4.rect().contains(r))
                faults += std::string("\nthe button ") + row[i].first + " leaves the tool bar";
            for (size_t j = i + 1; j < row.size(); ++j)
                if (r.intersected(row[j].second->geometry()).width() > 2)
                    faults += std::string("\n") + row[i].first + " and " + row[j].first + " overlap";
        }
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(faults, "");
    EXPECT_GE(size.width(), 640);
}

namespace {

// The id of the Clients form's field named name.
int32_t clientsField(const std::string& name) {
    for (const ElementRec& e : FormsTable[1].elements)
        if (e.name == name) return e.id;
    return 0;
}

// In the report editor's settings window: Group by ticked (its space key,
// as from the keyboard) and set to field, then OK.
void groupBy(QWidget& w, int32_t field) {
    auto& o = static_cast<OptionsForm&>(w);
    idle();
    if (o.RSGroupCheck.Value() != 1) {
        o.RSGroupCheck.setFocus();
        QTest::keyClick(&o.RSGroupCheck, Qt::Key_Space);
        idle();
    }
    EXPECT_TRUE(glSelectByItemData(o.prnGroupCombo, field));
    idle();
    click(o.OkButt);
}

}  // namespace

// The report editor on the Clients style: "Grouping and sorting...", Group
// by Country with the number of records as the group total: the header shows
// Country, and the total's label and formula each fit on one line whole;
// Group by changed to Regular client: the header shows Regular client.
TEST(Accept, S29GroupHeaderFollowsTheGroupField) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t country = clientsField("Country"), regular = clientsField("Regular client");
    ASSERT_GT(country, 0);
    ASSERT_GT(regular, 0);
    std::vector<int32_t> headerFields;
    std::string label, footer;
    const QString caption = acc::plainCaption(acc::mainWindow().mnuDesigner.Item(4).text());
    acc::PathResponder path;
    // The header band's data items' fields, in the editor's working copy.
    auto header = [&](AreaForm& f) {
        const double line0 = ccVal(ParGet(f.Rep().props, "group_line0"));
        int32_t field = 0;
        for (int32_t i = 0; i < f.ArWork.itemCount; ++i) {
            const ReportItem& it = f.ArWork.items[static_cast<size_t>(i)];
            if (it.kind == kRepItemData && it.y < line0) field = ParGetNum(it.props, "field");
        }
        return field;
    };
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        click(f.RepModButt[1]);
        headerFields.push_back(header(f));
        shot("s29-group-country");
        // The footer's label and total as one line each.
        for (int32_t i = 0; i < f.ArWork.itemCount; ++i) {
            ReportItem& it = f.ArWork.items[static_cast<size_t>(i)];
            if (it.y < ccVal(ParGet(f.Rep().props, "group_line1"))) continue;
            ReportArea copy = f.ArWork;
            const int32_t width = it.width;
            copy.items[static_cast<size_t>(i)].width = 20000;
            ImageSurface canvas(16, 16, 96);
            const ItemSize one = DrawItem(canvas, copy, i, 0, 0, 20000, it.height, "", true, true);
            footer += (it.kind == kRepItemText ? ParGet(it.props, "text") : std::string("formula")) + " " +
                      (one.width <= width ? "whole" : "cut") + "; ";
        }
        click(f.RepModButt[1]);
        headerFields.push_back(header(f));
        shot("s29-group-regular");
        f.close();
        idle();
    });
    path.expect("OptionsForm", [&](QWidget& w) { groupBy(w, country); });
    path.expect("SelectFieldForm", [](QWidget& w) {
        auto& s = static_cast<SelectFieldForm&>(w);
        s.lv1.Select(s.lv1.IndexOfKey("ffff" + std::to_string(kRepGroupCountRecords)));
        click(s.OkButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) { groupBy(w, regular); });
    acc::menuItem({QStringLiteral("Tools"), caption})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(headerFields, (std::vector<int32_t>{country, regular}));
    EXPECT_EQ(footer, "Number of records: whole; formula whole; ");
}

// The report editor on the Clients style grouped by Country with the number
// of records as the group total: the group footer band holds its caption and
// its label and total above the area's bottom grip (they sat on the band's
// bottom line, the caption running under it), and the canvas's scroll bars
// cover their room, so that no item shows below or beside them. Run with
// 96- and 144-dpi fonts.
TEST(Accept, S33GroupFooterAndCanvasBarsShowWhole) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t country = clientsField("Country");
    ASSERT_GT(country, 0);
    std::string faults;
    int32_t footerItems = 0;
    const QString caption = acc::plainCaption(acc::mainWindow().mnuDesigner.Item(4).text());
    acc::PathResponder path;
    path.expect("AreaForm", [&](QWidget& w) {
        auto& f = static_cast<AreaForm&>(w);
        idle();
        click(f.RepModButt[1]);
        shot("s33-group-footer");
        // The band's bottom grip, in the area's coordinates, and what must
        // stand above it: the footer's caption and items.
        const double grip = f.YBorderLab.Top() + f.ViewTop;
        if (f.YBorderLab.isHidden()) faults += "\nthe area's bottom grip is not in view";
        const double line1 = ccVal(ParGet(f.Rep().props, "group_line1"));
        const double captionBottom =
            line1 + f.GroupPic[0].Height() + 15 + f.ViewPic.TextHeight(txtGet(1557, 2));
        if (captionBottom > grip) faults += "\nthe \"Group footer\" caption runs under the band's bottom";
        for (int32_t i = 0; i < f.ArWork.itemCount; ++i) {
            const ReportItem& it = f.ArWork.items[static_cast<size_t>(i)];
            if (it.y < line1) continue;
            ++footerItems;
            if (it.y + it.height > grip)
                faults += "\nthe footer item " + std::to_string(i) + " (" + std::to_string(it.y) + " to " +
                          std::to_string(it.y + it.height) + ") sits on the band's bottom line (the grip at " +
                          std::to_string(static_cast<int>(grip)) + ", the area " + std::to_string(f.ArWork.size) +
                          " high)";
        }
        // What a user sees at the bottom row, the right column and the
        // corner of the viewport: the bars, never the canvas.
        QWidget& back = f.BackPic;
        const int bw = back.width(), bh = back.height();
        const struct {
            const char* where;
            QPoint at;
            QWidget* want;
        } probes[] = {{"below the horizontal bar", {bw / 2, bh - 1}, &f.HScroll1},
                      {"at the horizontal bar's left end", {2, bh - 2}, &f.HScroll1},
                      {"beside the vertical bar", {bw - 1, bh / 2}, &f.VScroll1},
                      {"in the corner between the bars", {bw - 1, bh - 1}, &f.BarCorner}};
        for (const auto& p : probes) {
            QWidget* at = back.childAt(p.at);
            while (at && at->parentWidget() != &back) at = at->parentWidget();
            if (at != p.want)
                faults += std::string("\n") + (at ? at->objectName().toStdString() : "nothing") + " shows " + p.where;
        }
        f.close();
        idle();
    });
    path.expect("OptionsForm", [&](QWidget& w) { groupBy(w, country); });
    path.expect("SelectFieldForm", [](QWidget& w) {
        auto& s = static_cast<SelectFieldForm&>(w);
        s.lv1.Select(s.lv1.IndexOfKey("ffff" + std::to_string(kRepGroupCountRecords)));
        click(s.OkButt);
    });
    acc::menuItem({QStringLiteral("Tools"), caption})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(footerItems, 2) << "the footer has no label and total";
    EXPECT_EQ(faults, "");
}

// Reports > Print query results with another folder shown than the one the
// query searched, and no printer: the PDF file is named after the style and
// the query whose results are printed ("Clients - All records.pdf"), not
// after the folder shown ("Clients - Translators.pdf").
TEST(Accept, S33QueryResultsPdfNamedAfterTheQuery) {
    if (prnAvailable()) GTEST_SKIP() << "a printer is installed on this computer";
    prnCurrentPrinter().setOutputFileName(QString());
    repPdfChosenFile().clear();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::menuItem({QStringLiteral("Reports"), QStringLiteral("All records")})->trigger();
    idle();
    ASSERT_EQ(mwMainForm().ReportList.Model().DataRows(), 3) << "the query found no clients";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    const QString documents = sysSpecialFolder(kFolderDocuments);
    const QString byQuery = documents + QStringLiteral("Clients - All records.pdf");
    const QString byFolder = documents + QStringLiteral("Clients - Translators.pdf");
    QFile::remove(byQuery);
    QFile::remove(byFolder);
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    all.clear();
    int32_t kind = 0;
    all.onWindow = [&](QWidget& w) {
        if (w.objectName() != QLatin1String(kPrinterFormObjectName)) return;
        auto& form = static_cast<PrinterForm&>(w);
        idle();
        kind = form.WhereCombo.ListIndex() < 0 ? 0 : form.WhereCombo.ItemData(form.WhereCombo.ListIndex());
        shot("s33-print-query-results");
        QTest::mouseClick(&form.PrintButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&form.CancelButt, Qt::LeftButton);
        idle();
    };
    acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Print query results")})->trigger();
    idle();
    all.onWindow = nullptr;
    std::string told;
    for (const acc::ModalSeen& s : all.seen)
        if (s.message) told += s.text + "\n";
    EXPECT_EQ(kind, kSetQueryResults);
    EXPECT_NE(told.find("Clients - All records.pdf"), std::string::npos) << told;
    EXPECT_TRUE(repPdfFileComplete(byQuery)) << "no whole PDF file named after the query";
    EXPECT_FALSE(QFileInfo::exists(byFolder)) << "the PDF file is named after the folder shown";
    QFile::remove(byQuery);
}
