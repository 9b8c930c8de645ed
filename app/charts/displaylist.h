// The display list of a chart picture: every rectangle, polygon, line,
// symbol, sector and text run the chart engine decided to draw, in drawing
// order, with its colours and place. The engine builds it first and paints
// it afterwards, so that tests read what a chart holds from a stable text
// dump instead of from pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class QPainter;

// What one item of the list draws.
enum class DlKind {
    Background,  // the chart's background rectangle
    Plot,        // the plot rectangle (fill, edge)
    Grid,        // one grid line
    Bar,         // a bar's front (a rectangle or a shaped column front)
    Face,        // a 3-D face of a bar or a pie (in the edge shade)
    Polygon,     // an area's polygon
    Line,        // a data line (polyline) or an axis line
    Tick,        // an axis tick
    Symbol,      // a data symbol
    Sector,      // a pie sector
    Text,        // a text run
    Legend,      // the legend box
    LegendKey,   // the coloured square before a legend entry
    LabelBox,    // a pie label's box
    Shadow,      // the soft shadow of a raised effect
};

// How a filled shape is shaded (the looks of the bar shapes).
enum class DlShade { Flat, VerticalGradient, Cylinder, Diamond, RoundTop };

struct DlItem {
    DlKind kind = DlKind::Bar;
    // Points of the shape: a rectangle's two corners, a polygon's or line's
    // points, a symbol's centre, a sector's centre.
    std::vector<QPointF> points;
    QColor fill;  // invalid: no fill
    QColor edge;  // invalid: no edge
    double width = 1;  // line or edge width
    int dash = 0;      // line pattern 0 (solid) .. 3
    DlShade shade = DlShade::Flat;
    double radius = 0;     // corner radius; a sector's or symbol's radius
    double radiusY = 0;    // a sector's vertical radius
    double start = 0;      // a sector's start angle (degrees, Qt's sense)
    double span = 0;       // a sector's span (degrees, Qt's sense)
    int symbol = 0;        // a data symbol 1..4
    int effect = 0;        // raised effect: 0 none, > 0 raised, < 0 sunken
    // Text runs.
    QString text;
    QString family;
    bool bold = false, italic = false;
    double size = 0;   // points on the 96-dpi image
    double angle = 0;  // degrees, counter-clockwise
};

struct DisplayList {
    int width = 0, height = 0;
    // A deque, so that a reference add() returned stays valid while more
    // items are added (a bar adds its two depth faces before filling them).
    std::deque<DlItem> items;

    DlItem& add(DlKind kind) {
        items.emplace_back();
        items.back().kind = kind;
        return items.back();
    }
    // The stable text dump: one line per item, coordinates to one decimal.
    std::string dump() const;
    // Paints every item in order (antialiased).
    void paint(QPainter& painter) const;
    // Paints the items from index first on.
    void paintFrom(QPainter& painter, size_t first) const;
    // A 96-dpi ARGB32 image of the list's size with the list painted on it.
    QImage toImage() const;
};

// The font of a text run as painted: family, bold, italic, size in points
// on a 96-dpi device.
QFont dlFont(const QString& family, bool bold, bool italic, double size);
// Width and height of text (lines split at line feeds) in that font,
// measured on a 96-dpi image; creates no window.
QSizeF dlTextSize(const QString& text, const QFont& font);
