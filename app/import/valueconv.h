// How a value of an outside table becomes the value of a field when the
// import/export window imports rows: one rule per field kind, stated to the
// user beside each mapped pair before the run, and applied row by row. A
// value the rule cannot take is reported with its reason and the field is
// left empty; nothing is ever replaced by a default silently.
//
// The rules:
// - text, multi-line, formula: stored as it came;
// - rich text: the text with its RTF, as the form stores what is typed
//   (records/richvalue.h), so the list and the exports show it too;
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
#include <vector>

#include "persist/model.h"
#include "persist/recvalues.h"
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
    ElementRec element;  // the list, combo box or rich-text field, else empty
    int16_t kind = 0;    // adFieldValueKind of the field
    bool rich = false;   // a rich-text field: stored with its RTF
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

// The values an export run writes for many records of one form: each
// exported field's kinds and plans worked out once, the fields' places in a
// record found once per layout of fields, and a value that is the record's
// stored text given in place rather than copied. The values are exactly
// those of ieExportedValue with the field's plan.
class ExportRowValues {
public:
    // The records' form, whose values are planned (it is read while the
    // fields are added); nullptr: none is, each value goes ieExportedValue's
    // way without a plan.
    explicit ExportRowValues(const FormRec* form);
    // Adds field elementId (value kind kind, as adFieldValueKind gives it)
    // exported into a column of kind column; value() takes the fields by
    // their order of adding, from 0.
    void add(int32_t elementId, int16_t kind, ExportColumnKind column);
    // Starts the values of record, which stays unchanged while they are read.
    void start(const RecordRec& record);
    // Field n's value for the record started last: a view of the record's
    // text or of a buffer the field keeps, valid until the next start.
    std::string_view value(size_t n);

private:
    struct Field {
        int32_t elementId = 0;
        int16_t kind = 0;
        ExportColumnKind column = ExportColumnKind::Text;
        ExportFieldPlan plan;
        bool planned = false;      // plan holds the field's plans
        bool shownDirect = false;  // adPlanIsDirect(plan.shown)
        bool shownStored = false;  // adPlanShowsStoredText(plan.shown)
        bool rawStored = false;    // adPlanShowsStoredText(plan.raw)
        bool date = false;         // adPlanShowsDate(plan.shown)
        std::string out;           // a value made for the record
    };
    const FormRec* form_ = nullptr;  // read only while fields are added
    int32_t formId_ = 0;
    std::vector<Field> fields_;
    FieldPlaces places_;
    const RecordRec* record_ = nullptr;
    const std::vector<int16_t>* at_ = nullptr;
    // The record's direct values are made from it alone
    // (adPlannedRecordDirect).
    bool direct_ = false;
    const ShortDateFormat* dates_ = nullptr;  // fetched at the first date
};
