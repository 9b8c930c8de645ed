// Parser definitions: adding, defaults, field rules.
#include "parserdefs.h"

#include <array>
#include <string_view>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "persist/model.h"

namespace {

constexpr std::array<std::string_view, 5> kRuleStems = {"field_id", "field_bl", "field_br", "field_var",
                                                         "field_format"};

int32_t ruleCount(const std::string& def) { return static_cast<int32_t>(ccVal(ParGet(def, "field_n"))); }

}  // namespace

std::string psRuleKey(std::string_view stem, int32_t i) { return std::string(stem) + std::to_string(i); }

bool psAdd(int32_t formId, const std::string& text) {
    ParserList.counter += 1;
    if (ParserList.count >= kMaxParsers) return false;
    const auto slot = static_cast<size_t>(ParserList.count);
    // The vector is grown once to its full slot count, so count, not texts.size(), tells how many
    // definitions are in use.
    if (ParserList.texts.size() < kParserSlots) ParserList.texts.resize(kParserSlots);
    std::string def;
    psDefaults(def, formId);
    if (!text.empty()) def = text;
    // Set after text has replaced the defaults, so a copied definition gets an id of its own
    // instead of its source's.
    ParSet(def, "id", std::to_string(ParserList.counter));
    ParserList.texts[slot] = def;
    ParserList.count += 1;
    return true;
}

void psDefaults(std::string& def, int32_t formId) {
    def.clear();
    ParSet(def, "form_id", std::to_string(formId));
    ParSet(def, "sep_text", "[BR]");
    ParSet(def, "name", txtGet(12, 0));
}

void psFieldAdd(std::string& def, int32_t elementId, const std::string& left, const std::string& right) {
    const int32_t n = ruleCount(def);
    ParSet(def, psRuleKey("field_id", n), std::to_string(elementId));
    ParSet(def, psRuleKey("field_bl", n), left);
    ParSet(def, psRuleKey("field_br", n), right);
    // Written although empty: psFieldDelete leaves the old last rule's keys behind, and a new rule
    // with that number would otherwise take over its variable and format.
    ParSet(def, psRuleKey("field_var", n), "");
    ParSet(def, psRuleKey("field_format", n), "");
    ParSet(def, "field_n", std::to_string(n + 1));
}

void psFieldDelete(std::string& def, int32_t k) {
    const int32_t n = ruleCount(def);
    if (k < 0 || k >= n) return;
    // With four rules and k 1, rule 2 moves to 1 and then rule 3 to 2. Going upwards reads each
    // rule before it is overwritten.
    for (int32_t j = k; j <= n - 2; ++j)
        for (std::string_view stem : kRuleStems) ParSet(def, psRuleKey(stem, j), ParGet(def, psRuleKey(stem, j + 1)));
    ParSet(def, "field_n", std::to_string(n - 1));
}

int32_t psIdAt(int32_t index) {
    if (index < 0 || index >= ParserList.count) return 0;
    return static_cast<int32_t>(ccVal(ParGet(ParserList.texts[static_cast<size_t>(index)], "id")));
}

std::string psSampleOf(const std::string& text, bool& cut) {
    cut = text.size() > kParserSampleLimit;
    if (!cut) return text;
    size_t end = kParserSampleLimit;
    const size_t lineEnd = text.rfind('\n', kParserSampleLimit - 1);
    // The line break itself is kept. One at byte 60000 gives 60001 bytes; one at 20000 lies in the
    // first half, so all 65536 are kept.
    if (lineEnd != std::string::npos && lineEnd >= kParserSampleLimit / 2) end = lineEnd + 1;
    return text.substr(0, end);
}

std::string psShownValue(const std::string& value, size_t most) {
    if (value.size() <= most) return value;
    // value[end] is the first byte dropped. If it continues a letter, end steps back to that
    // letter's start: a two-byte letter at 999 and 1000 moves end from 1000 to 999.
    size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    return value.substr(0, end) + "...";
}
