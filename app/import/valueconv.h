// How a value of an outside table becomes the value of a field when the
// import/export window imports rows: one rule per field kind, stated to the
// user beside each mapped pair before the run, and applied row by row. A
// value the rule cannot take is reported with its reason and the field is
// left empty; nothing is ever replaced by a default silently.
//
// The rules:
// - text, multi-line, rich text, formula: stored as it came;
// - combo box with its own list: an item of the list whatever its letter
//   case ("united kingdom" stores "United Kingdom"); a value the list
//   lacks is kept as it came when the combo takes values outside its list
//   ("canedit" 1), else reported;
// - list box: every line must be an item of the list (letter case
//   ignored; the list's spelling is stored), else the value is reported;
// - yes/no: a number is No when 0 and Yes otherwise; the texts Yes, True,
//   On, Y, X are Yes and No, False, Off, N, "-" are No (letter case
//   ignored); any other text is reported;
// - number: the number read from the text (characters around it dropped);
//   a text without a digit is reported;
// - date and time: read as dates and times (a text that is neither is kept
//   as it came);
// - link: the id of a record of this database, else reported;
// - file: never from a table: a value is reported;
// - elements that hold no value (labels, buttons): a value is reported.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "persist/model.h"
#include "records/fieldplan.h"

// The reasons a value is reported (lines of the reason text).
enum class ImportValueProblem : int16_t {
    None = -1,
    NotInList = 0,
    NotYesNo = 1,
    NotNumber = 2,
    NoSuchRecord = 3,
    NotStoredFile = 4,
    NoValueField = 5,
    ReservedBytes = 6,  // holds NUL or Chr(5)..Chr(8) (records/outsidevalue.h)
    UnfitLetters = 7,   // holds letters the database's code page lacks (core/codec.h)
};

struct ImportedValue {
    std::string stored;                               // the value to store ("" none)
    ImportValueProblem problem = ImportValueProblem::None;
};

// What the rule of one field needs to know about it, worked out once per
// run rather than once per value.
struct ImportFieldRule {
    int32_t elementId = 0;
    bool list = false;   // a list box (element kept for its items)
    bool combo = false;  // a combo box with its own list (element kept)
    ElementRec element;  // the list or combo box, else empty
    int16_t kind = 0;    // adFieldValueKind of the field
    bool asItCame = false;  // a text kind: every value is stored as it came
};
ImportFieldRule ieImportFieldRule(const FormRec& form, int32_t elementId);

// True when the rule stores text exactly as it came without a problem (a
// text field, or a number field and a whole number written plainly), so
// that the value needs no conversion; false for an empty text.
bool ieImportedAsItCame(const ImportFieldRule& rule, std::string_view text);

// The value of field elementId of form for text taken from a table
// column. An empty text gives an empty value without a problem.
ImportedValue ieConvertImportedValue(const FormRec& form, int32_t elementId, const std::string& text);
// The same with the field's rule worked out before.
ImportedValue ieConvertImportedValue(const FormRec& form, const ImportFieldRule& rule, const std::string& text);

// The rule shown beside a mapped pair in the field map (numericColumn: the
// table column holds numbers); "" when the value is stored as it came.
std::string ieImportRuleText(const FormRec& form, int32_t elementId, bool numericColumn);

// The reason shown in the report of an import for problem.
std::string ieImportProblemText(ImportValueProblem problem);
// The reason for a text refused because the database's code page lacks
// letters (codecUnfit), naming them; UTF-8, as the letters are not stored
// bytes.
std::string ieUnfitProblemText(const QString& letters);

// What an export writes: the kind of the outside table's column a field
// goes into, and the value it writes there.
enum class ExportColumnKind : int16_t {
    Text = 0,     // text, dates and every other kind
    Number = 1,   // whole or floating numbers
    Boolean = 2,  // declared BOOLEAN / BOOL
};

// The value an export writes for field elementId (of value kind kind, as
// adFieldValueKind gives it) of record into a column of that kind; ""
// leaves the column to the table's default.
// - a yes/no field into a number or yes/no column: "1" for Yes and "0" for
//   No, the numbers the import reads back as Yes and No;
// - a number field into a number or yes/no column: its number unformatted
//   (a shown "2,500.00" is never read back as 2.5); no value gives "";
// - everything else: the field's shown value, as the user sees it.
// plan: the field's plans made once for a run over many records of its
// form (ieExportPlan); nullptr: none. The value is the same either way.
struct ExportFieldPlan {
    FieldValuePlan shown;  // the shown value
    FieldValuePlan raw;    // the value without format
};
ExportFieldPlan ieExportPlan(const FormRec& form, int32_t elementId);
std::string ieExportedValue(const RecordRec& record, int32_t elementId, int16_t kind, ExportColumnKind column,
                            const ExportFieldPlan* plan = nullptr);
