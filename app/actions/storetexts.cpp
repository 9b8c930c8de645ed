// The rewrite of one stored text, with the texts packed inside it, from one
// text store to another.
#include "actions/storetexts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/scriptlines.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/textcodes.h"
#include "core/txtutil.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/textstore.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"

namespace {

// How deep packed texts within packed texts are followed.
constexpr int kPackedDepth = 8;

// The first character of a rule's value that marks an encoded formula.
constexpr char kRuleValueFormula = '6';

// Catalog parameter kinds kept packed: a formula as a list of character
// codes, input-record settings and table-sheet definitions base64-encoded.
bool isCodedFormulaKind(int16_t kind) { return kind == kParFormula || kind == kParFormulaNoForm; }
bool isEncodedKind(int16_t kind) { return kind == 122 || kind == 124 || kind == 131; }

// Keys of parameter strings whose values are base64-encoded texts: an
// element's formula, the table sheet of input-record settings, an update
// package's recorded steps.
bool isEncodedKey(std::string_view name) {
    return name == "mathformula" || name == "inputrec_ts" || name == "update_content";
}

// Keys of parameter strings whose values are tool-bar texts (core/toolbar.h).
bool isToolbarKey(std::string_view name) { return name == "root_toolbar" || name == "rep_toolbar"; }

// The fields of a text cut at Chr(5), and joined again.
constexpr std::string_view kStoreFieldSep{&kRuleSetSep, 1};
std::vector<std::string> fieldsOf(const std::string& text) { return txtSplit(text, kStoreFieldSep); }
std::string joined(const std::vector<std::string>& fields) {
    return bbJoinTexts(fields, static_cast<int32_t>(fields.size()), kStoreFieldSep);
}

// A whole number of at most nine digits (a damaged text may hold more).
bool isWholeNumber(const std::string& text) {
    const size_t from = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > from && text.size() - from <= 9 &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void StoreTexts::operator()(std::string& text) const { whole(text, 0); }

void StoreTexts::rule(Rule& r) const { ruleFields(r, 0); }

bool StoreTexts::plain(std::string& text) const {
    const std::string was = text;
    neTextBetweenStores(text, from_, to_, unfit_);
    return text != was;
}

bool StoreTexts::whole(std::string& text, int depth) const {
    const bool rewritten = plain(text);
    return packed(text, depth) || rewritten;
}

// A base64-encoded text: only a text that is the exact encoding of what it
// decodes to is taken as one.
bool StoreTexts::encoded(std::string& text, int depth) const {
    if (text.empty()) return false;
    std::string inner = txtDecode(text);
    if (inner.empty() || txtEncode(inner) != text || !whole(inner, depth + 1)) return false;
    text = txtEncode(inner);
    return true;
}

// An encoded formula value: its formula text is rewritten, its compiled part
// keeps its bytes. Anything else that is encoded keeps its bytes.
bool StoreTexts::encodedFormula(std::string& text) const {
    if (text.empty()) return false;
    std::string formula = txtDecode(text);
    if (!neIsMathValue(formula) || txtEncode(formula) != text || !plain(formula)) return false;
    text = txtEncode(formula);
    return true;
}

bool StoreTexts::ruleFields(Rule& r, int depth) const {
    bool changed = false;
    if (r.leftId == kRuleLeftFormula)
        changed = encodedFormula(r.leftText);
    else
        changed = whole(r.leftText, depth);
    if (!r.value.empty() && r.value[0] == kRuleValueFormula) {
        std::string rest = r.value.substr(1);
        if (encodedFormula(rest)) {
            r.value = kRuleValueFormula + rest;
            changed = true;
        }
    } else {
        changed = whole(r.value, depth) || changed;
    }
    return whole(r.props, depth) || changed;
}

bool StoreTexts::packed(std::string& text, int depth) const {
    if (depth > kPackedDepth || text.empty() || neIsMathValue(text)) return false;
    if (neIsActionText(text)) return actionLine(text, depth);
    if (text.starts_with(std::to_string(kRuleSetTextVersion) + kRuleSetSep)) return ruleSetText(text, depth);
    if (text.find('\x07') != std::string::npos) return parameters(text, depth);
    return false;
}

// An action line: a script's lines, or the parameters by their catalog
// kinds. The line is built again only when something in it changed.
bool StoreTexts::actionLine(std::string& text, int depth) const {
    std::string key;
    ActionParams p;
    if (!bbParseActionLine(text, key, p)) return false;
    bool changed = false;
    if (key == "script") {
        changed = script(p[0], depth);
    } else {
        const int32_t at = bbFindAction(key);
        const ActionDef* def = at >= 0 && static_cast<size_t>(at) < ActionCatalog.size()
                                   ? &ActionCatalog[static_cast<size_t>(at)]
                                   : nullptr;
        for (size_t i = 0; i < p.size(); ++i) {
            const int16_t kind = def && i < def->paramKind.size() ? def->paramKind[i] : int16_t{0};
            std::string& value = p[i];
            if (isCodedFormulaKind(kind)) {
                std::string formula = suCodesToText(value);
                if (neIsMathValue(formula) && suTextToCodes(formula) == value && plain(formula)) {
                    value = suTextToCodes(formula);
                    changed = true;
                }
            } else if (isEncodedKind(kind)) {
                changed = encoded(value, depth) || changed;
            } else {
                changed = packed(value, depth + 1) || changed;
            }
        }
    }
    if (changed) text = bbBuildActionLine(key, p);
    return changed;
}

// A script's stored lines: each line's text and settings.
bool StoreTexts::script(std::string& stored, int depth) const {
    ScriptLines lines;
    if (!bbScriptFromText(stored, lines)) return false;
    bool changed = false;
    for (ScriptLine& line : lines) {
        changed = whole(line.text, depth + 1) || changed;
        changed = whole(line.props, depth + 1) || changed;
    }
    if (changed) stored = bbScriptToText(static_cast<int32_t>(lines.size()), lines);
    return changed;
}

// A rule-set text of the current layout (frRuleSetToText): the set's name is
// a plain field, rewritten with the text that holds it; the set's settings
// and each rule's sides, value and settings are encoded fields. Rewritten
// field by field, so that every other byte stays.
bool StoreTexts::ruleSetText(std::string& text, int depth) const {
    std::vector<std::string> f = fieldsOf(text);
    constexpr size_t kFirstRule = 8;
    constexpr size_t kPerRule = 5;
    if (f.size() < kFirstRule || !isWholeNumber(f[7])) return false;
    const long count = std::stol(f[7]);
    if (count < 0 || kFirstRule + kPerRule * static_cast<size_t>(count) > f.size()) return false;
    bool changed = encoded(f[6], depth);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const size_t base = kFirstRule + kPerRule * i;
        if (!isWholeNumber(f[base])) return false;
        Rule r;
        r.leftId = static_cast<int32_t>(std::stol(f[base]));
        const std::array<std::string*, 3> parts{&r.leftText, &r.value, &r.props};
        bool decodes = true;
        for (size_t k = 0; k < parts.size(); ++k) {
            *parts[k] = txtDecode(f[base + 2 + k]);
            decodes = decodes && txtEncode(*parts[k]) == f[base + 2 + k];
        }
        if (!decodes || !ruleFields(r, depth + 1)) continue;
        for (size_t k = 0; k < parts.size(); ++k) f[base + 2 + k] = txtEncode(*parts[k]);
        changed = true;
    }
    if (changed) text = joined(f);
    return changed;
}

// A tool-bar text of version 1 or 2 (core/toolbar.h): fields each followed
// by Chr(5), "1" or "2", the button count, then per button its action,
// caption, hot key, icon, tip, kind and (version 2) options. Caption, icon
// and tip are plain fields, rewritten with the text that holds them; the
// action and the options are encoded. A count the text does not hold is
// read no further than the fields there are, as the bar is read.
bool StoreTexts::toolbarText(std::string& text, int depth) const {
    std::vector<std::string> f = fieldsOf(text);
    if (f.size() < 3 || (f[0] != "1" && f[0] != "2") || !isWholeNumber(f[1])) return false;
    const size_t perButton = f[0] == "1" ? 6 : 7;
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max(0L, std::stol(f[1]))), (f.size() - 3) / perButton);
    bool changed = false;
    for (size_t i = 0; i < count; ++i) {
        const size_t base = 2 + perButton * i;
        changed = encoded(f[base], depth) || changed;
        if (perButton == 7) changed = encoded(f[base + 6], depth) || changed;
    }
    if (changed) text = joined(f);
    return changed;
}

// A parameter string: each value (of a repeated name only the first, which
// is the one read), the encoded ones unpacked.
bool StoreTexts::parameters(std::string& text, int depth) const {
    std::vector<std::string> names, values;
    const int n = ParParse(text, names, values);
    std::vector<std::string> seen;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        std::string value = values[static_cast<size_t>(i)];
        bool rewritten = false;
        if (name == "mathformula")
            rewritten = encodedFormula(value);
        else if (isEncodedKey(name))
            rewritten = encoded(value, depth);
        else if (isToolbarKey(name))
            rewritten = toolbarText(value, depth);
        else
            rewritten = packed(value, depth + 1);
        if (!rewritten) continue;
        ParSet(text, name, value);
        changed = true;
    }
    return changed;
}
