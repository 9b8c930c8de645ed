// The charts of a print run: one report chart of the chart engine per chart
// item found outside the record area, fed one point per selected record by
// the value pass (repvalues.h) and drawn by the item drawing, either from
// the run's data or, in design mode, as a sample of the item's settings.
//
// The charts belong to the run, not to a window: both the print and preview
// window and the results window feed them the same way, and they keep their
// data until the next run replaces the settings and data. At most
// kRepMaxRunCharts charts per run; further chart items get an empty
// "ocx_index" entry and draw nothing.
//
// Bookkeeping keys in PrintState::ChartKeys, per chart item, suffixed with
// the area's id, "_" and the item's index in the area: "ocx_index" the
// chart number + 1 (empty: no chart), "ocx_sort" the position of the sort
// series among the item's series, or "-1".
#pragma once

#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persist/model.h"

class DrawSurface;

// The most charts one run feeds.
inline constexpr int32_t kRepMaxRunCharts = 33;

// The operations a run uses of a report chart (the chart engine's
// ReportChart; tests put a recording fake in its place).
class RepChartControl {
public:
    virtual ~RepChartControl() = default;
    virtual void setSettings(const std::string& text) = 0;
    virtual std::string settings() const = 0;
    // Starts new data of series series expecting points points, or with
    // finished ends it at points points.
    virtual void dataSize(int series, int points, bool finished) = 0;
    virtual void addPoint(const std::string& label, const std::string& sortKey, const std::vector<double>& values) = 0;
    // Column -1 orders by sort key, k >= 0 by series k's values.
    virtual void orderData(int column, bool descending) = 0;
    virtual void setScale(double x, double y) = 0;
    virtual void setCharset(int16_t charset) = 0;
    // Draws the prepared chart into a rectangle of painter's pixels.
    virtual void draw(QPainter& painter, const QRectF& pixels) = 0;
};

// How the run makes its charts and draws design-mode samples. Empty
// functions: the chart engine's report chart and its sample.
struct RepChartHooks {
    std::function<std::unique_ptr<RepChartControl>()> make;
    std::function<void(const std::string& settings, QPainter& painter, const QRectF& pixels, int series, int points,
                       int16_t charset)>
        sample;
};
RepChartHooks& repChartHooks();

// The run's chart n, made on demand (and every chart before it); kept
// until repClearRunCharts.
RepChartControl& repRunChart(size_t n);
// The charts made so far.
size_t repRunChartCount();
// Drops every chart (a database closing; tests).
void repClearRunCharts();

// The keys of a chart item: "ocx_index" / "ocx_sort" + area id + "_" +
// item index.
std::string repChartKey(const char* name, int32_t areaId, int32_t index);

// The feeding of a run, as the value pass calls it. Begin notes the charts
// of the chart items of slots 1 to 5 (writing ChartKeys, giving each chart
// its settings and the data size); record adds one selected record's point
// to every chart; end tells every chart its final number of points.
void repChartsBegin();
void repChartsRecord(const RecordRec& record);
void repChartsEnd();

// What a chart item shows, named by its fields for the area editor: "Pages,
// Number of records by Client" (the value series, then the argument field
// of the form formId). Empty when the argument is no field of the form.
std::string repChartItemName(const ReportItem& item, int32_t formId);

// The legend name of a chart series of value field field of form formId:
// the field's name, "Number of records" (text 1875 line 2) for the entry
// that counts records, noField for anything else.
std::string repChartSeriesName(int32_t formId, int32_t field, const std::string& noField);

// Draws chart item index of area into its box (twips) on surface: in
// design mode a sample of five points and the item's caption, otherwise
// the run's chart the item's "ocx_index" entry names (nothing without
// one).
void repDrawChartItem(DrawSurface& surface, const ReportArea& area, int32_t index, double x, double y, double width,
                      double height, bool design);
