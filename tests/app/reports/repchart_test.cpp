// Chart items of a print run on the records layer's small database: the
// value pass feeding the run's charts (a recording fake in place of the
// chart engine), the drawing of a chart item in design mode and from the
// run, and a bar chart printed to PDF through the real engine.
//
// Form 2 "Item": 1 Title (text), 2 Qty (number), 4 Total (formula field).
// Records 15 "Alpha" qty 5, 16 "Beta" qty 0, 17 "Gamma" qty 2.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "recsurface.h"
#include "records/recaccess.h"
#include "records_db.h"
#include "records_fixture.h"
#include "reports/install.h"
#include "reports/repchart.h"
#include "reports/repdrawarea.h"
#include "reports/repdrawitem.h"
#include "reports/repmodel.h"
#include "reports/reppages.h"
#include "reports/repprint.h"
#include "reports/repvalues.h"
#include "testtime.h"
#include "ui/drawsurface.h"
#include "ui/printer.h"
#include "ui/reptext.h"

namespace {

using namespace kzmtest;

// A report chart that writes every call into its log.
class FakeChart final : public RepChartControl {
public:
    // The log is shared because the chart itself is handed to the run as a unique_ptr: the fixture
    // keeps its own pointer in logs_ and can read the calls without reaching the chart.
    explicit FakeChart(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
    // The log gets just the type, which keeps the expected lines short; the whole text is stored
    // for settings() to give back.
    void setSettings(const std::string& text) override {
        settings_ = text;
        log_->push_back("settings " + ParGet(text, "type"));
    }
    std::string settings() const override { return settings_; }
    // Written as "size 2 3" for two series and three points, with " end" on the call that closes
    // the data. The closing count can be lower than the first: a pie over three records that
    // leaves one out logs "size 1 3" and then "size 1 2 end".
    void dataSize(int series, int points, bool finished) override {
        log_->push_back("size " + std::to_string(series) + " " + std::to_string(points) + (finished ? " end" : ""));
    }
    // Gives a line such as "add Alpha [key] 5 1": the label, the sort key in brackets, then one
    // number for each series in series order.
    void addPoint(const std::string& label, const std::string& sortKey, const std::vector<double>& values) override {
        std::string line = "add " + label + " [" + sortKey + "]";
        for (double v : values) line += " " + vbCStr(v);
        log_->push_back(line);
    }
    void orderData(int column, bool descending) override {
        log_->push_back("order " + std::to_string(column) + (descending ? " za" : ""));
    }
    void setScale(double x, double y) override { log_->push_back("scale " + vbCStr(x) + " " + vbCStr(y)); }
    void setCharset(int16_t charset) override { log_->push_back("charset " + std::to_string(charset)); }
    // The painter is left untouched. Logging the box in pixels lets a test check the conversion
    // from twips without rendering anything.
    void draw(QPainter&, const QRectF& px) override {
        log_->push_back("draw " + vbCStr(px.x()) + " " + vbCStr(px.y()) + " " + vbCStr(px.width()) + " " +
                        vbCStr(px.height()));
    }

private:
    std::shared_ptr<std::vector<std::string>> log_;
    std::string settings_;
};

// The text goes into an item's text2; the fake reads back its type, which tells the charts apart
// in the logs.
std::string settingsOf(const std::string& type) {
    std::string s;
    ParSet(s, "type", type);
    ParSet(s, "leg", "1");
    return s;
}

class RepChartTest : public RecordsDbTest {
protected:
    // The base set-up runs first because the records and the folder below are put into its
    // database. The report comes after the resets, so that report_ is an index into the fresh
    // template list.
    void SetUp() override {
        RecordsDbTest::SetUp();
        loadProjectCatalog();
        prnSetPrinterListSource([] { return QStringList(); });
        setText(2701, {"Preparing the printout..."});
        setText(1870, {"Chart", "Chart settings", "Chart data"});
        putRecord(15, kItem, kMain, {{1, "Alpha"}, {2, "5"}});
        // Beta's quantity of 0 is what separates the chart types in the feeding cases: a pie
        // leaves the record out, a bar chart keeps it as a point of value 0.
        putRecord(16, kItem, kMain, {{1, "Beta"}, {2, "0"}});
        putRecord(17, kItem, kMain, {{1, "Gamma"}, {2, "2"}});
        putFolder(kMain, -1, "Main", {kHidden}, {10, 11, 12, 13, 14, 15, 16, 17});
        logInOnlyUser(5, 7, kAccessFull);
        repResetModel();
        repResetPrintState();
        repSetRunSource(vars_, caller_);
        report_ = repNewFormReport(kItem, "Items");
        // Each chart the run asks for gets a log of its own, appended in the order of creation. So
        // logs_[0] belongs to the first chart made, and logs_.size() counts how often the run
        // asked for a new one.
        repChartHooks().make = [this] {
            logs_.push_back(std::make_shared<std::vector<std::string>>());
            return std::make_unique<FakeChart>(logs_.back());
        };
        // Design mode draws through this hook instead of a chart of the run. The recorded text,
        // such as "pie 2x5 at 100 34 200 86", holds type, series by points, and the box in pixels.
        repChartHooks().sample = [this](const std::string& settings, QPainter&, const QRectF& px, int series,
                                        int points, int16_t) {
            samples_.push_back(ParGet(settings, "type") + " " + std::to_string(series) + "x" +
                               std::to_string(points) + " at " + vbCStr(px.x()) + " " + vbCStr(px.y()) + " " +
                               vbCStr(px.width()) + " " + vbCStr(px.height()));
        };
    }
    // The hooks hold lambdas that capture this fixture, so they are replaced before it is
    // destroyed. The other lines put back process-wide state that a later test would otherwise
    // inherit.
    void TearDown() override {
        repChartHooks() = RepChartHooks{};
        repResetPrintState();
        repDrawContext() = RepDrawContext{};
        repInEditorPaint = false;
        prnSetPrinterListSource({});
        CurrentUserIndex = -1;
        CurrentGroupIndex = -1;
        adClearAccessCache();
        RecordsDbTest::TearDown();
    }

    // Looked up afresh on each call, because the feeding cases reset the model and assign a new
    // report_.
    ReportTemplate& report() { return ReportTemplateList.items[static_cast<size_t>(report_)]; }
    // Goes from the slot to the area id in the template and from there to the place in the area
    // list. The slot must have an area, since the optional index is dereferenced directly.
    ReportArea& area(int slot) {
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(report().areaIds[static_cast<size_t>(slot)]))];
    }
    // Appends a chart item with keys and settings to the area of slot.
    int32_t addChart(int slot, const std::vector<std::pair<std::string, std::string>>& keys,
                     const std::string& settings) {
        ReportArea& a = area(slot);
        // repNewItem prepares the entry at the index itemCount but leaves the count as it is. The
        // count is raised in the return statement, which so gives the new item's index.
        repNewItem(a, a.itemCount);
        ReportItem& item = a.items[static_cast<size_t>(a.itemCount)];
        item.kind = kRepItemChart;
        item.x = 0;
        item.y = 0;
        item.width = 3000;
        item.height = 1500;
        for (const auto& [k, v] : keys) ParSet(item.props, k, v);
        item.text2 = settings;
        return a.itemCount++;
    }
    // Runs the steps up to the value pass, which is where the charts are fed; nothing is drawn
    // yet. The records are collected before the report is prepared, and a drawing test afterwards
    // takes its areas from repPrintState().PrintAreas.
    void run(const std::vector<int32_t>& ids, bool summaryOnly = false) {
        repClearCollection();
        for (int32_t id : ids) repCollectRecord(id);
        repSelectForm(kItem);
        repPreparePrint(report_);
        repPrepareValues(summaryOnly);
    }
    // The entry is found by name, area id and item index together, so the same item index in two
    // areas gives two keys. An item that got no chart gives an empty string.
    std::string key(const char* name, int slot, int32_t index) {
        return ParGet(repPrintState().ChartKeys, repChartKey(name, area(slot).id, index));
    }

    VarFrame vars_;
    RecordRec caller_;
    int32_t report_ = 0;
    std::vector<std::shared_ptr<std::vector<std::string>>> logs_;
    std::vector<std::string> samples_;
};

// ---- Naming ------------------------------------------------------------------

TEST_F(RepChartTest, AChartItemIsNamedByItsSeriesAndArgument) {
    // These texts supply the words of the expected names: the third entry of 1875 stands for the
    // record count, and 7531 puts the series at [*1] and the argument at [*2].
    setText(1875, {"Argument (x axis):", "Values (y axis):", "Number of records", "(no field)"});
    setText(7531, {"[*1] by [*2]"});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> keys;
        const char* name;
    };
    // The key value 777 names the record count instead of a field, and 0 means no series, so 777,
    // 4 and 0 give "Number of records, Total". A series missing from the form is skipped, but a
    // missing argument empties the whole name.
    const Case cases[] = {
        {"one field", {{"chart_arg", "1"}, {"chart_val0", "2"}}, "Qty by Title"},
        {"the record count and a formula",
         {{"chart_arg", "1"}, {"chart_val0", "777"}, {"chart_val1", "4"}, {"chart_val2", "0"}},
         "Number of records, Total by Title"},
        {"a series no longer on the form", {{"chart_arg", "1"}, {"chart_val0", "99"}, {"chart_val1", "2"}},
         "Qty by Title"},
        {"no series", {{"chart_arg", "1"}}, "Title"},
        {"no argument", {{"chart_val0", "2"}}, ""},
        {"an argument no longer on the form", {{"chart_arg", "99"}, {"chart_val0", "2"}}, ""},
    };
    for (const Case& c : cases) {
        const int32_t i = addChart(kRepSlotPageHeader, c.keys, settingsOf("bar"));
        const ReportItem& item = area(kRepSlotPageHeader).items[static_cast<size_t>(i)];
        EXPECT_EQ(repChartItemName(item, kItem), c.name) << c.what;
        EXPECT_EQ(repChartItemName(item, 12345), "") << c.what << ": a form that is not there";
    }
}

// ---- Feeding ----------------------------------------------------------------

TEST_F(RepChartTest, TheValuePassFeedsEachChartOfTheFixedAreas) {
    // The sort keys are computed with glSortKey instead of written out, so the expected lines do
    // not depend on how a key is built.
    const std::string alpha = glSortKey("Alpha", 0), beta = glSortKey("Beta", 0), gamma = glSortKey("Gamma", 0);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
        std::string type;
        bool summaryOnly;
        std::string index, sort;             // ChartKeys entries
        std::vector<std::string> calls;      // of the run's one chart; none: no chart
    };
    // The stored sort is a position among the series in use, not the number in the key. With
    // chart_val0 and chart_val2 set, chart_sort 2 means the second series and is stored as 1;
    // chart_sort 3 without a chart_val3 is stored as -1. The text field Title as a series adds 1
    // for each record.
    const std::vector<Case> cases = {
        {"a pie leaves out records whose first value is not above 0",
         {{"chart_arg", "1"}, {"chart_val0", "2"}, {"chart_sort", "0"}},
         "pie", false, "1", "0",
         {"settings pie", "size 1 3", "add Alpha [" + alpha + "] 5", "add Gamma [" + gamma + "] 2", "size 1 2 end"}},
        {"an argument the form lacks gives no chart",
         {{"chart_arg", "99"}, {"chart_val0", "2"}}, "bar", false, "", "", {}},
        {"series of chart_val0 and chart_val2, sorted by the second; a text series counts 1",
         {{"chart_arg", "1"}, {"chart_val0", "2"}, {"chart_val2", "1"}, {"chart_sort", "2"}},
         "bar", false, "1", "1",
         {"settings bar", "size 2 3", "add Alpha [" + alpha + "] 5 1", "add Beta [" + beta + "] 0 1",
          "add Gamma [" + gamma + "] 2 1", "size 2 3 end"}},
        {"a sort series that is not a series of the item",
         {{"chart_arg", "1"}, {"chart_val1", "2"}, {"chart_sort", "3"}},
         "bar", false, "1", "-1",
         {"settings bar", "size 1 3", "add Alpha [" + alpha + "] 5", "add Beta [" + beta + "] 0",
          "add Gamma [" + gamma + "] 2", "size 1 3 end"}},
        {"a summary-only run feeds the charts too",
         {{"chart_arg", "1"}, {"chart_val0", "2"}}, "pie", true, "1", "0",
         {"settings pie", "size 1 3", "add Alpha [" + alpha + "] 5", "add Gamma [" + gamma + "] 2", "size 1 2 end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        repResetModel();
        // A run keeps its charts for the next one, so the state is reset for each case. Otherwise
        // the make hook would not be called again and the cleared logs_ would stay empty.
        repResetPrintState();
        repSetRunSource(vars_, caller_);
        report_ = repNewFormReport(kItem, "Items");
        logs_.clear();
        const int32_t at = addChart(kRepSlotPageHeader, c.keys, settingsOf(c.type));
        run({15, 16, 17}, c.summaryOnly);
        EXPECT_EQ(key("ocx_index", kRepSlotPageHeader, at), c.index);
        EXPECT_EQ(key("ocx_sort", kRepSlotPageHeader, at), c.sort);
        // No expected calls means that the hook must not have been asked for a chart at all, which
        // is stricter than a chart without points.
        if (c.calls.empty()) {
            EXPECT_TRUE(logs_.empty());
        } else {
            ASSERT_EQ(logs_.size(), 1u);
            EXPECT_EQ(*logs_[0], c.calls);
        }
    }
}

TEST_F(RepChartTest, ChartsOfSeveralAreasAreNumberedInTheOrderFoundAndKeptForTheNextRun) {
    // The summary's chart is added first on purpose: the numbers must follow the slots, not the
    // order in which the items were created.
    addChart(kRepSlotSummary, {{"chart_arg", "1"}, {"chart_val0", "2"}}, settingsOf("bar"));
    ReportArea& header = area(kRepSlotPageHeader);
    repNewItem(header, header.itemCount);
    // A text item in front of the chart makes the chart's item index differ from its number in the
    // run, so that mixing up the two would show.
    header.items[static_cast<size_t>(header.itemCount++)].kind = kRepItemText;
    const int32_t second = addChart(kRepSlotPageHeader, {{"chart_arg", "1"}, {"chart_val0", "2"}}, settingsOf("line"));
    // A chart in the record area is not fed.
    addChart(kRepSlotRecord, {{"chart_arg", "1"}, {"chart_val0", "2"}}, settingsOf("bar"));
    // Three chart items exist, but two logs are expected, because the one in the record area gets
    // no chart.
    run({15});
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_EQ(key("ocx_index", kRepSlotPageHeader, second), "1");  // slot 1 comes before slot 3
    EXPECT_EQ(key("ocx_index", kRepSlotSummary, 0), "2");
    EXPECT_EQ(logs_[0]->front(), "settings line");
    // The next run gives the same charts new settings and data.
    run({17});
    // Still two logs: the hook was not asked again, and the new calls were appended to the old
    // logs. The last line counts one point for the single record 17.
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_EQ(logs_[0]->back(), "size 1 1 end");
    EXPECT_EQ(repRunChartCount(), 2u);
}

TEST_F(RepChartTest, TheRunFeedsAtMost33ChartsAndTheRestDrawNothing) {
    // One item more than the limit. Numbers start at 1, so item 32 gets the last number, 33, and
    // item 33 gets no entry.
    for (int i = 0; i < 34; ++i) addChart(kRepSlotSummary, {{"chart_arg", "1"}, {"chart_val0", "2"}}, settingsOf("bar"));
    run({15, 17});
    EXPECT_EQ(logs_.size(), 33u);
    EXPECT_EQ(key("ocx_index", kRepSlotSummary, 32), "33");
    EXPECT_EQ(key("ocx_index", kRepSlotSummary, 33), "");
    RecordingSurface s;
    // The area is copied because DrawItem takes it by a reference that can be changed, and the
    // run's own state should stay as it is.
    ReportArea summary = repPrintState().PrintAreas[kRepSlotSummary];
    DrawItem(s, summary, 33, 0, 0, 3000, 1500, "", false, false);
    EXPECT_TRUE(s.calls.empty()) << s.Text();
}

// ---- Drawing ----------------------------------------------------------------

TEST_F(RepChartTest, DesignModeDrawsASampleOfTheItemsSeriesAndTheCaption) {
    // Two series are expected from three keys, since the 0 in chart_val1 does not count and the
    // gap before chart_val3 does not matter. No chart_arg is set: the sample is drawn without an
    // argument.
    const int32_t at = addChart(kRepSlotPageHeader, {{"chart_val0", "2"}, {"chart_val1", "0"}, {"chart_val3", "2"}},
                                settingsOf("pie"));
    for (const bool inEditor : {false, true}) {
        SCOPED_TRACE(inEditor ? "around the area in edit" : "the area in edit");
        samples_.clear();
        repInEditorPaint = inEditor;
        RecordingSurface s;
        DrawItem(s, area(kRepSlotPageHeader), at, 1500, 300, 3000, 1500, "", true, false);
        // The box in pixels of 15 twips: (100, 20) 200 x 100; the sample
        // below the caption's strip (its line of 200 twips and the shadow's
        // 15: 14 pixels), so that the caption covers none of its labels.
        EXPECT_EQ(samples_, (std::vector<std::string>{"pie 2x5 at 100 34 200 86"}));
        // Colours are packed with red in the low byte, so a grey of 200 is 200 + 200 * 256 + 200 *
        // 65536 = 13158600.
        const std::string grey = std::to_string(200 + 200 * 256 + 200 * 65536);
        const std::string ink = inEditor ? std::to_string(150 + 150 * 256 + 150 * 65536) : "0";
        const std::string text = s.Text();
        EXPECT_NE(text.find("print 1515 315 col " + grey + " \"Chart\""), std::string::npos) << text;
        EXPECT_NE(text.find("print 1500 300 col " + ink + " \"Chart\""), std::string::npos) << text;
        // The order matters as well as the places: the grey shadow, 15 twips right and down, has
        // to be printed first so that the caption lies on top of it.
        EXPECT_LT(text.find("col " + grey + " \"Chart\""), text.find("col " + ink + " \"Chart\"")) << text;
    }
    EXPECT_TRUE(logs_.empty());  // a sample makes no chart of the run
}

TEST_F(RepChartTest, ARunsChartIsOrderedAndDrawnIntoTheItemsBoxAndScaledOnlyOnThePrinter) {
    const int32_t at = addChart(kRepSlotPageHeader,
                                {{"chart_arg", "1"}, {"chart_val0", "2"}, {"chart_val1", "2"}, {"chart_sort", "1"},
                                 {"chart_sort_za", "1"}},
                                settingsOf("bar"));
    run({15, 17});
    ASSERT_EQ(logs_.size(), 1u);
    // Taken once after the run and copied again for each pass, so that the second drawing starts
    // from the same area as the first.
    const ReportArea header = repPrintState().PrintAreas[kRepSlotPageHeader];
    const double screen = repScreenTwipsPerPixel();
    const std::string white = std::to_string(0xFFFFFF);
    for (const bool printer : {false, true}) {
        SCOPED_TRACE(printer ? "printer" : "picture");
        // Drops the feeding calls before the first pass and the first drawing's calls before the
        // second, leaving just what this DrawItem does.
        logs_[0]->clear();
        RecordingSurface s(12000, 15000, printer);
        ReportArea a = header;
        DrawItem(s, a, at, 1500, 300, 3000, 1500, "", false, false);
        std::vector<std::string> expected;
        // The expected factor is the screen's twips per pixel divided by the surface's 15; at 15
        // twips to a screen pixel it would be 1. It must come before the drawing.
        if (printer) expected.push_back("scale " + vbCStr(screen / 15) + " " + vbCStr(screen / 15));
        // The box of 1500, 300, 3000 and 1500 twips becomes 100, 20, 200 and 100 pixels at 15
        // twips each. The scale is set back to 1 after the drawing on both surfaces, so that no
        // factor stays behind in a chart kept for later.
        for (const char* line : {"charset 0", "order 1 za", "draw 100 20 200 100", "scale 1 1"})
            expected.emplace_back(line);
        EXPECT_EQ(*logs_[0], expected);
        // A white point at each corner before the chart.
        for (const char* corner : {"pset 1500 300", "pset 4500 300", "pset 4500 1800", "pset 1500 1800"})
            EXPECT_NE(s.Text().find(std::string(corner) + " col " + white), std::string::npos) << s.Text();
    }
}

TEST_F(RepChartTest, AnItemWithoutAChartOfTheRunDrawsNothing) {
    const int32_t lacking = addChart(kRepSlotPageHeader, {{"chart_arg", "99"}, {"chart_val0", "2"}}, settingsOf("bar"));
    run({15});
    ReportArea copy = repPrintState().PrintAreas[kRepSlotPageHeader];
    RecordingSurface s;
    DrawItem(s, copy, lacking, 0, 0, 3000, 1500, "", false, false);
    EXPECT_TRUE(s.calls.empty()) << s.Text();
    // A chart item the run has never seen (another area's id) neither.
    copy.id += 100;
    // With an argument that the form has, the only thing still lacking is the run's entry for this
    // area id, so this checks a different reason for drawing nothing than the case above.
    ParSet(copy.items[static_cast<size_t>(lacking)].props, "chart_arg", "1");
    DrawItem(s, copy, lacking, 0, 0, 3000, 1500, "", false, false);
    EXPECT_TRUE(s.calls.empty()) << s.Text();
}

// ---- Printing through the chart engine ----------------------------------------

// The text of a PDF; with bbox, pdftotext's page of words with their boxes.
QString chartPdfText(const QString& file, bool bbox = false) {
    // An empty result stands for a missing tool as well as for a timeout. The "-" makes pdftotext
    // write to standard output, which is read once the process has ended.
    const QString exe = QStandardPaths::findExecutable("pdftotext");
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, bbox ? QStringList{"-bbox", file, "-"} : QStringList{file, "-"});
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(RepChartTest, ABarChartInThePageHeaderPrintsTheRecordsLabelsIntoAPdf) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // The fakes from SetUp are dropped before the real hooks are installed, so no lambda of the
    // fixture takes part in this test.
    repChartHooks() = RepChartHooks{};  // the chart engine
    repInstallHooks();
    const int32_t at = addChart(kRepSlotPageHeader, {{"chart_arg", "1"}, {"chart_val0", "2"}}, settingsOf("bar"));
    ReportItem& item = area(kRepSlotPageHeader).items[static_cast<size_t>(at)];
    item.width = 6000;
    item.height = 3000;
    // The header is made 200 twips taller than the chart's 3000, so the chart fits inside it. This
    // has to precede run(), which prepares the print from the report's areas.
    area(kRepSlotPageHeader).size = 3200;
    run({15, 16, 17});

    QTemporaryDir dir;
    const QString file = dir.filePath("chart.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);  // as the program's printer
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        PrinterSurface surface(printer);
        const auto height = static_cast<int32_t>(surface.Height());
        // Pagination sets the PageCount that the loop below reads, so it has to come before the
        // drawing and use the same height.
        PaginateReport(surface, height);
        for (int32_t page = 0; page < repPrintState().PageCount; ++page) {
            // The printer starts with a page already open, so a new one is begun just between
            // pages; doing it for page 0 as well would put an empty page in front.
            if (page > 0) surface.NewPage();
            DrawReportPage(surface, page, true, height);
        }
        surface.EndDoc();
    }
    const QString text = chartPdfText(file);
    for (const char* label : {"Alpha", "Beta", "Gamma"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(label))) << text.toStdString();
    // The labels keep the chart's 8-point size on paper (the chart lays out
    // in screen pixels and is scaled to the printer's).
    const QString boxes = chartPdfText(file, true);
    // The groups are xMin, yMin, xMax and yMax in that order, so the height of the word is group 4
    // minus group 2, in points.
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Gamma</word>)re");
    const QRegularExpressionMatch m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    const double height = m.captured(4).toDouble() - m.captured(2).toDouble();
    // The range leaves room around 8 points for the font's line height, yet excludes a chart drawn
    // in screen pixels without scaling, which would come out far smaller at the printer's high
    // resolution.
    EXPECT_GT(height, 5.0) << boxes.toStdString();
    EXPECT_LT(height, 14.0) << boxes.toStdString();
}

}  // namespace
