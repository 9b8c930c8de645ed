// Field value kinds, stored forms, list positions and shown values.
#include "records/fieldvalues.h"

#include <algorithm>
#include <cmath>

#include "core/ccmath.h"
#include "core/datetext.h"
#include "core/dblog.h"
#include "core/idlist.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/access.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/reltable.h"
#include "persist/textstore.h"
#include "persist/walks.h"
#include "records/calcfields.h"
#include "records/fieldplan.h"
#include "records/formlookups.h"
#include "records/richvalue.h"
#include "records/runstate.h"
#include "records/services.h"

namespace {

// The shown text of a rich-text value: its plain text (a value stored
// without its RTF by an older import is that text; RTF alone shows none).
std::string richShown(std::string_view stored) {
    if (stored.substr(0, 5) == "{\\rtf") return {};
    return std::string(adRichTextPlain(stored));
}

// Text 1062 line 2: the value of a field that depends on itself.
constexpr int16_t kTextSelfReference = 1062;
// Text 2472: names of the access levels, one per line.
constexpr int16_t kTextAccessLevels = 2472;
// Deepest adFieldValueKind nesting.
constexpr int16_t kKindNestingLimit = 10;

int32_t propNumber(const std::string& props, const char* key) { return ParGetNum(props, key); }

const FormRec* formByIndex(int32_t formIndex) {
    if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(formIndex)];
}

const ElementRec* elementOf(const FormRec* form, int32_t elementId) {
    if (!form) return nullptr;
    const int16_t i = frElIndex(elementId, *form);
    return i < 0 ? nullptr : &form->elements[static_cast<size_t>(i)];
}

// "yyyy-mm-dd": 10 characters with "-" at positions 5 and 8.
bool hasDateShape(const std::string& s) { return s.size() == 10 && s[4] == '-' && s[7] == '-'; }
// "hh:mm:ss": 8 characters with ":" at positions 3 and 6.
bool hasTimeShape(const std::string& s) { return s.size() == 8 && s[2] == ':' && s[5] == ':'; }

double storedDateSerial(const std::string& s) {
    // The stored form "yyyy-mm-dd" in plain digits is read directly; any
    // other text the general way.
    const auto digit = [&s](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    if (hasDateShape(s) && digit(0) && digit(1) && digit(2) && digit(3) && digit(5) && digit(6) &&
        digit(8) && digit(9)) {
        const auto at = [&s](size_t i) { return s[i] - '0'; };
        return ccDateSerial(at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3), at(5) * 10 + at(6),
                            at(8) * 10 + at(9));
    }
    return ccDateSerial(vbVal(s.substr(0, 4)), vbVal(s.substr(5, 2)), vbVal(s.substr(8, 2)));
}

// The short date text of a stored date, written into out in the given
// locale's format (of the default locale as the caller fetched it). A stored
// "yyyy-mm-dd" in plain digits naming a valid date of the years 1000 to 9999
// is that date as it stands; any other text goes through its serial (which
// rolls months and days over and reads short years as this century's or the
// last).
void storedDateShortTextTo(const std::string& s, std::string& out, const ShortDateFormat& dates) {
    // The stored form in plain digits is written directly; any other text,
    // or parts that name no date, through its serial.
    if (glStoredShortDateTextTo(out, s, dates)) return;
    out = glShortDateText(adSerialDate(storedDateSerial(s)), dates);
}

std::string storedDateShortText(const std::string& s) {
    std::string out;
    storedDateShortTextTo(s, out, glShortDateFormat(QLocale()));
    return out;
}

std::string loginOfUser(int32_t userId) {
    const int32_t i = neUserIndexById(userId);
    if (i < 0 || static_cast<size_t>(i) >= UserList.items.size()) return {};
    return UserList.items[static_cast<size_t>(i)].login;
}

// The value of field fieldId of the record that linkedId names, worked out
// with the same arguments; "" when that record cannot be read.
std::string linkedValue(int32_t linkedId, int32_t fieldId, int16_t rawValue, int16_t noFormat,
                        const std::string& outputParSS) {
    if (!neIsRecordReadable(linkedId)) return {};
    RecordRec linked;
    neLoadAdRec(linkedId, linked, false, false);
    return adGetFieldValue(linked, fieldId, rawValue, noFormat, outputParSS);
}

std::string fileNameOrStored(const std::string& stored) {
    if (neIsFileValue(stored)) return neShownFileName(ParGet(stored, "file_addedfrom"));
    return stored;
}

// Step 6: a pseudo field.
std::string pseudoValue(const RecordRec& record, const FormRec* form, int32_t fieldId) {
    switch (fieldId) {
    case kSpecialTitle:
        return viewsRecordTitle(record);
    case kSpecialMenuIcon:
        if (!form || form->icon.empty()) return "1";
        return viewsMenuIconIndex(form->icon);
    case kSpecialFolderName: {
        const int32_t folderId = adRecordFolderId(record);
        if (!neIsFolderId(folderId)) return {};
        FolderRec folder;
        neLoadFolder(folderId, folder, false, false);
        return folder.name;
    }
    case kSpecialFindMatch:
        return ParGet(RunNow.findMatchTexts, std::to_string(record.id));
    case kSpecialRecordId:
        return std::to_string(record.id);
    case kSpecialFolderId:
        return std::to_string(adRecordFolderId(record));
    case kSpecialAccessText:
        return txtGet(kTextAccessLevels, walkHooks().recordAccess(record.id));
    case kSpecialOwnerName:
        return loginOfUser(adGetDataNum(record, kFieldOwner));
    case kSpecialAttachmentCount:
        return std::to_string(ParGetNum(adGetData(record, kFieldAttachments), "filen"));
    case kSpecialLinkCount:
        return std::to_string(bbCountIds(adGetData(record, kFieldRecordLinks)));
    case kFieldCreateTime:
    case kFieldChangeTime:
        return adGetData(record, fieldId);
    case kFieldCreateUser:
    case kFieldChangeUser:
        return loginOfUser(adGetDataNum(record, fieldId));
    case kSpecialListPosition:
        return std::to_string(adRecordListPosition(record));
    default:  // -60 and every other negative id
        return {};
    }
}

// Step 7: a field of an element, by its kind. isDate is set when the
// result is taken as a date.
std::string elementValue(const RecordRec& record, const FormRec& form, const ElementRec& el,
                         int32_t fieldId, int16_t rawValue, int16_t noFormat,
                         const std::string& outputParSS, bool& isDate) {
    std::string stored = adGetData(record, fieldId);
    switch (el.kind) {
    case ekImage:
        if (!outputParSS.empty()) return "{IMAGE}" + txtEncode(stored);
        return fileNameOrStored(stored);
    case ekText:
        switch (propNumber(el.props, "ttype")) {
        case 1:  // password
            if (RunNow.passwordMaskOnce != 0) {
                RunNow.passwordMaskOnce = 0;
                return std::string(stored.size(), '*');
            }
            return stored;
        case 2: {  // formula
            std::string result;
            if (propNumber(el.props, "mathstatic") == 1) {
                result = ccCalcFieldText(record, fieldId, adStaticFormula(el));
            } else if (neIsMathValue(stored)) {
                result = ccCalcFieldText(record, fieldId, neMathValueCompiled(stored));
            } else {
                result = stored;
            }
            isDate = hasDateShape(result);
            return result;
        }
        case 3:  // date
            isDate = hasDateShape(stored);
            return stored;
        case 4:  // time
            if (rawValue == -1 && hasTimeShape(stored)) {
                return vbCStr(vbVal(stored.substr(0, 2)) + vbVal(stored.substr(3, 2)) / 60.0 +
                              vbVal(stored.substr(6, 2)) / 3600.0);
            }
            return stored;
        default:
            return stored;
        }
    case ekLink:
        switch (propNumber(el.props, "doing")) {
        case 3:
            return linkedValue(vbCLng(ccVal(stored, 0)), propNumber(el.props, "rel_recfield"),
                               rawValue, noFormat, outputParSS);
        case 4: {
            const ElementRec* rel = elementOf(&form, propNumber(el.props, "rel2_rel"));
            if (!rel) return {};
            const int32_t relField = propNumber(el.props, "rel2_field");
            if (rel->kind == ekRelGrid) {
                return neRelTableData(record, propNumber(rel->props, "rel_rectype"), {}, true,
                                      relField, propNumber(rel->props, "link_id"), rawValue);
            }
            return linkedValue(adGetDataNum(record, rel->id), relField, rawValue, noFormat,
                               outputParSS);
        }
        case 6: {
            const int32_t folderId = vbCLng(ccVal(stored, 0));
            if (!neIsFolderId(folderId)) return "-";
            if (rawValue == -1) return std::to_string(folderId);
            FolderRec folder;
            neLoadFolder(folderId, folder, false, false);
            return folder.name;
        }
        case 7:
            return fileNameOrStored(stored);
        default:
            return stored;
        }
    case ekRelGrid: {
        const bool own = outputParSS.empty();
        return neRelTableData(record, propNumber(el.props, "rel_rectype"),
                              own ? el.props : outputParSS, own, -1,
                              propNumber(el.props, "link_id"), rawValue);
    }
    case ekRichText:
        return richShown(stored);
    default:
        return stored;
    }
}

// Step 8: the value for calculations, as a number text.
std::string rawNumberText(std::string result, bool isDate) {
    if (isDate) return vbCStr(storedDateSerial(result));
    // A number text is never taken as a date: tested first, since reading a
    // date through the locale's formats costs far more than the number.
    if (std::optional<QDate> date; !ccIsNumberText(result) && (date = glReadDate(result))) {
        const int year = QDate::currentDate().year();
        const std::string yearText = std::to_string(year);
        const std::string shortYear = yearText.substr(yearText.size() - 2);
        if (result.find(shortYear) != std::string::npos ||
            result.find(yearText) != std::string::npos || date->year() != year) {
            return vbCStr(ccDateSerial(date->year(), date->month(), date->day()));
        }
    }
    glNumTextFix(result);
    const double v = ccVal(result, 0);
    if (v > kCcClampLimit) return vbCStr(kCcClampLimit);
    if (v < -kCcClampLimit) return vbCStr(-kCcClampLimit);
    return result;
}

// Step 9: the shown value of an element with that format (its tformat).
std::string formatted(std::string result, bool isDate, const std::string& format) {
    if (!format.empty()) return recordSlots().formatValue(result, format);
    if (isDate && RunNow.keepStoredDates == 0) return storedDateShortText(result);
    return result;
}

// Steps 8 and 9.
std::string finish(std::string result, bool isDate, int32_t fieldId, const ElementRec* el,
                   int16_t rawValue, int16_t noFormat) {
    if (rawValue != 0) return rawNumberText(std::move(result), isDate);
    if (noFormat != 0 || fieldId <= 0 || !el) return result;
    return formatted(std::move(result), isDate, ParGet(el->props, "tformat"));
}

// How a planned shown value is made (FieldValuePlan::path).
enum PlanPath : int16_t {
    kPlanGeneral = 0,   // adGetFieldValue itself
    kPlanStored = 1,    // the stored text
    kPlanPassword = 2,  // the stored text, masked when asked once
    kPlanDate = 3,      // the stored text, taken as a date when it has the shape
    kPlanFileName = 4,  // a stored file's name, other texts as stored
    kPlanRichText = 5,  // the text before the first control character 8
};

// The path of a shown value of element el (nullptr: the form has no such
// element); kPlanGeneral for everything that reads other fields, other
// records, formulas or pseudo fields.
PlanPath planPath(int32_t fieldId, const ElementRec* el) {
    if (fieldId <= 0) return kPlanGeneral;
    if (!el) return kPlanStored;
    switch (el->kind) {
    case ekImage:
        return kPlanFileName;
    case ekText:
        switch (propNumber(el->props, "ttype")) {
        case 1: return kPlanPassword;
        case 2: return kPlanGeneral;
        case 3: return kPlanDate;
        default: return kPlanStored;  // a time is shown as stored too
        }
    case ekLink:
        switch (propNumber(el->props, "doing")) {
        case 3:
        case 4:
        case 6: return kPlanGeneral;
        case 7: return kPlanFileName;
        default: return kPlanStored;
        }
    case ekRelGrid:
        return kPlanGeneral;
    case ekRichText:
        return kPlanRichText;
    default:
        return kPlanStored;
    }
}

}  // namespace

std::string adRawNumberText(std::string text, bool isDate) { return rawNumberText(std::move(text), isDate); }

QDate adSerialDate(double serial) {
    if (!ccIsValidDate(serial)) return {};
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(serial)));
}

int16_t adFieldValueKind(const FormRec& form, int32_t fieldId, int16_t follow) {
    CountGuard<int16_t> nesting(RunNow.kindNesting);
    if (RunNow.kindNesting > kKindNestingLimit) return kValueNone;
    const ElementRec* el = elementOf(&form, fieldId);
    if (!el) return kValueNone;
    switch (el->kind) {
    case ekImage:
        return kValueFile;
    case ekText:
        switch (propNumber(el->props, "ttype")) {
        case 0:
        case 1: return kValueText;
        case 2: return kValueFormula;
        case 3: return kValueDate;
        case 4: return kValueTime;
        case 5: return kValueNumber;
        default: return kValueNone;
        }
    case ekLink:
        switch (propNumber(el->props, "doing")) {
        case 3: {
            if (follow == 0) return kValueLink;
            const FormRec* target = formByIndex(frFormIndex(propNumber(el->props, "rel_rectype")));
            if (!target) return kValueLink;
            return adFieldValueKind(*target, propNumber(el->props, "rel_recfield"), 0);
        }
        case 4: {
            if (follow == 0) return kValueMultiRel;
            const ElementRec* rel = elementOf(&form, propNumber(el->props, "rel2_rel"));
            const FormRec* target =
                rel ? formByIndex(frFormIndex(propNumber(rel->props, "rel_rectype"))) : nullptr;
            if (!target) return kValueMultiRel;
            return adFieldValueKind(*target, propNumber(el->props, "rel2_field"), 0);
        }
        case 5: return kValueNumber;
        case 7: return kValueFile;
        default: return kValueText;
        }
    case ekCombo:
    case ekMultiLine:
    case ekList:
    case ekRichText:
        return kValueText;
    case ekFlag:
        return kValueFlag;
    case ekRelGrid:
        return kValueMultiRel;
    default:  // labels, buttons, action texts, shapes, static images
        return kValueNone;
    }
}

void adNormalizeFieldValue(const FormRec& form, int32_t fieldId, std::string& value) {
    // A rich text is stored with its RTF, whatever text it was given as.
    if (const ElementRec* el = elementOf(&form, fieldId); el && el->kind == ekRichText) {
        value = adRichTextStored(value, &el->font);
        return;
    }
    adNormalizeValueOfKind(adFieldValueKind(form, fieldId, 0), value);
}

bool adIsPlainWholeNumber(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // Up to 15 digits a double holds the number exactly and the number text
    // writes all of its digits; no leading zero, no "-0".
    if (text.empty() || text.size() > 15) return false;
    if (text.front() == '0') return text.size() == 1 && !negative;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void adNormalizeValueOfKind(int16_t kind, std::string& value) {
    if (kind == kValueFormula) {
        if (neIsMathValue(value)) return;
        kind = kValueNumber;
    }
    switch (kind) {
    case kValueNone:
        value.clear();
        break;
    case kValueDate:
        ieNormDate(value, value);
        break;
    case kValueTime:
        ieNormTime(value, value);
        break;
    case kValueFile:
        if (!neIsFileValue(value)) value.clear();
        break;
    case kValueLink:
        if (!neIsRecordReadable(vbCLng(ccVal(value, 0)))) value.clear();
        break;
    case kValueFlag:
        value = neIsTrueText(value) ? "1" : "";
        break;
    case kValueNumber:
        // A whole number written plainly is already its own number text.
        if (!adIsPlainWholeNumber(value)) value = vbCStr(ccVal(value, -1));
        break;
    default:  // text, multi-relational, left unchanged
        break;
    }
}

int16_t adCompareValueKinds(int16_t a, int16_t b) {
    if ((a == kValueFile) != (b == kValueFile)) return 2;
    return a == b ? 0 : 1;
}

int32_t adGetDataNum(const RecordRec& record, int32_t fieldId) {
    return vbCLng(ccVal(adGetData(record, fieldId), 0));
}

int32_t adRecordListPosition(const RecordRec& record) {
    const int32_t count = std::min<int32_t>(RootNow.recordCount,
                                            static_cast<int32_t>(RootNow.recordIds.size()));
    if (count <= 0 || adRecordFolderId(record) != RootNow.id) return 0;
    int32_t& pos = RunNow.listPosition;
    pos = std::clamp(pos, 0, count - 1);
    const auto hit = [&](int32_t p) {
        if (p < 0 || p >= count || RootNow.recordIds[static_cast<size_t>(p)] != record.id) return false;
        pos = p;
        return true;
    };
    if (hit(pos) || hit(pos + 1) || hit(pos - 1) || hit(count - 1)) return pos + 1;
    for (int32_t p = 0; p < count; ++p)
        if (hit(p)) return pos + 1;
    return 0;
}

int32_t adFolderRecordIndex(int32_t recordId, const FolderRec& folder) {
    const int32_t count = std::min<int32_t>(folder.recordCount,
                                            static_cast<int32_t>(folder.recordIds.size()));
    for (int32_t p = 0; p < count; ++p)
        if (folder.recordIds[static_cast<size_t>(p)] == recordId) return p;
    return 0;
}

CompiledFormula adStaticFormula(const ElementRec& element) {
    return neMathValueCompiled(txtDecode(ParGet(element.props, "mathformula")));
}

std::string adGetFieldValue(const RecordRec& record, int32_t fieldId, int16_t rawValue,
                            int16_t noFormat, const std::string& outputParSS) {
    if (adRecordUnavailable(record) == -1) return {};
    const FormRec* form = formByIndex(frFormIndex(record.formId));
    const ElementRec* el = elementOf(form, fieldId);
    const RecordFieldPair pair{record.id, fieldId};

    if (auto it = RunNow.calcSessionValues.find(pair); it != RunNow.calcSessionValues.end()) {
        const CalcSessionValue& v = it->second;
        std::string text = rawValue == 0 && v.isDate == -1
                               ? glShortDateText(adSerialDate(ccDateOnly(v.value)))
                               : vbCStr(v.value);
        return finish(std::move(text), false, fieldId, el, rawValue, noFormat);
    }

    if (runStackHas(RunNow.fieldValueStack, pair)) {
        if (rawValue == 0) return txtGet(kTextSelfReference, 2);
        // Two fields that lead to each other (links, relations) would ask
        // for each other without end; a formula field goes on to the
        // formula fields' own refusal, which reports it.
        const bool formula =
            el && el->kind == ekText && propNumber(el->props, "ttype") == 2;
        if (!formula) return {};
    }
    if (RunNow.fieldValueStack.size() >= kFieldValueStackLimit) {
        txtDbLog("Field value nested too deeply: record " + std::to_string(record.id) +
                     ", field " + std::to_string(fieldId),
                 "error");
        return {};
    }
    PairPush pushed(RunNow.fieldValueStack, pair);

    bool isDate = false;
    std::string result;
    if (fieldId < 0) {
        result = pseudoValue(record, form, fieldId);
    } else if (el) {
        result = elementValue(record, *form, *el, fieldId, rawValue, noFormat, outputParSS, isDate);
    } else {
        result = adGetData(record, fieldId);
    }
    return finish(std::move(result), isDate, fieldId, el, rawValue, noFormat);
}

std::string adScreenFieldValue(const RecordRec& record, int32_t fieldId) {
    std::string value = adGetFieldValue(record, fieldId, 0, 0, {});
    adScreenFileName(record, fieldId, value);
    return value;
}

void adScreenFileName(const RecordRec& record, int32_t fieldId, std::string& value) {
    // A name that lost letters holds "?" in their place; any other value is
    // left at once.
    if (fieldId <= 0 || value.find('?') == std::string::npos) return;
    const std::string stored = adGetData(record, fieldId);
    if (!neIsFileValue(stored)) return;
    const std::string addedFrom = ParGet(stored, "file_addedfrom");
    if (!addedFrom.starts_with(kStoredPathMark) || value != neShownFileName(addedFrom)) return;
    value = neScreenFileName(addedFrom);
}

bool adPlanShowsFileName(const FieldValuePlan& plan) { return plan.path == kPlanFileName; }

FieldValuePlan adPlanFieldValue(const FormRec& form, int32_t fieldId, int16_t noFormat) {
    FieldValuePlan plan;
    plan.formId = form.id;
    plan.fieldId = fieldId;
    plan.noFormat = noFormat;
    const ElementRec* el = elementOf(&form, fieldId);
    plan.path = planPath(fieldId, el);
    // Without an element, or asked without format, the value is never
    // formatted; a format of "" leaves dates to the short date text.
    plan.formatted = el != nullptr && noFormat == 0;
    if (plan.formatted) plan.format = ParGet(el->props, "tformat");
    return plan;
}

bool adPlanIsDirect(const FieldValuePlan& plan) { return plan.path != kPlanGeneral; }

bool adPlanShowsStoredText(const FieldValuePlan& plan) {
    return plan.path == kPlanStored && (!plan.formatted || plan.format.empty());
}

bool adPlanShowsDate(const FieldValuePlan& plan) {
    return plan.path == kPlanDate && plan.formatted && plan.format.empty();
}

namespace {

// Whether a planned value goes through adGetFieldValue: wherever its own
// bookkeeping could change the value (a handle to an edited copy, another
// form, a value being worked out or one already computed in the calculation
// session).
bool generalValue(const RecordRec& record, const FieldValuePlan& plan) {
    return plan.path == kPlanGeneral || record.editSlot != -1 || record.formId != plan.formId ||
           !RunNow.fieldValueStack.empty() ||
           (!RunNow.calcSessionValues.empty() &&
            RunNow.calcSessionValues.contains(RecordFieldPair{record.id, plan.fieldId}));
}

// A direct plan's value (not generalValue, the record available) made from
// the stored text.
void directValue(const FieldValuePlan& plan, const std::string& stored, std::string& out,
                 const ShortDateFormat* dates) {
    bool isDate = false;
    switch (plan.path) {
    case kPlanPassword:
        if (RunNow.passwordMaskOnce != 0) {
            RunNow.passwordMaskOnce = 0;
            out.assign(stored.size(), '*');
        } else {
            out = stored;
        }
        break;
    case kPlanDate:
        isDate = hasDateShape(stored);
        if (isDate && adPlanShowsDate(plan) && RunNow.keepStoredDates == 0) {
            // The short date text, made in out.
            storedDateShortTextTo(stored, out, dates ? *dates : glShortDateFormat(QLocale()));
            return;
        }
        out = stored;
        break;
    case kPlanFileName:
        out = fileNameOrStored(stored);
        break;
    case kPlanRichText:
        out = richShown(stored);
        break;
    default:
        out = stored;
        break;
    }
    // Without a format a text other than a date stays as it is.
    if (!plan.formatted || (plan.format.empty() && !isDate)) return;
    out = formatted(std::move(out), isDate, plan.format);
}

const std::string kNothing;

}  // namespace

std::string adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan) {
    std::string value;
    adPlannedFieldValue(record, plan, value);
    return value;
}

void adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out) {
    adPlannedFieldValue(record, plan, out, nullptr);
}

void adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out,
                         const QLocale* locale) {
    const ShortDateFormat* dates =
        locale && adPlanShowsDate(plan) ? &glShortDateFormat(*locale) : nullptr;
    adPlannedFieldValue(record, plan, out, dates, adFieldIndex(record, plan.fieldId));
}

void adPlannedFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out,
                         const ShortDateFormat* dates, int16_t fieldIndex) {
    if (generalValue(record, plan)) {
        out = adGetFieldValue(record, plan.fieldId, 0, plan.noFormat, {});
        return;
    }
    if (record.unavailable == -1) {
        out.clear();
        return;
    }
    // The stored text is read in place and copied once, into out.
    adDirectFieldValue(record, plan, out, dates, fieldIndex);
}

bool adPlannedRecordDirect(const RecordRec& record, int32_t formId) {
    return record.editSlot == -1 && record.formId == formId && record.id != -1 && record.unavailable != -1 &&
           RunNow.fieldValueStack.empty() && RunNow.calcSessionValues.empty();
}

void adDirectFieldValue(const RecordRec& record, const FieldValuePlan& plan, std::string& out,
                        const ShortDateFormat* dates, int16_t fieldIndex) {
    const std::string* text = adStoredTextAt(record, plan.fieldId, fieldIndex);
    directValue(plan, text ? *text : kNothing, out, dates);
}
