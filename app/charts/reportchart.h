// The report chart: the chart of a report's chart items and of the area
// editor's sample. It keeps a settings text (a parameter string in the old
// layout, passed through unchanged apart from the keys a user edits) and the
// data points a print run feeds it, and draws them through the chart engine
// into any painter: screen, image, printer or PDF.
#pragma once

#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "charts/displaylist.h"

// The settings of a new chart item when Data/chart.txt is missing or empty.
extern const char* const kReportChartDefaultSettings;

// The default settings: the first line of Data/chart.txt in the program
// folder, else the built-in text.
std::string cdReportChartDefaults();

class ReportChart {
public:
    struct Point {
        std::string label, sortKey;
        std::vector<double> values;
    };

    void setSettings(std::string text) { settings_ = std::move(text); }
    const std::string& settings() const { return settings_; }
    // The character set of the texts; the texts cross through the program's
    // codec, so it changes nothing further.
    void setCharset(int16_t charset) { charset_ = charset; }
    // Starts new data of series series (the print run tells the points it
    // expects), or, with finished, ends it: points beyond the count go.
    void dataSize(int series, int points, bool finished = false);
    // Adds a point; a point with the label of an earlier one is summed into
    // it and keeps the earlier point's sort key.
    void addPoint(const std::string& label, const std::string& sortKey, const std::vector<double>& values);
    // Orders the points: column -1 by sort key, k >= 0 by series k's values;
    // descending reverses; equal keys keep their order.
    void orderData(int column, bool descending);
    void setScale(double x, double y) { scaleX_ = x > 0 ? x : 1, scaleY_ = y > 0 ? y : 1; }
    // Draws the chart into pixels of painter.
    void draw(QPainter& painter, const QRectF& pixels) const;
    // The display list draw paints (the rectangle's size, before scaling).
    std::optional<DisplayList> layout(const QRectF& pixels) const;
    // Draws a sample of the settings with series series and points points of
    // fixed made-up values.
    static void drawSample(const std::string& settings, QPainter& painter, const QRectF& pixels, int series,
                           int points, int16_t charset);

    const std::vector<Point>& points() const { return points_; }
    int series() const { return series_; }

private:
    std::string settings_;
    int16_t charset_ = 0;
    int series_ = 0;
    std::vector<Point> points_;
    double scaleX_ = 1, scaleY_ = 1;
};

// The engine colour of series s under the report chart's own colour keys
// ("ser" s "_col", a stored colour; absent: the fixed series colour).
int32_t cdReportSeriesColour(const std::string& settings, int series);
