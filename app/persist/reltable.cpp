// The related-records text of multi-relational elements.
#include "reltable.h"

#include <algorithm>
#include <vector>

#include "core/partext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "lookups.h"
#include "records.h"
#include "recvalues.h"
#include "relations.h"

namespace {

// Builds the text of a record's related records: a list of titles and, when the sheet has columns,
// a block of cells set apart by character 8. neRelTableData fetches the sorted ids, loads the
// records into rows, and takes both titles and cells from those rows. Values, colour rules and
// text expansion come through hooks; the defaults set here give no colours and leave text as it
// is. Nested calls share the InProgress stack, which ends a chain of relations that returns to its
// start.
RelTableHooks defaultRelTableHooks() {
    RelTableHooks h;
    h.ruleColors = [](const RecordRec&, const std::string&, int32_t, int32_t& fore,
                      int32_t& back) { fore = back = -1; };
    h.expandText = [](const std::string& text, const RecordRec&) { return text; };
    return h;
}

RelTableHooks& relTableHooksStore() {
    static RelTableHooks hooks = defaultRelTableHooks();
    return hooks;
}

const FormRec* tableFormById(int32_t formId) {
    // An index below 1 counts as not found, so slot 0 of FormsTable is not returned.
    const int32_t i = frFormIndex(formId);
    if (i < 1 || static_cast<size_t>(i) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(i)];
}

const ElementRec* tableElementById(const FormRec* form, int32_t elementId) {
    if (!form) return nullptr;
    // A negative elementCount becomes 0 before the cast, which would otherwise turn it into a huge
    // size; the smaller of count and vector size bounds the search.
    const size_t n = std::min(form->elements.size(),
                              static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)));
    for (size_t i = 0; i < n; ++i)
        if (form->elements[i].id == elementId) return &form->elements[i];
    return nullptr;
}

// The texts being built, innermost last. A title or cell may itself be a
// related-records text (a multi-relational title field), so a chain of
// relations can lead back to a text under construction; that text is then
// empty instead of recursing without end.
struct TextInProgress {
    int32_t recordId, relatedFormId, linkId;
    bool operator==(const TextInProgress&) const = default;
};
std::vector<TextInProgress> InProgress;

class InProgressGuard {
public:
    // The entry is popped by the destructor, so each way out of neRelTableData leaves the stack
    // balanced. Copying is deleted because a copy would pop a second entry.
    explicit InProgressGuard(TextInProgress t) { InProgress.push_back(t); }
    ~InProgressGuard() { InProgress.pop_back(); }
    InProgressGuard(const InProgressGuard&) = delete;
    InProgressGuard& operator=(const InProgressGuard&) = delete;
};

// A whole row number read from an expanded text, limited to lo..hi.
int32_t rowNumber(const std::string& text, int32_t lo, int32_t hi) {
    // Clamping as a double comes first, so a huge number is within range before vbCLng converts
    // it. With limits 0 and 4, a value of 9 gives 4.
    const double v = std::clamp(ccVal(text), static_cast<double>(lo), static_cast<double>(hi));
    return std::clamp(vbCLng(v), lo, hi);
}

}  // namespace

RelTableHooks& relTableHooks() { return relTableHooksStore(); }
void relTableHooksReset() { relTableHooksStore() = defaultRelTableHooks(); }

std::string neRelTableData(const RecordRec& record, int32_t relatedFormId,
                           const std::string& sheet, bool titlesOnly, int32_t titleFieldId,
                           int32_t linkId, int16_t displayFlag) {
    const TextInProgress self{record.id, relatedFormId, linkId};
    // The sheet and titlesOnly are not part of the comparison, so a nested request that differs
    // only in those is also answered with an empty text.
    if (std::find(InProgress.begin(), InProgress.end(), self) != InProgress.end()) return {};
    const InProgressGuard guard(self);

    if (titleFieldId == -1) {
        const FormRec* f = tableFormById(relatedFormId);
        titleFieldId = f ? f->titleElementId : 0;
    }
    int32_t n = 0;
    std::vector<int32_t> ids, order;
    // order holds positions in ids, not ids: with ids 40, 12 and order 1, 0, record 12 is loaded
    // first.
    neGetRelatedIdsSorted(record, relatedFormId, n, ids, ParGet(sheet, "ts_sort"), order, linkId);
    if (n <= 0) return {};

    RelationHooks& values = relationHooks();
    std::vector<RecordRec> rows(static_cast<size_t>(n));
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        RecordRec& rec = rows[static_cast<size_t>(i)];
        // Loading comes before the title test, so a record whose title is skipped still has its
        // entry in rows and its line in the table.
        neLoadAdRec(ids[static_cast<size_t>(order[static_cast<size_t>(i)])], rec, false, false);
        const std::string title = values.fieldValue(rec, titleFieldId, displayFlag, 0, {});
        if (title.empty() || text.find(title) != std::string::npos) continue;
        if (!text.empty()) text += ", ";
        text += title;
    }

    const int32_t columns = titlesOnly ? 0 : ParGetNum(sheet, "ts_col_n");
    if (columns <= 0) return text;
    int32_t first = 0, last = n - 1;
    if (ParGetNum(sheet, "ts_recint") == 1) {
        RelTableHooks& hooks = relTableHooks();
        first = rowNumber(hooks.expandText(ParGet(sheet, "ts_recint0"), record), 0, n - 1);
        // The lower limit is first, so the range holds at least one row: with five rows, the
        // values 3 and 1 give first 3 and last 3.
        last = rowNumber(hooks.expandText(ParGet(sheet, "ts_recint1"), record), first, n - 1);
    }
    const char sep = '\x08';
    text += sep;
    text += "table_data";
    text += sep + std::to_string(last - first + 1) + sep + std::to_string(columns);

    // n is above 0 here, so rows[0] exists; its form supplies the element definitions for all
    // columns.
    const FormRec* relForm = tableFormById(rows[0].formId);
    for (int32_t j = 0; j < columns; ++j) {
        const int32_t field = ParGetNum(sheet, "ts_col_id" + std::to_string(j));
        // The width is looked up by field id, not by column position j, so two columns of one
        // field share a width.
        const double width = ccVal(ParGet(sheet, "ts_col_width" + std::to_string(field)));
        text += sep + vbCStr(width);
        const ElementRec* el = tableElementById(relForm, field);
        for (int32_t r = first; r <= last; ++r) {
            const RecordRec& rec = rows[static_cast<size_t>(r)];
            std::string cell;
            if (field == -1) {
                // Counts from the start of the sorted list, not of the chosen range: when first is
                // 2, the numbering starts at 3.
                cell = std::to_string(r + 1);
            } else if (el && el->kind == ekImage) {
                cell = "{IMAGE}" + txtEncode(adGetData(rec, field));
            } else {
                cell = values.fieldValue(rec, field, displayFlag, 0, {});
            }
            if (el) {
                // Both start at -1, so a rule hook that leaves them untouched adds no colour mark.
                int32_t fore = -1, back = -1;
                relTableHooks().ruleColors(rec, sheet, field, fore, back);
                if (fore != -1) cell += ">COLA>" + std::to_string(fore);
                if (back != -1) cell += ">COLB>" + std::to_string(back);
            }
            text += sep + cell;
        }
    }
    return text;
}
