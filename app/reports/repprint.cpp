// The print run's shared state, progress, collection and preparation (see
// repprint.h).
#include "repprint.h"

#include <QTime>

#include <algorithm>

#include "core/longwork.h"
#include "core/memtrim.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "actions/recordsets.h"
#include "formula/formulahost.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "records/recaccess.h"
#include "repchart.h"
#include "repmodel.h"
#include "ui/printer.h"

namespace {

// Built on first use with the job's own variables and calling record, so both pointers are set
// even when repSetRunSource is not called.
PrintState& prState() {
    static PrintState s = [] {
        PrintState p;
        p.PrintVarFrame = &PrintJobVars;
        p.PrintCallerRecord = &PrintJobRecord;
        return p;
    }();
    return s;
}

// Whether text 555 was shown for the collection being made.
bool prLimitTold = false;

// Gives seconds. The fallback counts from midnight and drops back to 0 there, which is why
// repProgress accepts a negative difference.
double prNow() {
    const auto& clock = repProgressClock();
    if (clock) return clock();
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

}  // namespace

PrintState& repPrintState() { return prState(); }

// The one state object is overwritten in place, so references from repPrintState stay valid while
// their contents are emptied. A source set by repSetRunSource is replaced by the job's own.
void repResetPrintState() {
    PrintState fresh;
    fresh.PrintVarFrame = &PrintJobVars;
    fresh.PrintCallerRecord = &PrintJobRecord;
    prState() = std::move(fresh);
    prLimitTold = false;
    repClearRunCharts();
}

void repEndPrintJob() {
    repResetPrintState();
    coReleaseJobMemory();
}

// Keeps addresses, not copies: both objects must live until the state is reset or given another
// source.
void repSetRunSource(const VarFrame& vars, const RecordRec& callerRecord) {
    prState().PrintVarFrame = &vars;
    prState().PrintCallerRecord = &callerRecord;
}

// ---- Progress -----------------------------------------------------------

RepProgressSink& repProgressSink() {
    static RepProgressSink sink;
    return sink;
}

bool repStopAsked() {
    const RepProgressSink& sink = repProgressSink();
    return sink.stopAsked && sink.stopAsked();
}

std::function<double()>& repProgressClock() {
    static std::function<double()> clock;
    return clock;
}

// Busy updates less than 0.4 seconds after the last one are dropped unless the busy state changes:
// after one at 10.0, a call at 10.3 is skipped and one at 10.5 goes through. A percent of 100 or
// more ends the busy state and is not held back, so the final call gets through.
void repProgress(int16_t percent) {
    PrintState& s = prState();
    const RepProgressSink& sink = repProgressSink();
    const bool shown = sink.visible && sink.visible();
    const bool wantBusy = percent < 100;
    const double now = prNow();
    // The state the user sees: the window's own when it is shown, else the
    // state the last update left.
    const bool isBusy = shown && sink.busy ? sink.busy() : s.ProgressBusy;
    const double since = now - s.LastProgressTime;
    if (wantBusy && s.LastProgressTime >= 0 && since >= 0 && since < 0.4 && isBusy == wantBusy) return;

    if (shown) {
        if (sink.show) sink.show(percent);
    } else {
        mwProgress(wantBusy ? percent : 100, txtGet(2701));
    }
    s.ProgressBusy = wantBusy;
    s.LastProgressTime = now;
}

// ---- Collection ---------------------------------------------------------

void repClearCollection() {
    PrintState& s = prState();
    s.CollectedCount = 0;
    s.CollectedIds.clear();
    s.CollectedFormIds.clear();
    s.CollectedIds.reserve(11);
    s.CollectedFormIds.reserve(11);
    prLimitTold = false;
}

void repCollectRecord(int32_t recordId) {
    PrintState& s = prState();
    if (s.CollectedCount >= kRepMaxRecords) {
        // Told once per collection: the records beyond the limit are not
        // printed, and one message says so.
        if (!prLimitTold) {
            prLimitTold = true;
            suMsgBox(glMsgArg(txtGet(555), kRepMaxRecords), vbExclamation);
        }
        return;
    }
    // A record without access is left out with no message and does not count towards the limit.
    if (adRecordAccessById(recordId, 0, -1) <= kAccessNone) return;
    RecordRec record;
    neLoadAdRec(recordId, record, false, false);
    // Both lists and the count must grow together, because repSelectForm pairs ids and forms by
    // position.
    s.CollectedIds.push_back(recordId);
    s.CollectedFormIds.push_back(record.formId);
    ++s.CollectedCount;
}

bool repCollectRecordSet(const std::string& setText) {
    repClearCollection();
    const PrintState& s = prState();
    const std::vector<int32_t> ids = bbResolveRecordSetIds(setText, *s.PrintCallerRecord, *s.PrintVarFrame);
    // A large set shows its share as it is gathered (each record is read to
    // learn its form) and stops at Cancel.
    const bool large = ids.size() >= static_cast<size_t>(kLongWorkFrom);
    const double whole = static_cast<double>(std::min<size_t>(ids.size(), static_cast<size_t>(kRepMaxRecords)));
    bool stopped = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (large && i % 512 == 0) {
            // The share is taken of what can be collected at most: with whole = 10240, i = 512
            // gives 5. Records without access do not count, so i can pass whole; the cap of 99
            // then keeps repProgress from taking the value as the end of the work.
            repProgress(static_cast<int16_t>(std::min(99.0, static_cast<double>(i) / whole * 100)));
            if (repStopAsked()) {
                stopped = true;
                repClearCollection();
                // Leaves the loop instead of returning, so that the closing progress call below
                // still ends the busy state.
                break;
            }
        }
        repCollectRecord(ids[i]);
        // Past the limit nothing more is collected (the message said so).
        if (prLimitTold) break;
    }
    if (large) repProgress(200);
    return !stopped;
}

// The collection stays as it is, so its forms can be selected one after another. Ids keep their
// collected order, and a form without records gives an empty selection.
void repSelectForm(int32_t formId) {
    PrintState& s = prState();
    s.SelectedIds.clear();
    for (int32_t i = 0; i < s.CollectedCount; ++i)
        if (s.CollectedFormIds[static_cast<size_t>(i)] == formId) s.SelectedIds.push_back(s.CollectedIds[static_cast<size_t>(i)]);
    s.SelectedCount = static_cast<int32_t>(s.SelectedIds.size());
    const auto n = static_cast<size_t>(s.SelectedCount);
    s.RecordHeights.assign(n, 0);
    s.RecordOffsets.assign(n, 0);
    s.PageFirstRecord.assign(n, 0);
}

// Works on copies of the report and its areas, so later changes to the lists do not reach the run.
// The records must be selected before this, since the sort rearranges SelectedIds.
void repPreparePrint(int32_t reportIndex) {
    if (reportIndex < 0 || static_cast<size_t>(reportIndex) >= ReportTemplateList.items.size()) return;
    PrintState& s = prState();
    s.PrintReport = ReportTemplateList.items[static_cast<size_t>(reportIndex)];
    for (int slot = 0; slot < kRepSlotCount; ++slot) {
        const int32_t areaId = s.PrintReport.areaIds[static_cast<size_t>(slot)];
        if (areaId == -1) continue;
        const auto at = repAreaIndex(areaId);
        s.PrintAreas[static_cast<size_t>(slot)] = at ? ReportAreaList.items[static_cast<size_t>(*at)] : ReportArea{};
        IdMap& rules = s.RuleItems[static_cast<size_t>(slot)];
        txtIdMapClear(rules);
        const ReportArea& area = s.PrintAreas[static_cast<size_t>(slot)];
        int32_t numbered = 0;
        for (int32_t i = 0; i < area.itemCount && static_cast<size_t>(i) < area.items.size(); ++i) {
            const ReportItem& item = area.items[static_cast<size_t>(i)];
            // Items whose cr_1_n is not 0 are numbered from 0 in item order, the others get -1:
            // values 0, 2, 0, 1 give -1, 0, -1, 1.
            txtIdMapSet(rules, item.id, ParGetNum(item.props, "cr_1_n") == 0 ? -1 : numbered++);
        }
    }
    sysPrinterApply(s.PrintReport.props);
    if (ParGetNum(s.PrintReport.props, "sort_on") > 0) {
        std::vector<int32_t> order;
        neSortTold(neSortRecordIds(s.SelectedIds, s.SelectedCount, ParGet(s.PrintReport.props, "sort"), order, false),
                   s.SelectedCount, true);
        std::vector<int32_t> sorted;
        bool whole = order.size() >= static_cast<size_t>(s.SelectedCount);
        // Each entry of order is a position in SelectedIds: ids 40, 50, 60 with order 2, 0, 1
        // become 60, 40, 50. An order that is too short or points outside the selection is dropped
        // whole, so no record is lost.
        for (int32_t i = 0; whole && i < s.SelectedCount; ++i) {
            const int32_t from = order[static_cast<size_t>(i)];
            whole = from >= 0 && from < s.SelectedCount;  // anything else keeps the order
            if (whole) sorted.push_back(s.SelectedIds[static_cast<size_t>(from)]);
        }
        if (whole) s.SelectedIds = std::move(sorted);
    }
    s.Prepared = true;
}

// Before repPreparePrint has finished, this returns false and leaves out untouched.
bool repRunRecords(RunRecords& out) {
    const PrintState& s = prState();
    if (!s.Prepared) return false;
    out.ids = s.SelectedIds;
    out.groupFirst = s.GroupFirst;
    out.groupLast = s.GroupLast;
    out.formId = ParGetNum(s.PrintReport.props, "formid");
    return true;
}
