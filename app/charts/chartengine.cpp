// The chart engine's object model and the layout of its pictures into
// display lists.
#include "charts/chartengine.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

#include "core/codec.h"
#include "core/fonttext.h"

namespace {

// Turns a chart built up by calls into a flat list of drawing items with pixel positions. A
// ChartMain makes an XY or pie chart, the caller fills it with data sets, styles and a legend, and
// layoutPicture then reads that state and emits background, plot, data, labels and legend in
// painting order; makePicture renders the list to an image. Colours, shapes and effects travel as
// plain doubles: the makers pack them and the decoders unpack them during layout. Gradients and
// dashed colours are handles into the chart's own list, so such a value has meaning only in the
// chart that gave it out.
constexpr double kOwnBase = 4294836224.0;  // 0xFFFE0000
// Place values of the packed numbers. A shape is kind * 1e6 + argument * 1000, an effect kind *
// 1e9 plus three fields of three digits. Makers and decoders must agree on them.
constexpr double kShapeUnit = 1e6, kEffectUnit = 1e9;

// NaN and infinity become 0 here, so that one bad value cannot spread through sums, maxima and
// positions.
double chFinite(double v) { return std::isfinite(v) ? v : 0.0; }

// Text is held as encoded bytes and becomes a QString here, just before it is measured or placed.
QString q(std::string_view bytes) { return codecToQString(bytes); }

// The colour a text style paints in, fallback black.
QColor textColour(double v) { return chColour(v, Qt::black); }

// A text run centred on c.
DlItem& addText(DisplayList& dl, const QString& text, const ChTextStyle& st, QPointF c, const QColor& colour) {
    // The item carries the centre of the text, not its corner, so callers add half the text size
    // themselves. A size of zero or less falls back to 8, the same fallback turnedSize uses; the
    // two must stay equal or measured and drawn text differ.
    const ChFace f = chParseFace(st.face);
    DlItem& it = dl.add(DlKind::Text);
    it.points = {c};
    it.text = text;
    it.family = f.family;
    it.bold = f.bold;
    it.italic = f.italic;
    it.size = st.size > 0 ? st.size : 8;
    it.angle = st.angle;
    it.fill = colour;
    return it;
}

// The size a text occupies once turned by its angle.
QSizeF turnedSize(const QString& text, const ChTextStyle& st) {
    const ChFace f = chParseFace(st.face);
    const QSizeF s = dlTextSize(text, dlFont(f.family, f.bold, f.italic, st.size > 0 ? st.size : 8));
    // The upright box around a turned rectangle: each side is the sum of both sides projected on
    // it. A text of 100 x 10 at 90 degrees occupies 10 x 100. The absolute values make the result
    // independent of the direction of turning.
    const double a = st.angle / 180.0 * std::numbers::pi;
    const double c = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
    return {s.width() * c + s.height() * sn, s.width() * sn + s.height() * c};
}

// Decimals of 0 or more give a fixed count, capped at 12; a negative count picks the shortest
// fitting form.
QString numberText(double v, int decimals) {
    v = chFinite(v);
    if (decimals >= 0) return QString::number(v, 'f', std::min(decimals, 12));
    // A value within 1e-9 of a whole number prints without a fraction, so rounding noise from
    // summed axis steps stays out of labels. The 1e15 bound keeps llround well inside its range.
    if (std::abs(v - std::round(v)) < 1e-9 && std::abs(v) < 1e15) return QString::number(std::llround(v));
    QString s = QString::number(v, 'g', 10);
    return s;
}

// A rounded step and maximum for a value axis from lo to hi.
void niceRange(double lo, double hi, double& top, double& step) {
    // An empty or reversed range is widened to 10, since the logarithm below needs a positive
    // distance. With lo = hi = 0 this gives step 2 and top 10.
    if (hi <= lo) hi = lo + 10;
    // Aims at about five steps and rounds the step up to 1, 2, 5 or 10 times a power of ten. For 0
    // to 47: raw 9.4, mag 1, n 9.4, so step 10 and top 50. For 0 to 23: raw 4.6, so step 5 and top
    // 25.
    const double raw = (hi - lo) / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double n = raw / mag;
    step = (n <= 1 ? 1 : n <= 2 ? 2 : n <= 5 ? 5 : 10) * mag;
    // The small subtraction stops a quotient such as 5.0000000001 from adding a whole empty step
    // at the top.
    top = std::ceil(hi / step - 1e-9) * step;
}

// Adds the shadow of an effect and, when box is not null, copies bevel and rounding to it. Both
// callers pass null: the shadow has to enter the list ahead of the box it lies under, so the box
// item does not exist yet and they set its fields afterwards.
void addEffect(DisplayList& dl, const QRectF& r, double effectValue, DlItem*& box) {
    const ChEffect e = chDecodeEffect(effectValue);
    if (e.shadow > 0) {
        DlItem& sh = dl.add(DlKind::Shadow);
        sh.points = {r.topLeft() + QPointF(e.shadow, e.shadow), r.bottomRight() + QPointF(e.shadow, e.shadow)};
        sh.fill = QColor(0, 0, 0, 90);
        // Without a blur of its own the shadow is softened by half its offset, and by at least 1.
        sh.width = std::max(1, e.blur > 0 ? e.blur : e.shadow / 2);
        sh.radius = e.round;
    }
    if (box) {
        box->effect = e.bevel;
        box->radius = e.round;
    }
}

}  // namespace

// Decodes one colour number. Negative means "not given" and yields the fallback; 2^32 and above
// yields an invalid QColor, which callers test for as "draw nothing". Otherwise the low three
// bytes are red, green and blue and the top byte is transparency, not opacity: 0 is opaque, 0xFF
// invisible. 0x80FF0000 becomes red with alpha 255 - 128 = 127.
QColor chColour(double value, const QColor& fallback) {
    value = chFinite(value);
    if (value < 0) return fallback;
    if (value >= 4294967296.0) return QColor();
    const auto v = static_cast<uint32_t>(value);
    // These three values have the top byte 0xFF and would come out invisible below, so they must
    // be caught before the alpha is computed.
    if (v == 0xFFFF0000u) return QColor(Qt::white);
    if (v == 0xFFFF0001u || v == 0xFFFF0002u) return QColor(Qt::black);
    const uint32_t alpha = 255 - (v >> 24);
    if (alpha == 0) return QColor(0, 0, 0, 0);
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, static_cast<int>(alpha));
}

// Splits a face name into family and style flags.
ChFace chParseFace(std::string_view face) {
    ChFace f;
    std::string s(face);
    // Cuts a style word off the end of the name, with the space before it. The match is case
    // sensitive, and a name that consists of the word alone stays a family name.
    auto cut = [&](std::string_view word, bool& flag) {
        const std::string w = " " + std::string(word);
        if (s.size() >= w.size() && s.compare(s.size() - w.size(), w.size(), w) == 0) {
            flag = true;
            s.resize(s.size() - w.size());
        }
    };
    // Italic has to be cut first: "Arial Bold Italic" loses " Italic", after which " Bold" stands
    // at the end and is found too.
    cut("Italic", f.italic);
    cut("Bold", f.bold);
    // The file extension is looked for after the style words are gone, so "arial.ttf Bold" leaves
    // "arial". An empty name becomes Arial.
    const size_t dot = s.rfind(".ttf");
    if (dot != std::string::npos) s.resize(dot);
    if (s.empty()) s = "Arial";
    f.family = q(suFontFamilyName(s));
    return f;
}

// Replaces {value}, {percent} and {label} in a format, with an optional count of decimals after a
// bar: "{value|2}" turns 3.14159 into "3.14". Key names ignore case and outer spaces. Inserted
// text is not scanned again, so braces inside a label stay as they are.
QString chFormatLabel(std::string_view format, double value, const QString& label, double percent) {
    const QString f = q(format);
    QString out;
    int i = 0;
    while (i < f.size()) {
        if (f[i] == QLatin1Char('{')) {
            const int close = f.indexOf(QLatin1Char('}'), i);
            if (close > i) {
                const QString key = f.mid(i + 1, close - i - 1);
                const QString name = key.section(QLatin1Char('|'), 0, 0).trimmed().toLower();
                const QString arg = key.section(QLatin1Char('|'), 1);
                // -1 asks numberText for its short form. An argument that is not a number reads as
                // 0, that is, no decimals.
                const int dec = arg.isEmpty() ? -1 : arg.toInt();
                if (name == QLatin1String("value")) {
                    out += numberText(value, dec);
                    i = close + 1;
                    continue;
                }
                if (name == QLatin1String("percent")) {
                    // Percentages default to two decimals, unlike values: 33.3333 shows as 33.33.
                    out += numberText(percent, arg.isEmpty() ? 2 : dec);
                    i = close + 1;
                    continue;
                }
                if (name == QLatin1String("label")) {
                    out += label;
                    i = close + 1;
                    continue;
                }
            }
        }
        // Ordinary characters land here, and so does the brace of an unknown or unclosed key,
        // which therefore appears in the label unchanged.
        out += f[i++];
    }
    return out;
}

// Splits a shape number back into kind and argument: 5006000 gives kind 5 and argument 6, 1000500
// gives kind 1 and argument 0.5.
ChShape chDecodeShape(double value) {
    // Written as a negated comparison so that NaN is caught as well; it and numbers below one unit
    // give the default shape.
    if (!(value >= kShapeUnit)) return {};
    const int kind = static_cast<int>(std::floor(value / kShapeUnit));
    return {kind, (value - kind * kShapeUnit) / 1000.0};
}

// Unpacks an effect number into bevel, shadow, blur and rounding; fields its kind does not carry
// keep their defaults.
ChEffect chDecodeEffect(double value) {
    ChEffect e;
    value = chFinite(value);
    // A small number is no packed effect but a bevel width itself, and its sign is kept.
    if (std::abs(value) < kEffectUnit) {
        e.bevel = static_cast<int>(value);
        return e;
    }
    e.kind = static_cast<int>(std::floor(value / kEffectUnit));
    const auto rest = static_cast<long long>(value - e.kind * kEffectUnit);
    const int a = static_cast<int>(rest / 1000000), b = static_cast<int>(rest / 1000 % 1000), c = static_cast<int>(rest % 1000);
    // Kind 1 halves its shadow field: effectMaker1(2, 8, 3) packs to 1002008003 and decodes to
    // bevel 2, shadow 4, blur 3. Kind 2 takes its shadow as given: effectMaker2(5, 4) packs to
    // 2005004000 and decodes to rounding 5, shadow 4.
    if (e.kind == 1) {
        e.bevel = a, e.shadow = b / 2, e.blur = c;
    } else {
        e.round = a, e.shadow = b;
    }
    return e;
}

// ---- main object ----

std::unique_ptr<ChXYChart> ChartMain::makeXYChart(int width, int height, double back, double edge, double effect) {
    // A negative size becomes 0 instead of reaching the layout, which computes with width and
    // height.
    return std::make_unique<ChXYChart>(std::max(0, width), std::max(0, height), back, edge, effect);
}
std::unique_ptr<ChPieChart> ChartMain::makePieChart(int width, int height, double back, double edge, double effect) {
    return std::make_unique<ChPieChart>(std::max(0, width), std::max(0, height), back, edge, effect);
}
// The argument is kept to three decimals of precision by the factor 1000. Its upper bound of 999
// gives at most 999000, which stays below one shape unit and so cannot spill into the kind.
double ChartMain::shapeMaker1(double a) const { return 1 * kShapeUnit + std::clamp(a, 0.0, 999.0) * 1000; }
double ChartMain::shape2() const { return 2 * kShapeUnit; }
double ChartMain::shape3() const { return 3 * kShapeUnit; }
double ChartMain::shapeMaker4(double a) const { return 4 * kShapeUnit + std::clamp(a, 0.0, 999.0) * 1000; }
// For kinds 5 and 6 the argument is a count of sides or points, and fewer than three make no
// polygon.
double ChartMain::shapeMaker5(int n) const { return 5 * kShapeUnit + std::clamp(n, 3, 99) * 1000; }
double ChartMain::shapeMaker6(int n) const { return 6 * kShapeUnit + std::clamp(n, 3, 99) * 1000; }
double ChartMain::effectMaker1(int bevel, int shadow, int blur) const {
    // The clamps hold each field to three digits; a value of 1000 would otherwise carry into the
    // neighbouring field and decode as something else.
    return kEffectUnit + std::clamp(bevel, 0, 999) * 1e6 + std::clamp(shadow, 0, 999) * 1e3 + std::clamp(blur, 0, 999);
}
double ChartMain::effectMaker2(int round, int shadow) const {
    return 2 * kEffectUnit + std::clamp(round, 0, 999) * 1e6 + std::clamp(shadow, 0, 999) * 1e3;
}

// ---- parts ----

void ChDataSet::setDataSymbol(int symbol, int size, double fill, double edge, int lineWidth) {
    this->symbol = symbol, symbolSize = size, symbolFill = fill, symbolEdge = edge, symbolLineWidth = lineWidth;
}
// The last two arguments are accepted but not kept. An edge of 0 or more later also becomes the
// colour of the depth faces.
void ChDataSet::setDataColor(double colour, double edge, double, double) {
    this->colour = colour;
    this->edge = edge;
}

ChDataSet& ChLayer::addDataSet(std::vector<double> values, double colour, std::string name) {
    // Data sets are held by pointer, so the returned reference stays valid while further sets are
    // added to the layer.
    auto ds = std::make_unique<ChDataSet>();
    ds->values = std::move(values);
    ds->colour = colour;
    ds->name = std::move(name);
    dataSets.push_back(std::move(ds));
    return *dataSets.back();
}
// Giving either a format or a style switches the labels of the layer on; no separate call is
// needed.
void ChLayer::setDataLabelFormat(std::string format) {
    labels = true;
    labelFormat = std::move(format);
}
void ChLayer::setDataLabelStyle(std::string face, double size, double colour, double angle) {
    labels = true;
    labelStyle = {std::move(face), size, colour, angle};
}
// An index outside the sets added so far is ignored, so the data set has to be added before its
// shape is given.
void ChLayer::setBarShape(double shape, int dataSet, int) {
    if (dataSet >= 0 && dataSet < static_cast<int>(dataSets.size())) dataSets[dataSet]->shape = shape;
}

// Replaces the whole style including its colour, as setColors replaces the colour alone. Whichever
// of the two is called last decides the label colour.
void ChAxis::setLabelStyle(std::string face, double size, double colour, double angle) {
    labelStyle = {std::move(face), size, colour, angle};
}
void ChAxis::setTitle(std::string text, std::string face, double size) {
    title = std::move(text);
    titleStyle.face = std::move(face);
    titleStyle.size = size;
}
void ChAxis::setColors(double line, double labelColour, double titleColour, double ticks) {
    lineColour = line;
    labelStyle.colour = labelColour;
    titleStyle.colour = titleColour;
    ticksColour = ticks;
}

void ChLegendBox::setBackground(double colour, std::optional<double> edge, std::optional<double> effect) {
    back = colour;
    // An omitted edge or effect leaves the earlier setting in place; it does not clear it.
    if (edge) this->edge = *edge;
    if (effect) this->effect = *effect;
}

// ---- charts ----

double ChChart::gradientColor(double x1, double y1, double x2, double y2, double c1, double c2, bool) {
    // With the list full the gradient degrades to its first colour. The limit keeps the highest
    // handle at 0xFFFEFFFE, below the special colours that start at 0xFFFF0000.
    if (own.size() >= 0xFFFF) return c1;
    OwnColour o;
    o.c1 = c1, o.c2 = c2, o.p1 = {x1, y1}, o.p2 = {x2, y2};
    own.push_back(o);
    // The handle is the base plus the index in own, so entries must keep their positions once a
    // handle has been given out.
    return kOwnBase + static_cast<double>(own.size() - 1);
}

DisplayList ChChart::startPicture(bool gradientShade) const {
    DisplayList dl;
    dl.width = width, dl.height = height;
    DlItem& bg = dl.add(DlKind::Background);
    bg.points = {{0, 0}, {static_cast<double>(width), static_cast<double>(height)}};
    // A gradient handle resolves to its first colour for the fill; that it is a gradient is
    // carried separately by the shade. A negative back colour gives white, a negative edge no
    // edge.
    bg.fill = resolve(back, Qt::white);
    if (gradientShade && brushFor(back, Qt::white).gradient()) bg.shade = DlShade::VerticalGradient;
    bg.edge = resolve(edge, QColor());
    return dl;
}

QColor ChChart::resolve(double v, const QColor& fallback) const {
    if (v >= kOwnBase && v < kOwnBase + 65536.0) {
        const auto i = static_cast<size_t>(v - kOwnBase);
        // The stored colour goes through chColour, not through resolve again, so a handle stored
        // inside another handle is not followed. An index outside the list drops to chColour
        // below, where its top byte 0xFF makes it invisible.
        if (i < own.size()) return chColour(own[i].c1, fallback);
    }
    return chColour(v, fallback);
}

QBrush ChChart::brushFor(double v, const QColor& fallback) const {
    if (v >= kOwnBase && v < kOwnBase + 65536.0) {
        const auto i = static_cast<size_t>(v - kOwnBase);
        // Dashed entries share the list with gradients but have no second colour, so they fall
        // through to a plain brush.
        if (i < own.size() && !own[i].dashed) {
            QLinearGradient g(own[i].p1, own[i].p2);
            g.setColorAt(0, chColour(own[i].c1, fallback));
            g.setColorAt(1, chColour(own[i].c2, fallback));
            return g;
        }
    }
    return resolve(v, fallback);
}

int ChChart::dashOf(double v) const {
    // The dash is recoverable only from the handle itself; once resolved to a QColor it is lost.
    // Plain colours and gradients give 0.
    if (v >= kOwnBase && v < kOwnBase + 65536.0) {
        const auto i = static_cast<size_t>(v - kOwnBase);
        if (i < own.size() && own[i].dashed) return own[i].pattern;
    }
    return 0;
}

std::optional<QImage> ChChart::makePicture() {
    // The layout is done anew on each call, so changes made to the chart since the last picture
    // show up. A refused chart has no list and gives no picture.
    std::optional<DisplayList> dl = layoutPicture();
    if (!dl) return std::nullopt;
    return dl->toImage();
}

// ---- XY chart ----

namespace {

// A new legend box of either chart at (x, y), held in slot.
ChLegendBox& newLegend(std::unique_ptr<ChLegendBox>& slot, double x, double y, bool vertical, std::string font,
                       double size) {
    // A second call replaces the box and destroys the first, so a reference from an earlier call
    // must not be used afterwards.
    slot = std::make_unique<ChLegendBox>();
    slot->x = chFinite(x), slot->y = chFinite(y), slot->vertical = vertical;
    slot->style.face = std::move(font);
    slot->style.size = size;
    return *slot;
}

}  // namespace

void ChXYChart::setPlotArea(double left, double top, double w, double h, double back, double, double edge,
                            double hg, double vg) {
    // The unnamed argument between the two colours is not used. Widths are stored as given, and
    // layoutPicture decides whether there is room to draw.
    plot = QRectF(chFinite(left), chFinite(top), chFinite(w), chFinite(h));
    plotBack = back, plotEdge = edge, hGrid = hg, vGrid = vg;
}

ChLegendBox& ChXYChart::addLegend(double x, double y, bool vertical, std::string font, double size) {
    return newLegend(legend, x, y, vertical, std::move(font), size);
}

ChLayer& ChXYChart::addBarLayer(int combine, double depth) {
    // Layers are held by pointer for the same reason as data sets: references handed out survive
    // the growth of the vector.
    layers.push_back(std::make_unique<ChLayer>(ChLayerKind::Bar, combine, chFinite(depth)));
    return *layers.back();
}
ChLayer& ChXYChart::addLineLayer(int combine, double depth) {
    layers.push_back(std::make_unique<ChLayer>(ChLayerKind::Line, combine, chFinite(depth)));
    return *layers.back();
}
ChLayer& ChXYChart::addAreaLayer(int combine, double depth) {
    layers.push_back(std::make_unique<ChLayer>(ChLayerKind::Area, combine, chFinite(depth)));
    return *layers.back();
}

double ChXYChart::dashLineColor(double colour, int pattern) {
    // A full list gives back the plain colour, so the line is still drawn, but solid.
    if (own.size() >= 0xFFFF) return colour;
    OwnColour o;
    o.dashed = true, o.c1 = colour, o.pattern = std::clamp(pattern, 0, 3);
    own.push_back(o);
    return kOwnBase + static_cast<double>(own.size() - 1);
}

ChLayer& ChXYChart::layer() {
    // The layer added last. Without one the call is refused, yet the caller still needs a valid
    // reference to go on with, so it gets a spare layer that is not in layers and is not drawn.
    if (!layers.empty()) return *layers.back();
    refuse();
    if (!detached) detached = std::make_unique<ChLayer>(ChLayerKind::Bar, kChSide, 0);
    return *detached;
}

namespace {

// Legend entries of an XY chart: name and colour of every data set.
struct LegendEntry {
    QString name;
    QColor colour;
};

std::vector<LegendEntry> legendEntries(const ChXYChart& c, const std::function<QColor(double, int)>& colourOf) {
    std::vector<LegendEntry> out;
    // The number runs on across layers exactly as dsIndex does in layoutPicture. Both must count
    // alike, or a legend key shows another palette colour than its data.
    int n = 0;
    for (const auto& l : c.layers)
        for (const auto& ds : l->dataSets) out.push_back({q(ds->name), colourOf(ds->colour, n++)});
    return out;
}

// The fixed palette of sectors and of data sets given the default colour.
QColor paletteColour(int i) {
    static const QColor kPalette[] = {{0xff, 0x33, 0x33}, {0x66, 0x99, 0xff}, {0x99, 0xcc, 0x33}, {0xff, 0xcc, 0x00},
                                      {0x99, 0x66, 0xcc}, {0x33, 0xcc, 0xcc}, {0xff, 0x99, 0x33}, {0xcc, 0x66, 0x99},
                                      {0x66, 0x66, 0x66}, {0x00, 0x99, 0x66}, {0xcc, 0x99, 0x66}, {0x33, 0x66, 0x99}};
    // Colours repeat after twelve: entry 12 gets the colour of entry 0.
    return kPalette[static_cast<size_t>(i) % 12];
}

}  // namespace

namespace {

// Width and height of a legend box of these entries.
void sizeLegend(ChLegendBox& lg, const std::vector<LegendEntry>& entries) {
    const ChFace f = chParseFace(lg.style.face);
    const QFont font = dlFont(f.family, f.bold, f.italic, lg.style.size);
    const double lineH = dlTextSize(QStringLiteral("Ag"), font).height();
    // The key size, the gap of 4 and the gap of 10 between entries are repeated in drawLegend;
    // change them in both places or the text runs out of the box.
    const double key = lg.setting == 3 ? std::round(lineH * 0.7) : 20;
    double w = 0, h = 0;
    for (const auto& e : entries) {
        const double ew = key + 4 + dlTextSize(e.name, font).width();
        // A vertical box is as wide as its widest entry and grows by one line per entry. A
        // horizontal one adds up widths: names of 30 and 40 pixels with keys of 20 give 54 + 10 +
        // 64 = 128, and 140 with the border.
        if (lg.vertical) {
            w = std::max(w, ew);
            h += lineH;
        } else {
            w += ew + (w > 0 ? 10 : 0);
            h = lineH;
        }
    }
    // 12 and 8 are the border on both sides, 6 across and 4 down, which drawLegend uses as its
    // starting offset. No entries give size 0, on which drawLegend draws nothing.
    lg.width = entries.empty() ? 0 : static_cast<int>(std::ceil(w + 12));
    lg.height = entries.empty() ? 0 : static_cast<int>(std::ceil(h + 8));
}

// The legend box and its entries: with legend setting 3 a filled square of
// the entry's colour, else a short bar, before each name.
void drawLegend(DisplayList& dl, ChLegendBox& lg, const std::vector<LegendEntry>& entries,
                const std::function<QColor(double, const QColor&)>& resolve) {
    // Measured again here, so the box fits the entries being drawn even when layoutLegend was not
    // called or data was added after it.
    sizeLegend(lg, entries);
    if (lg.width <= 0) return;
    const QRectF r(lg.x, lg.y, lg.width, lg.height);
    // Stays null: the shadow goes into the list first and the box item after it, with bevel and
    // rounding set below.
    DlItem* box = nullptr;
    const ChEffect e = chDecodeEffect(lg.effect);
    if (e.shadow > 0) addEffect(dl, r, lg.effect, box);
    DlItem& b = dl.add(DlKind::Legend);
    b.points = {r.topLeft(), r.bottomRight()};
    b.fill = resolve(lg.back, QColor());
    b.edge = resolve(lg.edge, QColor());
    b.effect = e.bevel;
    b.radius = e.round;
    const ChFace f = chParseFace(lg.style.face);
    const QFont font = dlFont(f.family, f.bold, f.italic, lg.style.size);
    const double lineH = dlTextSize(QStringLiteral("Ag"), font).height();
    const double key = lg.setting == 3 ? std::round(lineH * 0.7) : 20;
    double cx = r.left() + 6, cy = r.top() + 4;
    for (const auto& en : entries) {
        const double tw = dlTextSize(en.name, font).width();
        DlItem& k = dl.add(DlKind::LegendKey);
        if (lg.setting == 3) {
            // The square is centred in the line. With a line height of 16 the key is round(11.2) =
            // 11 and reaches from 2.5 to 13.5 below the line's top.
            k.points = {{cx, cy + (lineH - key) / 2}, {cx + key, cy + (lineH + key) / 2}};
            k.edge = en.colour.darker(140);
        } else {
            k.points = {{cx, cy + lineH / 2 - 1}, {cx + key, cy + lineH / 2 + 1}};
        }
        k.fill = en.colour;
        // Half the text width is added because addText takes the centre of the text.
        addText(dl, en.name, lg.style, {cx + key + 4 + tw / 2, cy + lineH / 2}, textColour(lg.style.colour));
        if (lg.vertical)
            cy += lineH;
        else
            cx += key + 4 + tw + 10;
    }
}

}  // namespace

void ChXYChart::layoutLegend() {
    // Lets a caller read the box size and settle margins before the picture is laid out. Colours
    // have no influence on size, so an empty one serves for each entry.
    if (legend) sizeLegend(*legend, legendEntries(*this, [](double, int) { return QColor(); }));
}

std::optional<DisplayList> ChXYChart::layoutPicture() {
    // One refused call spoils the whole chart: no list is given rather than an incomplete picture.
    if (refused) return std::nullopt;
    DisplayList dl = startPicture(false);
    // A plot with negative left and top and width 0 counts as not set and gets a default with 40
    // pixels free at the left and bottom and 20 at the top and right.
    QRectF pr = plot;
    if (pr.left() < 0 && pr.top() < 0 && pr.width() == 0)
        pr = QRectF(40, 20, width - 60.0, height - 60.0);
    // With no room the data, axes and titles are left out, while background and legend are still
    // drawn.
    const bool room = pr.width() > 1 && pr.height() > 1;

    // Per-dataset colours (-1: the palette).
    auto dsColour = [&](double v, int i) { return v < 0 ? paletteColour(i) : resolve(v, paletteColour(i)); };

    // Values per layer after combining: lo/hi of every drawn segment.
    struct Seg {
        // lo and hi are the extent on the value axis; value and percent are kept beside them for
        // the label, as stacking and percentages change what is drawn but not what is reported.
        double lo, hi, value, percent;
    };
    std::vector<std::vector<std::vector<Seg>>> segs;  // layer, data set, point
    // The number of categories is the larger of the label count and the longest data set. Shorter
    // sets count as 0 in the categories they lack, so segs can be indexed up to points for each
    // set.
    size_t points = x.labels.size();
    for (const auto& l : layers)
        for (const auto& ds : l->dataSets) points = std::max(points, ds->values.size());
    // Both start at 0, so the value axis includes the zero line even if the data lies far from it.
    double vmin = 0, vmax = 0;
    bool percentage = false;
    // Whole numbers alone (counts of records, most often) get whole steps.
    bool whole = true;
    for (const auto& l : layers)
        for (const auto& ds : l->dataSets)
            for (double v : ds->values) whole = whole && chFinite(v) == std::round(chFinite(v));
    for (const auto& l : layers) {
        std::vector<std::vector<Seg>> ls;
        // Positive and negative values stack apart, upwards and downwards from zero. Values 5, -3
        // and 4 in one category give the segments 0 to 5, 0 to -3 and 5 to 9.
        std::vector<double> sumPos(points, 0), sumNeg(points, 0), total(points, 0);
        for (const auto& ds : l->dataSets)
            for (size_t p = 0; p < points && p < ds->values.size(); ++p) total[p] += std::abs(chFinite(ds->values[p]));
        if (l->combine == kChPercentage) percentage = true;
        for (const auto& ds : l->dataSets) {
            std::vector<Seg> s;
            for (size_t p = 0; p < points; ++p) {
                double v = p < ds->values.size() ? chFinite(ds->values[p]) : 0.0;
                // The total is built from absolute values, so shares keep their sign and stay
                // within 100: 30 and -10 give 75 and -25. An all-zero category gives 0 instead of
                // a division by zero.
                const double pc = total[p] > 0 ? v * 100.0 / total[p] : 0.0;
                if (l->combine == kChPercentage) v = pc;
                Seg g{0, v, p < ds->values.size() ? chFinite(ds->values[p]) : 0.0, pc};
                if (l->combine == kChStack || l->combine == kChPercentage) {
                    // A reference, so the addition below moves the running sum for the next data
                    // set; lo must be taken before that.
                    double& base = v >= 0 ? sumPos[p] : sumNeg[p];
                    g.lo = base;
                    g.hi = base + v;
                    base += v;
                }
                vmin = std::min({vmin, g.lo, g.hi});
                vmax = std::max({vmax, g.lo, g.hi});
                s.push_back(g);
            }
            ls.push_back(std::move(s));
        }
        segs.push_back(std::move(ls));
    }
    double top = 0, step = 1, bottom = 0;
    // One percentage layer fixes the axis of the whole chart at 0 to 100, unless something reaches
    // below zero; then the ordinary rounding applies.
    if (percentage && vmin >= 0) {
        top = 100, step = 20;
    } else {
        niceRange(vmin, vmax, top, step);
        // A maximum of 2 would get step 0.5; for whole data it becomes step 1 with top 2. The
        // lower limit of 1 keeps top above bottom, by whose distance valPos divides.
        if (whole && step < 1) {
            step = 1;
            top = std::max(1.0, std::ceil(vmax - 1e-9));
        }
        // The lower end is rounded outwards to a full step, so that zero falls on a grid line: -7
        // to 13 gives step 5, top 15 and bottom -10.
        bottom = vmin < 0 ? -std::ceil(-vmin / step - 1e-9) * step : 0;
    }
    double depth = 0;
    // The layers share the greatest depth found, so their faces slant alike; a layer's own smaller
    // depth is not used on its own.
    for (const auto& l : layers) depth = std::max(depth, l->depth);
    depth = std::clamp(depth, 0.0, 200.0);

    // Geometry: category position and value position.
    const double catLen = swapped ? pr.height() : pr.width();
    // Each category gets an equal slot. Without categories the slot is the whole length, which
    // avoids a division by zero.
    const double catW = points > 0 ? catLen / static_cast<double>(points) : catLen;
    auto catStart = [&](size_t p) {
        return swapped ? pr.top() + catW * static_cast<double>(p) : pr.left() + catW * static_cast<double>(p);
    };
    // Maps a value to a pixel. Pixel rows count downwards, so upright charts subtract from the
    // bottom edge, while swapped charts run from left to right.
    auto valPos = [&](double v) {
        const double t = (v - bottom) / (top - bottom);
        return swapped ? pr.left() + t * pr.width() : pr.bottom() - t * pr.height();
    };
    // Lets the code below think in category and value; the swap into x and y happens here.
    auto pt = [&](double cat, double val) { return swapped ? QPointF(val, cat) : QPointF(cat, val); };

    if (room) {
        DlItem& pa = dl.add(DlKind::Plot);
        pa.points = {pr.topLeft(), pr.bottomRight()};
        const QBrush b = brushFor(plotBack, QColor());
        pa.fill = resolve(plotBack, QColor());
        if (b.gradient()) pa.shade = DlShade::VerticalGradient;
        pa.edge = resolve(plotEdge, QColor());
        // Value grid.
        const QColor hg = resolve(hGrid, QColor());
        // An invalid or invisible colour means no grid. The loop runs half a step past top because
        // v is summed up and may end slightly above it; otherwise the topmost line could go
        // missing.
        if (hg.isValid() && hg.alpha() > 0)
            for (double v = bottom; v <= top + step / 2; v += step) {
                DlItem& g = dl.add(DlKind::Grid);
                const double p = valPos(v);
                g.points = swapped ? std::vector<QPointF>{{p, pr.top()}, {p, pr.bottom()}}
                                   : std::vector<QPointF>{{pr.left(), p}, {pr.right(), p}};
                g.edge = hg;
            }
        const QColor vg = resolve(vGrid, QColor());
        // Starts at 1 and stops before points: these lines separate neighbouring categories and
        // leave the outer borders to the plot's edge.
        if (vg.isValid() && vg.alpha() > 0)
            for (size_t p = 1; p < points; ++p) {
                DlItem& g = dl.add(DlKind::Grid);
                const double c = catStart(p);
                g.points = swapped ? std::vector<QPointF>{{pr.left(), c}, {pr.right(), c}}
                                   : std::vector<QPointF>{{c, pr.top()}, {c, pr.bottom()}};
                g.edge = vg;
            }

        // Layers.
        int dsIndex = 0;
        // Negative in y because depth goes up and to the right on the screen.
        const QPointF shift(depth, -depth);
        for (size_t li = 0; li < layers.size(); ++li) {
            const ChLayer& l = *layers[li];
            const size_t nds = l.dataSets.size();
            const bool side = l.combine == kChSide;
            for (size_t di = 0; di < nds; ++di, ++dsIndex) {
                const ChDataSet& ds = *l.dataSets[di];
                const QColor fill = dsColour(ds.colour, dsIndex);
                // The colour of the depth faces, and of the outline of areas: the data set's edge
                // if given, else a darker fill.
                const QColor shade = ds.edge >= 0 ? resolve(ds.edge, fill.darker(140)) : fill.darker(140);
                const auto& s = segs[li][di];
                if (l.kind == ChLayerKind::Bar) {
                    // Bars take 70 percent of the slot, leaving 15 percent free at either end. In
                    // side mode the sets divide that: with a slot of 100 and two sets the bars are
                    // 35 wide and start at 15 and 50.
                    const double group = catW * 0.7;
                    const double bw = side && nds > 0 ? group / static_cast<double>(nds) : group;
                    for (size_t p = 0; p < points; ++p) {
                        // A segment without extent (a zero value) draws no
                        // body and no depth faces, which would show as a cap;
                        // only a bar of its own keeps its label, at the base
                        // line (in a stack it would sit on the next segment).
                        if (!chBarSegmentDrawn(s[p].lo, s[p].hi)) {
                            if (l.combine == kChStack || l.combine == kChPercentage) continue;
                            if (l.labels) {
                                const QString t = chFormatLabel(l.labelFormat, s[p].value,
                                                                p < x.labels.size() ? q(x.labels[p]) : QString(), s[p].percent);
                                const QSizeF ts = turnedSize(t, l.labelStyle);
                                const double c0 = catStart(p) + (catW - group) / 2 + (side ? bw * static_cast<double>(di) : 0);
                                const QPointF base = pt(c0 + bw / 2, valPos(s[p].hi));
                                QPointF c = base;
                                if (side) c = swapped ? base + QPointF(ts.width() / 2 + 3, 0)
                                                      : base - QPointF(0, ts.height() / 2 + 2);
                                addText(dl, t, l.labelStyle, c, textColour(l.labelStyle.colour));
                            }
                            continue;
                        }
                        const double c0 = catStart(p) + (catW - group) / 2 + (side ? bw * static_cast<double>(di) : 0);
                        const double v0 = valPos(s[p].lo), v1 = valPos(s[p].hi);
                        // Negative bars, and upright bars in general, come with their corners
                        // reversed. Normalizing makes topLeft and the others true corners, on
                        // which the faces and shapes below depend.
                        const QRectF r = QRectF(pt(c0, v0), pt(c0 + bw, v1)).normalized();
                        if (depth > 0) {
                            // The top (or right) face and the side face, shifted up and right.
                            DlItem& f1 = dl.add(DlKind::Face);
                            DlItem& f2 = dl.add(DlKind::Face);
                            f1.points = {r.topLeft(), r.topLeft() + shift, r.topRight() + shift, r.topRight()};
                            f2.points = {r.topRight(), r.topRight() + shift, r.bottomRight() + shift, r.bottomRight()};
                            f1.fill = f2.fill = shade;
                            f1.edge = f2.edge = QColor();
                        }
                        DlItem& b = dl.add(DlKind::Bar);
                        b.fill = fill;
                        b.edge = fill.darker(130);
                        b.points = {r.topLeft(), r.bottomRight()};
                        const ChShape sh = chDecodeShape(ds.shape);
                        const double tipLen = swapped ? r.height() : r.width();
                        switch (sh.kind) {
                        case 1: b.shade = DlShade::VerticalGradient; break;
                        case 2: b.shade = DlShade::Cylinder; break;
                        case 3: {
                            b.shade = DlShade::Diamond;
                            // The slanted part is half the bar's width high, but no higher than
                            // the bar: 40 wide and 100 high gives a tip of 20, while a bar 8 high
                            // is all tip.
                            const double m = r.center().x(), tip = std::min(tipLen / 2, r.height());
                            b.points = {{m, r.top()}, {r.right(), r.top() + tip}, {r.right(), r.bottom()},
                                        {r.left(), r.bottom()}, {r.left(), r.top() + tip}};
                            break;
                        }
                        case 4:
                            b.shade = DlShade::RoundTop;
                            // The argument is a fraction of the bar's width: 0.5 on a bar 40 wide
                            // gives a radius of 20.
                            b.radius = sh.arg * r.width();
                            break;
                        case 5:
                        case 6: {
                            // The front of an n-sided or n-pointed column: the
                            // top edge follows half the polygon or star.
                            const int n = std::max(3, static_cast<int>(sh.arg));
                            const double half = r.width() / 2, cx = r.center().x();
                            const double ry = std::min(half, r.height() / 2);
                            std::vector<QPointF> ptsTop;
                            const int k = sh.kind == 5 ? n : 2 * n;
                            // The angle sweeps half a turn from the left edge over the middle to
                            // the right edge. For five sides this gives six points. A star has 2n
                            // steps and pulls the odd ones in to 0.6; as the last step is even,
                            // both ends keep the full width and meet the bottom corners.
                            for (int j = 0; j <= k; ++j) {
                                const double a = std::numbers::pi * j / k;
                                const double rad = (sh.kind == 6 && j % 2 == 1) ? 0.6 : 1.0;
                                ptsTop.push_back({cx - half * std::cos(a) * rad, r.top() + ry - ry * std::sin(a) * rad});
                            }
                            b.points = ptsTop;
                            b.points.push_back(r.bottomRight());
                            b.points.push_back(r.bottomLeft());
                            break;
                        }
                        default: break;
                        }
                        if (l.labels) {
                            const QString t = chFormatLabel(l.labelFormat, s[p].value,
                                                            p < x.labels.size() ? q(x.labels[p]) : QString(), s[p].percent);
                            const QSizeF ts = turnedSize(t, l.labelStyle);
                            // Stacked and overlaid bars carry the label in the middle of their
                            // segment. Only bars side by side have free space beyond the end, so
                            // there it goes above or, when swapped, to the right.
                            QPointF c = r.center();
                            if (side) c = swapped ? QPointF(r.right() + ts.width() / 2 + 3, r.center().y())
                                                  : QPointF(r.center().x(), r.top() - ts.height() / 2 - 2);
                            addText(dl, t, l.labelStyle, c, textColour(l.labelStyle.colour));
                        }
                    }
                } else {
                    // Lines and areas run through the middle of the slots. The lower edge is the
                    // previous sum in a stack, else the bottom of the axis, which lies below zero
                    // when there are negative values.
                    std::vector<QPointF> upper, lower;
                    for (size_t p = 0; p < points; ++p) {
                        const double cc = catStart(p) + catW / 2;
                        upper.push_back(pt(cc, valPos(s[p].hi)));
                        lower.push_back(pt(cc, valPos(l.combine == kChStack || l.combine == kChPercentage ? s[p].lo : bottom)));
                    }
                    if (depth > 0 && upper.size() > 1) {
                        DlItem& f = dl.add(DlKind::Face);
                        f.points = upper;
                        // Walking back along the shifted points closes the band without crossing
                        // itself. A single point makes no band.
                        for (auto it = upper.rbegin(); it != upper.rend(); ++it) f.points.push_back(*it + shift);
                        f.fill = shade;
                    }
                    if (l.kind == ChLayerKind::Area && !upper.empty()) {
                        DlItem& a = dl.add(DlKind::Polygon);
                        a.points = upper;
                        // Reversed for the same reason: out along the top, back along the bottom.
                        for (auto it = lower.rbegin(); it != lower.rend(); ++it) a.points.push_back(*it);
                        a.fill = fill;
                        a.edge = shade;
                    } else if (!upper.empty()) {
                        DlItem& ln = dl.add(DlKind::Line);
                        ln.points = upper;
                        ln.edge = fill;
                        // Taken from the raw colour number, since the resolved fill no longer
                        // knows its pattern.
                        ln.dash = dashOf(ds.colour);
                        ln.width = std::max(1, ds.lineWidth_);
                        if (ds.symbol > 0)
                            for (const QPointF& p : upper) {
                                DlItem& sy = dl.add(DlKind::Symbol);
                                sy.points = {p};
                                sy.symbol = std::clamp(ds.symbol, 1, 4);
                                sy.radius = std::max(1, ds.symbolSize) / 2.0;
                                sy.fill = fill;
                                sy.edge = ds.edge >= 0 ? shade : fill.darker(140);
                            }
                    }
                    if (l.labels)
                        for (size_t p = 0; p < points; ++p) {
                            const QString t = chFormatLabel(l.labelFormat, s[p].value,
                                                            p < x.labels.size() ? q(x.labels[p]) : QString(), s[p].percent);
                            const QSizeF ts = turnedSize(t, l.labelStyle);
                            addText(dl, t, l.labelStyle, upper[p] - QPointF(0, ts.height() / 2 + 4),
                                    textColour(l.labelStyle.colour));
                        }
                }
            }
        }

        // Axes: the label axis (x) and the value axis (y).
        auto axisLine = [&](const ChAxis& a, QPointF p1, QPointF p2) {
            const QColor lc = resolve(a.lineColour, Qt::black);
            if (lc.isValid() && lc.alpha() > 0) {
                DlItem& ln = dl.add(DlKind::Line);
                ln.points = {p1, p2};
                ln.edge = lc;
                ln.width = std::max(1, a.width);
            }
        };
        const QColor xt = resolve(x.ticksColour, Qt::black), yt = resolve(y.ticksColour, Qt::black);
        // Label axis.
        axisLine(x, swapped ? pr.topLeft() : pr.bottomLeft(), swapped ? pr.bottomLeft() : pr.bottomRight());
        // One tick more than there are categories, as ticks stand at the slot borders and the last
        // closes the final slot.
        for (size_t p = 0; p <= points && x.tickMajor > 0 && xt.alpha() > 0; ++p) {
            DlItem& t = dl.add(DlKind::Tick);
            const double c = catStart(p);
            t.points = swapped ? std::vector<QPointF>{{pr.left() - x.tickMajor, c}, {pr.left(), c}}
                               : std::vector<QPointF>{{c, pr.bottom()}, {c, pr.bottom() + x.tickMajor}};
            t.edge = xt;
        }
        const QColor xl = textColour(x.labelStyle.colour);
        // Runs over the labels given, which may be fewer than the categories; an invisible label
        // colour skips them altogether.
        for (size_t p = 0; p < x.labels.size() && xl.alpha() > 0; ++p) {
            const QString t = q(x.labels[p]);
            const QSizeF ts = turnedSize(t, x.labelStyle);
            const double c = catStart(p) + catW / 2;
            const QPointF at = swapped ? QPointF(pr.left() - x.tickMajor - 3 - ts.width() / 2, c)
                                       : QPointF(c, pr.bottom() + x.tickMajor + 3 + ts.height() / 2);
            addText(dl, t, x.labelStyle, at, xl);
        }
        // Value axis.
        axisLine(y, swapped ? pr.bottomLeft() : pr.bottomLeft(), swapped ? pr.bottomRight() : pr.topLeft());
        const QColor yl = textColour(y.labelStyle.colour);
        // Steps exactly as the grid loop does, so ticks, labels and grid lines meet.
        for (double v = bottom; v <= top + step / 2; v += step) {
            const double p = valPos(v);
            if (y.tickMajor > 0 && yt.alpha() > 0) {
                DlItem& t = dl.add(DlKind::Tick);
                t.points = swapped ? std::vector<QPointF>{{p, pr.bottom()}, {p, pr.bottom() + y.tickMajor}}
                                   : std::vector<QPointF>{{pr.left() - y.tickMajor, p}, {pr.left(), p}};
                t.edge = yt;
            }
            // Placed after the tick, so hidden labels do not take the ticks away with them.
            if (yl.alpha() == 0) continue;
            // Summing steps can leave a remainder such as 5.6e-17 where zero is meant; anything
            // tiny against the step is shown as plain 0.
            const QString t = chFormatLabel(y.format.empty() ? "{value}" : y.format, std::abs(v) < step * 1e-9 ? 0 : v, {});
            const QSizeF ts = turnedSize(t, y.labelStyle);
            const QPointF at = swapped ? QPointF(p, pr.bottom() + y.tickMajor + 3 + ts.height() / 2)
                                       : QPointF(pr.left() - y.tickMajor - 3 - ts.width() / 2, p);
            addText(dl, t, y.labelStyle, at, yl);
        }
        // Titles.
        auto title = [&](const ChAxis& a, bool alongBottom) {
            if (a.title.empty()) return;
            const QColor tc = textColour(a.titleStyle.colour);
            if (tc.alpha() == 0) return;
            ChTextStyle st = a.titleStyle;
            // A title beside the plot is turned upright whatever angle its style holds; a copy is
            // changed, so the axis keeps its own style.
            if (!alongBottom) st.angle = 90;
            const QString t = q(a.title);
            const QSizeF ts = turnedSize(t, st);
            // Titles are placed from the edge of the picture, not from the plot, so margins must
            // leave them room next to the axis labels.
            const QPointF at = alongBottom ? QPointF(pr.center().x(), height - ts.height() / 2 - 2)
                                           : QPointF(ts.width() / 2 + 2, pr.center().y());
            addText(dl, t, st, at, tc);
        };
        title(x, !swapped);
        title(y, swapped);
    }

    // Legend.
    if (legend)
        drawLegend(dl, *legend, legendEntries(*this, dsColour),
                   [this](double v, const QColor& fb) { return resolve(v, fb); });
    return dl;
}

// ---- pie chart ----

void ChPieChart::setBackground(double colour, double, double) { back = colour; }

void ChPieChart::set3D(double depth, double viewAngle, bool) {
    // A depth of 0 means a flat pie; the view angle then has no effect. The last argument is not
    // used.
    this->depth = std::clamp(chFinite(depth), 0.0, 500.0);
    this->viewAngle = chFinite(viewAngle);
}

void ChPieChart::setData(std::vector<double> values, std::vector<std::string> labels) {
    this->values = std::move(values);
    this->labels = std::move(labels);
}

// Only the mode is kept. Mode 1, labels in side columns, has effect as long as setLabelPos has not
// been called.
void ChPieChart::setLabelLayout(int mode, double, double, double) { layout = mode; }

void ChPieChart::setLabelPos(double distance, double joinColour) {
    labelDistance = chFinite(distance);
    // The flag is needed because a distance of 0 or below is a valid choice and cannot stand for
    // "not set".
    labelDistanceSet = true;
    this->joinColour = joinColour;
}

void ChPieChart::setLineColor(double edge, double joinLine) {
    sectorEdge = edge;
    this->joinLine = joinLine;
}

ChLegendBox& ChPieChart::addLegend(double x, double y, bool vertical, std::string font, double size) {
    return newLegend(legend, x, y, vertical, std::move(font), size);
}

ChLabelBox& ChPieChart::setLabelStyle(std::string face, double size, double colour) {
    labelStyle = {std::move(face), size, colour, 0};
    // The style itself is complete; the box is returned so the caller can go on to give it a
    // background, edge and effect.
    return labelBox;
}

namespace {

std::vector<LegendEntry> pieEntries(const ChPieChart& c) {
    std::vector<LegendEntry> out;
    double total = 0;
    // Negative values count as 0, as in layoutPicture, so the percentages of legend and labels
    // agree.
    for (double v : c.values) total += std::max(0.0, chFinite(v));
    // Values of zero are kept in the legend although they get no sector. Skipping them here would
    // not match the palette numbering by index.
    for (size_t i = 0; i < c.values.size(); ++i) {
        const double v = std::max(0.0, chFinite(c.values[i]));
        QColor col = paletteColour(static_cast<int>(i));
        if (c.translucent) col.setAlphaF(0.6);
        out.push_back({chFormatLabel(c.legendFormat, v, i < c.labels.size() ? q(c.labels[i]) : QString(),
                                     total > 0 ? v * 100 / total : 0),
                       col});
    }
    return out;
}

}  // namespace

void ChPieChart::layoutLegend() {
    if (legend) sizeLegend(*legend, pieEntries(*this));
}

std::optional<DisplayList> ChPieChart::layoutPicture() {
    if (refused) return std::nullopt;
    DisplayList dl = startPicture(true);
    // Negative radius or centre means "not set": the radius becomes 35 percent of the shorter
    // side, 105 for 400 x 300, and the centre that of the picture.
    const double r = radius >= 0 ? radius : std::min(width, height) * 0.35;
    const double cxx = cx >= 0 ? cx : width / 2.0, cyy = cy >= 0 ? cy : height / 2.0;
    double total = 0;
    std::vector<double> v;
    for (double x : values) v.push_back(std::max(0.0, chFinite(x)));
    for (double x : v) total += x;
    // Without a visible radius or a positive sum just the background comes back, without a legend.
    // Below this point r and total can be divided by.
    if (r < 1 || total <= 0) return dl;
    const bool threeD = depth > 0;
    // Tilting flattens the circle to an ellipse: 30 degrees makes a radius of 100 into 50
    // vertically. The lower bound 0.2 keeps the pie from collapsing to a line at flat angles.
    const double ry = threeD ? r * std::clamp(std::sin(viewAngle / 180.0 * std::numbers::pi), 0.2, 1.0) : r;
    // Qt angles: counter-clockwise from three o'clock; the start angle counts
    // clockwise from twelve.
    const double dir = clockwise ? -1.0 : 1.0;
    std::vector<double> starts, spans;
    double acc = 0;
    for (double x : v) {
        // Values 1 and 3, clockwise from 0, give starts of 90 and 0 and spans of -90 and -270.
        // With clockwise off both the spans and the start angle turn the other way.
        starts.push_back(90.0 - startAngle * (clockwise ? 1 : -1) + dir * acc * 360.0 / total);
        spans.push_back(dir * x * 360.0 / total);
        acc += x;
    }
    auto colourOf = [&](size_t i) {
        QColor c = paletteColour(static_cast<int>(i));
        if (translucent) c.setAlphaF(0.6);
        return c;
    };
    const QColor edgeC = resolve(sectorEdge, QColor());
    // A point on the ellipse's rim, moved down by dy; depth as dy gives the lower rim of a 3-D
    // pie.
    auto onRim = [&](double deg, double dy) {
        const double a = deg / 180.0 * std::numbers::pi;
        return QPointF(cxx + r * std::cos(a), cyy - ry * std::sin(a) + dy);
    };
    if (threeD) {
        // The side band of the front half in the edge shade.
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] <= 0) continue;
            // Clockwise spans are negative, so the ends are put in order before the arc is
            // sampled.
            double a0 = std::min(starts[i], starts[i] + spans[i]), a1 = std::max(starts[i], starts[i] + spans[i]);
            std::vector<QPointF> topArc, bottomArc;
            for (int k = 0; k <= 24; ++k) {
                double a = a0 + (a1 - a0) * k / 24.0;
                // fmod keeps the sign of its argument; adding 360 and reducing again brings -90 to
                // 270, so the test for the front half works for negative angles.
                double m = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
                if (m < 180) continue;  // the back half stays hidden
                topArc.push_back(onRim(a, 0));
                bottomArc.push_back(onRim(a, depth));
            }
            // A sector that lies wholly in the back shows no side.
            if (topArc.size() < 2) continue;
            DlItem& f = dl.add(DlKind::Face);
            f.points = topArc;
            for (auto it = bottomArc.rbegin(); it != bottomArc.rend(); ++it) f.points.push_back(*it);
            f.fill = colourOf(i).darker(140);
        }
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] <= 0) continue;
        DlItem& s = dl.add(DlKind::Sector);
        s.points = {{cxx, cyy}};
        s.radius = r, s.radiusY = ry;
        s.start = starts[i], s.span = spans[i];
        s.fill = colourOf(i);
        // Without an edge colour each sector gets a darker shade of its own.
        s.edge = sectorEdge < 0 ? colourOf(i).darker(130) : edgeC;
    }
    // Labels.
    const QColor tc = chColour(labelStyle.colour, Qt::black);
    // The colour from setLineColor goes before the one from setLabelPos, whatever the order of the
    // calls.
    const QColor join = resolve(joinLine >= 0 ? joinLine : joinColour, QColor());
    const QColor boxBack = resolve(labelBox.back, QColor()), boxEdge = resolve(labelBox.edge, QColor());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] <= 0) continue;
        // Half the signed span, so the middle is right for both directions of turning.
        const double mid = starts[i] + spans[i] / 2;
        const double a = mid / 180.0 * std::numbers::pi;
        const QString t = chFormatLabel(format, values[i], i < labels.size() ? q(labels[i]) : QString(), v[i] * 100.0 / total);
        const QSizeF ts = turnedSize(t, labelStyle);
        const QSizeF bs(ts.width() + 6, ts.height() + 4);
        // In front, where the sine is negative, the joining line starts at the lower rim, as the
        // upper one lies on the face of the pie.
        QPointF c, anchor = onRim(mid, threeD && std::sin(a) < 0 ? depth : 0);
        bool outside = true;
        // Each label goes to the side its sector faces, 20 pixels off the rim, at the height of
        // the sector's middle.
        if (layout == 1 && !labelDistanceSet) {
            // Side layout: a column left and right of the pie.
            const bool right = std::cos(a) >= 0;
            c = QPointF(right ? cxx + r + 20 + bs.width() / 2 : cxx - r - 20 - bs.width() / 2, cyy - ry * std::sin(a));
        } else {
            const double d = labelDistanceSet ? labelDistance : 10;
            outside = d >= 0;
            // The distance is measured to the box, so about half its extent in that direction is
            // added: half the width at three o'clock, half the height at twelve. A negative
            // distance places the centre itself inside the rim, -30 on a radius of 100 at 70 from
            // the middle, and draws no joining line.
            const double ext = outside ? d + std::hypot(bs.width() * std::cos(a), bs.height() * std::sin(a)) / 2 : d;
            // The vertical part shrinks with the ellipse: r 100, ry 50 and ext 20 give 120 across
            // and 60 up, so the labels keep the pie's proportions.
            c = QPointF(cxx + (r + ext) * std::cos(a), cyy - (ry + ext * ry / r) * std::sin(a));
        }
        if (outside && join.isValid() && join.alpha() > 0) {
            DlItem& jl = dl.add(DlKind::Line);
            // The line ends at the side of the box that faces the middle of the pie, so it does
            // not cross the text.
            const QPointF near(c.x() + (c.x() < cxx ? bs.width() / 2 : -bs.width() / 2), c.y());
            jl.points = {anchor, near};
            jl.edge = join;
        }
        const QRectF box(c.x() - bs.width() / 2, c.y() - bs.height() / 2, bs.width(), bs.height());
        DlItem* boxItem = nullptr;
        const ChEffect e = chDecodeEffect(labelBox.effect);
        if (e.shadow > 0) addEffect(dl, box, labelBox.effect, boxItem);
        // A box with no visible fill, edge or bevel is left out; the text is added either way.
        if ((boxBack.isValid() && boxBack.alpha() > 0) || (boxEdge.isValid() && boxEdge.alpha() > 0) || e.bevel) {
            DlItem& b = dl.add(DlKind::LabelBox);
            b.points = {box.topLeft(), box.bottomRight()};
            b.fill = boxBack;
            b.edge = boxEdge;
            b.effect = e.bevel;
            b.radius = e.round;
        }
        addText(dl, t, labelStyle, c, tc);
    }
    if (legend)
        drawLegend(dl, *legend, pieEntries(*this), [this](double c, const QColor& fb) { return resolve(c, fb); });
    return dl;
}
