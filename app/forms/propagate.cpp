// Change propagation and the update batch.
#include "forms/propagate.h"

#include <QPointer>

#include <array>
#include <exception>
#include <string>
#include <utility>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/colmenu.h"
#include "forms/elsetup.h"
#include "forms/layout.h"
#include "forms/rights.h"
#include "forms/values.h"
#include "grids/gridview.h"
#include "persist/editedrecs.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "persist/rellinks.h"
#include "persist/recvalues.h"
#include "records/services.h"
#include "records/calcfields.h"
#include "records/formlookups.h"
#include "records/runstate.h"
#include "sheets/rowfill.h"

// Carries a changed field or record to the views that show it: the main grids, the grids of linked
// records on open hosts, and the record's own host with what depends on the field. While a batch
// level is open, changes are queued per record, and closing the outermost level replays them. A
// single change opens a level for itself, so the changes it causes are queued and follow in the
// replay. During the replay nothing is queued: follow-up changes run at once, and a visited list
// stops circles. Slots are looked up again after calls that may let their table grow.
UpdateBatchState UpdateBatch;

namespace {

// Link-list fields: the related record ids of a multi-relational element.
constexpr int32_t kLinkFieldLowest = -1299998;
constexpr int32_t kLinkFieldHighest = -200000;
// The option value of a relational link field.
constexpr int32_t kDoingRelational = 3;

// Both ends belong to the range: -200000 is a link-list field, -199999 is not.
bool isLinkListField(int32_t id) { return id >= kLinkFieldLowest && id <= kLinkFieldHighest; }

PropagationHooks defaultPropagationHooks() {
    PropagationHooks h;
    // The result tells whether the grid was affected; propagateField uses it to decide if the
    // host's grid element counts as changed.
    h.refreshRecordRow = [](Grid& grid, const RecordRec& record, int32_t elementId) {
        return grRefreshRecordRow(grid, record, elementId);
    };
    h.refreshLinkedRows = [](Grid& grid, int32_t recordId) { grRefreshLinkedRows(grid, recordId); };
    h.relationElements = [](const FormRec& form) {
        std::vector<RelationElement> out;
        const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)),
                                  form.elements.size());
        for (size_t j = 0; j < n; ++j) {
            const ElementRec& e = form.elements[j];
            // Link elements set to the relational option are listed beside the grids, so a caller
            // that wants grids must test the kind itself.
            if (e.kind != ekRelGrid && ParGetNum(e.props, "doing") != kDoingRelational) continue;
            out.push_back({static_cast<int16_t>(j),
                           neRelLinkFieldId(ParGetNum(e.props, "link_id"), ParGetNum(e.props, "rel_rectype"))});
        }
        return out;
    };
    // By default no element depends on another by rules, so that step of refreshOwnHost does
    // nothing until this hook is replaced.
    h.ruleDependents = [](const FormRec&, int16_t) { return std::vector<int16_t>{}; };
    return h;
}

PropagationHooks& propHooks() {
    static PropagationHooks h = defaultPropagationHooks();
    return h;
}

// MainGrid, ReportList, MReportList.
std::array<QPointer<Grid>, 3>& mainGrids() {
    // A QPointer turns null when its grid is destroyed, which is why each loop over these tests
    // the entry first.
    static std::array<QPointer<Grid>, 3> grids;
    return grids;
}

const FormRec* propFormAt(int32_t formIndex) {
    // Form positions count from 1, so 0 is refused like a position past the table.
    if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(formIndex)];
}

// The slot when it is in use (nullptr otherwise). Taken again after every
// call that may register records: the table can grow.
EditedRecordSlot* usedSlot(int32_t slot) {
    if (slot < 0 || slot >= EditedRecords.count || static_cast<size_t>(slot) >= EditedRecords.entries.size())
        return nullptr;
    EditedRecordSlot& s = EditedRecords.entries[static_cast<size_t>(slot)];
    return s.inUse != 0 ? &s : nullptr;
}

// The slot when it is in use and its window is a real host.
EditedRecordSlot* liveSlot(int32_t slot) {
    EditedRecordSlot* s = usedSlot(slot);
    return (s && s->liveHost != 0 && s->host) ? s : nullptr;
}

// The multi-relational grid elements of a form as (element position,
// element id, control index).
struct GridElement {
    int16_t elementIndex;
    int32_t elementId;
    int controlIndex;
};
std::vector<GridElement> gridElements(int32_t formIndex) {
    std::vector<GridElement> out;
    const FormRec* form = propFormAt(formIndex);
    if (!form) return out;
    for (const RelationElement& r : propHooks().relationElements(*form)) {
        // The list comes from a replaceable hook, so its positions are checked before use.
        if (r.elementIndex < 0 || static_cast<size_t>(r.elementIndex) >= form->elements.size()) continue;
        const ElementRec& e = form->elements[static_cast<size_t>(r.elementIndex)];
        if (e.kind != ekRelGrid) continue;
        out.push_back({r.elementIndex, e.id, frCtlIndex(formIndex, ekRelGrid, r.elementIndex)});
    }
    return out;
}

// Keeps one entry per record, with each field noted once however often it changes. The newest copy
// of the record replaces the older one, so the replay shows the latest values. An elementId of -1
// marks the whole record and leaves the fields already noted in place.
void queueChange(const RecordRec& record, int32_t elementId, bool showValue, bool updateWindows) {
    UpdateBatchState& b = UpdateBatch;
    if (b.replaying) return;
    auto found = b.entryOf.find(record.id);
    if (found == b.entryOf.end()) {
        UpdateEntry entry;
        entry.record = record;
        entry.wholeRecord = elementId == -1;
        entry.updateWindows = updateWindows;
        if (elementId != -1) {
            entry.elementIds.push_back(elementId);
            entry.showFlags.push_back(showValue);
        }
        b.entryOf.emplace(record.id, b.entries.size());
        b.entries.push_back(std::move(entry));
        return;
    }
    UpdateEntry& entry = b.entries[found->second];
    entry.record = record;
    if (elementId == -1) {
        entry.wholeRecord = true;
        entry.updateWindows = updateWindows;
        return;
    }
    for (size_t i = 0; i < entry.elementIds.size(); ++i) {
        if (entry.elementIds[i] != elementId) continue;
        // The flag is raised but not lowered again: field 12 queued without showing and later with
        // it is replayed once, with showing.
        if (showValue) entry.showFlags[i] = true;
        return;
    }
    entry.elementIds.push_back(elementId);
    entry.showFlags.push_back(showValue);
}

// Puts the batch back to idle when the replay ends, however it ends.
class ReplayScope {
public:
    ReplayScope() {
        UpdateBatch.replaying = true;
        UpdateBatch.visited.clear();
    }
    // Runs on an exception too, so the batch cannot stay stuck in the replaying state, in which
    // new levels are ignored.
    ~ReplayScope() { frUpdReset(); }
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;
};

void replay() {
    ReplayScope scope;
    // Nothing can be queued while replaying: the queue is read as it is.
    const std::vector<UpdateEntry> entries = std::move(UpdateBatch.entries);
    UpdateBatch.entries.clear();
    UpdateBatch.entryOf.clear();
    // A replay can be started from LevelClose's destructor, and an exception leaving a destructor
    // would end the program, so it is logged here. The entries after the failing one are not
    // replayed.
    try {
        for (const UpdateEntry& entry : entries) {
            // A record's fields go first, in the order they were noted, and its whole-record
            // refresh follows.
            for (size_t i = 0; i < entry.elementIds.size(); ++i)
                frFieldChanged(entry.record, entry.elementIds[i], entry.showFlags[i] ? -1 : 0);
            if (entry.wholeRecord) frRecordChanged(entry.record, entry.updateWindows);
        }
    } catch (const std::exception& e) {
        txtDbLog(std::string("Refreshing the changed records failed: ") + e.what(), "error");
    } catch (...) {
        txtDbLog("Refreshing the changed records failed.", "error");
    }
}

// The replay's visited list: true when the pair was propagated already
// (then shows the value when asked and not yet shown); otherwise notes it.
bool alreadyVisited(const RecordRec& record, int32_t elementId, bool showValue) {
    VisitedEntry& v = UpdateBatch.visited[record.id];
    auto found = v.shown.find(elementId);
    if (found == v.shown.end()) {
        v.shown.emplace(elementId, showValue);
        return false;
    }
    // A pair first met without showing and now asked for with it gets just its value shown; its
    // dependents are not run again. If the record's host is not live, the flag stays false and a
    // later request can still show it.
    if (showValue && !found->second) {
        if (EditedRecordSlot* s = liveSlot(record.ownSlot); s && s->record.id == record.id) {
            HostForm& host = *s->host;
            frShowValues(host, s->record, frFormIndex(s->record.formId), elementId);
            found->second = true;
        }
    }
    return true;
}

// Step of the own host: the elements of the form whose "base_on" combo is
// the changed one are shown again and keep what they show.
void refreshBasedCombos(int32_t slot, int32_t formIndex, int32_t comboId) {
    const FormRec* form = propFormAt(formIndex);
    if (!form) return;
    // Positions and ids are collected before anything is shown, so the second loop does not hold
    // on to the elements while values are filled in.
    std::vector<std::pair<int16_t, int32_t>> based;
    for (size_t j = 0; j < form->elements.size() && j < static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)); ++j)
        if (ParGetNum(form->elements[j].props, "base_on") == comboId)
            based.emplace_back(static_cast<int16_t>(j), form->elements[j].id);
    for (const auto& [index, id] : based) {
        EditedRecordSlot* s = liveSlot(slot);
        if (!s) return;
        HostForm& host = *s->host;
        frShowValues(host, s->record, formIndex, id);
        const FormRec* f = propFormAt(formIndex);
        if (!f || static_cast<size_t>(index) >= f->elements.size()) return;
        // The stored value is the default; for a combo the text its control shows now replaces it,
        // since showing the values may have altered the text.
        std::string shown = adGetData(s->record, id);
        if (f->elements[static_cast<size_t>(index)].kind == ekCombo) {
            const int ctl = frCtlIndex(formIndex, ekCombo, index);
            if (ComboBox* combo = host.SomeCombo.find(ctl)) shown = combo->Text();
        }
        s = liveSlot(slot);
        if (!s) return;
        adSetData(s->record, id, shown, 0, 0);
    }
}

// Steps on the record's own host (the slot's copy, live, this record).
void refreshOwnHost(int32_t slot, int32_t elementId, bool showValue) {
    EditedRecordSlot* s = liveSlot(slot);
    if (!s) return;
    const int32_t formIndex = frFormIndex(s->record.formId);
    const FormRec* form = propFormAt(formIndex);
    if (!form) return;
    const int16_t at = frElIndex(elementId, *form);
    if (at < 0) return;
    // A copy, because the later steps still need kind and properties after calls that may touch
    // the forms table.
    const ElementRec element = form->elements[static_cast<size_t>(at)];
    const int32_t recordId = s->record.id;

    // The record links are redrawn when the title field of the current record changes.
    if (RecordNow.id == recordId && elementId == form->titleElementId) {
        if (HostForm* main = frMainHost()) formHooks().drawRecLinks(*main, RecordNow);
    }
    if (showValue) {
        if ((s = liveSlot(slot))) frShowValues(*s->host, s->record, formIndex, elementId);
    }
    // Calculated fields are left alone while a calculation error is noted. The dependents are
    // copied out first, as the slot may move while they are being propagated.
    if (RunNow.calcErrorState == 0) {
        std::vector<int32_t> dependents;
        if ((s = liveSlot(slot))) {
            const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(s->dependencyCount, 0)),
                                      s->dependencies.size());
            for (size_t i = 0; i < n; ++i)
                if (s->dependencies[i].fieldId == elementId)
                    dependents.insert(dependents.end(), s->dependencies[i].dependents.begin(),
                                      s->dependencies[i].dependents.end());
        }
        for (int32_t dependent : dependents) {
            if (!(s = liveSlot(slot))) return;
            frFieldChanged(s->record, dependent, -1);
        }
    }
    if ((element.kind == ekLink && ParGetNum(element.props, "doing") == kDoingRelational) ||
        element.kind == ekRelGrid) {
        std::vector<int32_t> lookups;
        const FormRec* f = propFormAt(formIndex);
        if (!f) return;
        // A link element that names this relation in "rel2_rel" takes its value through it, so a
        // change of the links counts as a change of that element.
        for (const ElementRec& e : neFormElements(*f))
            if (e.kind == ekLink && ccVal(ParGet(e.props, "rel2_rel")) == elementId) lookups.push_back(e.id);
        for (int32_t id : lookups) {
            if (!(s = liveSlot(slot))) return;
            frFieldChanged(s->record, id, -1);
        }
    }
    if (elementId > 0) {
        const FormRec* f = propFormAt(formIndex);
        const std::vector<int16_t> dependents = f ? propHooks().ruleDependents(*f, at) : std::vector<int16_t>{};
        for (int16_t n : dependents) {
            if (!(s = liveSlot(slot))) return;
            HostForm& host = *s->host;
            frShowEl(host, s->record, frElObj(host, n), n);
            // The two flags run opposite ways: -1 from frCanEditEl means editing is allowed, and
            // frLockEl then gets 0; with any other answer it gets -1.
            const int16_t canEdit = frCanEditEl(s->record, formIndex, n, -1);
            frLockEl(host, s->record, n, canEdit == -1 ? 0 : -1);
        }
    }
    if (element.kind == ekCombo) refreshBasedCombos(slot, formIndex, elementId);
}

// Closes the batch level a propagation opened, after its calculation
// session ended (the replay must not read values of that session).
class LevelClose {
public:
    // Called right after frUpdBegin, so that leaving earlier does not close a level that was not
    // opened by this propagation.
    void arm() { armed_ = true; }
    ~LevelClose() {
        if (armed_) frUpdEnd();
    }

private:
    bool armed_ = false;
};

// The views of one changed field of a record without edit slot.
void propagateField(const RecordRec& record, int32_t elementId, bool showValue) {
    // Declared first so that it is destroyed last: the event mute and the calculation session are
    // gone before the level closes and the replay may start.
    LevelClose close;
    CalcSession session;
    // This ends circles in a replay: if field A changes B and B changes A, the second visit to A
    // returns here. Outside a replay the queue takes that part, as it holds each field once.
    if (UpdateBatch.replaying && alreadyVisited(record, elementId, showValue)) return;

    // Changes this propagation causes are queued and replayed after it.
    frUpdBegin();
    close.arm();
    ElEventsMute mute;

    for (const QPointer<Grid>& grid : mainGrids())
        if (grid) propHooks().refreshRecordRow(*grid, record, elementId);

    // The count is read anew on each pass, since slots can be added while the views refresh.
    for (int32_t slot = 0; slot < EditedRecords.count; ++slot) {
        EditedRecordSlot* s = liveSlot(slot);
        if (!s) continue;
        const int32_t hostForm = s->host->FormFormI;
        for (const GridElement& g : gridElements(hostForm)) {
            if (!(s = liveSlot(slot))) break;
            Grid* grid = s->host->SomeMR2.find(g.controlIndex);
            if (!grid || !propHooks().refreshRecordRow(*grid, record, elementId)) continue;
            if (!(s = liveSlot(slot))) break;
            // The host's record now shows a changed linked record, so its grid element counts as
            // changed as well and reaches what is calculated from it. 0 is passed because the row
            // is already refreshed.
            frFieldChanged(s->record, g.elementId, 0);
        }
    }

    if (record.ownSlot >= 0) {
        const EditedRecordSlot* s = liveSlot(record.ownSlot);
        // The slot may hold another record by now, so the id is compared before the host is
        // touched.
        if (s && s->record.id == record.id) refreshOwnHost(record.ownSlot, elementId, showValue);
    }
}

}  // namespace

PropagationHooks& propagationHooks() { return propHooks(); }
void propagationHooksReset() { propHooks() = defaultPropagationHooks(); }

void frSetMainGrids(Grid* mainGrid, Grid* reportList, Grid* mReportList) {
    // The grids are not owned here; a null pointer leaves its place empty.
    mainGrids() = {QPointer<Grid>(mainGrid), QPointer<Grid>(reportList), QPointer<Grid>(mReportList)};
}

void frUpdBegin() {
    // During a replay the depth stays 0, which makes frFieldChanged and frRecordChanged work at
    // once instead of queueing.
    if (UpdateBatch.replaying) return;
    ++UpdateBatch.depth;
}

void frUpdEnd() {
    // An end without a matching begin is ignored, so the depth cannot fall below 0.
    if (UpdateBatch.replaying || UpdateBatch.depth <= 0) return;
    --UpdateBatch.depth;
    if (UpdateBatch.depth == 0) replay();
}

void frUpdFlush() {
    if (UpdateBatch.replaying) return;
    // Replays now, however many levels are open: a depth of 3 is set to 1 and closed to 0. The
    // ends still due from the outer levels then find 0 and do nothing, unless a new level has been
    // opened meanwhile.
    UpdateBatch.depth = 1;
    frUpdEnd();
}

// Queued changes are dropped without being replayed, so a caller that still needs them shown has
// to flush first.
void frUpdReset() {
    UpdateBatch.depth = 0;
    UpdateBatch.replaying = false;
    UpdateBatch.entries.clear();
    UpdateBatch.entryOf.clear();
    UpdateBatch.visited.clear();
}

void frFieldChanged(const RecordRec& record, int32_t elementId, int16_t showValue) {
    if (record.editSlot != -1) {
        // A handle: the change is the slot copy's.
        const EditedRecordSlot* s = usedSlot(record.editSlot);
        // A slot that is free or holds another record by now means that the handle is out of date,
        // and the change is dropped.
        if (!s || s->record.id != record.id) return;
        const RecordRec copy = s->record;
        // The slot's copy must not itself be a handle to this slot, or the call would come back
        // here without end.
        frFieldChanged(copy, elementId, showValue);
        return;
    }
    // A link-list field has no view of its own: the change is passed on to the grids bound to that
    // relation, and the call ends there.
    if (isLinkListField(elementId)) {
        const int32_t formIndex = frFormIndex(record.formId);
        const FormRec* form = propFormAt(formIndex);
        if (!form) return;
        std::vector<int32_t> bound;
        for (const RelationElement& r : propHooks().relationElements(*form)) {
            if (r.linkFieldId != elementId || r.elementIndex < 0 ||
                static_cast<size_t>(r.elementIndex) >= form->elements.size())
                continue;
            const ElementRec& e = form->elements[static_cast<size_t>(r.elementIndex)];
            if (e.kind == ekRelGrid) bound.push_back(e.id);
        }
        for (int32_t id : bound) frFieldChanged(record, id, showValue);
        return;
    }
    // Tested after the two steps above, so the queue holds slot copies and real element ids rather
    // than handles or link-list fields.
    if (UpdateBatch.depth > 0) {
        queueChange(record, elementId, showValue != 0, false);
        return;
    }
    // A copy: the record may be an EditedRecords slot's, and the table can
    // grow while the views refresh.
    const RecordRec changed = record;
    propagateField(changed, elementId, showValue != 0);
}

// Refreshes whatever shows the record as a whole. Unlike propagateField it opens no batch level,
// so outside a batch a field change caused from here is propagated at once.
void frRecordChanged(const RecordRec& changed, bool updateWindows) {
    if (UpdateBatch.depth > 0) {
        queueChange(changed, -1, false, updateWindows);
        return;
    }
    const RecordRec record = changed;   // the caller's may live in a table that grows
    // A query result list showing it may no longer hold what its query finds.
    if (record.id > 0)
        if (RecordViewsService* views = recordViewsService()) views->recordsChanged({record.id});
    CalcSession session;
    for (const QPointer<Grid>& grid : mainGrids())
        if (grid) propHooks().refreshLinkedRows(*grid, record.id);
    for (const QPointer<Grid>& grid : mainGrids())
        if (grid) propHooks().refreshRecordRow(*grid, record, -1);
    // A list sorted by a column takes the record to its place by the sort.
    if (record.id > 0) elQueueSortedPlace(record.id);
    for (int32_t slot = 0; slot < EditedRecords.count; ++slot) {
        EditedRecordSlot* s = liveSlot(slot);
        if (!s) continue;
        // A window showing the record is reloaded before its grids are looked at, and the slot is
        // taken again because the reload may have changed it.
        if (updateWindows && s->record.id == record.id) {
            s->host->UpdateFormRecord();
            if (!(s = liveSlot(slot))) continue;
        }
        for (const GridElement& g : gridElements(s->host->FormFormI)) {
            if (!(s = liveSlot(slot))) break;
            if (Grid* grid = s->host->SomeMR2.find(g.controlIndex)) propHooks().refreshLinkedRows(*grid, record.id);
        }
    }
}

// Connects the storage side to this code: value changes, record changes and the begin and end of
// relation updates arrive through these hooks. Until it has run, such changes do not reach the
// views by this way. The relation pair makes a run of link changes end in a single replay.
void frInstallPropagation() {
    recValueHooks().fieldChanged = [](RecordRec& record, int32_t fieldId, int16_t refreshFlag) {
        frFieldChanged(record, fieldId, refreshFlag);
    };
    recordHooks().recordChanged = [](const RecordRec& record, bool reload) { frRecordChanged(record, reload); };
    relationHooks().updateBegin = [] { frUpdBegin(); };
    relationHooks().updateEnd = [] { frUpdEnd(); };
}
