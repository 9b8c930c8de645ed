// HTML tags removed from texts, and texts as character-code lists.
#include "core/textcodes.h"

#include <cmath>

#include "core/textroutines.h"
#include "core/vbnum.h"

// The blanks added here survive because they fall outside the tags. "<b>x</b>" becomes " <b<x</b<
// ", whose pieces are " ", "b", "x", "/b" and " "; the first, third and fifth are joined to " x ".
std::string psStripTags(std::string_view text) {
    std::string s(text);
    glReplace(s, ">", "<");
    if (s.find('<') == std::string::npos) return s;
    s = " " + s + " ";
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    bool inside = false;  // pieces alternate: outside, inside, outside, ...
    while (true) {
        const size_t p = s.find('<', start);
        const size_t end = p == std::string::npos ? s.size() : p;
        if (!inside) out.append(s, start, end - start);
        if (p == std::string::npos) break;
        start = p + 1;
        inside = !inside;
    }
    return out;
}

std::string suTextToCodes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out += ':';
        out += std::to_string(static_cast<unsigned char>(text[i]));
    }
    return out;
}

std::string suCodesToText(std::string_view codes) {
    std::string out;
    if (codes.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t p = codes.find(':', start);
        const std::string_view piece =
            codes.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
        // Rounding comes before the range test, so "255.4" still gives byte 255. An empty piece is
        // not skipped: "97::98" gives the three bytes 97, 0 and 98.
        const double code = vbRound(ccVal(piece, 0));
        if (code >= 0 && code <= 255) out += static_cast<char>(static_cast<unsigned char>(code));
        // The end is tested after the piece is used, so the last code needs no ":" behind it.
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}
