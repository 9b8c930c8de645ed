// Script lines: stored form and block structure.
#include "scriptlines.h"

#include <algorithm>
#include <cmath>

#include "core/txtutil.h"
#include "core/vbnum.h"

namespace {

// Turns script lines into one stored text and back, and works out block structure from the line
// types alone. Reading splits the text at kFieldSep, takes the number of fields per line from the
// version and decodes them in the order bbScriptToText writes them, so the two must change
// together. For structure, bbLineKind sorts the types into roles; bbLineLevel counts openers and
// closers backwards from a line, bbFindBlockLine counts them forwards.
constexpr char kFieldSep = '\x05';

std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t sep = text.find(kFieldSep, start);
        fields.push_back(text.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) return fields;
        start = sep + 1;
    }
}

// A stored type: a number rounded to 16 bits; out of range is 0 (a line
// nothing acts on).
int16_t typeOf(const std::string& field) {
    const double v = std::nearbyint(ccVal(field));
    return v < -32768.0 || v > 32767.0 ? int16_t{0} : static_cast<int16_t>(v);
}

}  // namespace

std::string bbScriptToText(int32_t count, const ScriptLines& lines) {
    std::string out = "2";
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), lines.size());
    for (size_t i = 0; i < n; ++i) {
        out += kFieldSep;
        out += std::to_string(lines[i].type);
        out += kFieldSep;
        out += txtEncode(lines[i].text);
        out += kFieldSep;
        out += txtEncode(lines[i].props);
    }
    return out;
}

bool bbScriptFromText(const std::string& text, ScriptLines& lines) {
    const std::vector<std::string> fields = splitFields(text);
    // The stored form of a script without lines is just "2", a single field, so that returns false
    // here as well.
    if (fields.size() < 3) return false;
    const double version = ccVal(fields[0]);
    size_t per = 0;
    if (version == 1.0)
        per = 2;
    else if (version == 2.0)
        per = 3;
    else
        return false;
    // Integer division drops an incomplete last line: version 2 with 6 fields gives (6 - 1) / 3 =
    // 1 line.
    const size_t n = (fields.size() - 1) / per;
    ScriptLines read(n);
    for (size_t i = 0; i < n; ++i) {
        read[i].type = typeOf(fields[1 + per * i]);
        read[i].text = txtDecode(fields[2 + per * i]);
        if (per == 3) read[i].props = txtDecode(fields[3 + per * i]);
    }
    lines = std::move(read);
    return true;
}

int32_t bbLineKind(const ScriptLine& line) {
    switch (line.type) {
    case stIf:
    case stIfAskYes:
    case stForEach:
        return kLineOpener;
    case stEndIf:
    case stNextItem:
        return kLineCloser;
    case stElse:
    case stElseIf:
        return kLineBranch;
    default:
        return kLinePlain;
    }
}

int16_t bbLineLevel(const ScriptLines& lines, int32_t k) {
    if (k < 0 || static_cast<size_t>(k) >= lines.size()) return 0;
    int32_t level = 0;
    for (int32_t j = k; j >= 0; --j) {
        const int32_t kind = bbLineKind(lines[static_cast<size_t>(j)]);
        // For If, Comment, End If the levels are 0, 1, 0: the If does not count itself, and the
        // End If takes back the 1 the If added.
        if (kind == kLineOpener && j != k) ++level;
        if (kind == kLineCloser) --level;
    }
    return static_cast<int16_t>(std::clamp(level, -32768, 32767));
}

int16_t bbFindBlockLine(const ScriptLines& lines, int32_t count, int32_t start, bool branch) {
    const int32_t n = std::min(count, static_cast<int32_t>(lines.size()));
    // Starts at 1, as if already inside the block, so an Else If works as a starting point just as
    // its If does.
    int32_t depth = 1;
    for (int32_t j = std::max(start + 1, 0); j < n; ++j) {
        const int32_t kind = bbLineKind(lines[static_cast<size_t>(j)]);
        if (kind == kLineOpener) ++depth;
        if (kind == kLineCloser) --depth;
        if (branch && depth == 1 && kind == kLineBranch) return static_cast<int16_t>(j);
        if (depth == 0) return static_cast<int16_t>(j);
    }
    return -1;
}
