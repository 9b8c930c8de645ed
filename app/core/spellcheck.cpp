// The spell check service (see spellcheck.h).
#include "core/spellcheck.h"

#include <algorithm>

namespace {
SpellCheckService* gSpellCheck = nullptr;
}

void setSpellCheckService(SpellCheckService* service) { gSpellCheck = service; }
SpellCheckService* spellCheckService() { return gSpellCheck; }

std::vector<SpellFix> suCheckSpelling(const std::string& text) {
    // One check at a time: a check asked while one runs (the checked box
    // left for the check's own dialog) finds nothing.
    static bool running = false;
    if (!gSpellCheck || running) return {};
    running = true;
    std::vector<SpellFix> fixes = gSpellCheck->checkSpelling(text);
    running = false;
    std::stable_sort(fixes.begin(), fixes.end(),
                     [](const SpellFix& a, const SpellFix& b) { return a.start < b.start; });
    std::vector<SpellFix> kept;
    const auto size = static_cast<int64_t>(text.size());
    int64_t end = 0;  // first position after the last fix kept
    for (SpellFix& f : fixes) {
        const int64_t start = f.start, length = f.length;
        if (start < end || length < 0 || start + length > size) continue;
        end = start + length;
        kept.push_back(std::move(f));
    }
    return kept;
}
