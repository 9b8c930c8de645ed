// The value texts and group modes of a print run (see repvalues.h).
#include "repvalues.h"

#include "actions/variables.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/textexpand.h"
#include "repchart.h"
#include "repmodel.h"
#include "repprint.h"
#include "sheets/colourrules.h"

namespace {

// Turns the items of a report into text and stores the results in the print state that the report
// drawing shares. repPrepareValues walks the selected records in order; for each one it loads the
// record, compares its group text with its neighbours, asks repItemValue for the item texts and
// passes the record on to the charts. It then fills the other areas from the first selected record
// alone. repItemValue first settles which record to read, then derives the text by item kind, and
// last appends the colours of the item's rules.
constexpr int16_t kSpecialVariableText = 14;

RecordRec pvLoad(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, false, false);
    return r;
}

// The kind of element fieldId in the form formId; -1 when none.
int16_t pvElementKind(int32_t formId, int32_t fieldId) {
    // The index is checked at both ends before use, and the loop stops at the shorter of
    // elementCount and the element list, so an unknown form or a count that is too high gives -1
    // instead of a read past the end.
    const int32_t at = frFormIndex(formId);
    if (at < 0 || static_cast<size_t>(at) >= FormsTable.size()) return -1;
    const FormRec& form = FormsTable[static_cast<size_t>(at)];
    for (int16_t i = 0; i < form.elementCount && static_cast<size_t>(i) < form.elements.size(); ++i)
        if (form.elements[static_cast<size_t>(i)].id == fieldId) return form.elements[static_cast<size_t>(i)].kind;
    return -1;
}

// The group text of a selected record: its group field as shown.
std::string pvGroupText(int32_t recordId, int32_t groupField) {
    return adGetFieldValue(pvLoad(recordId), groupField, 0, 0, {});
}

}  // namespace

std::string repItemValue(const RecordRec& record, const ReportItem& item, int slot) {
    const PrintState& s = repPrintState();
    const VarFrame& vars = *s.PrintVarFrame;
    const std::string incorrect = "Incorrect Record";

    // The record to read.
    RecordRec source;
    // 0 reads the printed record itself, 1 a fixed record id from the item and 2 an id held in a
    // variable. With any other value source stays a default record.
    const double sourceKind = ccVal(ParGet(item.props, "rec_source"));
    if (sourceKind == 0) {
        source = record;
    } else if (sourceKind == 1 || sourceKind == 2) {
        const int32_t id = sourceKind == 1
                               ? static_cast<int32_t>(ccVal(ParGet(item.props, "rec_source_id")))
                               : static_cast<int32_t>(ccVal(bbGetVar(vars, ParGet(item.props, "rec_source_var"))));
        // This return comes before the item kind is looked at, so the notice replaces formulas and
        // special texts too and carries no colour suffix.
        if (id <= 0 || !neIsRecordReadable(id)) return incorrect;
        source = pvLoad(id);
    }

    std::string text;
    switch (item.kind) {
    case kRepItemData: {
        const int32_t field = ParGetNum(item.props, "field");
        const std::string stored = adGetData(source, field);
        if (neIsFileValue(stored)) {
            text = stored;
        } else if (pvElementKind(source.formId, field) == ekFlag) {
            // A check box prints as the form shows it: "1" ticked, "" not.
            text = adGetData(source, field) == "1" ? "1" : "";
        } else if (pvElementKind(record.formId, field) == ekRichText) {
            // Rich text is stored as plain text, Chr(8), then the RTF. Only the part after the
            // mark is passed on, and a value without the mark gives an empty text.
            const auto mark = stored.find('\x08');
            text = mark == std::string::npos ? std::string{} : stored.substr(mark + 1);
        } else {
            // Whatever stands in txtformat, even a single character, sets the flag to 1.
            const int16_t noFormat = ParGet(item.props, "txtformat").empty() ? 0 : 1;
            text = adGetFieldValue(source, field, 0, noFormat, item.props);
        }
        break;
    }
    case kRepItemFormula:
        // The result passes through ccVal and back through vbCStr, so a formula item shows a
        // number.
        text = vbCStr(ccVal(ccCalcField(source, -1, neMathValueCompiled(item.text2), vars)));
        break;
    case kRepItemSpecial:
        if (ParGetNum(item.props, "spec") == kSpecialVariableText)
            text = toExpandText(ParGet(item.props, "specvar"), record, vars);
        break;
    default:
        break;
    }

    // The text can carry a tail for the drawing code to split off. One colour is enough to add it:
    // a background of 255 with no text colour appends Chr(7) "col" Chr(7) "255 -1". An item
    // missing from the slot's RuleItems skips the rule evaluation altogether.
    if (slot >= 0 && slot < kRepSlotCount &&
        txtIdMapGet(s.RuleItems[static_cast<size_t>(slot)], item.id) != -1) {
        int32_t back = -1, fore = -1;
        int16_t ruleCount = 0;
        grRuleColors(source, item.props, 1, back, fore, ruleCount);
        if (back != -1 || fore != -1)
            text += std::string("\x07") + "col" + "\x07" + std::to_string(back) + " " + std::to_string(fore);
    }
    return text;
}

// Needs the areas and the selection that repPreparePrint sets up, and has to run before pagination
// and drawing, which read the texts by position.
void repPrepareValues(bool summaryOnly) {
    PrintState& s = repPrintState();
    s.ChartKeys.clear();
    repChartsBegin();
    const int32_t groupField = static_cast<int32_t>(ccVal(ParGet(s.PrintReport.props, "group_by")));
    const auto n = static_cast<size_t>(s.SelectedCount);
    // Both lists get their full length at once, so a stopped run leaves empty texts and mode 0 for
    // the remaining records, and an index below SelectedCount stays valid.
    s.RecordValues.assign(n, {});
    s.BandModes.assign(n, 0);

    if (s.PrintReport.areaIds[kRepSlotRecord] != -1) {
        const ReportArea& area = s.PrintAreas[kRepSlotRecord];
        const auto valueCount = static_cast<size_t>(repCountValueItems(area));
        // The two start out crossed and keep these values when there is no group field. With one,
        // each group start and end overwrites them, so a full pass leaves the bounds of the last
        // group.
        s.GroupFirst = s.SelectedCount - 1;
        s.GroupLast = 0;
        std::string previous, current, next;
        for (int32_t l = 0; l < s.SelectedCount; ++l) {
            const auto at = static_cast<size_t>(l);
            // The first half of a run's progress: the values read, from the
            // first record on. A stopped run leaves the rest unread.
            repProgress(static_cast<int16_t>(static_cast<int64_t>(l) * 50 / s.SelectedCount));
            if (repStopAsked()) break;
            s.RecordValues[at].assign(valueCount, {});
            const RecordRec record = pvLoad(s.SelectedIds[at]);
            int32_t mode = 0;
            if (groupField > 0) {
                // The texts of the neighbours: the first record's "previous"
                // and the last one's "next" differ from it by a suffix, so a
                // group always starts at the first record and ends at the last.
                if (l == 0) {
                    current = adGetFieldValue(record, groupField, 0, 0, {});
                    previous = current + "zero";
                } else {
                    previous = current;
                    current = next;
                }
                next = l + 1 < s.SelectedCount ? pvGroupText(s.SelectedIds[at + 1], groupField) : current + "end";
                // Groups are runs of neighbours with equal texts, so the order of the selection
                // matters: A, B, A makes three groups. The texts A, A, A, B give the modes 2, 1, 4
                // and 6, the last one being start and end at once.
                if (current != previous) {
                    mode += kRepBandGroupStart;
                    s.GroupFirst = l;
                }
                if (next != current) {
                    mode += kRepBandGroupEnd;
                    s.GroupLast = l;
                }
                // Mode 1 marks the inside of a group, which keeps 0 for runs without a group field
                // and for records not reached.
                if (mode == 0) mode = kRepBandInGroup;
            }
            s.BandModes[at] = mode;
            if (!summaryOnly) {
                size_t v = 0;
                // Texts are packed in the order of the value items, so text number v belongs to
                // the v-th value item and not to area.items[v]. Readers have to step through
                // repNextValueItem in the same way.
                for (int32_t i = repNextValueItem(area, 0); i >= 0 && v < valueCount;
                     i = repNextValueItem(area, i + 1))
                    s.RecordValues[at][v++] = repItemValue(record, area.items[static_cast<size_t>(i)], kRepSlotRecord);
            }
            // This stands outside the summaryOnly test, so the charts get their data even when no
            // record texts are made.
            repChartsRecord(record);
        }
        repChartsEnd();
    }

    // Fixed areas: the first selected record's values.
    const RecordRec first = s.SelectedCount > 0 ? pvLoad(s.SelectedIds[0]) : RecordRec{};
    for (int slot = 1; slot < kRepSlotCount; ++slot) {
        auto& values = s.FixedValues[static_cast<size_t>(slot)];
        // Clearing comes before the test for a missing area, so texts of an earlier run do not
        // survive in a slot that this report leaves out. With nothing selected each value item
        // still gets an empty text, which keeps texts and items in step.
        values.clear();
        if (s.PrintReport.areaIds[static_cast<size_t>(slot)] == -1) continue;
        const ReportArea& area = s.PrintAreas[static_cast<size_t>(slot)];
        for (int32_t i = repNextValueItem(area, 0); i >= 0; i = repNextValueItem(area, i + 1))
            values.push_back(s.SelectedCount > 0 ? repItemValue(first, area.items[static_cast<size_t>(i)], slot)
                                                 : std::string{});
    }
}
