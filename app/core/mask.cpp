// Mask matching with "|" alternatives and the "*" and "?" wildcards.
#include "core/mask.h"

namespace {

// True when text fits one wildcard pattern ("*" and "?", no alternatives).
bool wildcardMatch(std::string_view text, std::string_view pattern) {
    // Greedy scan that remembers the last "*": on a mismatch the star takes
    // one more character and matching resumes after it. Linear in practice,
    // at worst text length × pattern length; no recursion.
    size_t t = 0, p = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool glMaskMatch(std::string_view text, std::string_view mask, bool emptyMatchesAll) {
    if (text == mask) return true;
    if (emptyMatchesAll && mask.find_first_not_of(' ') == std::string_view::npos) return true;
    if (mask.empty()) return false;
    size_t start = 0;
    for (;;) {
        size_t bar = mask.find('|', start);
        std::string_view alternative =
            mask.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (wildcardMatch(text, alternative)) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}
