// Lengths, colours and fonts in the model's units.
#include "ui/geometry.h"

#include "core/fonttext.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "core/codec.h"
#include "core/colours.h"
#include "ui/uitext.h"

#include <QFontMetrics>

int uiTwipsToPx(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }

int uiTwipsSpanToPx(double start, double length) {
    return std::max(0, uiTwipsToPx(start + length) - uiTwipsToPx(start));
}

namespace {

struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour index (0..30) to palette colour.
constexpr SystemColour kSystemColours[] = {
    {QPalette::Active, QPalette::Button},           // 0 scroll bars
    {QPalette::Active, QPalette::Dark},             // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active title bar
    {QPalette::Inactive, QPalette::Mid},            // 3 inactive title bar
    {QPalette::Active, QPalette::Window},           // 4 menu bar
    {QPalette::Active, QPalette::Base},             // 5 window background
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 title bar text
    {QPalette::Active, QPalette::Window},           // 10 active border
    {QPalette::Inactive, QPalette::Window},         // 11 inactive border
    {QPalette::Active, QPalette::Mid},              // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlighted text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Disabled, QPalette::WindowText},     // 19 inactive title text
    {QPalette::Active, QPalette::Light},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow},           // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 tip text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 tip background
    {QPalette::Active, QPalette::NoRole},           // 25 unused: black
    {QPalette::Active, QPalette::Link},             // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},        // 27 active title gradient
    {QPalette::Inactive, QPalette::Mid},            // 28 inactive title gradient
    {QPalette::Active, QPalette::Highlight},        // 29 menu highlight
    {QPalette::Active, QPalette::Window},           // 30 menu bar
};
static_assert(std::size(kSystemColours) == kSystemColourCount);

}  // namespace

QColor uiColor(int32_t colour) {
    if (uiIsSystemColor(colour)) {
        uint32_t index = static_cast<uint32_t>(colour) & 0x7FFFFFFFu;
        if (index >= std::size(kSystemColours)) return QColor(0, 0, 0);
        const auto& s = kSystemColours[index];
        if (s.role == QPalette::NoRole) return QColor(0, 0, 0);
        QColor c = QGuiApplication::palette().color(s.group, s.role);
        c.setAlpha(255);
        return c;
    }
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int32_t uiVbColor(const QColor& colour) {
    QColor c = colour.toRgb();
    return uiRGB(c.red(), c.green(), c.blue());
}

void uiRegisterSystemColours() {
    std::array<int32_t, kSystemColourCount> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uiVbColor(uiColor(static_cast<int32_t>(kSystemColourFlag | i)));
    glSetSystemColours(table);
}

QString uiFontFamily(std::string_view modelName) {
    QString name = codecToQString(modelName).trimmed();
    // No name (a font nobody chose yet): the program's own user-interface
    // font, not whatever family an empty name happens to find.
    if (name.isEmpty()) return QGuiApplication::font().family();
    // The Windows-name substitution table lives in the core, shared with the
    // chart engine, which sits below the widgets.
    return codecToQString(suFontFamilyName(codecFromQString(name)));
}

int32_t uiTextWidthTwips(const FontRec& font, std::string_view text) {
    QString shown = uiToWidget(text);
    shown = shown.left(shown.indexOf(QLatin1Char('\n')) < 0 ? shown.size() : shown.indexOf(QLatin1Char('\n')));
    const QFontMetrics metrics(uiFont(font));
    return uiPxToTwips(metrics.horizontalAdvance(shown) + 1);
}

QFont uiFont(const FontRec& font) {
    QFont f(uiFontFamily(font.name));
    f.setPointSize(font.size > 0 ? font.size : 8);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

int32_t uiScreenWidthTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? uiPxToTwips(screen->geometry().width()) : 0;
}
