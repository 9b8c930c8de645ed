// Text routines: message templates, case-insensitive replace and count, and
// length-safe left and right parts.
#include "core/textroutines.h"

#include <algorithm>

#include "codepages.h"
#include "core/codec.h"
#include "core/vbnum.h"

namespace {
constexpr std::string_view kPlaceholder = "[*]";
}  // namespace

std::string glMsgArg(std::string_view t, std::string_view value) {
    std::string s(t);
    // Decided once, before the loop: such a value would bring back a placeholder with each fill
    // and the loop would not end.
    const bool valueHasPlaceholder = value.find(kPlaceholder) != std::string_view::npos;
    for (;;) {
        size_t p = s.find(kPlaceholder);
        if (p == std::string::npos) return s;
        s.replace(p, kPlaceholder.size(), value);
        // A value that holds the placeholder would be found again at once.
        if (valueHasPlaceholder) return s;
    }
}

std::string glMsgArg(std::string_view t, double value) {
    return glMsgArg(t, std::string_view(vbCStr(value)));
}

std::string glMsgArgs(std::string t, std::initializer_list<std::string_view> values) {
    // Each value takes the leftmost placeholder still in t, so the order of the values is the
    // order of the places. Values left over find nothing and change nothing.
    for (std::string_view v : values) glReplace(t, kPlaceholder, v, true);
    return t;
}

bool glReplace(std::string& s, std::string_view find, std::string_view repl, bool firstOnly) {
    if (find.empty()) return false;
    const int page = codecCodePage();
    // The search resumes right after each inserted replacement, that is in
    // the unchanged rest of the original text: one pass over the original
    // builds the result (linear also for many replacements).
    size_t p = cp::findNoCase(page, s, find, 0);
    if (p == std::string::npos) return false;
    std::string out;
    size_t done = 0;
    while (p != std::string::npos) {
        // With s "aXbx", find "x" and repl "yy", the first round appends "a" and "yy" and sets
        // done to 2, the second appends "b" and "yy", giving "ayybyy". All positions refer to s,
        // which must stay unchanged until the loop is over.
        out.append(s, done, p - done);
        out.append(repl);
        done = p + find.size();
        if (firstOnly) break;
        p = cp::findNoCase(page, s, find, done);
    }
    out.append(s, done, std::string::npos);
    s = std::move(out);
    return true;
}

int32_t glCountText(std::string_view s, std::string_view find) {
    if (find.empty()) return 0;
    const int page = codecCodePage();
    int32_t count = 0;
    size_t start = 0;
    for (;;) {
        size_t p = cp::findNoCase(page, s, find, start);
        if (p == std::string_view::npos) return count;
        ++count;
        // Stepping over the whole match keeps occurrences apart: "aa" is counted once in "aaa".
        // suCountOf steps by one byte instead and counts two.
        start = p + find.size();
    }
}

std::string glLeft(std::string_view s, int32_t n) {
    // Must come before the cast, which would turn a negative n into a huge length.
    if (n <= 0) return {};
    return std::string(s.substr(0, codecCharBytes(s, static_cast<size_t>(n))));
}

std::string glRight(std::string_view s, int32_t n) {
    if (n <= 0) return {};
    const size_t count = codecCharCount(s);
    // Keeps the subtraction below from wrapping round. For 5 characters and n = 2, the first 3 are
    // measured in bytes and skipped.
    if (static_cast<size_t>(n) >= count) return std::string(s);
    return std::string(s.substr(codecCharBytes(s, count - static_cast<size_t>(n))));
}

std::string glDropLeft(std::string_view s, int32_t n) {
    if (n <= 0) return std::string(s);
    const size_t at = codecCharBytes(s, static_cast<size_t>(n));
    // substr throws for a start past the end, so a text that is too short is answered here.
    if (at >= s.size()) return {};
    return std::string(s.substr(at));
}

std::string glNulToComma(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\0', ',');
    return out;
}

std::string glReplaceAll(std::string text, std::string_view what, std::string_view with) {
    if (what.empty()) return text;
    // The search goes on behind the inserted text; otherwise replacing "a" by "aa" would never
    // end. Text joined by a removal is not matched again: taking "ab" out of "aabb" leaves "ab".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string glCaptionText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}
