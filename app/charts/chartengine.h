// The chart engine: the program's own XY and pie chart component. Its
// object model follows the chart operations the drawing code makes (main
// object, XY chart, pie chart, layers, data sets, axes, legend and label
// boxes), with their arguments in the order the drawing passes them. Making
// the picture builds a display list first (charts/displaylist.h) and then
// paints it; no call throws: a call the engine refuses is remembered and
// makes the picture fail, so callers keep their old picture.
//
// Colours are doubles holding 0xAARRGGBB with an inverted alpha byte (0
// opaque, 0xFF nothing drawn). 0xFFFF0000 is the default background (white),
// 0xFFFF0001 the default line colour and 0xFFFF0002 the default text colour
// (black); -1 in an optional colour argument means the default.
// 0xFFFE0000 + n names the chart's own gradient or dashed colour n.
#pragma once

#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/displaylist.h"

inline constexpr double kChTransparent = 4278190080.0;     // 0xFF000000
inline constexpr double kChDefaultBack = 4294901760.0;     // 0xFFFF0000
inline constexpr double kChDefaultLine = 4294901761.0;     // 0xFFFF0001
inline constexpr double kChDefaultText = 4294901762.0;     // 0xFFFF0002
inline constexpr int kChOverlay = 0, kChStack = 1, kChSide = 3, kChPercentage = 4;

// Whether a bar segment from value lo to value hi draws its body and depth
// faces: a segment of no extent (a zero value, also inside a stack) draws
// none, so a zero never shows as a coloured cap.
inline bool chBarSegmentDrawn(double lo, double hi) { return lo != hi; }

// The QColor of a plain colour value (no chart-owned colour); fallback for
// -1 and the default colours that do not name their own.
QColor chColour(double value, const QColor& fallback);

// A face text ("Liberation Sans.ttf Bold Italic", "Arial.ttf") read back:
// family (before ".ttf", Windows names substituted), bold, italic. An empty
// face is the default Arial.
struct ChFace {
    QString family;
    bool bold = false, italic = false;
};
ChFace chParseFace(std::string_view face);

// A text style: face text, size in points, colour, angle in degrees.
struct ChTextStyle {
    std::string face;
    double size = 8;
    double colour = -1;
    double angle = 0;
};

class ChartMain;

class ChDataSet {
public:
    void setLineWidth(int width) { lineWidth_ = width; }
    void setDataSymbol(int symbol, int size, double fill, double edge, int lineWidth);
    void setDataColor(double colour, double edge, double shadow, double shadowEdge);

    std::vector<double> values;
    double colour = -1, edge = -1;
    std::string name;
    int lineWidth_ = 1;
    int symbol = 0, symbolSize = 0, symbolLineWidth = 1;
    double symbolFill = -1, symbolEdge = -1;
    double shape = -1;  // bar shape value; -1 the plain bar
};

enum class ChLayerKind { Bar, Line, Area };

class ChLayer {
public:
    ChLayer(ChLayerKind kind, int combine, double depth) : kind(kind), combine(combine), depth(depth) {}
    ChDataSet& addDataSet(std::vector<double> values, double colour, std::string name);
    void setDataLabelFormat(std::string format);
    void setDataLabelStyle(std::string face, double size, double colour, double angle);
    // Bar layers: the shape of data set dataSet's bars (bar -1: all).
    void setBarShape(double shape, int dataSet, int bar);

    ChLayerKind kind;
    int combine;
    double depth;
    std::vector<std::unique_ptr<ChDataSet>> dataSets;
    bool labels = false;
    std::string labelFormat = "{value}";
    ChTextStyle labelStyle;
};

class ChAxis {
public:
    void setLabels(std::vector<std::string> labels) { this->labels = std::move(labels); }
    void setLabelStyle(std::string face, double size, double colour = -1, double angle = 0);
    void setTitle(std::string text, std::string face, double size);
    void setLabelFormat(std::string format) { this->format = std::move(format); }
    void setTickLength(int major, int minor) { tickMajor = major, tickMinor = minor; }
    void setWidth(int width) { this->width = width; }
    void setColors(double line, double labelColour, double titleColour, double ticks);

    std::vector<std::string> labels;
    ChTextStyle labelStyle;
    std::string title;
    ChTextStyle titleStyle{"", 8, -1, 0};
    std::string format;
    int tickMajor = 4, tickMinor = 2, width = 1;
    double lineColour = -1, ticksColour = -1;
};

class ChLegendBox {
public:
    void setFontStyle(std::string face) { style.face = std::move(face); }
    void setFontSize(double size) { style.size = size; }
    void setLegendSetting(int setting) { this->setting = setting; }
    void setTextColor(double colour) { style.colour = colour; }
    // edge and effect optional: nullopt keeps the default.
    void setBackground(double colour, std::optional<double> edge = {}, std::optional<double> effect = {});
    // Size in pixels once the chart laid out its legend; 0 before.
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    double x = 0, y = 0;
    bool vertical = true;
    ChTextStyle style{"", 10, -1, 0};
    int setting = 0;
    double back = kChTransparent, edge = kChTransparent, effect = 0;
    int width = 0, height = 0;
};

class ChLabelBox {
public:
    void setBackground(double colour, double edge = -1, double effect = 0) { back = colour, this->edge = edge, this->effect = effect; }
    double back = kChTransparent, edge = kChTransparent, effect = 0;
};

// What both kinds of chart share: size, background, own colours, the
// refused-call flag.
class ChChart {
public:
    ChChart(int width, int height, double back, double edge, double effect)
        : width(width), height(height), back(back), edge(edge), effect(effect) {}
    virtual ~ChChart() = default;
    double gradientColor(double x1, double y1, double x2, double y2, double c1, double c2, bool periodic = false);
    // The display list of the picture; nullopt when a call was refused.
    virtual std::optional<DisplayList> layoutPicture() = 0;
    // The painted picture (ARGB32, 96 dpi); nullopt when a call was refused.
    std::optional<QImage> makePicture();
    // Marks a refused call: the picture fails.
    void refuse() { refused = true; }
    bool wasRefused() const { return refused; }

    int width, height;
    double back, edge, effect;

protected:
    struct OwnColour {
        bool dashed = false;
        double c1 = 0, c2 = 0;
        QPointF p1, p2;
        int pattern = 0;
    };
    std::vector<OwnColour> own;
    bool refused = false;
    // Resolves a colour (own gradient or dashed colours become their first
    // colour; brush gives the gradient).
    QColor resolve(double v, const QColor& fallback) const;
    QBrush brushFor(double v, const QColor& fallback) const;
    int dashOf(double v) const;
    // A picture of the chart's size holding its background (filled and
    // edged; shaded when gradientShade and the back colour is a gradient).
    DisplayList startPicture(bool gradientShade) const;
    friend class ChXYChart;
};

class ChXYChart : public ChChart {
public:
    using ChChart::ChChart;
    void setPlotArea(double left, double top, double width, double height, double back, double altBack, double edge,
                     double hGrid, double vGrid);
    ChLegendBox& addLegend(double x, double y, bool vertical, std::string font, double size);
    void swapXY(bool swap) { swapped = swap; }
    ChLayer& addBarLayer(int combine, double depth = 0);
    ChLayer& addLineLayer(int combine, double depth = 0);
    ChLayer& addAreaLayer(int combine, double depth = 0);
    double dashLineColor(double colour, int pattern);
    ChAxis& xAxis() { return x; }
    ChAxis& yAxis() { return y; }
    // The last layer made; without one the call is refused (the picture
    // fails) and a detached layer absorbs what follows.
    ChLayer& layer();
    void layoutLegend();
    std::optional<DisplayList> layoutPicture() override;

    QRectF plot{-1, -1, 0, 0};
    double plotBack = kChTransparent, plotEdge = kChTransparent, hGrid = kChTransparent, vGrid = kChTransparent;
    bool swapped = false;
    std::vector<std::unique_ptr<ChLayer>> layers;
    std::unique_ptr<ChLegendBox> legend;

private:
    ChAxis x, y;
    std::unique_ptr<ChLayer> detached;
};

class ChPieChart : public ChChart {
public:
    using ChChart::ChChart;
    void setPieOption(int option) { translucent = option != 0; }
    void setBackground(double colour, double edge = -1, double effect = 0);
    void setPieSize(double cx, double cy, double radius) { this->cx = cx, this->cy = cy, this->radius = radius; }
    void set3D(double depth, double viewAngle, bool shadowMode = false);
    void setData(std::vector<double> values, std::vector<std::string> labels);
    void setLabelLayout(int mode, double pos = -1, double top = -1, double bottom = -1);
    void setLabelPos(double distance, double joinColour = -1);
    void setLineColor(double edge, double joinLine = -1);
    ChLabelBox& setLabelStyle(std::string face = "", double size = 8, double colour = kChDefaultText);
    void setLabelFormat(std::string format) { this->format = std::move(format); }
    void setStartAngle(double angle, bool clockwise = true) { startAngle = angle, this->clockwise = clockwise; }
    // A legend of the sectors: each sector's colour and its label filled
    // into legendFormat ({label}, {value}, {percent}).
    ChLegendBox& addLegend(double x, double y, bool vertical, std::string font, double size);
    void layoutLegend();
    std::optional<DisplayList> layoutPicture() override;

    std::unique_ptr<ChLegendBox> legend;
    std::string legendFormat = "{label}";
    bool translucent = false;
    double cx = -1, cy = -1, radius = -1;
    double depth = 0, viewAngle = 90;
    std::vector<double> values;
    std::vector<std::string> labels;
    int layout = 0;
    double labelDistance = 0, joinColour = -1;
    bool labelDistanceSet = false;
    double sectorEdge = -1, joinLine = -1;
    ChTextStyle labelStyle{"", 8, kChDefaultText, 0};
    ChLabelBox labelBox;
    std::string format = "{label}";
    double startAngle = 0;
    bool clockwise = false;
};

// The main object: the values the drawing takes from it and the makers of
// the two charts. The values are plain numbers the charts decode.
class ChartMain {
public:
    std::unique_ptr<ChXYChart> makeXYChart(int width, int height, double back, double edge, double effect);
    std::unique_ptr<ChPieChart> makePieChart(int width, int height, double back, double edge, double effect);
    double transparentColor() const { return kChTransparent; }
    int stackMode() const { return kChStack; }
    int percentageMode() const { return kChPercentage; }
    // Line patterns 1..3 (dash, dot, dash-dot).
    int linePattern(int n) const { return n; }
    // Data symbols 1..4 (square, diamond, triangle, circle).
    int dataSymbol(int n) const { return n; }
    double shapeMaker1(double a) const;  // a vertical soft gradient
    double shape2() const;               // a cylinder
    double shape3() const;               // a diamond
    double shapeMaker4(double a) const;  // a rounded top of a × width
    double shapeMaker5(int n) const;     // an n-sided column front
    double shapeMaker6(int n) const;     // an n-pointed column front
    int pieLabelLayout() const { return 1; }
    double pieLabelBoxColor() const { return 16777152.0; }  // 0xFFFFC0, a soft yellow
    double effectMaker1(int bevel, int shadow, int blur) const;
    double effectMaker2(int round, int shadow) const;
    int pieOption() const { return 1; }
};

// A bar shape value decoded: kind 1..6 (0 plain) and its argument.
struct ChShape {
    int kind = 0;
    double arg = 0;
};
ChShape chDecodeShape(double value);
// A raised-effect value decoded: kind 0 plain (bevel = the value), 1 bevel
// with shadow, 2 rounded box with shadow.
struct ChEffect {
    int kind = 0, bevel = 0, round = 0, shadow = 0, blur = 0;
};
ChEffect chDecodeEffect(double value);

// Fills a label template: {value}, {value|n} (n decimals), {label},
// {percent}, {percent|n}; the rest is kept.
QString chFormatLabel(std::string_view format, double value, const QString& label, double percent = 0);
