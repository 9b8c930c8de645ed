// The conversion of imported values into field values (see valueconv.h).
#include "import/valueconv.h"

#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <cctype>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "core/txtutil.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/richvalue.h"
#include "records/typedvalues.h"

namespace {

// Converts values in both directions between outside tables and form fields. For an import,
// ieImportFieldRule works out a field's rule once and ieConvertImportedValue applies it to each
// text, returning either the value to store or a reason for refusing it. ieImportRuleText words
// the same rules for the user. For an export, ieExportedValue gives a single value, while
// ExportRowValues does it for many records: fields are added first, then start is called for a
// record and value for its fields. It shares found places and a direct flag between those calls
// and falls back to the general way when the flag is off.
constexpr int16_t kProblemTexts = 7632;  // the reasons, by ImportValueProblem
constexpr int16_t kRuleTexts = 7633;     // the rules shown in the field map

// The rules shown in the field map (lines of kRuleTexts).
enum RuleLine : int16_t {
    kRuleYesNoNumbers = 0,
    kRuleYesNoTexts = 1,
    kRuleListStrict = 2,
    kRuleListFree = 3,
    kRuleNumber = 4,
    kRuleLink = 5,
    kRuleFile = 6,
    kRuleNoValue = 7,
};

bool sameNoCase(const std::string& a, const std::string& b) {
    // Compared as decoded text, so that letter case is also ignored for letters outside ASCII,
    // which a comparison by bytes would miss.
    return codecToQString(a).compare(codecToQString(b), Qt::CaseInsensitive) == 0;
}

bool hasDigit(const std::string& text) {
    // The parameter is an unsigned char because isdigit is undefined for negative values, which
    // bytes above 127 would give where char is signed.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A text that is a number and nothing else: digits, signs, one decimal
// mark, thousands marks and an exponent.
bool isPlainNumber(const std::string& text) {
    // Without this test a lone "-" would count as a number, and yesNo could not reach its entry
    // for "-" among the No words.
    if (!hasDigit(text)) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) != 0 || c == '-' || c == '+' || c == '.' || c == ',' || c == 'e' || c == 'E' ||
               c == ' ';
    });
}

ImportedValue yesNo(const std::string& text) {
    static constexpr std::array<const char*, 5> kYes = {"yes", "true", "on", "y", "x"};
    static constexpr std::array<const char*, 5> kNo = {"no", "false", "off", "n", "-"};
    const std::string t = txtTrimWhite(text);
    // No is stored as an empty text, so a blank value and a No word give the same result, without
    // a problem.
    if (t.empty()) return {};
    // Numbers are decided before the words: "2" stores "1", while "0" stores the empty text of No.
    if (isPlainNumber(t)) return {ccVal(t, -1) != 0 ? "1" : "", ImportValueProblem::None};
    for (const char* w : kYes)
        if (sameNoCase(t, w)) return {"1", ImportValueProblem::None};
    for (const char* w : kNo)
        if (sameNoCase(t, w)) return {};
    return {"", ImportValueProblem::NotYesNo};
}

// Every line of text must be an item of the list box's list.
ImportedValue listValue(const ElementRec& element, const std::string& text) {
    const std::vector<std::string> items = adFixedListItems(element);
    std::string stored;
    size_t from = 0;
    // The bound includes size() so that the last line is handled too; from then becomes size() + 1
    // and ends the loop. With the items Red and Blue, "red\nblue" stores Red and Blue in the
    // list's spelling, joined by CR LF.
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = txtTrimWhite(text.substr(from, end - from));
        from = end + 1;
        if (line.empty()) continue;
        const std::string* item = adListItemMatch(items, line);
        // One line that is not in the list refuses the whole value, including lines matched before
        // it, so a partial selection is never stored.
        if (!item) return {"", ImportValueProblem::NotInList};
        if (!stored.empty()) stored += "\r\n";
        stored += *item;
    }
    return {stored, ImportValueProblem::None};
}

// A combo box with its own list (adOutsideComboValue): an item is taken in
// the list's spelling whatever its letter case; a value the list lacks is
// kept as it came when the combo takes such values, else reported.
ImportedValue comboValue(const ElementRec& element, const std::string& text) {
    std::optional<std::string> value = adOutsideComboValue(element, text);
    // No value means that the combo refuses the text, which differs from an accepted value that
    // happens to be empty.
    if (!value) return {"", ImportValueProblem::NotInList};
    return {std::move(*value), ImportValueProblem::None};
}

}  // namespace

ImportFieldRule ieImportFieldRule(const FormRec& form, int32_t elementId) {
    ImportFieldRule rule;
    rule.elementId = elementId;
    const ElementRec element = frGetEl(elementId, form);
    // The id is compared because an element that was not found comes back with another id. The
    // element is copied into the rule, so the rule can be applied later without looking at the
    // form.
    if (element.id == elementId && element.kind == ekList) {
        rule.list = true;
        rule.element = element;
    }
    if (element.id == elementId && adOwnListCombo(element)) {
        rule.combo = true;
        rule.element = element;
    }
    rule.kind = adFieldValueKind(form, elementId, 0);
    rule.rich = element.id == elementId && element.kind == ekRichText;
    if (rule.rich) rule.element = element;
    // Lists, combos and rich text are excluded even when their value kind is text, as their input
    // must be matched or given its RTF first.
    rule.asItCame =
        !rule.list && !rule.combo && !rule.rich && (rule.kind == kValueText || rule.kind == kValueMultiRel);
    return rule;
}

bool ieImportedAsItCame(const ImportFieldRule& rule, std::string_view text) {
    if (text.empty() || rule.list || rule.combo) return false;
    // Lets a caller skip the conversion when it would change nothing. A number field qualifies
    // only for a whole number written plainly; other texts have to be normalised.
    return rule.asItCame || (rule.kind == kValueNumber && adIsPlainWholeNumber(text));
}

ImportedValue ieConvertImportedValue(const FormRec& form, int32_t elementId, const std::string& text) {
    if (text.empty()) return {};
    // Works out the rule anew at each call, which suits single values. A run over many rows should
    // keep the rule and call the other overload.
    return ieConvertImportedValue(form, ieImportFieldRule(form, elementId), text);
}

ImportedValue ieConvertImportedValue(const FormRec& /*form: the rule holds what it needs*/, const ImportFieldRule& rule, const std::string& text) {
    if (text.empty()) return {};
    // List, combo and rich text come before the value kind, because the kind alone does not tell
    // them from ordinary text fields.
    if (rule.list) return listValue(rule.element, text);
    if (rule.combo) return comboValue(rule.element, text);
    if (rule.rich) return {adRichTextStored(text, &rule.element.font), ImportValueProblem::None};
    const int16_t kind = rule.kind;
    // Yes/no texts do not go through the normalisation below, so that an unknown word is reported
    // instead of quietly becoming Yes or No.
    if (kind == kValueFlag) return yesNo(text);
    if (kind == kValueNumber && !hasDigit(text)) return {"", ImportValueProblem::NotNumber};
    std::string value = text;
    adNormalizeValueOfKind(kind, value);
    // The normalisation works in place and leaves an empty text when it cannot take the value. The
    // input was not empty, so an empty result here means refusal, and the kind selects the reason.
    if (!value.empty()) return {std::move(value), ImportValueProblem::None};
    switch (kind) {
    case kValueLink: return {"", ImportValueProblem::NoSuchRecord};
    case kValueFile: return {"", ImportValueProblem::NotStoredFile};
    case kValueNone: return {"", ImportValueProblem::NoValueField};
    default: return {};
    }
}

std::string ieImportRuleText(const FormRec& form, int32_t elementId, bool numericColumn) {
    const ElementRec element = frGetEl(elementId, form);
    if (element.id != elementId) return {};
    if (element.kind == ekList) return txtGet(kRuleTexts, kRuleListStrict);
    // Must agree with comboValue: a combo without a list of its own, or with "canedit" 1, accepts
    // other texts; the rest accept only items of their list.
    if (element.kind == ekCombo)
        return txtGet(kRuleTexts, !adOwnListCombo(element) || vbVal(ParGet(element.props, "canedit")) == 1
                                      ? kRuleListFree
                                      : kRuleListStrict);
    switch (adFieldValueKind(form, elementId, 0)) {
    case kValueFlag: return txtGet(kRuleTexts, numericColumn ? kRuleYesNoNumbers : kRuleYesNoTexts);
    case kValueNumber: return numericColumn ? std::string() : txtGet(kRuleTexts, kRuleNumber);
    case kValueLink: return txtGet(kRuleTexts, kRuleLink);
    case kValueFile: return txtGet(kRuleTexts, kRuleFile);
    case kValueNone: return txtGet(kRuleTexts, kRuleNoValue);
    default: return {};
    }
}

std::string ieImportProblemText(ImportValueProblem problem) {
    // None is -1 and has no line in the text table, so it must return before the lookup. The other
    // enum values are used directly as line numbers and have to keep the order of the texts.
    if (problem == ImportValueProblem::None) return {};
    return txtGet(kProblemTexts, static_cast<int16_t>(problem));
}

std::string ieUnfitProblemText(const QString& letters) {
    // The replacement is made in a QString because the letters named are the very ones that the
    // database's code page cannot hold.
    return codecToQString(ieImportProblemText(ImportValueProblem::UnfitLetters))
        .replace(QLatin1String("[*]"), codecUnfitShown(letters))
        .toStdString();
}

ExportFieldPlan ieExportPlan(const FormRec& form, int32_t elementId) {
    // The last arguments, 0 and -1, match those that ieExportedValue passes to adGetFieldValue for
    // the shown and the raw value, so planned and unplanned exports agree.
    return ExportFieldPlan{adPlanFieldValue(form, elementId, 0), adPlanFieldValue(form, elementId, -1)};
}

std::string ieExportedValue(const RecordRec& record, int32_t elementId, int16_t kind, ExportColumnKind column,
                            const ExportFieldPlan* plan) {
    // A plan made for another field is ignored, and the value is then worked out without one.
    if (plan && plan->shown.fieldId != elementId) plan = nullptr;
    if (column != ExportColumnKind::Text) {
        // No is stored as an empty text but exported as "0", since an empty result would leave the
        // column to the table's default.
        if (kind == kValueFlag) return neIsTrueText(adGetData(record, elementId)) ? "1" : "0";
        if (kind == kValueNumber) {
            std::string stored = adGetData(record, elementId);
            if (stored.empty()) return stored;
            // A field whose value is its stored text, holding a plain whole
            // number: that text is already its number without format.
            if (plan && adPlanShowsStoredText(plan->raw) && adIsPlainWholeNumber(stored) &&
                adPlannedRecordDirect(record, plan->raw.formId))
                return stored;
            return adGetFieldValue(record, elementId, -1, -1, "");
        }
    }
    // Reached by text columns, and also by fields that are neither yes/no nor number when they go
    // into a number or yes/no column.
    return plan ? adPlannedFieldValue(record, plan->shown) : adGetFieldValue(record, elementId, 0, 0, "");
}

ExportRowValues::ExportRowValues(const FormRec* form) : form_(form), formId_(form ? form->id : 0) {}

void ExportRowValues::add(int32_t elementId, int16_t kind, ExportColumnKind column) {
    Field f;
    f.elementId = elementId;
    f.kind = kind;
    f.column = column;
    if (form_) f.plan = ieExportPlan(*form_, elementId);
    // Tells a plan made for the form from the empty default one, which value must not hand on. All
    // fields have to be added before start, because the places found there cover only the fields
    // known by then.
    f.planned = form_ != nullptr;
    f.shownDirect = adPlanIsDirect(f.plan.shown);
    f.shownStored = adPlanShowsStoredText(f.plan.shown);
    f.rawStored = adPlanShowsStoredText(f.plan.raw);
    f.date = adPlanShowsDate(f.plan.shown);
    fields_.push_back(std::move(f));
}

void ExportRowValues::start(const RecordRec& record) {
    record_ = &record;
    // Only tests the pointer and compares through the copied formId_, so the form itself is not
    // read once the fields are added.
    direct_ = form_ != nullptr && adPlannedRecordDirect(record, formId_);
    // The places follow the order in which the fields were added: (*at_)[n] belongs to fields_[n].
    // Without direct values at_ is null and value does not use it.
    at_ = direct_ ? &places_.of(record, fields_.size(), [this](size_t k) { return fields_[k].elementId; }) : nullptr;
}

std::string_view ExportRowValues::value(size_t n) {
    Field& f = fields_[n];
    const RecordRec& record = *record_;
    if (!direct_) {
        // A handle, another form's record or a value being worked out: the
        // general way.
        f.out = ieExportedValue(record, f.elementId, f.kind, f.column, f.planned ? &f.plan : nullptr);
        return f.out;
    }
    const std::string* stored = adStoredTextAt(record, f.elementId, (*at_)[n]);
    // A record without the field gives a null pointer, treated here as an empty text.
    const std::string_view text = stored ? std::string_view(*stored) : std::string_view();
    // A value made the general way may start a calculation: whether the
    // record's values are still direct is asked again after it.
    const auto general = [&](int16_t rawValue, int16_t noFormat) {
        f.out = adGetFieldValue(record, f.elementId, rawValue, noFormat, "");
        direct_ = adPlannedRecordDirect(record, formId_);
        // Renewed together with direct_, so that the next call of value does not rely on places
        // found before the calculation.
        if (direct_) at_ = &places_.of(record, fields_.size(), [this](size_t k) { return fields_[k].elementId; });
        return std::string_view(f.out);
    };
    if (f.column != ExportColumnKind::Text) {
        // Both results are string literals, which live for the whole program, so the returned view
        // needs no buffer.
        if (f.kind == kValueFlag) return neIsTrueText(stored ? *stored : std::string()) ? "1" : "0";
        if (f.kind == kValueNumber) {
            if (text.empty()) return {};
            // The view points into the record's own text, so a plain whole number is exported
            // without a copy. Other numbers are built in the field's buffer.
            if (f.rawStored && adIsPlainWholeNumber(text)) return text;
            return general(-1, -1);
        }
    }
    if (f.shownStored) return text;
    if (!f.shownDirect) return general(0, f.plan.shown.noFormat);
    // Fetched at the first date and kept by this object, so later rows do not look up the locale's
    // format again.
    if (f.date && !dates_) dates_ = &glShortDateFormat(QLocale());
    adDirectFieldValue(record, f.plan.shown, f.out, dates_, (*at_)[n]);
    return f.out;
}
