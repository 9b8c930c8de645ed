// Values a user types into a one-line text field (a form's box, a grid
// cell): the one place where a typed number, date or time becomes the
// field's stored form, or is refused with a message that names a form the
// field accepts. Numbers are read with the user's locale (its decimal and
// group separators) and must fit the places the field's format shows; the
// stored form stays plain and locale-free ("1250.75", "2026-12-24").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/model.h"

class QDate;

// The message a refused typed value gets: text 5336 (line 0 no number, 1 no
// date, 2 no time, 3 a fraction in a whole-number field, 4 too many
// decimal places), the field's name and an accepted form filled in.
inline constexpr int kTypedValueRefusedText = 5336;

// What a typed text became.
struct TypedValue {
    // The stored form; nullopt when the text was refused.
    std::optional<std::string> stored;
    // Refused: the message for the user (the field's name and an accepted
    // form in it); "" when accepted.
    std::string refusal;
};

// Two forms of date that a date field reads back, for messages: the short
// date it shows (glShortDateText) and the day, the month's short name and
// the year in the user's locale ("24 Dec 2026"), or "24.12.2026" where the
// short date is already that.
std::vector<std::string> adDateExamples(const QDate& date);

// The decimal places the element takes: a number ("ttype" 5) those its
// format ("tformat") shows (0 for a whole-number field), -1 for any.
int adTypedDecimals(const ElementRec& element);

// The typed text of a text element read by its sub-kind ("ttype"): a blank
// text is "" for every sub-kind; a number or formula field through
// glReadTypedNumber in the user's locale (QLocale()) with the element's
// places (adTypedDecimals) and the limit +-1e100; a date through
// glReadDate (a text with ":" is no date) to "yyyy-mm-dd"; a time with
// ":" through glReadTime to "hh:mm:ss"; any other sub-kind as typed.
TypedValue adReadTypedValue(const ElementRec& element, std::string_view typed);

// The stored value of a text element as the user edits it: a number with
// the locale's decimal separator (glTypedNumberText), a stored date
// "yyyy-mm-dd" as the short date (glShortDateText); anything else as it is.
std::string adEditableValue(const ElementRec& element, std::string_view stored);

// The message of a text a combo refuses: text 5339 with the field's name
// and the text.
inline constexpr int kComboValueRefusedText = 5339;

// What a combo element takes for a text typed or imported into it, given
// the combo's items: the first item equal to the text once both are
// trimmed of blanks, letter case ignored (the code page's case table), in
// the item's own spelling ("united kingdom" takes "United Kingdom"); else
// the trimmed text when it is blank or the combo takes values outside its
// list ("canedit" 1); else nullopt: refused.
std::optional<std::string> adComboValue(const ElementRec& element, const std::vector<std::string>& items,
                                        std::string_view text);

// The item of items that text names: the first equal to it once both are
// trimmed of blanks, letter case ignored (the code page's case table);
// nullptr when none is (a blank text names none). The one match of a value
// against a list that every typed and imported value goes through.
const std::string* adListItemMatch(const std::vector<std::string>& items, std::string_view text);

// Whether element is a combo box whose items are its own fixed list
// ("combo_type" 0), not those of another field or of other records.
bool adOwnListCombo(const ElementRec& element);

// What an own-list combo element takes for a value from outside the
// program (an import, a parser run): an item of its list in the list's
// spelling whatever the letter case ("united kingdom" is "United
// Kingdom"); a value the list lacks as it came (blanks kept, as every text
// keeps them) where the combo takes such values ("canedit" 1), else
// nullopt: refused, for the caller to report. An empty text stays empty.
std::optional<std::string> adOutsideComboValue(const ElementRec& element, const std::string& text);
// The same with the combo's items split once for a run (adFixedListItems).
std::optional<std::string> adOutsideComboValue(const ElementRec& element, const std::vector<std::string>& items,
                                               const std::string& text);
// The items of a combo or list box element's fixed list ("liststr"), as listed.
std::vector<std::string> adFixedListItems(const ElementRec& element);
