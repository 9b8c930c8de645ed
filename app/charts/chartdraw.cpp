// Chart drawing (see chartdraw.h).
#include "charts/chartdraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/chartengine.h"
#include "charts/chartfonts.h"
#include "core/colours.h"
#include "core/fonttext.h"
#include "charts/chartkeys.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "ui/picbox.h"

namespace {

// Divides an angle in degrees to give radians, as std::sin and std::cos expect.
constexpr double kDegreesPerRadian = 57.295;
// Pictures whose larger side is at most this keep the stored font sizes; beyond it the fonts grow
// in proportion.
constexpr double kFontScaleFrom = 700;

// A number key read with its fractions (angles).
double real(const std::string& def, std::string_view key) { return ccVal(ParGet(def, key)); }
// The axis letter ends the key: cd_axis_font with x gives cd_axis_fontx.
std::string axisKey(std::string_view name, char axis) { return std::string(name) + axis; }
double stored(const std::string& def, std::string_view key) { return cdColor(cdNum(def, key)); }

// Font sizes of every stored font text scaled (halves to even); default
// fonts (absent or empty keys) stay as they are.
std::string scaleFonts(const std::string& def, double scale) {
    std::string out = def;
    std::vector<std::string> names, values;
    // The names and values are parsed from def while the changes go into out, so setting a key
    // does not disturb the loop.
    ParParse(def, names, values);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].find("font") == std::string::npos || values[i].find('\r') == std::string::npos) continue;
        FontRec f = suTextToFont(values[i]);
        // A size of 9 at scale 1.5 is 13.5 and becomes 14, while 7 gives 10.5 and becomes 10. The
        // clamp comes before the cast because a value beyond 16 bits would not fit the size.
        f.size = static_cast<int16_t>(std::clamp(vbRound(f.size * scale), -32768.0, 32767.0));
        ParSet(out, names[i], suFontToText(f));
    }
    return out;
}

// The text the value-axis labels are measured with.
std::string valueSample(const std::string& def, ChartData& data) {
    // The minus sign reserves room for negative labels. Below 10 the added 0.0 leaves room for
    // decimals, as small axes may have fractional steps: 7 is measured as 0.0-7, a text used only
    // for its width.
    std::string s = "-" + vbCStr(data.MaxValue);
    if (data.MaxValue < 10) s = "0.0" + s;
    data.WidestValText = s;
    std::string f = ParGet(def, "cd_axis_formaty");
    // Each decimal asked for adds a digit: with a maximum of 250, {value|2} is measured as -25000.
    for (int n = 1; n <= 10; ++n) glReplace(f, "{value|" + std::to_string(n) + "}", s + std::string(static_cast<size_t>(n), '0'));
    glReplace(f, "{value}", s);
    // Catches longer patterns that the lines above do not match: {value|2,.} becomes {-250|2,.},
    // and losing its braces below still leaves a text of about the right width.
    glReplace(f, "value", s);
    f = glReplaceAll(glReplaceAll(std::move(f), "{", ""), "}", "");
    return f + "0";
}

// An absent title gives 0, which layoutChart also takes as the sign to leave out the gap beside
// it.
double titleHeight(const std::string& def, char axis) {
    const std::string title = ParGet(def, axisKey("cd_axis_title", axis));
    return title.empty() ? 0 : cdTextExtent(ParGet(def, axisKey("cd_axis_tfont", axis)), title, true);
}

// Works out the margins from the measured labels and titles, gives the plot what is left, and then
// takes the legend's room from that. It must get the definition with the scaled fonts, the same
// one the chart is drawn from. makePie uses only the depth.
ChartLayout layoutChart(const std::string& def, ChartData& data, int32_t type, double width, double height,
                        double scale) {
    ChartLayout l;
    l.scale = scale;
    // With cd_3d at 0 the product is 0 and the chart is flat. The widening to 64 bits comes before
    // the multiplication, so two large stored numbers do not overflow.
    const int64_t level = static_cast<int64_t>(cdNum(def, "cd_3dval")) * cdNum(def, "cd_3d");
    // A level of 15 on an 800 by 600 picture gives 15 * 600 / 300 = 30.
    l.depth = static_cast<int32_t>(vbRound(static_cast<double>(level) * std::min(width, height) / 300));

    const std::string sample = valueSample(def, data);
    double a = real(def, "cd_axis_angley");
    // In a type 1 chart the value axis lies along the bottom, so its labels need room in the other
    // direction: an unturned label takes its height there, not its width.
    if (type == 1) a = 90 - a;
    a /= kDegreesPerRadian;
    const std::string fontY = ParGet(def, "cd_axis_fonty");
    // The room a turned label needs across its axis. At angle 0 the sine is 0 and the text's width
    // alone counts; at 90 degrees it is about the height alone.
    l.yRoom = cdTextExtent(fontY, sample, true) * std::sin(a) + cdTextExtent(fontY, sample, false) * std::cos(a);

    double b = real(def, "cd_axis_anglex");
    if (type == 1) b = 90 - b;
    b /= kDegreesPerRadian;
    const std::string fontX = ParGet(def, "cd_axis_fontx");
    // Sine and cosine change places against the value axis, as these labels normally sit below the
    // plot: at angle 0 the height counts, at 90 degrees the width.
    l.xRoom = cdTextExtent(fontX, data.LongestLabel, true) * std::cos(b) +
              cdTextExtent(fontX, data.LongestLabel, false) * std::sin(b);

    const double titleX = titleHeight(def, 'x'), titleY = titleHeight(def, 'y');
    if (type == 1) {
        // The stored switches serve as factors, so a 0 for labels or ticks takes their room away.
        // Here the x settings shape the left margin and the y settings the bottom, because type 1
        // swaps the axes.
        l.left = cdNum(def, "cd_axis_valx") * l.xRoom * 1.12 + cdNum(def, "cd_axis_tickx") * 6.0 + 6;
        if (titleX > 0) l.left += 1.05 * titleX + 2;
        l.bottom = cdNum(def, "cd_axis_valy") * l.yRoom * 1.12 + cdNum(def, "cd_axis_ticky") * 6.0 + 6;
        if (titleY > 0) l.bottom += 1.05 * titleY + 2;
    } else {
        l.left = cdNum(def, "cd_axis_valy") * l.yRoom * 1.05 + cdNum(def, "cd_axis_ticky") * 6.0;
        if (titleY > 0) l.left += 1.3 * titleY;
        l.bottom = cdNum(def, "cd_axis_valx") * l.xRoom * 1.12 + cdNum(def, "cd_axis_tickx") * 6.0 + 6;
        if (titleX > 0) l.bottom += 1.05 * titleX + 2;
    }
    l.extraTop = RootChartData.UseUserRange ? kChartRangeRowRoom : 0;
    // The 3D depth is added at the top and on the right, so both margins include it.
    l.top = l.extraTop + l.depth + 10;
    l.right = l.depth + 10.0;
    l.plotWidth = width - l.left - l.right;
    l.plotHeight = height - l.top - l.bottom;

    if (cdNum(def, "cd_legend") == 1) {
        std::vector<std::vector<double>> sets;
        for (int32_t i = 0; i < data.DSN && static_cast<size_t>(i) < data.DS.size(); ++i)
            sets.push_back(data.DS[static_cast<size_t>(i)].Values);
        // The legend may be as wide as the plot area; its measured size is needed before the plot
        // can give up room for it.
        const auto [w, h] = cdMeasureLegend(def, sets, static_cast<int32_t>(vbRound(width - l.left - l.right)));
        l.legendWidth = w;
        l.legendHeight = h;
        const auto whole = [](double v) { return static_cast<int32_t>(vbRound(v)); };
        // The legend goes to the right, left, top or bottom for 0 to 3, and the plot shrinks on
        // that side. Each case works out the position first, from margins that do not yet include
        // the legend.
        switch (cdNum(def, "cd_legend_pos")) {
            case 0:
                l.legendX = whole(width - w - 4);
                l.legendY = whole(l.top);
                l.plotWidth -= w + 1;
                break;
            case 1:
                l.legendX = 2;
                l.legendY = whole(l.top);
                l.plotWidth -= w + 3;
                l.left += w + 3;
                break;
            case 2:
                l.legendX = whole((l.plotWidth - w) / 2 + l.left + l.depth);
                l.legendY = whole(l.extraTop + 2);
                // The top margin grows by as much as the plot loses in height, so the plot's lower
                // edge stays where it was.
                l.top += h;
                l.plotHeight -= h;
                break;
            case 3:
                l.legendX = whole((l.plotWidth - w) / 2 + l.left);
                l.legendY = whole(height - h - 2);
                l.plotHeight -= h + 1;
                break;
            default:
                break;
        }
    }
    return l;
}

// The engine's shape value of a bar shape key; nullopt: no shape call.
std::optional<double> barShape(const ChartMain& main, int32_t value) {
    switch (value) {
        case 0: return main.shapeMaker1(4);
        case 1: return main.shape2();
        case 2: return main.shape3();
        case 3: return main.shapeMaker4(0.5);
        // Both groups of three pass 5, 6 and 7: values 4 to 6 add 1, values 7 to 9 take off 2.
        case 4: case 5: case 6: return main.shapeMaker5(value + 1);
        case 7: case 8: case 9: return main.shapeMaker6(value - 2);
        default: return std::nullopt;
    }
}

// Sets up one axis from the keys ending in s, x or y. Hidden parts are given the transparent
// colour, so the axis is still set up in full.
void setAxis(ChAxis& axis, const std::string& def, char s, const ChartMain& main) {
    cdApplyFont(&axis, ParGet(def, axisKey("cd_axis_font", s)), "axis", ParGet(def, axisKey("cd_axis_angle", s)));
    cdApplyFont(&axis, ParGet(def, axisKey("cd_axis_tfont", s)), "axis_title", ParGet(def, axisKey("cd_axis_title", s)));
    axis.setLabelFormat(cdBreakLines(ParGet(def, axisKey("cd_axis_format", s))));
    double line = stored(def, axisKey("cd_axis_col2", s));
    double labels = stored(def, axisKey("cd_axis_col", s));
    const double title = stored(def, axisKey("cd_axis_tcol", s));
    // Read again from the same key as the line, because the line may turn transparent below while
    // the ticks keep their colour.
    const double ticks = stored(def, axisKey("cd_axis_col2", s));
    if (cdNum(def, axisKey("cd_axis_val", s)) == 0) labels = main.transparentColor();
    if (cdNum(def, axisKey("cd_axis_draw", s)) == 0) line = main.transparentColor();
    if (cdNum(def, axisKey("cd_axis_tick", s)) == 0)
        axis.setTickLength(0, 0);
    else
        axis.setTickLength(4, 4);
    axis.setWidth(cdNum(def, axisKey("cd_axis_bold", s)) == 0 ? 1 : 2);
    axis.setColors(line, labels, title, ticks);
}

std::unique_ptr<ChChart> makeXY(ChartMain& main, const std::string& def, const ChartData& data, int32_t type,
                                const ChartLayout& l, int width, int height) {
    auto chart = main.makeXYChart(width, height, kChDefaultBack, kChTransparent, 0);
    // Background, edge and grid lines start transparent, so a part that is switched off simply
    // stays invisible.
    double back = main.transparentColor(), edge = back, hGrid = back, vGrid = back;
    if (cdNum(def, "cd_plot_back") == 1) {
        back = stored(def, "cd_plot_backc");
        if (cdNum(def, "cd_plot_backg") == 1)
            back = chart->gradientColor(l.left, l.depth + 10, width, height, stored(def, "cd_plot_backc"),
                                        stored(def, "cd_plot_backgc"), false);
    }
    if (cdNum(def, "cd_plot_edge") == 1) edge = stored(def, "cd_plot_edgec");
    if (cdNum(def, "cd_plot_hgrid") == 1) hGrid = stored(def, "cd_plot_hgridc");
    if (cdNum(def, "cd_plot_vgrid") == 1) vGrid = stored(def, "cd_plot_vgridc");
    chart->setPlotArea(l.left, l.top, l.plotWidth, l.plotHeight, back, -1, edge, hGrid, vGrid);
    if (l.legendWidth > 0) cdAddLegend(*chart, def, l.legendX, l.legendY);

    // The layer has to be added before the loop below, which asks the chart for it to receive the
    // data sets.
    switch (type) {
        case 0: chart->addBarLayer(kChSide, l.depth); break;
        case 1:
            // A type 1 chart is the type 0 bar chart with its axes swapped; layoutChart has
            // already exchanged the margins to match.
            chart->swapXY(true);
            chart->addBarLayer(kChSide, l.depth);
            break;
        case 2: chart->addLineLayer(kChSide, l.depth); break;
        case 3: chart->addAreaLayer(kChSide, l.depth); break;
        case 5: chart->addAreaLayer(main.stackMode(), l.depth); break;
        case 6: chart->addAreaLayer(main.percentageMode(), l.depth); break;
        case 7: chart->addBarLayer(main.stackMode(), l.depth); break;
        case 8: chart->addBarLayer(main.percentageMode(), l.depth); break;
        default: break;
    }
    chart->xAxis().setLabels(data.FinalLabels);
    setAxis(chart->xAxis(), def, 'x', main);
    setAxis(chart->yAxis(), def, 'y', main);

    for (int32_t i = 0; i < data.DSN; ++i) {
        const int32_t tr = cdNum(def, cdDsKey("cd_ds_transp", i));
        const int32_t col = cdNum(def, cdDsKey("cd_ds_col", i));
        double c = cdAlphaColor(cdColor(col), tr);
        const int32_t pattern = cdNum(def, cdDsKey("cd_ds_line", i));
        // The dashed colour replaces c, so the data colour set further down for a line carries the
        // pattern too.
        if (type == 2 && pattern >= 1 && pattern <= 3) c = chart->dashLineColor(c, main.linePattern(pattern));
        ChLayer& layer = chart->layer();
        // A data set without finished values is still added, empty, so that the later sets keep
        // their index.
        const std::vector<double> values = static_cast<size_t>(i) < data.FinalDS.size()
                                               ? data.FinalDS[static_cast<size_t>(i)].Values
                                               : std::vector<double>{};
        ChDataSet& set = layer.addDataSet(values, c, ParGet(def, cdDsKey("cd_ds_name", i)));
        // The shift by -70 works on the stored colour, before the exchange by cdColor; the
        // transparency comes last, so the edge is as see-through as the fill.
        const double dsEdge = cdAlphaColor(cdColor(glColorShift(col, -70)), tr);
        if (type == 2) {
            // The stored width counts from 0, so 0 draws a line of width 1.
            set.setLineWidth(cdNum(def, cdDsKey("cd_ds_linew", i)) + 1);
            const int32_t symbol = cdNum(def, cdDsKey("cd_ds_lines", i));
            if (symbol >= 1 && symbol <= 4) set.setDataSymbol(main.dataSymbol(symbol), 11, -1, -1, 1);
            set.setDataColor(c, dsEdge, -1, -1);
        } else if (type == 3 || type == 5 || type == 6) {
            set.setDataColor(c, dsEdge, -1, -1);
        } else if (type == 0 || type == 1 || type == 7 || type == 8) {
            // An unknown shape number makes no call and leaves the bars as the engine draws them.
            if (const auto shape = barShape(main, cdNum(def, cdDsKey("cd_ds_shape", i)))) layer.setBarShape(*shape, i, -1);
        }
    }
    if (cdNum(def, "cd_label") != 0) {
        ChLayer& layer = chart->layer();
        layer.setDataLabelFormat(cdBreakLines(ParGet(def, "cd_label_format")));
        cdApplyFont(&layer, ParGet(def, "cd_label_font"), "label", def);
    }
    return chart;
}

std::unique_ptr<ChChart> makePie(ChartMain& main, const std::string& def, const ChartData& data,
                                 const ChartLayout& l, int width, int height) {
    auto chart = main.makePieChart(width, height, kChDefaultBack, kChTransparent, 0);
    if (cdNum(def, "cd_pie_transp") == 1) chart->setPieOption(main.pieOption());
    if (cdNum(def, "cd_plot_back") == 1) {
        double back = stored(def, "cd_plot_backc");
        if (cdNum(def, "cd_plot_backg") == 1)
            back = chart->gradientColor(1, 1, width, height, stored(def, "cd_plot_backc"), stored(def, "cd_plot_backgc"),
                                        false);
        chart->setBackground(back, -1, 0);
    }
    const double size = cdNum(def, "cd_pie_size");
    // The size is a percentage of the picture's smaller side, and dividing by 200 turns that
    // diameter into a radius: 80 on 800 by 600 gives 240.
    const double r = width > height ? size * height / 200 : size * width / 200;
    chart->setPieSize(width / 2.0, height / 2.0, r);
    chart->set3D(l.depth, cdNum(def, "cd_pie_angle"), false);
    // A pie shows the first data set only; further ones are left out.
    chart->setData(data.FinalDS.empty() ? std::vector<double>{} : data.FinalDS[0].Values, data.FinalLabels);
    switch (cdNum(def, "cd_pie_location")) {
        case 0: chart->setLabelLayout(main.pieLabelLayout(), -1, -1, -1); break;
        // The distance follows the radius: with r at 240 it is about 35 here, and about -89 in the
        // next case, where the negative sign puts the labels inside the pie.
        case 1: chart->setLabelPos(r / 9 + 8, -1); break;
        case 2: chart->setLabelPos(-r / 2.7, -1); break;
        default: break;
    }
    chart->setLineColor(main.transparentColor(), cdNum(def, "cd_pie_line") == 1 ? 0 : main.transparentColor());
    const int32_t style = cdNum(def, "cd_pie_backstyle");
    // Any other style number leaves the label box as the engine sets it up.
    if (style >= 0 && style <= 4) {
        ChLabelBox& box = chart->setLabelStyle("", 8, kChDefaultText);
        const double none = main.transparentColor();
        const int32_t labcol = cdNum(def, "cd_pie_labcol");
        switch (style) {
            case 0: box.setBackground(none, none, 0); break;
            case 1: box.setBackground(cdColor(labcol), cdColor(glColorShift(labcol, -70)), 0); break;
            case 2: box.setBackground(main.pieLabelBoxColor(), none, 0); break;
            case 3: box.setBackground(main.pieLabelBoxColor(), none, main.effectMaker1(3, 8, 5)); break;
            default: box.setBackground(main.pieLabelBoxColor(), none, main.effectMaker2(8, 4)); break;
        }
    }
    // The label colour passes through the colour exchange like every other
    // stored colour, so that the red the user chose shows red.
    const auto colour = static_cast<int64_t>(cdColor(cdNum(def, "cd_pie_col")));
    cdApplyFont(chart.get(), ParGet(def, "cd_pie_font"), "pie", std::to_string(colour));
    chart->setLabelFormat(cdBreakLines(ParGet(def, "cd_pie_format")));
    chart->setStartAngle(135, true);
    return chart;
}

}  // namespace

// Needs data that went through all six stages without an error. In the cases it turns down, the
// returned picture has no list, which cdDrawChartPicture tests.
ChartPicture cdMakeChart(const std::string& def, ChartData& data, double width, double height) {
    ChartPicture out;
    if (!data.ErrText.empty()) return out;
    if (data.Stage != 6) {
        data.ErrText = "Data not inited";
        return out;
    }
    // Written as a negated comparison so that NaN is turned down together with zero and negative
    // sizes.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return out;
    const double larger = std::max(width, height);
    // A larger side of 1400 gives a scale of 2; at 700 or less the scale stays 1 and the
    // definition is used unchanged.
    const double scale = larger > kFontScaleFrom ? larger / kFontScaleFrom : 1.0;
    out.scaledDef = scale > 1 ? scaleFonts(def, scale) : def;
    const std::string& copy = out.scaledDef;
    const int32_t type = cdNum(copy, "cd_type");
    // Percentage charts have an axis up to 100 whatever the values are. This must come before
    // layoutChart, which measures the axis labels with MaxValue; the change stays in data until
    // the values are collected again.
    if (type == 6 || type == 8) data.MaxValue = 100;
    out.layout = layoutChart(copy, data, type, width, height, scale);
    ChartMain main;
    const int w = static_cast<int>(vbRound(width)), h = static_cast<int>(vbRound(height));
    std::unique_ptr<ChChart> chart =
        type == 4 ? makePie(main, copy, data, out.layout, w, h) : makeXY(main, copy, data, type, out.layout, w, h);
    out.list = chart->layoutPicture();
    return out;
}

bool cdDrawChartPicture(PicBox& target, const std::string& def, ChartData& data, double width, double height) {
    const ChartPicture made = cdMakeChart(def, data, width, height);
    // Without a list the target is left untouched, so it keeps the picture it had.
    if (!made.list) return false;
    target.SetPicture(made.list->toImage());
    target.Cls();
    return true;
}
