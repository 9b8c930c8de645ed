// The value fixers of an import from another database (see valuefix.h).
#include "import/valuefix.h"

#include <algorithm>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/recordsets.h"
#include "actions/scriptlines.h"
#include "core/dblog.h"
#include "core/idmap.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/codeedit.h"
#include "core/textcodes.h"
#include "formula/formatstring.h"
#include "persist/importmaps.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/sortkeys.h"
#include "records/rulesets.h"

namespace {

// Rewrites the ids held inside text values so that they point at the open database's own forms,
// folders and records. An action line is parsed, its parameters are fixed by the kind the catalog
// gives them, and the line is built again; a script has its lines fixed one by one, which leads
// back to the same entry point. Formulas, rule sets, record-set specs and sort texts have fixers
// of their own, called from there as needed. They share the maps of ImportIdMaps, where the
// formula fixer also keeps its answers.
constexpr char kLog[] = "debug";
// Parameter kinds whose text is a prefix, a blank and a form id.
constexpr int16_t kFormAfterBlank[] = {108, 112, 113, 114, 121, 123, 132, 133, 143};
constexpr int16_t kParFormId = 103;
constexpr int16_t kParFormColumns = 116;
constexpr int16_t kParSortText = 130;
// The 9 appears again inside the literal that ieFixRecordSetSpec writes, so the two have to change
// together.
constexpr int32_t kFolderSetKind = 9;
constexpr int32_t kFormulaLeftSide = -101;
// A character, not the number 6: it is compared with the first character of a rule's value.
constexpr char kFormulaMode = '6';

void log(const std::string& text) { txtDbLog(text, kLog); }

int32_t idOf(std::string_view text) { return vbCLng(ccVal(text)); }

int32_t mapForm(int32_t id) { return txtIdMapGet(ImportIdMaps.FormIdMap, id, true); }

bool isFormAfterBlank(int16_t kind) {
    return std::find(std::begin(kFormAfterBlank), std::end(kFormAfterBlank), kind) != std::end(kFormAfterBlank);
}

// One parameter of a catalog action, by its kind.
std::string fixParameter(const std::string& value, int16_t kind) {
    const ImportIdMapsRec& maps = ImportIdMaps;
    if (kind == kParFolderId) {
        log("txrImportRestoreAction - DT_ROOT_ID");
        const int32_t id = idOf(value);
        // A value that reads as 0 keeps its original text instead of being rewritten.
        return id != 0 ? std::to_string(ieMapFolderId(id)) : value;
    }
    if (kind == kParRecordId) {
        log("txrImportRestoreAction - DT_REC_ID");
        const int32_t id = idOf(value);
        if (id == 0 || maps.RecordIdMap.initialised == 0) return value;
        return std::to_string(txtIdMapGet(maps.RecordIdMap, id, true));
    }
    if (kind == kParFormula || kind == kParFormulaNoForm) {
        log("txrImportRestoreAction - DT_FORMULA, DT_FORMULA_NO_FORM");
        // Formula parameters are stored as codes, so they are decoded for the formula fixer and
        // coded again afterwards. The buffer is neither read nor filled here.
        return suTextToCodes(txrImportRestoreMath(suCodesToText(value), kMathNoBuffer));
    }
    if (kind == kParRecordSet || kind == 125 || kind == 126) return ieFixRecordSetSpec(value);
    // The kinds above do not depend on this test, so folders, records, formulas and record sets
    // are fixed even when no form map exists.
    if (maps.FormIdMap.initialised == 0) return value;
    if (kind == kParFormId) return std::to_string(mapForm(idOf(value)));
    if (isFormAfterBlank(kind)) {
        const size_t blank = value.find(' ');
        if (blank == std::string::npos) return value;
        // Text up to and including the first blank is kept. With form 12 mapped to 40, "ab 12"
        // becomes "ab 40".
        return value.substr(0, blank + 1) + std::to_string(mapForm(idOf(std::string_view(value).substr(blank + 1))));
    }
    if (kind == kParFormColumns) {
        if (value.size() < 6) return value;
        std::string id = std::to_string(mapForm(idOf(std::string_view(value).substr(0, 5))));
        // The rest of the text is taken from position 5 on, so a shorter id is padded back to five
        // characters: with 12 mapped to 7, one digit is followed by four blanks.
        if (id.size() < 5) id.append(5 - id.size(), ' ');
        return id + value.substr(5);
    }
    if (kind == kParSortText) return ieFixSortSpec(value);
    return value;
}

std::string fixScript(const std::string& action, const std::string& key, ActionParams& p) {
    log("txrImportRestoreAction - Script. Begin");
    ScriptLines lines;
    // A script that cannot be split into lines, or has none, goes back exactly as it came, with p1
    // to p3 still filled.
    if (!bbScriptFromText(p[0], lines) || lines.empty()) {
        log("txrImportRestoreAction - Script. Conversion to lines failed");
        return action;
    }
    for (ScriptLine& line : lines) {
        log("txrImportRestoreAction - Script. sLine(i).Tip=" + std::to_string(line.type));
        if (line.type == stAction) {
            line.text = txrImportRestoreAction(line.text);
        } else if (line.type == stIf || line.type == stElseIf) {
            // A condition that cannot be read as a rule set keeps its text.
            if (std::optional<RuleSet> set = frRuleSetFromText(line.text)) {
                txrImportRestoreRuleset(*set, false);
                line.text = frRuleSetToText(*set);
            }
        }
    }
    p[0] = bbScriptToText(static_cast<int32_t>(lines.size()), lines);
    // p1 is where the walker's get_script mode puts a place's predefined variables; nothing of it
    // is carried over into the rebuilt script.
    p[1].clear();
    p[2].clear();
    p[3].clear();
    const std::string rebuilt = bbBuildActionLine(key, p);
    log("txrImportRestoreAction - Script. End");
    return rebuilt;
}

// The formula inside a rule text: decoded, fixed and encoded again.
std::string fixCodedFormula(std::string_view encoded) {
    // Rule texts use this encoding, while action parameters use suTextToCodes; the two pairs must
    // not be mixed.
    return txtEncode(txrImportRestoreMath(txtDecode(encoded), kMathNoBuffer));
}

}  // namespace

std::string txrImportRestoreAction(const std::string& action) {
    log("txrImportRestoreAction Begin. Size=" + std::to_string(action.size()));
    if (!neIsActionText(action)) return action;
    std::string key;
    ActionParams p;
    bbParseActionLine(action, key, p);
    // Handled before the catalog lookup, because p0 of a script holds lines and not a typed value.
    if (key == "script") return fixScript(action, key, p);
    const int32_t at = bbFindAction(key);
    if (at >= 0 && static_cast<size_t>(at) < ActionCatalog.size()) {
        const ActionDef& def = ActionCatalog[static_cast<size_t>(at)];
        // Keeps the loop inside p even if the catalog states a negative or larger count.
        const int count = std::clamp<int>(def.paramCount, 0, static_cast<int>(p.size()));
        for (int i = 0; i < count; ++i) {
            std::string& value = p[static_cast<size_t>(i)];
            // Empty parameters must stay empty; ieFixSortSpec, for one, would turn them into "0".
            if (!value.empty()) value = fixParameter(value, def.paramKind[static_cast<size_t>(i)]);
        }
    }
    const std::string rebuilt = bbBuildActionLine(key, p);
    log("txrImportRestoreAction End. Size=" + std::to_string(action.size()));
    return rebuilt;
}

std::string txrImportRestoreMath(const std::string& text, int16_t buffer) {
    ImportIdMapsRec& maps = ImportIdMaps;
    log("txrImportRestoreMath Begin");
    if (buffer != kMathNoBuffer) {
        // The bars on both sides make this a match of the whole entry: "|ab|" is not found in
        // "|abc|".
        if (maps.MathNoChange.find("|" + text + "|") != std::string::npos) return text;
        // The smallest of the counter and the two sizes is the limit, so a counter ahead of either
        // vector causes no read past its end.
        const size_t used = std::min(static_cast<size_t>(std::max(maps.MathFixedCount, 0)),
                                     std::min(maps.MathSourceTexts.size(), maps.MathFixedTexts.size()));
        for (size_t i = 0; i < used; ++i) {
            if (maps.MathSourceTexts[i] == text) {
                log("txrImportRestoreMath End: Buffer");
                return maps.MathFixedTexts[i];
            }
        }
    }
    if (!neIsMathValue(text)) {
        log("txrImportRestoreMath End: neIsMath=False");
        return text;
    }
    std::string fixed = suEditCode(text, 3, -1, -1, "txr_import");
    log("txrImportRestoreMath End");
    if (buffer == kMathFillBuffer) {
        if (fixed != text) {
            // The pair goes to index MathFixedCount in both vectors, which are only ever
            // lengthened here. With a count of 2 it lands at index 2 and the count becomes 3.
            const auto at = static_cast<size_t>(std::max(maps.MathFixedCount, 0));
            maps.MathSourceTexts.resize(std::max(maps.MathSourceTexts.size(), at + 1));
            maps.MathFixedTexts.resize(std::max(maps.MathFixedTexts.size(), at + 1));
            maps.MathSourceTexts[at] = text;
            maps.MathFixedTexts[at] = fixed;
            ++maps.MathFixedCount;
        } else {
            maps.MathNoChange += "|" + text + "|";
        }
        log("txrImportRestoreMath. Added to buffer. NoBuffLen=" + std::to_string(maps.MathNoChange.size()) +
            "  txrImportMathConvertedN=" + std::to_string(maps.MathFixedCount));
    }
    return fixed;
}

void txrImportRestoreRuleset(RuleSet& set, bool keepForm) {
    log("txrImportRestoreRuleset Begin");
    if (!keepForm) set.formId = mapForm(set.formId);
    const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(set.ruleCount, 0)), set.rules.size());
    for (size_t i = 0; i < count; ++i) {
        Rule& rule = set.rules[i];
        // The mode character is not part of the coded formula, so it is cut off before decoding
        // and put back afterwards.
        if (!rule.value.empty() && rule.value[0] == kFormulaMode)
            rule.value = std::string(1, kFormulaMode) + fixCodedFormula(std::string_view(rule.value).substr(1));
        if (rule.leftId == kFormulaLeftSide) rule.leftText = fixCodedFormula(rule.leftText);
    }
    log("txrImportRestoreRuleset End");
}

std::string ieFixRecordSetSpec(const std::string& spec) {
    if (spec.empty() || bbRecordSetKind(spec) != kFolderSetKind) return spec;
    const int32_t folder = idOf(tfApplyFormat(spec, "text FROM F ;"));
    // The spec is built anew: with folder 5 mapped to 12 the result is "9 F 12".
    return "9 F " + std::to_string(ieMapFolderId(folder));
}

std::string ieFixSortSpec(const std::string& sortText) {
    SortSpec spec = neSortSpecFromText(sortText);
    spec.formId = mapForm(spec.formId);
    return neSortSpecToText(spec);
}
