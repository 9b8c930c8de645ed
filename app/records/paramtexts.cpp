// Descriptions of stored parameter values.
#include "records/paramtexts.h"

#include <algorithm>

#include "core/partext.h"
#include "core/paths.h"
#include "core/textable.h"
#include "core/textcodes.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "formula/formatstring.h"
#include "core/txtutil.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/sortkeys.h"
#include "records/queries.h"
#include "records/ruleedit.h"
#include "records/rulesets.h"
#include "records/services.h"

// Turns stored parameter values into short texts a user can read. tfParamValueText chooses by kind
// number: simple values are shown as they are or cut, ids go through idOf to a name lookup in the
// shared tables, and compound values (rule sets, record sets, sort orders, file sets) are taken
// apart by their own helpers. A name that cannot be found gives an empty text or question marks,
// depending on the kind. File sets go on to tfAttachmentSpecText, which calls back into
// tfParamValueText for query names. tfFolderIdParam yields a folder id to work with, not a text.
const std::string& fileSetSeparator() {
    static const std::string sep = std::string(90, ' ') + ">";
    return sep;
}

namespace {

// A whole number from a text; 0 outside the 32-bit range.
int32_t idOf(std::string_view text) {
    const double x = vbRound(ccVal(text, 0));
    // The test is written as a negated range so that NaN, which fails every comparison, also gives
    // 0. Converting a double outside the range to int32_t would be undefined.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return 0;
    return static_cast<int32_t>(x);
}

std::string varRef(std::string_view name) { return "[$" + std::string(name) + "]"; }

std::string paramFormName(int32_t formId) {
    // Form positions start at 1; anything lower means that no form has the id.
    const int32_t index = frFormIndex(formId);
    return index > 0 ? FormsTable[static_cast<size_t>(index)].name : std::string();
}

std::string elementName(int32_t formId, int32_t elementId) {
    const int32_t index = frFormIndex(formId);
    if (index < 1) return {};
    for (const ElementRec& e : neFormElements(FormsTable[static_cast<size_t>(index)]))
        if (e.id == elementId) return e.name;
    return {};
}

// "Form: Field" when the form has the element, else "".
std::string fieldText(int32_t formId, int32_t elementId) {
    // Both names are looked up only after this test, so a missing element never leaves a bare
    // "Form: " behind.
    if (!neFormHasElement(formId, elementId)) return {};
    return paramFormName(formId) + ": " + elementName(formId, elementId);
}

// The folder's name, or "???" when the id names no folder.
std::string folderName(int32_t id) {
    if (!neIsFolderId(id)) return "???";
    FolderRec folder;
    neLoadFolder(id, folder, true, false);
    return folder.name;
}

// The title of a record the user may read; "" otherwise.
std::string recordTitleById(int32_t id) {
    if (!neIsRecordReadable(id)) return {};
    RecordRec record;
    neLoadAdRec(id, record, false, false);
    // The id is compared after loading, so a load that did not deliver the requested record gives
    // no title.
    if (record.id != id || record.unavailable != 0) return {};
    return viewsRecordTitle(record);
}

// The name of a stored query; "???" when no query has the id.
std::string queryName(int32_t id) {
    const int16_t index = adQueryIndexById(id, true);
    return index < 0 ? "???" : Head.queries[static_cast<size_t>(index)].name;
}

// text without the blanks at its right end.
std::string trimRight(std::string text) {
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A rule set described as its rules read, with their connectors and
// brackets; kind 161 puts the form's name and " And (" in front. An opening
// bracket of the comment line opens before the first rule, as it does when
// the set is compiled, so it is shown there.
std::string ruleSetText(int16_t kind, std::string_view value) {
    if (value.empty()) return {};
    // A value that cannot be read as a rule set is described like a default, unfilled one.
    const RuleSet set = frRuleSetFromText(value).value_or(RuleSet{});
    const int32_t count = std::min<int32_t>(set.ruleCount, static_cast<int32_t>(set.rules.size()));
    const bool framed = kind == 161 && frFormIndex(set.formId) > 0;
    std::string text = framed ? paramFormName(set.formId) + " And (" : std::string();
    if (count < 2) {
        text = txtTrimBlanks(text) + txtGet(2600, 2);
    } else {
        for (int32_t i = 0; i < count; ++i) {
            const Rule& rule = set.rules[static_cast<size_t>(i)];
            if (i >= 1) text += adRuleText(set.formId, rule) + " ";
            // The blank added after the rule text is cut again so that closing brackets stand
            // directly against the rule.
            text = trimRight(std::move(text)) + adIndentText(0, ParGetNum(rule.props, "br_c"), ")");
            // The connector comes from the rule just written and joins it to the next one. With 3
            // entries, rule 1 is followed by its connector and rule 2, the last, by none.
            if (i > 0 && i < count - 1) text += " " + txtGet(2600, ParGetNum(rule.props, "isor") == 1 ? 1 : 0);
            const int32_t opens = ParGetNum(rule.props, "br_o");
            if (i >= 1 || opens > 0) text = trimRight(std::move(text)) + " " + adIndentText(0, opens, "(");
        }
    }
    text = txtTrimBlanks(text);
    if (framed) text += ")";
    if (kind == 162 && text == txtGet(2600, 2)) return {};
    return text;
}

std::string recordSetText(std::string_view value) {
    // The first two characters hold the type number, which selects the general text from table
    // 3990. Types 5, 8, 9 and 10 replace that text with a more exact one.
    const int32_t t = idOf(value.substr(0, 2));
    std::string text = txtGet(3990, static_cast<int16_t>(std::clamp(t, 0, 32767)));
    if (t == 5) {
        // The variable's name starts at the fifth character. The length test is needed because
        // substr on a string_view throws when the start lies past the end.
        text = txtGet(473, 0) + ": [$" + txtTrimBlanks(value.size() > 4 ? value.substr(4) : "") + "]";
    } else if (t == 8) {
        const int32_t formId = idOf(tfApplyFormat(value, "text FROMREL_FORM;UPTO ;"));
        const int32_t fieldId = idOf(tfApplyFormat(value, "text FROMREL_FIELD;UPTO ;"));
        const std::string mode = tfApplyFormat(value, "text FROMREL_RECS;");
        // When the form no longer has the field, the general text for type 8 stays.
        if (neFormHasElement(formId, fieldId)) {
            text = fieldText(formId, fieldId);
            if (mode == "sel") text += " (" + txtGet(3035, 3) + ")";
        }
    } else if (t == 9) {
        text = glMsgArg(txtGet(473, 1), folderName(idOf(tfApplyFormat(value, "text FROM F ;"))));
    } else if (t == 10) {
        text = glMsgArg(txtGet(473, 2), queryName(idOf(tfApplyFormat(value, "text FROM Q ;"))));
    }
    return text;
}

std::string sortText(std::string_view value) {
    const SortSpec spec = neSortSpecFromText(value);
    std::string text;
    if (frFormIndex(spec.formId) > 0) {
        // The stored key count is held to the slots of the key arrays, so a wrong count cannot
        // index past them.
        const int keys = std::clamp<int>(spec.keyCount, 0, kSortKeySlots);
        for (int k = 0; k < keys; ++k) {
            const int32_t field = spec.fieldIds[static_cast<size_t>(k)];
            if (!neFormHasElement(spec.formId, field)) continue;
            if (k > 0) text += ", ";
            text += elementName(spec.formId, field);
            if (spec.descending[static_cast<size_t>(k)] != 0) text += " desc";
        }
    }
    // Covers both an unknown form and a sort text in which no key names an existing element.
    return text.empty() ? txtGet(1312, 0) : text;
}

std::string fileSetText(std::string_view value) {
    std::string text;
    bool first = true;
    for (const std::string& line : txtSplit(value, "\r\n")) {
        // An empty set (or a blank line) names no files: it adds no entry.
        if (line.empty()) continue;
        std::vector<std::string> fields = txtSplit(line, fileSetSeparator());
        // This writes the description into fields[0] and guarantees at least 4 fields, so reading
        // fields[0] next is valid for every line.
        tfAttachmentSpecText(fields);
        // A flag is used, not a test for empty text, because an entry's own description may be
        // empty and must still be separated from the next.
        if (!first) text += "; ";
        text += fields[0];
        first = false;
    }
    return text;
}

// The "name" parameter of the text at index of texts; "" for -1.
std::string nameAt(const std::vector<std::string>& texts, int32_t index, std::string_view key) {
    if (index < 0 || static_cast<size_t>(index) >= texts.size()) return {};
    return ParGet(texts[static_cast<size_t>(index)], key);
}

}  // namespace

std::string tfParamValueText(int16_t kind, std::string_view value) {
    // Computed for every kind, though only those that store a plain id use it; text kinds ignore
    // it. A kind not listed below gives an empty text.
    const int32_t id = idOf(value);
    const std::string v(value);
    switch (kind) {
    case 1: case 110: case 111: case 112: case 115: case 117: case 118: case 135:
        return v;
    case 95: {
        const size_t colon = v.find(':');
        // Only the first colon splits: "a:b:c" shows as "b:c".
        return colon == std::string::npos ? std::string() : v.substr(colon + 1);
    }
    case 101:
        // A "vari" prefix marks a variable in place of a fixed id: "varidest" shows as "[$dest]".
        // tfFolderIdParam reads the same prefix and must stay in step.
        if (v.starts_with("vari")) return varRef(v.substr(4));
        return folderName(id);
    case 102: return recordTitleById(id);
    case 103: return paramFormName(id);
    case 104: return queryName(id);
    case 105: {
        // The existence test must come first, since the form position found below indexes
        // FormsTable without a check of its own.
        if (!neTextOutExists(v)) return {};
        const int32_t form = neTextOutFormIndex(v);
        const int32_t index = neTextOutIndex(v);
        const FormRec& f = FormsTable[static_cast<size_t>(form)];
        return static_cast<size_t>(index) < f.templates.size() ? f.templates[static_cast<size_t>(index)].name
                                                               : std::string();
    }
    case 106: case 107:
        return nameAt(Head.presets, iePresetById(id), "name");
    case 108: case 113: case 114: case 121: case 123: case 132: case 133: case 143: {
        const size_t blank = v.find(' ');
        if (blank == std::string::npos) return {};
        // The element id is stored before the form id, the reverse of fieldText's arguments: "15
        // 3" means element 15 of form 3.
        return fieldText(idOf(v.substr(blank + 1)), idOf(v.substr(0, blank)));
    }
    case 109: case 119: return neMathValueText(suCodesToText(v));
    // The first five characters are not shown: "12345abc" gives "abc", and a value of five
    // characters or fewer gives nothing.
    case 116: case 200: return v.size() > 5 ? v.substr(5) : std::string();
    case 120: case 125: case 126: return recordSetText(v);
    case 122: case 124: return "Custom...";
    case 130: return sortText(v);
    case 131: return v.empty() ? "Default" : "Custom...";
    case 140: {
        const int32_t index = repReportIndex(id, true);
        return index < 0 ? std::string() : ReportTemplateList.items[static_cast<size_t>(index)].name;
    }
    case 141: {
        const int32_t index = grSheetIndexById(TableSheetList, id);
        return index < 0 ? "???" : nameAt(TableSheetList.texts, index, "ts_name");
    }
    case 150: return varRef(v);
    case 152: {
        const int16_t index = suUserFunctionIndex(id);
        return index < 0 ? "???" : UserFunctionList.items[static_cast<size_t>(index)].name;
    }
    case 160: return fileSetText(v);
    case 161: case 162: return ruleSetText(kind, v);
    case 165: {
        const int32_t index = psIndexById(id);
        return index < 0 ? "?" : nameAt(ParserList.texts, index, "name");
    }
    case 170: {
        const size_t br = v.find("\r\n");
        // Only the first line is the name; a value without a line break has no name part.
        return br == std::string::npos ? "???" : v.substr(0, br);
    }
    default: return {};
    }
}

// On entry fields[1] holds the kind, fields[2] the path, record id or query id, and fields[3] the
// mask. The result goes into fields[0], which keeps its old text when the kind is unknown.
void tfAttachmentSpecText(std::vector<std::string>& fields) {
    if (fields.size() < 4) fields.resize(4);
    // This reference is taken after the resize, which could move the strings; from here on only
    // fields[0] is changed.
    const std::string& kind = fields[1];
    if (kind == "current_rec") fields[0] = "Current Record";
    else if (kind == "file") fields[0] = glShortPathText(fields[2], 50);
    else if (kind == "rec_by_id") fields[0] = "Attachments of '" + recordTitleById(idOf(fields[2])) + "'";
    else if (kind == "recs_by_query") fields[0] = "Attachments by query '" + tfParamValueText(104, fields[2]) + "'";
    // A mask other than "*" goes in front: "*.txt" on the current record reads "Mask '*.txt',
    // Current Record".
    if (fields[3] != "*") fields[0] = "Mask '" + fields[3] + "', " + fields[0];
}

int32_t tfFolderIdParam(std::string_view text, const VarFrame& frame, bool fallback) {
    int32_t id;
    if (text.starts_with("vari")) id = idOf(actionsGetVar(&frame, std::string(text.substr(4)), false, false));
    else id = idOf(text);
    // With fallback, an id that names no folder becomes the shown folder's id. Without it the id
    // is returned unchecked, so the caller must be ready for one that names no folder.
    if (fallback && !neIsFolderId(id)) return RootNow.id;
    return id;
}

// These are the kinds tfParamValueText describes through fieldText, plus 112, whose value it
// returns unchanged. A new kind stored as an element and form pair belongs in both lists.
bool tfIsFieldKind(int16_t kind) {
    switch (kind) {
    case 108: case 112: case 113: case 114: case 121: case 123: case 132: case 133: case 143:
        return true;
    default:
        return false;
    }
}
