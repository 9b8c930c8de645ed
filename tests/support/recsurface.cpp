// The recording surface of the tests.
#include "recsurface.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace {

std::string recNum(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string recRect(const QRectF& r) {
    return recNum(r.x()) + " " + recNum(r.y()) + " " + recNum(r.width()) + " " + recNum(r.height());
}

std::string recPoly(const QPolygonF& p) {
    std::string s;
    for (const QPointF& pt : p) s += (s.empty() ? "" : " ") + recNum(pt.x()) + "," + recNum(pt.y());
    return s;
}

// Holds its own copy of the character width, so later changes of font or charWidth leave a ruler
// already made as it was.
class FixedRuler final : public DrawSurface::Ruler {
public:
    explicit FixedRuler(double perChar) : perChar_(perChar) {}
    double X(size_t pos) const override { return static_cast<double>(pos) * perChar_; }

private:
    double perChar_;
};

}  // namespace

// device_ belongs to this class and is destroyed before the base part, so a painter still open on
// it has to end here.
RecordingSurface::~RecordingSurface() { EndPainter(); }

RecordingSurface::RecordingSurface(double width, double height, bool printer)
    : width_(width), height_(height), printer_(printer) {}

std::string RecordingSurface::Text() const {
    std::string all;
    for (const std::string& c : calls) all += c + "\n";
    return all;
}

// Font size relative to the last SetFont: 6 points over a base of 8 give 0.75, so a character of
// 100 twips measures 75. A size that is not positive, as Qt reports for a font set in pixels,
// gives 1.
double RecordingSurface::scale() const {
    const double points = QtFont().pointSizeF();
    return points > 0 && basePoints_ > 0 ? points / basePoints_ : 1.0;
}

void RecordingSurface::SetFont(const FontRec& font) {
    DrawSurface::SetFont(font);
    // Read after the base call, so that the font just set becomes the base and not the one before
    // it.
    basePoints_ = QtFont().pointSizeF();
    record("font " + font.name + " " + std::to_string(font.size) + (font.bold ? " bold" : "") +
           (font.italic ? " italic" : ""));
}

void RecordingSurface::SetQtFont(const QFont& font) {
    DrawSurface::SetQtFont(font);
    // basePoints_ stays as it is, so repeated shrinking does not compound. The factor is rounded
    // to three decimals: 5.5 over 8 is logged as 0.688.
    record("font scale " + recNum(std::round(scale() * 1000) / 1000));
}

void RecordingSurface::Print(std::string_view text) {
    record("print " + recNum(CurrentX) + " " + recNum(CurrentY) + " col " + std::to_string(ForeColor) + " \"" +
           std::string(text) + "\"");
    // The pen moves only after the call is logged: to the line start, one TextHeight down.
    CurrentX = 0;
    CurrentY += 200;
}

void RecordingSurface::Line(double x1, double y1, double x2, double y2, int32_t colour, LineKind kind) {
    const char* name = kind == LineKind::FilledBox ? "filledbox" : kind == LineKind::Box ? "box" : "line";
    // Colour -1 is logged as the ForeColor of the moment, so a default and an explicit call in
    // that colour give the same line.
    record(std::string(name) + " " + recNum(x1) + " " + recNum(y1) + " " + recNum(x2) + " " + recNum(y2) + " col " +
           std::to_string(colour == -1 ? ForeColor : colour));
    CurrentX = x2;
    CurrentY = y2;
}

void RecordingSurface::PSet(double x, double y, int32_t colour) {
    record("pset " + recNum(x) + " " + recNum(y) + " col " + std::to_string(colour == -1 ? ForeColor : colour));
    CurrentX = x;
    CurrentY = y;
}

void RecordingSurface::Circle(double x, double y, double r, int32_t colour, double aspect) {
    record("circle " + recNum(x) + " " + recNum(y) + " " + recNum(r) + " aspect " + recNum(aspect) + " col " +
           std::to_string(colour == -1 ? ForeColor : colour) + " fill " + std::to_string(FillStyle));
    CurrentX = x;
    CurrentY = y;
}

// Unlike Line, PSet and Circle, the fill and frame calls log the colour as given, -1 included, and
// leave CurrentX and CurrentY alone.
void RecordingSurface::FillEllipse(const QRectF& r, int32_t colour) {
    record("fillellipse " + recRect(r) + " col " + std::to_string(colour));
}
void RecordingSurface::FrameEllipse(const QRectF& r, int32_t colour, int w, int h) {
    record("frameellipse " + recRect(r) + " col " + std::to_string(colour) + " " + std::to_string(w) + "x" +
           std::to_string(h));
}
void RecordingSurface::FillRectangle(const QRectF& r, int32_t colour) {
    record("fillrect " + recRect(r) + " col " + std::to_string(colour));
}
void RecordingSurface::FrameRectangle(const QRectF& r, int32_t colour, int w, int h) {
    record("framerect " + recRect(r) + " col " + std::to_string(colour) + " " + std::to_string(w) + "x" +
           std::to_string(h));
}
void RecordingSurface::FillPolygon(const QPolygonF& p, int32_t colour) {
    record("fillpolygon " + recPoly(p) + " col " + std::to_string(colour));
}
void RecordingSurface::FramePolygon(const QPolygonF& p, int32_t colour, int w, int h) {
    record("framepolygon " + recPoly(p) + " col " + std::to_string(colour) + " " + std::to_string(w) + "x" +
           std::to_string(h));
}
// Only size and place are logged, so pictures of equal size with different pixels give the same
// line.
void RecordingSurface::DrawPicture(const QImage& picture, const QRectF& r) {
    record("picture " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + " " + recRect(r));
}
void RecordingSurface::TilePicture(const QImage& picture, const QRectF& r, double tw, double th) {
    record("tile " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + " " + recRect(r) +
           " tile " + recNum(tw) + "x" + recNum(th));
}

// Counts bytes, so a two-byte UTF-8 letter is as wide as two characters. A failWith of 0 switches
// the failure off.
double RecordingSurface::TextWidth(std::string_view text) const {
    if (failWith != 0 && text.find(failWith) != std::string_view::npos)
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(text.size()) * charWidth * scale();
}

double RecordingSurface::TextHeight(std::string_view) const { return 200; }

// Fails for the same texts as TextWidth, with null in place of NaN; otherwise X at the text's end
// equals TextWidth.
std::unique_ptr<DrawSurface::Ruler> RecordingSurface::MakeRuler(std::string_view text) const {
    if (failWith != 0 && text.find(failWith) != std::string_view::npos) return nullptr;
    return std::make_unique<FixedRuler>(charWidth * scale());
}
