// Fonts, colours, texts and the legend of the charts.
#include "charts/chartfonts.h"

#include <cmath>

#include "core/codec.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "core/vbnum.h"

// Turns the stored look of a chart (font texts, colours, legend keys) into calls on the chart
// engine. Font texts are parsed and written as a face text, which cdApplyFont hands to the engine
// and cdTextExtent parses back for measuring. cdMeasureLegend builds its trial legend with the
// same cdAddLegend that styles a legend on a caller's chart, so both follow the same keys.
std::string cdFaceText(const FontRec& font) {
    std::string face = font.name + ".ttf";
    if (font.bold) face += " Bold";
    if (font.italic) face += " Italic";
    return face;
}

bool cdApplyFont(ChTextTarget target, std::string_view fontText, std::string_view role, std::string_view extra) {
    const FontRec f = suTextToFont(fontText);
    const std::string face = cdFaceText(f);
    const double size = f.size;
    if (role == "legend") {
        // get_if gives a pointer to the stored pointer: the first test catches an object of
        // another kind, the second a null object. The other roles repeat this pair.
        auto* lg = std::get_if<ChLegendBox*>(&target);
        if (!lg || !*lg) return false;
        (*lg)->setFontStyle(face);
        (*lg)->setFontSize(size);
    } else if (role == "axis") {
        auto* ax = std::get_if<ChAxis*>(&target);
        if (!ax || !*ax) return false;
        (*ax)->setLabelStyle(face, size, -1, ccVal(extra));
    } else if (role == "axis_title") {
        auto* ax = std::get_if<ChAxis*>(&target);
        if (!ax || !*ax) return false;
        (*ax)->setTitle(std::string(extra), face, size);
    } else if (role == "label") {
        auto* ly = std::get_if<ChLayer*>(&target);
        if (!ly || !*ly) return false;
        (*ly)->setDataLabelStyle(face, size, cdColor(ccVal(ParGet(extra, "cd_label_col"))),
                                 ccVal(ParGet(extra, "cd_label_rotate")) * 90);
    } else if (role == "pie") {
        auto* pie = std::get_if<ChPieChart*>(&target);
        if (!pie || !*pie) return false;
        (*pie)->setLabelStyle(face, size, ccVal(extra));
    }
    // An unknown role also ends here, so true does not prove that a style was set.
    return true;
}

double cdColor(double stored) {
    // NaN and infinity have no integer value, and casting them would be undefined.
    if (!std::isfinite(stored)) return 0;
    const auto v = static_cast<uint32_t>(static_cast<int64_t>(stored) & 0xFFFFFFFF);
    const uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    // Swaps red and blue: a stored 255 (red) becomes 255 x 65536 = 16711680.
    return static_cast<double>(b + g * 256 + r * 65536);
}

double cdAlphaColor(double colour, int32_t t) {
    // Level 10 needs its own value, since the formula would give 250 in the top byte. Level 4
    // gives 100 there.
    if (t == 10) return kChTransparent;
    return colour + static_cast<double>(t) * 25.0 * 16777216.0;
}

double cdTextExtent(std::string_view fontText, std::string_view text, bool heightWanted) {
    const FontRec f = suTextToFont(fontText);
    const ChFace face = chParseFace(cdFaceText(f));
    const QSizeF s = dlTextSize(codecToQString(text), dlFont(face.family, face.bold, face.italic, f.size));
    return heightWanted ? s.height() : s.width();
}

std::string cdBreakLines(std::string text) {
    glReplace(text, "[br]", "\n");
    return text;
}

std::pair<int, int> cdMeasureLegend(const std::string& chartDef, const std::vector<std::vector<double>>& dataSets,
                                    int32_t availableWidth) {
    ChartMain main;
    auto chart = main.makeXYChart(availableWidth, 200, kChDefaultBack, kChTransparent, 0);
    chart->setPlotArea(0, 0, availableWidth, 200, kChTransparent, -1, -1, 0xC0C0C0, kChTransparent);
    ChLayer& layer = chart->addBarLayer(kChSide);
    for (size_t i = 0; i < dataSets.size(); ++i) {
        const std::string n = std::to_string(i);
        layer.addDataSet(dataSets[i], ccVal(ParGet(chartDef, "cd_ds_col" + n)), ParGet(chartDef, "cd_ds_name" + n));
    }
    ChLegendBox& lg = cdAddLegend(*chart, chartDef, 1, 1);
    // The size is read only after this layout, when all data sets have been added.
    chart->layoutLegend();
    return {lg.getWidth(), lg.getHeight()};
}

ChLegendBox& cdAddLegend(ChXYChart& chart, const std::string& chartDef, double x, double y) {
    // Positions below 2 stack the entries; from 2 on they run side by side.
    const bool vertical = ccVal(ParGet(chartDef, "cd_legend_pos")) < 2;
    ChLegendBox& lg = chart.addLegend(x, y, vertical, "", 10);
    const std::string font = ParGet(chartDef, "cd_legend_font");
    cdApplyFont(&lg, font, "legend", "");
    lg.setLegendSetting(3);
    cdApplyFont(&lg, font, "legend", "");
    const double fore = cdColor(ccVal(ParGet(chartDef, "cd_legend_fore")));
    const double back = cdColor(ccVal(ParGet(chartDef, "cd_legend_back")));
    lg.setTextColor(fore);
    const std::string borderText = ParGet(chartDef, "cd_legend_border");
    const double border = ccVal(borderText);
    // Style 0 hides the edge by giving it the background colour, 1 to 3 draw it in the text
    // colour, and other values pass no edge at all.
    if (border == 0)
        lg.setBackground(back, back, 0);
    else if (border == 1)
        lg.setBackground(back, fore, 0);
    else if (border == 2)
        lg.setBackground(back, fore, 1);
    else if (border == 3)
        lg.setBackground(back, fore, -1);
    else
        lg.setBackground(back);
    return lg;
}
