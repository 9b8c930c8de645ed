// The settings of a new chart (see chartnew.h).
#include "charts/chartnew.h"

#include <cstdint>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/textable.h"

namespace {

// The text whose line 1 labels the other bucket.
constexpr int16_t kChartOtherText = 3385;

// Packs a colour with red in the low byte, the order cdColor expects of a stored colour: rgb(50,
// 50, 255) is 50 + 12800 + 16711680 = 16724530. Each part must lie in 0..255, or it spills into
// the next one.
std::string rgb(int32_t r, int32_t g, int32_t b) { return std::to_string(r + g * 256 + b * 65536); }

std::string arial(int16_t size) { return suFontToText(FontRec{"arial", size, false, false}); }

}  // namespace

// cdWriteNewChartDefaults sets cd_3dval to "10", so a definition that went through it no longer
// counts as new.
bool cdIsNewChart(const std::string& def) { return ParGet(def, "cd_3dval").empty(); }

// Sets each row without looking at what def already holds, so call it only when cdIsNewChart says
// so.
void cdWriteNewChartDefaults(std::string& def) {
    const std::string arial10 = arial(10), arial8 = arial(8);
    // The table is built on each call, so the text for cd_other is fetched afresh. Name and colour
    // of a second data set are included although cd_ds_n is 1, so they are there once one is
    // added.
    const std::pair<const char*, std::string> rows[] = {
        {"cd_3d", "1"},
        {"cd_3dval", "10"},
        {"cd_ds_n", "1"},
        {"cd_ds_name0", "Dataset 1"},
        {"cd_ds_name1", "Dataset 2"},
        {"cd_ds_op0", "0"},
        {"cd_ds_col0", rgb(50, 50, 255)},
        {"cd_ds_col1", rgb(240, 240, 0)},
        {"cd_legend_font", arial10},
        {"cd_axis_tfontx", arial10},
        {"cd_axis_tfonty", arial10},
        {"cd_axis_formaty", "{value}"},
        {"cd_label_format", "{value}"},
        {"cd_pie_format", "{label}, {value}"},
        {"cd_axis_fontx", arial8},
        {"cd_axis_fonty", arial8},
        {"cd_label_font", arial8},
        {"cd_pie_font", arial8},
        {"cd_axis_valx", "1"},
        {"cd_axis_valy", "1"},
        {"cd_axis_tickx", "1"},
        {"cd_axis_ticky", "1"},
        {"cd_axis_drawx", "1"},
        {"cd_axis_drawy", "1"},
        {"cd_plot_edge", "1"},
        {"cd_plot_hgrid", "1"},
        {"cd_plot_vgrid", "1"},
        {"cd_plot_back", "1"},
        {"cd_plot_backg", "1"},
        {"cd_plot_edgec", rgb(100, 100, 100)},
        {"cd_plot_hgridc", rgb(150, 150, 150)},
        {"cd_plot_vgridc", rgb(150, 150, 150)},
        {"cd_plot_backgc", rgb(255, 255, 255)},
        {"cd_plot_backc", rgb(220, 220, 220)},
        {"cd_legend_back", rgb(255, 255, 100)},
        {"cd_legend_border", "1"},
        {"cd_pie_angle", "45"},
        {"cd_pie_size", "50"},
        {"cd_pie_labcol", rgb(255, 255, 100)},
        {"cd_pie_line", "1"},
        {"cd_order", "-1"},
        {"cd_orderza", "0"},
        {"cd_maxval", "20"},
        {"cd_other", txtGet(kChartOtherText, 1)},
        {"cd_arglen", "15"},
        {"cd_date_interval", "0"},
        {"cd_date_intervaln", "10"},
    };
    for (const auto& [key, value] : rows) ParSet(def, key, value);
}
