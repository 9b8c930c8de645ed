// Parameter strings: lookups in both layouts, the one writer and the list
// operations.
#include "core/partext.h"

#include <algorithm>

#include "core/services.h"
#include "core/vbnum.h"

bool ParFound = false;

namespace {

constexpr char kSep = '\x07';
constexpr char kPairMark = '\x06';

// The one-entry cache of the old-layout lookup: repeated reads of one name in
// the same unconverted string are answered without walking the pairs again.
struct OldLayoutCache {
    std::string s;
    std::string name;
    std::string value;
    bool found = false;
    bool valid = false;
};
OldLayoutCache gOldCache;

// The first occurrence of Chr(7) Chr(6) name Chr(7) in s, found without
// building the pattern: the position of the name, or npos.
size_t findCurrentName(std::string_view s, std::string_view name) {
    if (name.empty()) {
        size_t p = s.find(std::string_view("\x07\x06\x07", 3));
        return p == std::string_view::npos ? p : p + 2;
    }
    size_t from = 2;
    for (;;) {
        size_t p = s.find(name, from);
        if (p == std::string_view::npos) return p;
        if (s[p - 2] == kSep && s[p - 1] == kPairMark && p + name.size() < s.size() &&
            s[p + name.size()] == kSep)
            return p;
        from = p + 1;
    }
}

std::string currentLayoutGet(std::string_view s, std::string_view name) {
    ParFound = false;
    size_t p = findCurrentName(s, name);
    if (p == std::string_view::npos) return {};
    ParFound = true;
    size_t v = p + name.size() + 1;
    size_t e = s.find(kSep, v);
    if (e == std::string_view::npos || e <= v) return {};
    return std::string(s.substr(v, e - v));
}

// Walks the old layout name, value, name, value ... and returns the value of
// the first token in a name position that equals name. A value that happens
// to equal the name is never taken for it.
std::string oldLayoutWalk(std::string_view s, std::string_view name, bool& found) {
    found = false;
    if (name.empty()) return {};
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t nameEnd = s.find(kSep, pos);
        if (nameEnd == std::string_view::npos) return {};  // odd last piece: no value
        if (s.substr(pos, nameEnd - pos) == name) {
            size_t c = nameEnd + 1;
            size_t d = s.find(kSep, c);
            found = true;
            return std::string(d == std::string_view::npos ? s.substr(c) : s.substr(c, d - c));
        }
        size_t valueEnd = s.find(kSep, nameEnd + 1);
        if (valueEnd == std::string_view::npos) return {};
        pos = valueEnd + 1;
    }
    return {};
}

std::string oldLayoutGet(std::string_view s, std::string_view name) {
    ParFound = false;
    if (gOldCache.valid && gOldCache.s == s && gOldCache.name == name) {
        ParFound = gOldCache.found;
        return gOldCache.value;
    }
    bool found = false;
    std::string value = oldLayoutWalk(s, name, found);
    gOldCache.s.assign(s);
    gOldCache.name.assign(name);
    gOldCache.value = value;
    gOldCache.found = found;
    gOldCache.valid = true;
    ParFound = found;
    return value;
}

// True when s is in the current layout exactly as ParSet writes it: it
// starts with Chr(7) Chr(6), ends with its final Chr(7), and every pair holds
// the Chr(7) after its name. Rewriting such a string gives it back byte for
// byte, so a pair can be changed in place. One scan, nothing allocated.
bool isWrittenLayout(std::string_view s) {
    if (s.size() < 3 || s[0] != kSep || s[1] != kPairMark || s.back() != kSep) return false;
    const std::string_view mark("\x07\x06", 2);
    size_t p = 0;
    while (p != std::string_view::npos) {
        const size_t start = p + mark.size();
        const size_t next = s.find(mark, start);
        // The last pair ends before the final Chr(7).
        const size_t end = next == std::string_view::npos ? s.size() - 1 : next;
        if (end <= start || s.substr(start, end - start).find(kSep) == std::string_view::npos)
            return false;
        p = next;
    }
    return true;
}

// ParSet on a string in the written layout without taking it apart: the
// value of the first pair of that name is replaced, or the pair is put
// before the final Chr(7). The time is that of a search through s, not of
// rebuilding it. False (s untouched) for any other string.
bool setInPlace(std::string& s, std::string_view name, std::string_view value) {
    if (!isWrittenLayout(s)) return false;
    const size_t p = findCurrentName(s, name);
    if (p == std::string::npos) {
        std::string pair;
        pair.reserve(3 + name.size() + value.size());
        pair += kSep;
        pair += kPairMark;
        pair += name;
        pair += kSep;
        pair += value;
        s.insert(s.size() - 1, pair);
        return true;
    }
    // The value runs to the next pair (a value of older data may hold
    // Chr(7) itself) or to the final Chr(7).
    const size_t v = p + name.size() + 1;
    size_t e = s.find(std::string_view("\x07\x06", 2), v);
    if (e == std::string::npos) e = s.size() - 1;
    s.replace(v, e - v, value);
    return true;
}

}  // namespace

std::string ParGet(std::string_view s, std::string_view name) {
    if (s.empty()) {
        ParFound = false;
        return {};
    }
    if (s.front() != kSep) return oldLayoutGet(s, name);
    return currentLayoutGet(s, name);
}

int32_t ParGetNum(std::string_view s, std::string_view name) {
    std::string t = ParGet(s, name);
    if (t.empty() || t == "0") return 0;
    double x = ccVal(t, 0);
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return 0;
    // Rounding can reach 2^31 only from above 2^31 - 1, which is refused above.
    return static_cast<int32_t>(vbRound(x));
}

void ParSet(std::string& s, std::string_view name, std::string_view value) {
    bool badValue = value.find(kSep) != std::string_view::npos ||
                    (!value.empty() && value.front() == kPairMark);
    if (name.find(kSep) != std::string_view::npos || badValue) {
        // A fault of the caller or of stored data, not of the user: logged,
        // and the user told in plain words.
        std::string what = "Chr(7) in the name or value of the pair \"";
        what += name.substr(0, std::min<size_t>(name.size(), 64));
        what += "\" (value of " + std::to_string(value.size()) + " bytes); the string was left unchanged";
        suReportFault("ParSet", what);
        return;
    }
    if (name.empty()) return;
    if (setInPlace(s, name, value)) return;

    std::vector<std::string> names;
    std::vector<std::string> values;
    int count = ParParse(s, names, values);
    bool replaced = false;
    for (int i = 0; i < count; ++i) {
        if (names[static_cast<size_t>(i)] == name) {
            values[static_cast<size_t>(i)].assign(value);
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        names.emplace_back(name);
        values.emplace_back(value);
        ++count;
    }

    size_t total = 1;
    for (int i = 0; i < count; ++i)
        total += 3 + names[static_cast<size_t>(i)].size() + values[static_cast<size_t>(i)].size();
    std::string out;
    out.reserve(total);
    for (int i = 0; i < count; ++i) {
        out += kSep;
        out += kPairMark;
        out += names[static_cast<size_t>(i)];
        out += kSep;
        out += values[static_cast<size_t>(i)];
    }
    out += kSep;
    s = std::move(out);
}

int ParParse(std::string_view s, std::vector<std::string>& names,
             std::vector<std::string>& values) {
    names.clear();
    values.clear();
    if (s.empty()) return 0;

    if (s.front() != kSep) {
        // Old layout: pieces between Chr(7)s, taken two by two; an odd last
        // piece (also the empty one after a final Chr(7)) falls away.
        std::vector<std::string_view> pieces;
        size_t start = 0;
        for (;;) {
            size_t e = s.find(kSep, start);
            if (e == std::string_view::npos) {
                pieces.push_back(s.substr(start));
                break;
            }
            pieces.push_back(s.substr(start, e - start));
            start = e + 1;
        }
        size_t count = pieces.size() / 2;
        for (size_t i = 0; i < count; ++i) {
            names.emplace_back(pieces[2 * i]);
            values.emplace_back(pieces[2 * i + 1]);
        }
        return static_cast<int>(count);
    }

    // Current layout: pieces after each Chr(7) Chr(6); the text before the
    // first one is ignored and the last piece loses its final character.
    const std::string_view mark("\x07\x06", 2);
    size_t p = s.find(mark);
    while (p != std::string_view::npos) {
        size_t start = p + mark.size();
        size_t next = s.find(mark, start);
        std::string_view piece =
            next == std::string_view::npos ? s.substr(start) : s.substr(start, next - start);
        if (next == std::string_view::npos && !piece.empty()) piece.remove_suffix(1);
        size_t e = piece.find(kSep);
        if (e == std::string_view::npos) {
            names.emplace_back();
            values.emplace_back(piece);
        } else {
            names.emplace_back(piece.substr(0, e));
            values.emplace_back(piece.substr(e + 1));
        }
        p = next;
    }
    return static_cast<int>(names.size());
}

void ParMerge(std::string_view source, std::string& target) {
    std::vector<std::string> names;
    std::vector<std::string> values;
    int count = ParParse(source, names, values);
    for (int i = 0; i < count; ++i)
        ParSet(target, names[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
}

std::string ParToLegacy(std::string_view s) {
    std::vector<std::string> names;
    std::vector<std::string> values;
    int count = ParParse(s, names, values);
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += kSep;
        out += names[static_cast<size_t>(i)];
        out += kSep;
        out += values[static_cast<size_t>(i)];
    }
    return out;
}
