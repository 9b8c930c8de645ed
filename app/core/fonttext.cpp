// Font texts and their description.
#include "core/fonttext.h"

#include <algorithm>
#include <vector>

#include "core/codec.h"
#include "core/sysservices.h"
#include "core/textable.h"
#include "core/vbnum.h"

namespace {

// Turns a font into four fields joined by carriage returns (bold, italic, name, size) and back,
// describes it for display and maps model font names to substitute families. The font reader and
// the list search both cut their text here; the parts are views into the caller's text, and an
// empty text gives one empty part.
std::vector<std::string_view> splitAt(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t p = text.find(sep, start);
        parts.push_back(text.substr(start, p == std::string_view::npos ? p : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return parts;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return codecToQString(a).compare(codecToQString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::string suFontToText(const FontRec& font) {
    return sysBoolToText(font.bold) + "\r" + sysBoolToText(font.italic) + "\r" + font.name + "\r" +
           std::to_string(font.size);
}

FontRec suTextToFont(std::string_view text) {
    if (text.empty()) return FontRec{"Arial", 12, false, false};
    FontRec f;
    // Missing trailing fields keep FontRec's defaults; fields after the fourth are ignored.
    const auto parts = splitAt(text, '\r');
    if (parts.size() > 0) f.bold = sysTextToBool(parts[0]);
    if (parts.size() > 1) f.italic = sysTextToBool(parts[1]);
    if (parts.size() > 2) f.name = std::string(parts[2]);
    if (parts.size() > 3) {
        // Clamped before the cast, because converting a double outside int16_t's range is
        // undefined: 40000 is stored as 32767.
        const double v = std::clamp(vbRound(vbVal(parts[3])), -32768.0, 32767.0);
        f.size = static_cast<int16_t>(v);
    }
    return f;
}

std::string suFontDescription(const FontRec& font, int16_t mode) {
    std::string n = font.name;
    // Lengths are in bytes: a name of 18 stays whole, one of 19 becomes its first 16 and "... ".
    if (n.size() > 18) n = n.substr(0, 16) + "... ";
    std::string d = n + ", " + std::to_string(font.size);
    if (mode != 1) d = txtGet(210, 0) + " " + d;
    if (font.bold) d += " " + txtGet(210, 1);
    if (font.italic) d += " " + txtGet(210, 2);
    return d;
}

int16_t suListIndexOf(std::string_view list, std::string_view value) {
    const auto items = splitAt(list, ';');
    // The first match wins, and the bound keeps the index within int16_t. An empty list still
    // holds one empty item, so an empty value is found at 0.
    for (size_t i = 0; i < items.size() && i < 32767; ++i)
        if (equalNoCase(items[i], value)) return static_cast<int16_t>(i);
    return -1;
}

std::string suFontFamilyName(std::string_view modelName) {
    size_t b = 0, e = modelName.size();
    while (b < e && (modelName[b] == ' ' || modelName[b] == '\t')) ++b;
    while (e > b && (modelName[e - 1] == ' ' || modelName[e - 1] == '\t')) --e;
    const std::string_view name = modelName.substr(b, e - b);
    struct Sub {
        std::string_view from, to;
    };
    static constexpr Sub kSubs[] = {
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Courier New", "Liberation Mono"},
    };
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    };
    for (const auto& s : kSubs)
        if (same(name, s.from)) return std::string(s.to);
    // The trimmed name serves only the comparison: " arial " gives "Liberation Sans", while a name
    // without a substitute goes back with its outer blanks.
    return std::string(modelName);
}
