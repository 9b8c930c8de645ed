// Chart drawing: a chart definition and its finished chart data made into
// one picture by the chart engine. The drawing works out the font scale,
// the 3-D depth, the rooms of the axis labels, the margins, the legend and
// the plot rectangle from the definition, the data and the target size, then
// makes the XY or pie chart and asks it for its picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QImage>

#include "charts/displaylist.h"
#include "views/chartservice.h"

class PicBox;

// Extra room kept free at the top while the main window shows the date-range
// row over its chart panel.
inline constexpr double kChartRangeRowRoom = 40;

// The layout one drawing worked out (pixels).
struct ChartLayout {
    double scale = 1;
    int32_t depth = 0;
    double yRoom = 0, xRoom = 0, extraTop = 0;
    double left = 0, top = 0, bottom = 0, right = 0;
    double plotWidth = 0, plotHeight = 0;
    int32_t legendWidth = 0, legendHeight = 0, legendX = 0, legendY = 0;
};

// What a drawing gave: the display list and picture (none when nothing was
// drawn or the engine refused a call), the layout, and the definition with
// its scaled font sizes.
struct ChartPicture {
    std::optional<DisplayList> list;
    ChartLayout layout;
    std::string scaledDef;
};

// Draws the chart of def from data at width x height pixels. Nothing is
// drawn when data holds an error text; data not finished (Stage other than
// 6) gets the error "Data not inited". Writes data's WidestValText and, for
// percentage charts, MaxValue = 100.
ChartPicture cdMakeChart(const std::string& def, ChartData& data, double width, double height);

// cdMakeChart into target (what the registered chart service's cdDrawChart
// runs): its picture becomes the box's picture and the box
// is cleared, so that lines drawn afterwards lie over it. A drawing that
// fails leaves the box's picture as it was. True when a picture was set.
bool cdDrawChartPicture(PicBox& target, const std::string& def, ChartData& data, double width, double height);
