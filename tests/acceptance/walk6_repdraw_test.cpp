// Acceptance checks of how report items come out on paper, read from the
// PDF the print window writes (pdftotext, with word boxes, and pdftoppm
// page pictures): on Orders > Open the empty action text, the frame and the
// picture of the Orders style print no designer labels; on Clients the
// check box prints its caption beside its box, ticked for the regular
// client; and a framed value keeps a margin inside its frame. See
// docs/acceptance.md.
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "charts/reportchart.h"
#include "core/partext.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "forms/formglobals.h"
#include "persist/filevalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "reports/printerform.h"
#include "reports/repmodel.h"
#include "reports/repprint.h"
#include "responder.h"
#include "pagesteps.h"
#include "steps.h"
#include "ui/picklists.h"
#include "ui/printer.h"

namespace {

using acc::idle;
using acc::shot;

QString rdRun(const QString& tool, const QStringList& args) { return acc::runTool(tool, args); }

bool rdToolsMissing() {
    return QStandardPaths::findExecutable("pdftotext").isEmpty() ||
           QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

void rdPrintShownFolder(const QString& pdf, const char* name, std::string& failures) {
    acc::printShownFolderToPdf(pdf, name, failures);
}

// A word of the PDF with its box in points.
struct RdWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of page 1 (pdftotext -bbox).
std::vector<RdWord> rdWords(const QString& pdf) {
    std::vector<RdWord> out;
    const QString html = rdRun("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

// Page 1 at 144 dots per inch (2 pixels a point), grey.
QImage rdPage(const QString& pdf, const QTemporaryDir& dir) {
    const QString base = dir.filePath("page");
    rdRun("pdftoppm", {"-r", "144", "-gray", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, base});
    return QImage(base + ".png").convertToFormat(QImage::Format_Grayscale8);
}

bool rdDark(const QImage& page, int x, int y) {
    return x >= 0 && y >= 0 && x < page.width() && y < page.height() && qGray(page.pixel(x, y)) < 128;
}

QString rdText(const std::vector<RdWord>& words) {
    QString all;
    for (const RdWord& w : words) all += w.text + " ";
    return all;
}

TEST(Accept, W6PrintedOrdersShowNoDesignerLabels) {
    if (rdToolsMissing()) GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("orders.pdf");
    std::string failures;
    rdPrintShownFolder(pdf, "w6-repdraw-orders", failures);
    EXPECT_EQ(failures, "");
    const QString text = rdRun("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.contains(QStringLiteral("2026-041"))) << text.toStdString();
    // The form's heading and captions stay (the action text's caption once
    // per order, as the form shows it); the designer's names of the empty
    // action text itself, the frame and the picture do not print.
    EXPECT_TRUE(text.contains(QStringLiteral("Translation order"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Status text")), text.count(QStringLiteral("2026-04")))
        << "the empty action text prints its name:\n" << text.toStdString();
    for (const char* label : {"Frame", "Logo"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(label))) << label << " is printed:\n" << text.toStdString();
    // The frame still prints: a long straight line of ink somewhere on page 1.
    const QImage page = rdPage(pdf, dir);
    ASSERT_FALSE(page.isNull());
    int longest = 0;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = rdDark(page, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GT(longest, 100) << "no frame line on the page";
}

TEST(Accept, W6PrintedCheckBoxShowsItsCaptionAndAFramedValueItsMargin) {
    if (rdToolsMissing()) GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("clients.pdf");
    std::string failures;
    rdPrintShownFolder(pdf, "w6-repdraw-clients", failures);
    EXPECT_EQ(failures, "");
    const QString all = rdRun("pdftotext", {pdf, "-"});
    ASSERT_TRUE(all.contains(QStringLiteral("Nordlicht GmbH"))) << all.toStdString();
    // One caption per client, and no bare "Yes"/"No" in its place.
    EXPECT_EQ(all.count(QStringLiteral("Regular client")), 3) << all.toStdString();
    static const QRegularExpression bare(QStringLiteral("(^|\\n)\\s*(Yes|No)\\s*(\\n|$)"));
    EXPECT_FALSE(bare.match(all).hasMatch()) << all.toStdString();

    const std::vector<RdWord> words = rdWords(pdf);
    const QImage page = rdPage(pdf, dir);
    ASSERT_FALSE(page.isNull());
    // The check box left of each caption on page 1: a dark square edge
    // within 20 points to the left of "Regular".
    int boxes = 0;
    for (const RdWord& w : words) {
        if (w.text != QStringLiteral("Regular")) continue;
        const int y = static_cast<int>((w.yMin + w.yMax)); // the middle, at 2 pixels a point
        bool found = false;
        for (int x = static_cast<int>(w.xMin * 2) - 2; x > static_cast<int>(w.xMin * 2) - 40 && !found; --x)
            found = rdDark(page, x, y);
        if (found) ++boxes;
    }
    EXPECT_GE(boxes, 1) << "no check box beside the caption: " << rdText(words).toStdString();

    // A framed value keeps a margin between its frame and its text, to the
    // left and above (its first letter's ink 1.5 points or more from the
    // frame's line; without the margin they touch).
    int measured = 0;
    for (const RdWord& w : words) {
        if (w.text != QStringLiteral("Nordlicht")) continue;
        const int mid = static_cast<int>(w.yMin + w.yMax);
        const int left = static_cast<int>(w.xMin * 2);
        int gapLeft = -1;
        for (int x = left - 1; x > left - 30; --x)
            if (rdDark(page, x, mid)) {
                gapLeft = left - x;
                break;
            }
        const int top = static_cast<int>(w.yMin * 2), centre = static_cast<int>(w.xMin * 2) + 4;
        int gapTop = -1;
        for (int y = top - 1; y > top - 30; --y)
            if (rdDark(page, centre, y)) {
                gapTop = top - y;
                break;
            }
        if (gapLeft < 0 && gapTop < 0) continue;  // no frame round this one
        ++measured;
        if (gapLeft >= 0) EXPECT_GE(gapLeft, 3) << "the value touches its frame's left edge";
        if (gapTop >= 0) EXPECT_GE(gapTop, 3) << "the value touches its frame's top edge";
    }
    EXPECT_GE(measured, 1) << "no framed client name found: " << rdText(words).toStdString();
}

// The lowest row of page with a dark run longer than 150 pixels, and that
// run's length; -1 when none.
int rdLowestLine(const QImage& page, int& length) {
    for (int y = page.height() - 1; y >= 0; --y) {
        int run = 0, best = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = rdDark(page, x, y) ? run + 1 : 0;
            best = std::max(best, run);
        }
        if (best > 150) {
            length = best;
            return y;
        }
    }
    return -1;
}

int rdLongestRun(const QImage& page, int y) {
    int run = 0, best = 0;
    for (int x = 0; x < page.width(); ++x) {
        run = rdDark(page, x, y) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// A chart in the Clients style's summary area: the last client's Notes box
// keeps its bottom border in the PDF (the lowest frame line of the page
// without the summary is still whole with it).
TEST(Accept, W6SummaryNeverCoversTheLastRecord) {
    if (rdToolsMissing()) GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.pdf"), charted = dir.filePath("summary.pdf");
    std::string failures;
    rdPrintShownFolder(plain, "w6-repdraw-summary-before", failures);

    int32_t style = -1;
    for (int32_t i = 0; i < ReportTemplateList.count; ++i)
        if (ReportTemplateList.items[static_cast<size_t>(i)].name == "Clients") style = i;
    ASSERT_GE(style, 0);
    const auto at = repAreaIndex(ReportTemplateList.items[static_cast<size_t>(style)].areaIds[kRepSlotSummary]);
    ASSERT_TRUE(at.has_value());
    ReportArea& summary = ReportAreaList.items[static_cast<size_t>(*at)];
    int32_t name = -1;
    for (const FormRec& f : FormsTable)
        if (f.name == "Clients")
            for (const ElementRec& e : f.elements)
                if (e.name == "Name") name = e.id;
    ASSERT_GT(name, 0);
    // A chart at the summary's very top, as the area editor stores one.
    repNewItem(summary, summary.itemCount);
    ReportItem& chart = summary.items[static_cast<size_t>(summary.itemCount++)];
    chart.kind = kRepItemChart;
    chart.x = 0;
    chart.y = 0;
    chart.width = 7000;
    chart.height = 3000;
    ParSet(chart.props, "chart_arg", std::to_string(name));
    ParSet(chart.props, "chart_val0", std::to_string(name));
    chart.text2 = cdReportChartDefaults();
    rdPrintShownFolder(charted, "w6-repdraw-summary", failures);
    EXPECT_EQ(failures, "");

    const QImage before = rdPage(plain, dir);
    int length = 0;
    const int row = rdLowestLine(before, length);
    ASSERT_GE(row, 0) << "no frame line on the page without the summary";
    const QImage after = rdPage(charted, dir);
    ASSERT_FALSE(after.isNull());
    int best = 0;
    for (int y = row - 1; y <= row + 1; ++y) best = std::max(best, rdLongestRun(after, y));
    EXPECT_GE(best, length - 4) << "the last record's bottom border at row " << row << " is covered (" << best
                                << " of " << length << " pixels left)";
}

// A translator's photo twice as wide as high prints fitted into the square
// photo box: its red keeps the picture's proportions, not the box's.
TEST(Accept, W6PrintedPictureFieldKeepsItsProportions) {
    if (rdToolsMissing()) GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_GT(RecordNow.id, 0);
    int32_t photo = -1;
    for (const FormRec& f : FormsTable)
        if (f.name == "Translators")
            for (const ElementRec& e : f.elements)
                if (e.name == "Photo" && e.kind == ekImage) photo = e.id;
    ASSERT_GT(photo, 0);
    QTemporaryDir dir;
    const QString file = dir.filePath("wide.png");
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(file, "PNG"));
    int32_t stored = 0;
    ASSERT_TRUE(neStoreFile(1, file, stored, false));
    adSetData(RecordNow, photo, neMakeFileValue(file.toStdString(), stored), -1);
    neSaveRecord(RecordNow, false, false);
    idle();

    const QString pdf = dir.filePath("translators.pdf");
    std::string failures;
    rdPrintShownFolder(pdf, "w6-repdraw-picture", failures);
    EXPECT_EQ(failures, "");
    rdRun("pdftoppm", {"-r", "144", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, dir.filePath("colour")});
    const QImage page(dir.filePath("colour.png"));
    ASSERT_FALSE(page.isNull());
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0) << "the photo is not printed";
    const double ratio = static_cast<double>(right - left + 1) / (bottom - top + 1);
    EXPECT_NEAR(ratio, 2.0, 0.15) << (right - left + 1) << " x " << (bottom - top + 1);
}

}  // namespace
