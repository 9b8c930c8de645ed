// Values typed into text fields (see typedvalues.h).
#include "records/typedvalues.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <initializer_list>

#include "codepages.h"
#include "core/codec.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "formula/formatstring.h"
#include "records/formlookups.h"

namespace {

// Sub-kinds of a text element (option "ttype") read here.
constexpr int32_t kTypedFormula = 2;
constexpr int32_t kTypedDate = 3;
constexpr int32_t kTypedTime = 4;
constexpr int32_t kTypedNumber = 5;
// The widest number a number or formula field takes.
constexpr double kTypedNumberLimit = 1e100;
// Lines of the refusal text.
constexpr int kRefusedNoNumber = 0;
constexpr int kRefusedNoDate = 1;
constexpr int kRefusedNoTime = 2;
constexpr int kRefusedFraction = 3;
constexpr int kRefusedPlaces = 4;

std::string tvMessage(int line, std::initializer_list<std::string_view> values) {
    return glMsgArgs(txtGet(kTypedValueRefusedText, line), values);
}

TypedValue tvReadNumber(const ElementRec& element, std::string_view typed) {
    const QLocale locale;
    // -1 for a formula field, which therefore takes any number of places; 0 only for a number
    // field whose format shows none.
    const int places = adTypedDecimals(element);
    // A whole-number field refuses a fraction; a field that shows decimal
    // places keeps every place typed (the display rounds to its format).
    const TypedNumber number = glReadTypedNumber(typed, locale, places == 0 ? 0 : -1, kTypedNumberLimit);
    if (number.fault == TypedNumber::kNone) return {number.plain, {}};
    const std::string example = glTypedNumberExample(locale, places);
    if (number.fault == TypedNumber::kTooPrecise)
        return {std::nullopt, places == 0 ? tvMessage(kRefusedFraction, {element.name, example})
                                          : tvMessage(kRefusedPlaces, {element.name, std::to_string(places), example})};
    // Every fault other than too many places ends here, so they all share the no-number message.
    return {std::nullopt, tvMessage(kRefusedNoNumber, {element.name, example})};
}

TypedValue tvReadDate(const ElementRec& element, std::string_view typed) {
    // A colon rules the text out before glReadDate sees it, so a date with a time behind it is
    // refused instead of being cut down to its date.
    const std::optional<QDate> date =
        typed.find(':') == std::string_view::npos ? glReadDate(typed) : std::optional<QDate>();
    if (date) return {ieDateText(date->year(), date->month(), date->day()), {}};
    // Two forms the field reads back: the one it shows, and one with the
    // month's short name (the day first with dots where that is the one
    // it shows).
    const QDate today = QDate::currentDate();
    const std::vector<std::string> forms = adDateExamples(today);
    // The two indexes rely on adDateExamples returning exactly two forms.
    return {std::nullopt, tvMessage(kRefusedNoDate, {element.name, forms[0], forms[1]})};
}

}  // namespace

std::vector<std::string> adDateExamples(const QDate& date) {
    const std::string shown = glShortDateText(date);
    std::string named = codecFromQString(QLocale().toString(date, QStringLiteral("d MMM yyyy")));
    if (named == shown) named = codecFromQString(date.toString(QStringLiteral("dd.MM.yyyy")));
    return {shown, named};
}

int adTypedDecimals(const ElementRec& element) {
    // Only the number sub-kind is held to its format; a "tformat" on a formula field is not looked
    // at.
    if (ParGetNum(element.props, "ttype") != kTypedNumber) return -1;
    return tfFormatDecimals(ParGet(element.props, "tformat"));
}

TypedValue adReadTypedValue(const ElementRec& element, std::string_view typed) {
    const int32_t subKind = ParGetNum(element.props, "ttype");
    // Blankness is settled before any reader runs, so a box holding only spaces clears the field
    // instead of being refused. The result is then an empty string, not nullopt, and callers must
    // keep the two apart.
    const bool blank = txtTrimBlanks(typed).empty();
    switch (subKind) {
    case kTypedFormula:
    case kTypedNumber:
        return blank ? TypedValue{std::string(), {}} : tvReadNumber(element, typed);
    case kTypedDate:
        return blank ? TypedValue{std::string(), {}} : tvReadDate(element, typed);
    case kTypedTime: {
        if (blank) return {std::string(), {}};
        // Without a colon glReadTime is not tried, so "1430" is refused while "14:30" is passed on
        // to it.
        const std::optional<QTime> time =
            typed.find(':') != std::string_view::npos ? glReadTime(typed) : std::optional<QTime>();
        if (time) return {ieTimeText(time->hour(), time->minute(), time->second()), {}};
        return {std::nullopt, tvMessage(kRefusedNoTime, {element.name})};
    }
    default:
        // The text is kept untrimmed here; blank was worked out above but has no effect on these
        // sub-kinds.
        return {std::string(typed), {}};
    }
}

// The way back from adReadTypedValue for numbers and dates. A time needs no case of its own: its
// stored "hh:mm:ss" has the colons the reader asks for.
std::string adEditableValue(const ElementRec& element, std::string_view stored) {
    switch (ParGetNum(element.props, "ttype")) {
    case kTypedFormula:
    case kTypedNumber:
        return glTypedNumberText(stored, QLocale());
    case kTypedDate: {
        const std::string value(stored);
        // Anything not shaped like "2026-12-24" is handed back unchanged, so an odd stored value
        // stays visible to the user.
        if (value.size() != 10 || value[4] != '-' || value[7] != '-') return value;
        // These are the eight digit positions around the two dashes. std::stoi below throws on
        // "abcd" and reads "12x4" as 12, so each character is checked first.
        for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
            if (value[i] < '0' || value[i] > '9') return value;
        const QDate d(std::stoi(value.substr(0, 4)), std::stoi(value.substr(5, 2)), std::stoi(value.substr(8, 2)));
        // "2026-02-30" passes the digit check but is no calendar day, so it is shown as stored.
        return d.isValid() ? glShortDateText(d) : value;
    }
    default:
        return std::string(stored);
    }
}

// The result points into items, so it holds only while the caller's vector lives and is not
// changed.
const std::string* adListItemMatch(const std::vector<std::string>& items, std::string_view text) {
    const std::string wanted = txtTrimBlanks(text);
    if (wanted.empty()) return nullptr;
    // With two entries that differ only in case or outer blanks, the earlier one wins. The item is
    // returned untrimmed, in its listed form.
    for (const std::string& item : items)
        if (cp::equalNoCase(codecCodePage(), txtTrimBlanks(item), wanted)) return &item;
    return nullptr;
}

std::optional<std::string> adComboValue(const ElementRec& element, const std::vector<std::string>& items,
                                        std::string_view text) {
    // The list is tried first even where free text is allowed, so that a listed value gets the
    // list's spelling.
    if (const std::string* item = adListItemMatch(items, text)) return *item;
    const std::string wanted = txtTrimBlanks(text);
    if (wanted.empty() || vbVal(ParGet(element.props, "canedit")) == 1) return wanted;
    return std::nullopt;
}

bool adOwnListCombo(const ElementRec& element) {
    return element.kind == ekCombo && ParGetNum(element.props, "combo_type") == 0;
}

std::vector<std::string> adFixedListItems(const ElementRec& element) {
    std::vector<std::string> items;
    int32_t count = 0;
    frSplitList(ParGet(element.props, "liststr"), 2, items, count);
    // Brings the vector to the count frSplitList reported; a negative count is taken as 0, as the
    // cast would otherwise turn it into a huge size.
    items.resize(static_cast<size_t>(std::max(count, 0)));
    return items;
}

std::optional<std::string> adOutsideComboValue(const ElementRec& element, const std::string& text) {
    if (text.empty()) return text;
    // The temporary item list lives until the call returns, and the result is a copy of the
    // string, so nothing points into the list afterwards.
    return adOutsideComboValue(element, adFixedListItems(element), text);
}

std::optional<std::string> adOutsideComboValue(const ElementRec& element, const std::vector<std::string>& items,
                                               const std::string& text) {
    if (text.empty()) return text;
    if (const std::string* item = adListItemMatch(items, text)) return *item;
    // Unlike adComboValue, this returns the text untrimmed: " Oslo " outside the list keeps its
    // blanks. A text of blanks alone is taken even when "canedit" is not 1.
    if (vbVal(ParGet(element.props, "canedit")) == 1 || txtTrimBlanks(text).empty()) return text;
    return std::nullopt;
}
