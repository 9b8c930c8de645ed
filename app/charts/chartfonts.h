// Fonts, colours, texts and the legend of the charts: how the chart drawing
// hands a font text, a stored colour or a format text to the chart engine,
// measures texts in pixels, and measures and adds the legend of an XY
// chart from the appearance keys of a chart definition.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "charts/chartengine.h"
#include "core/fontrec.h"

// The engine objects that carry text styles, as cdApplyFont reaches them.
using ChTextTarget = std::variant<ChLegendBox*, ChAxis*, ChLayer*, ChPieChart*>;

// The face text of a font: the name, ".ttf", then " Bold" and " Italic"
// ("Arial.ttf Bold Italic").
std::string cdFaceText(const FontRec& font);

// Applies a font text to one kind of chart text by role: "legend" (font
// style, then size), "axis" (label style; angle = extra read as a number),
// "axis_title" (title extra), "label" (data label style; extra is the chart
// definition: colour cd_label_col, angle cd_label_rotate x 90), "pie"
// (label style; colour = extra read as a number, as stored). Any other role
// does nothing. An object without the role's call refuses it: the answer
// is false.
bool cdApplyFont(ChTextTarget target, std::string_view fontText, std::string_view role, std::string_view extra);

// A stored colour (red in the low byte) as an engine colour (red in bits
// 16..23); bits 24..31 are dropped.
double cdColor(double stored);
// An engine colour with transparency t (0..10): 10 draws nothing, else the
// colour + t x 25 x 2^24.
double cdAlphaColor(double colour, int32_t t);
// Width (or height when heightWanted) of text in the font of fontText, in
// pixels on a 96-dpi surface. The text is the model's bytes.
double cdTextExtent(std::string_view fontText, std::string_view text, bool heightWanted);
// Every "[br]", in any letter case, becomes a line feed.
std::string cdBreakLines(std::string text);

// Width and height of the legend of the data sets (values of each, names
// and colours from the definition) as the engine lays it out on a
// throw-away chart of availableWidth x 200.
std::pair<int, int> cdMeasureLegend(const std::string& chartDef, const std::vector<std::vector<double>>& dataSets,
                                    int32_t availableWidth);
// Adds the legend at (x, y) to chart and styles it from the definition.
ChLegendBox& cdAddLegend(ChXYChart& chart, const std::string& chartDef, double x, double y);
