// The charts of a print run (see repchart.h).
#include "repchart.h"

#include <algorithm>
#include <cmath>

#include "charts/reportchart.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "repdrawitem.h"
#include "repmodel.h"
#include "repprint.h"
#include "ui/drawsurface.h"
#include "ui/reptext.h"

namespace {

// Feeds the charts of a print run and draws them. repChartsBegin walks the chart items, puts one
// entry per accepted item in the feed list and prepares the chart at the same position;
// repChartsRecord then turns a record into one point per feed, and repChartsEnd corrects the point
// counts. repDrawChartItem comes later and finds an item's chart through the numbers left in
// PrintState::ChartKeys. Feeds and charts are matched by position alone, so the two lists must
// keep the same order. Charts outlive a run and are reused by the next, while the feeds are
// emptied at its start.
constexpr int16_t kRcCaptionText = 1870;
constexpr int32_t kRcWhite = 0xFFFFFF;
// Fields of this kind and of kRcKindFormula are read as numbers. A field of another kind adds 1
// per record, so its series counts records.
constexpr int16_t kRcKindNumber = 8;
constexpr int16_t kRcKindFormula = 109;

// Red sits in the lowest byte: rcRgb(200, 200, 200) is 200 + 51200 + 13107200 = 13158600. The
// parts are not clamped, so a value above 255 would spill into the next colour.
int32_t rcRgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The chart engine's report chart behind the run's operations.
class RcEngineChart final : public RepChartControl {
public:
    void setSettings(const std::string& text) override { chart_.setSettings(text); }
    std::string settings() const override { return chart_.settings(); }
    void dataSize(int series, int points, bool finished) override { chart_.dataSize(series, points, finished); }
    void addPoint(const std::string& label, const std::string& sortKey, const std::vector<double>& values) override {
        chart_.addPoint(label, sortKey, values);
    }
    void orderData(int column, bool descending) override { chart_.orderData(column, descending); }
    void setScale(double x, double y) override { chart_.setScale(x, y); }
    void setCharset(int16_t charset) override { chart_.setCharset(charset); }
    void draw(QPainter& painter, const QRectF& pixels) override { chart_.draw(painter, pixels); }

private:
    // Held by value, so the engine chart lives exactly as long as this wrapper in the chart list.
    ReportChart chart_;
};

// One series of a chart: its value field and whether it is read as a number.
struct RcSeries {
    int32_t field = 0;
    bool numeric = false;
};

// What the run notes of each chart it feeds.
struct RcFeed {
    // The field whose text labels the points; sortType goes with it into the sort key.
    int32_t argument = 0;
    int16_t sortType = 0;
    std::vector<RcSeries> series;
    // Records left out of a pie. repChartsEnd takes them off the selected count, since they gave
    // no point.
    int32_t skipped = 0;
};

// May be longer than the feed list, because charts of an earlier, larger run stay here until
// repClearRunCharts.
std::vector<std::unique_ptr<RepChartControl>>& rcCharts() {
    static std::vector<std::unique_ptr<RepChartControl>> charts;
    return charts;
}

std::vector<RcFeed>& rcFeeds() {
    static std::vector<RcFeed> feeds;
    return feeds;
}

// Rounds to the nearest whole number, and under the default rounding mode a half goes to the even
// side: 2.5 gives 2 and 3.5 gives 4.
int32_t rcWhole(const std::string& text) { return static_cast<int32_t>(std::nearbyint(ccVal(text))); }

// The value kind of a field of a form (0 when the form is unknown).
int16_t rcValueKind(int32_t formId, int32_t field) {
    const int32_t at = frFormIndex(formId);
    if (at < 0 || static_cast<size_t>(at) >= FormsTable.size()) return 0;
    return adFieldValueKind(FormsTable[static_cast<size_t>(at)], field, 1);
}

// Notes chart item index of area as the run's next chart, or gives it an
// empty "ocx_index" entry when its argument is not a field of the area's
// form or the run has no room for another chart.
void rcNoteChartItem(PrintState& s, const ReportArea& area, int32_t index) {
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    const std::string indexKey = repChartKey("ocx_index", area.id, index);
    const int32_t argument = rcWhole(ParGet(item.props, "chart_arg"));
    auto& feeds = rcFeeds();
    // The limit counts feeds, not charts made, so charts kept from an earlier run take no room
    // from this one.
    if (!neFormHasElement(area.formId, argument) || feeds.size() >= static_cast<size_t>(kRepMaxRunCharts)) {
        ParSet(s.ChartKeys, indexKey, "");
        return;
    }
    RcFeed feed;
    feed.argument = argument;
    feed.sortType = glFieldSortType(static_cast<int16_t>(frFormIndex(area.formId)), argument);
    const std::string sortKey = repChartKey("ocx_sort", area.id, index);
    // Stands when the sort series has no field of its own; the points are then ordered by their
    // sort key.
    ParSet(s.ChartKeys, sortKey, "-1");
    const int32_t sortSeries = rcWhole(ParGet(item.props, "chart_sort"));
    for (int h = 0; h < 4; ++h) {
        const double field = ccVal(ParGet(item.props, "chart_val" + std::to_string(h)));
        // Empty places are skipped, so positions in feed.series can differ from h. Written as a
        // negated test so that a value that is not a number is skipped too.
        if (!(field > 0)) continue;
        const auto id = static_cast<int32_t>(std::nearbyint(field));
        const int16_t kind = rcValueKind(area.formId, id);
        // Stores the position among the used series, before the series is added. With chart_val0
        // empty, chart_val1 set and chart_sort 1, the entry becomes "0", which is the column
        // orderData needs.
        if (sortSeries == h) ParSet(s.ChartKeys, sortKey, std::to_string(feed.series.size()));
        feed.series.push_back({id, kind == kRcKindFormula || kind == kRcKindNumber});
    }
    // The feed is added last, so its position c equals the chart's. The key holds c + 1, which
    // leaves an empty entry free to mean no chart.
    const size_t c = feeds.size();
    ParSet(s.ChartKeys, indexKey, std::to_string(c + 1));
    RepChartControl& chart = repRunChart(c);
    chart.setSettings(item.text2);
    // The selected count is only the expected size here; repChartsEnd gives the final one.
    chart.dataSize(static_cast<int>(feed.series.size()), s.SelectedCount, false);
    feeds.push_back(std::move(feed));
}

}  // namespace

namespace {

// The value lists' entry that counts records instead of reading a field.
constexpr int32_t kCountEntry = 777;

}  // namespace

std::string repChartSeriesName(int32_t formId, int32_t field, const std::string& noField) {
    // Tested before the form is looked up, so the counting entry gets its name even when the form
    // is unknown.
    if (field == kCountEntry) return txtGet(1875, 2);
    const int32_t at = frFormIndex(formId);
    if (at < 1 || static_cast<size_t>(at) >= FormsTable.size() || !neFormHasElement(formId, field)) return noField;
    return frGetEl(field, FormsTable[static_cast<size_t>(at)]).name;
}

std::string repChartItemName(const ReportItem& item, int32_t formId) {
    const int32_t at = frFormIndex(formId);
    const int32_t argument = rcWhole(ParGet(item.props, "chart_arg"));
    if (at < 1 || static_cast<size_t>(at) >= FormsTable.size() || !neFormHasElement(formId, argument)) return {};
    const FormRec& form = FormsTable[static_cast<size_t>(at)];
    std::string values;
    for (int h = 0; h < 4; ++h) {
        const int32_t id = rcWhole(ParGet(item.props, "chart_val" + std::to_string(h)));
        const std::string name = id > 0 ? repChartSeriesName(formId, id, "") : std::string();
        // A value field the form does not have yields an empty name and is dropped, leaving no
        // stray comma in the list.
        if (name.empty()) continue;
        if (!values.empty()) values += ", ";
        values += name;
    }
    const std::string arg = frGetEl(argument, form).name;
    if (values.empty()) return arg;
    return glReplaceAll(glReplaceAll(txtGet(7531, 0), "[*1]", values), "[*2]", arg);
}

// One set for the whole program. A new make function affects just the charts made after it is set;
// charts already in the list are not replaced.
RepChartHooks& repChartHooks() {
    static RepChartHooks hooks;
    return hooks;
}

// Fills the list up to n, so the positions below n hold charts too. The returned reference
// survives later growth of the list, as the list holds pointers, but not repClearRunCharts.
RepChartControl& repRunChart(size_t n) {
    auto& charts = rcCharts();
    while (charts.size() <= n) {
        const auto& make = repChartHooks().make;
        std::unique_ptr<RepChartControl> chart = make ? make() : nullptr;
        // A make function that answers null falls back to the engine's chart, so the list holds no
        // null entry.
        charts.push_back(chart ? std::move(chart) : std::make_unique<RcEngineChart>());
    }
    return *charts[n];
}

size_t repRunChartCount() { return rcCharts().size(); }

// Both lists go together: a feed left behind would make the next repChartsRecord create a fresh
// chart without settings.
void repClearRunCharts() {
    rcCharts().clear();
    rcFeeds().clear();
}

// The "_" keeps keys apart: area 1 item 12 gives "1_12" and area 11 item 2 gives "11_2", where
// both would otherwise read "112".
std::string repChartKey(const char* name, int32_t areaId, int32_t index) {
    return std::string(name) + std::to_string(areaId) + "_" + std::to_string(index);
}

void repChartsBegin() {
    PrintState& s = repPrintState();
    // Only the feeds are emptied. The charts are given new settings and a new data size as their
    // items are noted.
    rcFeeds().clear();
    for (int slot = 1; slot < kRepSlotCount; ++slot) {
        // A slot with area id -1 has no area, so its PrintAreas entry is not read.
        if (s.PrintReport.areaIds[static_cast<size_t>(slot)] == -1) continue;
        const ReportArea& area = s.PrintAreas[static_cast<size_t>(slot)];
        for (int32_t i = 0; i < area.itemCount && static_cast<size_t>(i) < area.items.size(); ++i)
            if (area.items[static_cast<size_t>(i)].kind == kRepItemChart) rcNoteChartItem(s, area, i);
    }
}

void repChartsRecord(const RecordRec& record) {
    auto& feeds = rcFeeds();
    for (size_t c = 0; c < feeds.size(); ++c) {
        RcFeed& feed = feeds[c];
        RepChartControl& chart = repRunChart(c);
        // Read back from the chart's settings, which rcNoteChartItem took from the item.
        const bool pie = ParGet(chart.settings(), "type") == "pie";
        std::vector<double> values;
        values.reserve(feed.series.size());
        for (const RcSeries& series : feed.series)
            values.push_back(series.numeric ? ccVal(adGetFieldValue(record, series.field, 0, 0, {})) : 1.0);
        // A pie takes a record only when its first value is above 0; without a series the value
        // counts as 0, so no record is taken. Other chart types keep such points.
        if (pie && !((values.empty() ? 0.0 : values[0]) > 0)) {
            ++feed.skipped;
            continue;
        }
        const std::string label = adGetFieldValue(record, feed.argument, 0, 0, {});
        chart.addPoint(label, glSortKey(label, feed.sortType), values);
    }
}

void repChartsEnd() {
    const PrintState& s = repPrintState();
    auto& feeds = rcFeeds();
    // With 10 selected records of which a pie skipped 3, the chart is told 7 points.
    for (size_t c = 0; c < feeds.size(); ++c)
        repRunChart(c).dataSize(static_cast<int>(feeds[c].series.size()), s.SelectedCount - feeds[c].skipped, true);
}

void repDrawChartItem(DrawSurface& surface, const ReportArea& area, int32_t index, double x, double y, double width,
                      double height, bool design) {
    if (index < 0 || static_cast<size_t>(index) >= area.items.size()) return;
    const ReportItem& item = area.items[static_cast<size_t>(index)];
    const double tx = surface.TwipsPerPixelX(), ty = surface.TwipsPerPixelY();
    // Guards the divisions below against a surface without usable metrics.
    if (tx <= 0 || ty <= 0) return;
    // The item's box in the surface's own pixels.
    const QRectF pixels(static_cast<int32_t>(x / tx), static_cast<int32_t>(y / ty), static_cast<int32_t>(width / tx),
                        static_cast<int32_t>(height / ty));
    const int16_t charset = ProgramOptions.charset;

    if (design) {
        int series = 0;
        // Counts the value places in use so that the sample shows as many series as the item has.
        for (int h = 0; h < 4; ++h)
            if (ccVal(ParGet(item.props, "chart_val" + std::to_string(h))) > 0) ++series;
        if (const auto& font = headHooks().defaultFont) surface.SetFont(font());
        const std::string caption = txtGet(kRcCaptionText, 0);
        const double shadow = repScreenTwipsPerPixel();
        // The caption keeps a strip of its own at the top of the box and the
        // sample is drawn below it, so that the caption never covers the
        // sample's top value label (at most half the box goes to the strip).
        const double strip = std::min(height / 2, surface.TextHeight(caption) + shadow);
        const QRectF below = pixels.adjusted(0, static_cast<int32_t>(strip / ty), 0, 0);
        const auto& sample = repChartHooks().sample;
        if (sample)
            sample(item.text2, surface.Painter(), below, series, 5, charset);
        else
            ReportChart::drawSample(item.text2, surface.Painter(), below, series, 5, charset);
        // The shadow goes first, one screen pixel right and down, so that the caption lies over
        // it.
        repDrawText(surface, x + shadow, y + shadow, caption, "", rcRgb(200, 200, 200), kRepAlignLeft);
        repDrawText(surface, x, y, caption, "", repInEditorPaint ? rcRgb(150, 150, 150) : 0, kRepAlignLeft);
        return;
    }

    const PrintState& s = repPrintState();
    const int32_t chartIndex = rcWhole(ParGet(s.ChartKeys, repChartKey("ocx_index", area.id, index))) - 1;
    // The count is checked first because repRunChart would otherwise create the chart asked for.
    if (chartIndex < 0 || static_cast<size_t>(chartIndex) >= repRunChartCount()) return;
    RepChartControl& chart = repRunChart(static_cast<size_t>(chartIndex));
    // On the printer the chart keeps the sizes of its texts and lines on
    // the screen: it lays out in screen pixels and is scaled to the paper.
    if (surface.IsPrinter()) {
        const double screen = repScreenTwipsPerPixel();
        // With 15 twips per screen pixel and 2.4 per printer pixel, the scale is 6.25.
        chart.setScale(screen / tx, screen / ty);
    }
    chart.setCharset(charset);
    // Ordered at drawing time, since the points arrive in record order.
    chart.orderData(rcWhole(ParGet(s.ChartKeys, repChartKey("ocx_sort", area.id, index))),
                    ParGet(item.props, "chart_sort_za") == "1");
    surface.PSet(x, y, kRcWhite);
    surface.PSet(x + width, y, kRcWhite);
    surface.PSet(x + width, y + height, kRcWhite);
    surface.PSet(x, y + height, kRcWhite);
    chart.draw(surface.Painter(), pixels);
    // The chart is kept and may next be drawn on a screen, where no scale is set above, so the
    // printer's scale must not stay.
    chart.setScale(1, 1);
}
