// The report chart: settings, data points and drawing through the engine.
#include "charts/reportchart.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "charts/chartengine.h"
#include "charts/chartfonts.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"

// Turns a settings text and gathered data points into a display list through the chart engine,
// then paints that list. Points are collected between a dataSize call that starts new data and one
// with finished set; addPoint sums them by label and orderData sorts them in place. layout reads
// settings and points without changing them and takes the pie or the XY route by the "type" key.
// draw lays the chart out afresh at each call and paints it under the scale, and drawSample runs
// the same sequence on a temporary object.
const char* const kReportChartDefaults_ =
    "type\x07"
    "bar\x07"
    "bar_orient\x07"
    "0\x07"
    "leg\x07"
    "1\x07"
    "leg_custom\x07"
    "SerName\x07"
    "labd\x07"
    "0\x07"
    "internalback\x07"
    "1\x07"
    "ser0_text\x07Series 1\x07ser1_text\x07Series 2\x07ser2_text\x07Series 3\x07ser3_text\x07Series 4";
// A hex escape swallows the hex digits that follow it, so "\x07bar" in one piece would take b and
// a into the escape. Ending the literal after \x07 prevents that; "\x07Series" may stay joined,
// since S is no hex digit.
const char* const kReportChartDefaultSettings = kReportChartDefaults_;

namespace {

// The fixed colours of the four series (stored colours, red in the low byte).
constexpr int32_t kSeriesColours[4] = {0xCC6633, 0x1239DC, 0x0099FF, 0x189610};

// Made-up values of a sample.
double sampleValue(int series, int point) { return 20 + ((point * 7 + series * 5) % 11) * 6; }

}  // namespace

std::string cdReportChartDefaults() {
    QFile f(suProgramFolder() + QStringLiteral("Data/chart.txt"));
    if (f.open(QIODevice::ReadOnly)) {
        // readLine keeps the line end. Left in place, it would become part of the last value, and
        // a blank first line would not count as empty.
        std::string line = f.readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) return line;
    }
    return kReportChartDefaultSettings;
}

// An empty stored value counts as absent. The key uses the series number as given, while the fixed
// colours clamp it: series 7 looks for "ser7_col", then takes the colour of series 3.
int32_t cdReportSeriesColour(const std::string& settings, int series) {
    const std::string key = "ser" + std::to_string(series) + "_col";
    const std::string v = ParGet(settings, key);
    if (ParFound && !v.empty()) return static_cast<int32_t>(ccVal(v));
    return kSeriesColours[static_cast<size_t>(std::clamp(series, 0, 3))];
}

// Both kinds of call set series_, held to the four series that have fixed colours. The announced
// number of points merely reserves memory, so more may be added.
void ReportChart::dataSize(int series, int points, bool finished) {
    series_ = std::clamp(series, 0, 4);
    if (!finished) {
        points_.clear();
        points_.reserve(static_cast<size_t>(std::clamp(points, 0, 100000)));
        return;
    }
    // This shrinks and does not pad: 12 points held and 10 passed drops the last two, while 8 held
    // stay 8. After orderData, the last two are the last in sort order. A negative count leaves
    // the list alone.
    if (points >= 0 && static_cast<size_t>(points) < points_.size()) points_.resize(static_cast<size_t>(points));
}

void ReportChart::addPoint(const std::string& label, const std::string& sortKey, const std::vector<double>& values) {
    // NaN and infinities enter as 0. A NaN would stick in a label's sum and give the sort in
    // orderData an inconsistent comparison.
    auto clean = [](double v) { return std::isfinite(v) ? v : 0.0; };
    for (Point& p : points_)
        if (p.label == label) {
            // Rows of one label may differ in length: {1, 2} followed by {3, 4, 5} gives {4, 6,
            // 5}.
            if (p.values.size() < values.size()) p.values.resize(values.size(), 0.0);
            for (size_t i = 0; i < values.size(); ++i) p.values[i] += clean(values[i]);
            return;
        }
    Point p{label, sortKey, {}};
    for (double v : values) p.values.push_back(clean(v));
    points_.push_back(std::move(p));
}

void ReportChart::orderData(int column, bool descending) {
    // A point without a value in this column sorts as 0, the same value layout draws for it.
    auto value = [column](const Point& p) {
        return static_cast<size_t>(column) < p.values.size() ? p.values[static_cast<size_t>(column)] : 0.0;
    };
    // Descending swaps the operands rather than negating the result, which keeps the comparison
    // strict and equal points in their order. Sort keys compare as text, so "10" comes before "2".
    std::stable_sort(points_.begin(), points_.end(), [&](const Point& a, const Point& b) {
        if (column < 0) return descending ? b.sortKey < a.sortKey : a.sortKey < b.sortKey;
        return descending ? value(b) < value(a) : value(a) < value(b);
    });
}

std::optional<DisplayList> ReportChart::layout(const QRectF& pixels) const {
    const std::string& s = settings_;
    // The list is laid out in unscaled units because draw scales the painter: 600 pixels at scale
    // 2 give a width of 300. A side that rounds to 0 or less yields no list.
    const int w = static_cast<int>(std::lround(pixels.width() / scaleX_));
    const int h = static_cast<int>(std::lround(pixels.height() / scaleY_));
    if (w <= 0 || h <= 0) return std::nullopt;
    // Just "pie" and "line" are recognised; another or a missing type is drawn as bars.
    const std::string type = ParGet(s, "type");
    const bool legendShown = ParGet(s, "leg") == "1";
    const bool labels = ParGet(s, "labd") == "1";
    const std::string font = ParGet(s, "font");
    const std::string fontText = font.empty() ? std::string("False\rFalse\rArial\r8") : font;
    std::vector<std::string> labelsText;
    for (const Point& p : points_) labelsText.push_back(p.label);
    // Gives one value per point, 0 where it is missing, so the values stay parallel to labelsText.
    auto seriesValues = [&](int k) {
        std::vector<double> v;
        for (const Point& p : points_) v.push_back(static_cast<size_t>(k) < p.values.size() ? p.values[static_cast<size_t>(k)] : 0.0);
        return v;
    };
    ChartMain main;
    if (type == "pie") {
        auto pie = main.makePieChart(w, h, kChDefaultBack, kChTransparent, 0);
        double legendW = 0;
        if (legendShown) {
            ChLegendBox& lg = pie->addLegend(0, 0, true, "", 8);
            cdApplyFont(&lg, fontText, "legend", "");
            lg.setLegendSetting(3);
            lg.setBackground(kChTransparent, kChTransparent, 0);
            pie->legendFormat = ParGet(s, "leg_custom").find("ValYPercS") != std::string::npos ? "{label}, {percent|1}%"
                                                                                              : "{label}";
            // Data and legend layout come before the pie is sized, because the measured legend
            // width is taken off the pie's room. With w 400 and a legend 92 wide, legendW is 100,
            // the legend spans 304 to 396 and the pie gets 300.
            pie->setData(seriesValues(0), labelsText);
            pie->layoutLegend();
            legendW = lg.getWidth() + 8;
            lg.x = w - legendW + 4;
            lg.y = std::max(2.0, (h - lg.getHeight()) / 2.0);
        }
        const double pw = std::max(0.0, w - legendW);
        // The radius is a share of the shorter side, smaller with labels to leave them room: for
        // 300 by 200 it is 64 with labels and 84 without.
        pie->setPieSize(pw / 2, h / 2.0, std::max(0.0, std::min(pw, static_cast<double>(h)) * (labels ? 0.32 : 0.42)));
        pie->setData(seriesValues(0), labelsText);
        pie->setStartAngle(135, true);
        if (labels) {
            pie->setLabelPos(8, kChDefaultLine);
            pie->setLineColor(-1, 0x808080);
            pie->setLabelFormat("{label}, {value}");
            cdApplyFont(pie.get(), fontText, "pie", "0");
        } else {
            pie->setLabelFormat("");
        }
        return pie->layoutPicture();
    }
    auto chart = main.makeXYChart(w, h, kChDefaultBack, kChTransparent, 0);
    const bool horizontal = ParGet(s, "bar_orient") == "1" && type != "line";
    // Room for the axis labels and the legend.
    double labelRoom = 0;
    for (const std::string& l : labelsText) labelRoom = std::max(labelRoom, cdTextExtent(fontText, l, false));
    const double textH = cdTextExtent(fontText, "0", true);
    std::vector<std::vector<double>> sets;
    for (int k = 0; k < series_; ++k) sets.push_back(seriesValues(k));
    // The legend helpers read a settings text with cd_ keys, so the report's series colours and
    // names are translated into one. Measuring and adding use the same text, which keeps the
    // reserved width in step with the legend drawn.
    std::string legendDef;
    for (int k = 0; k < series_; ++k) {
        ParSet(legendDef, "cd_ds_col" + std::to_string(k), std::to_string(cdReportSeriesColour(s, k)));
        ParSet(legendDef, "cd_ds_name" + std::to_string(k), ParGet(s, "ser" + std::to_string(k) + "_text"));
    }
    ParSet(legendDef, "cd_legend_font", fontText);
    ParSet(legendDef, "cd_legend_border", "9");
    ParSet(legendDef, "cd_legend_back", "16777215");
    int legendW = 0;
    if (legendShown && series_ > 0) legendW = cdMeasureLegend(legendDef, sets, w).first;
    // Horizontal bars have the point labels on the left, so the margin follows the longest one,
    // capped at a third of the width: a label of 140 in a width of 300 gives 110. Otherwise it
    // holds five digits of the value axis.
    const double left = horizontal ? std::min(labelRoom, w / 3.0) + 10 : cdTextExtent(fontText, "00000", false) + 8;
    const double bottom = horizontal ? textH + 10 : textH + 12;
    const double right = 10 + (legendW > 0 ? legendW + 6 : 0);
    const double plotW = w - left - right, plotH = h - 10 - bottom;
    const bool back = ParGet(s, "internalback") == "1";
    const std::string backKey = ParGet(s, "backcol");
    const double backColour = back ? cdColor(backKey.empty() ? 0xF4F0EC : ccVal(backKey)) : kChTransparent;
    // In a small picture the margins can exceed the size; an empty, transparent plot area then
    // replaces a negative one.
    if (plotW > 1 && plotH > 1)
        chart->setPlotArea(left, 10, plotW, plotH, backColour, -1, cdColor(0xA0A0A0), cdColor(0xDDDDDD), kChTransparent);
    else
        chart->setPlotArea(0, 0, 0, 0, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    if (legendW > 0) cdAddLegend(*chart, legendDef, w - legendW - 4, 10);
    if (horizontal) chart->swapXY(true);
    ChLayer& layer = type == "line" ? chart->addLineLayer(kChSide) : chart->addBarLayer(kChSide);
    for (int k = 0; k < series_; ++k) {
        ChDataSet& ds = layer.addDataSet(sets[static_cast<size_t>(k)], cdColor(cdReportSeriesColour(s, k)),
                                         ParGet(s, "ser" + std::to_string(k) + "_text"));
        if (type == "line") {
            ds.setLineWidth(2);
            ds.setDataSymbol(main.dataSymbol(4), 7, -1, -1, 1);
        }
    }
    chart->xAxis().setLabels(labelsText);
    cdApplyFont(&chart->xAxis(), fontText, "axis", "0");
    cdApplyFont(&chart->yAxis(), fontText, "axis", "0");
    if (labels) {
        layer.setDataLabelFormat("{value}");
        cdApplyFont(&layer, fontText, "label", "");
    }
    return chart->layoutPicture();
}

void ReportChart::draw(QPainter& painter, const QRectF& pixels) const {
    const std::optional<DisplayList> dl = layout(pixels);
    if (!dl) return;
    painter.save();
    painter.translate(pixels.topLeft());
    // Scaling after the translation leaves the top left corner in the caller's pixels. The clip
    // below is then in the list's own units, and it replaces a clip the painter had until restore.
    painter.scale(scaleX_, scaleY_);
    painter.setClipRect(QRectF(0, 0, dl->width, dl->height));
    dl->paint(painter);
    painter.restore();
}

void ReportChart::drawSample(const std::string& settings, QPainter& painter, const QRectF& pixels, int series,
                             int points, int16_t charset) {
    ReportChart c;
    c.setSettings(settings);
    c.setCharset(charset);
    series = std::clamp(series, 0, 4);
    points = std::clamp(points, 0, 50);
    c.dataSize(series, points);
    for (int p = 0; p < points; ++p) {
        std::vector<double> v;
        // One value is made even for 0 series, because a pie reads the first column whatever the
        // series count. The values run from 20 to 80 in steps of 6.
        for (int k = 0; k < std::max(series, 1); ++k) v.push_back(sampleValue(k, p));
        c.addPoint(std::to_string(p + 1), std::to_string(p), v);
    }
    c.dataSize(series, points, true);
    c.draw(painter, pixels);
}
