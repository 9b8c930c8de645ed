// The spell check: the user looks at the doubtful words of a text and picks
// replacements. The windows register the real checker at start-up; without
// one there is nothing to check. The element routines apply the accepted
// replacements to the control that holds the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One accepted replacement: length characters from start (0-based, in the
// text that was checked) become replacement.
struct SpellFix {
    int32_t start = 0;
    int32_t length = 0;
    std::string replacement;
};

class SpellCheckService {
public:
    virtual ~SpellCheckService() = default;
    // Checks text (stored bytes, CR LF between lines) with the dictionary of
    // the current language and returns the replacements the user accepted.
    virtual std::vector<SpellFix> checkSpelling(const std::string& text) = 0;
};

// Registers the spell check (nullptr: none). The object must outlive its
// registration.
void setSpellCheckService(SpellCheckService* service);
SpellCheckService* spellCheckService();

// The accepted replacements for text, in ascending order of start and not
// overlapping; fixes that lie outside the text or overlap an earlier one are
// dropped. None without a registered service, and none for a check asked
// while another one runs (one spelling dialog at a time).
std::vector<SpellFix> suCheckSpelling(const std::string& text);
