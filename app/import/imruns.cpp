// The runs of the import/export window: every row of the outside table
// into a new record (ImportRows), every record of the target into a new
// row (ExportRecords). A step that fails is skipped and the run goes on;
// the last error is shown at the end.
#include "import/imform.h"
#include "import/imreport.h"
#include "import/source.h"
#include "import/valueconv.h"


#include <algorithm>
#include <chrono>
#include <string_view>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/recordsets.h"
#include "core/codec.h"
#include "core/longwork.h"
#include "core/progress.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/textable.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "forms/formglobals.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "persist/storewatch.h"
#include "records/fieldplan.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/bulkwrite.h"
#include "records/outsidevalue.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "views/delcmds.h"
#include "views/rootopen.h"

namespace {

// The words of a source that broke off after row n.
constexpr int16_t kSourceBrokeOff = 8112;
// Values longer than this are cut before they are stored.
constexpr size_t kImportValueMax = 32000;
// The text of a Null column.
const std::string kNoText;

// The last error of a run and its message.
struct RunError {
    ExtDbError last;
    bool raised = false;
    void note(const ExtDbError& e) {
        last = e;
        raised = true;
    }
    void note(const std::string& description) { note(ExtDbError{"0", description}); }
    // The line the run's message adds for an error it went on after ("" none).
    std::string line(int16_t which) const {
        if (!raised) return {};
        return txtGet(351, which) + " " + words(last);
    }
    static std::string words(const ExtDbError& e) { return e.number + ", " + e.description; }
};

void loadFolder(int32_t id, FolderRec& folder) { neLoadFolder(id, folder, false, true); }

// The pace of a run: from its start the please-wait panel and the window's
// wait label show how far it is, and every RunPaceMs (a tenth of a second)
// they move on. The run is long work (core/longwork.h): each row lets the
// runner keep the windows painting and hear Cancel (the panel's or the
// window's, which asks the same).
class RunPace {
public:
    RunPace(LongWork& work, Label& label, std::string text) : work_(work), label_(label), text_(std::move(text)) {
        show(0);
    }
    // Moves the panel and the label on when RunPaceMs have passed since the
    // last time. False once Cancel was pressed.
    bool step(double percent) {
        if (std::chrono::steady_clock::now() >= next_) show(percent);
        return work_.step(percent);
    }

private:
    void show(double percent) {
        mwProgress(percent, text_, true);
        label_.SetCaption(text_ + " " + std::to_string(static_cast<int>(percent)) + "%");
        next_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(RunPaceMs);
    }
    LongWork& work_;
    Label& label_;
    std::string text_;
    std::chrono::steady_clock::time_point next_;
};

}  // namespace

ImportValueProblem iePutImportedValue(RecordRec& record, const FormRec& form, int32_t elementId, std::string value) {
    return iePutImportedValue(record, form, ieImportFieldRule(form, elementId), std::move(value));
}

ImportValueProblem iePutImportedValue(RecordRec& record, const FormRec& form, const ImportFieldRule& rule,
                                      const std::string& value) {
    if (value.size() > kImportValueMax)
        return iePutImportedValue(record, form, rule, value.substr(0, kImportValueMax));
    const int32_t elementId = rule.elementId;
    // A value holding the program's own separator bytes is refused whole.
    if (!adOutsideValueFits(value)) {
        adRemoveData(record, elementId);
        return ImportValueProblem::ReservedBytes;
    }
    if (ieImportedAsItCame(rule, value)) {
        adStoreData(record, elementId, value, -2);
        return ImportValueProblem::None;
    }
    const ImportedValue converted = ieConvertImportedValue(form, rule, value);
    // The mapped column decides the field: a value the new record got from
    // the record type (a list's first item, a default) is replaced, and an
    // empty or refused value leaves the field empty.
    if (converted.stored.empty())
        adRemoveData(record, elementId);
    else
        adStoreData(record, elementId, converted.stored, -2);
    return converted.problem;
}

void ImForm::ImportRows() {
    RunError errors;
    RunRows = 0;
    RunReported = 0;
    RunRead = 0;
    RunSkipped = 0;
    RunSourceFailed = false;
    RunCancelled = false;
    RunStoreFailed = false;
    RunEnd = JobEnd::Done;
    RunErrorText.clear();
    RunRefusedWhy.clear();
    RunErrorLine.clear();
    ReportLines.clear();
    const int32_t targetId = vbCLng(ccVal(WhereButt.Tag));
    const int32_t formId = MapFormId();
    if (MapFormIndex <= 0) return;
    const FormRec form = FormsTable[static_cast<size_t>(MapFormIndex)];
    // 1. The target folder.
    FolderRec folder;
    loadFolder(targetId, folder);
    if (folder.id != targetId || folder.hidden != 0) {
        // No records go into a folder that is gone or closed to the user.
        RunEnd = JobEnd::Failed;
        RunErrorText = "the target folder " + std::to_string(targetId) + " cannot be opened";
        return;
    }
    // 2. A fresh cursor on the table, on its first row.
    const std::string table = TablesCombo.ListIndex() >= 0 ? TablesCombo.List(TablesCombo.ListIndex()) : "";
    ExtDbError error;
    ExtDb.cursor.reset();
    ExtDb.cursor = ExtCursor::openForward(Connection(), codecToQString(table), error);
    ExtDb.connected = true;
    if (!ExtDb.cursor) {
        // A table that cannot be read at all: its first page may be damaged.
        RunSourceFailed = true;
        RunEnd = JobEnd::Failed;
        RunErrorText = glMsgArg(txtGet(kSourceBrokeOff, 0), RunRead);
        return;
    }
    if (ExtDb.cursor->eof()) return;
    ExtCursor& cursor = *ExtDb.cursor;
    // 3. The row count.
    const int32_t rowCount = cursor.recordCount();
    const int32_t fields = std::min(cursor.fieldCount(), fieldCount_);
    // 4. The mapped fields' rules and the columns' names, once per run.
    std::vector<ImportFieldRule> rules(static_cast<size_t>(std::max(fields, 0)));
    for (int32_t k = 0; k < fields; ++k)
        if (const int32_t element = Map[static_cast<size_t>(k)]; element != 0)
            rules[static_cast<size_t>(k)] = ieImportFieldRule(form, element);
    // 5. Empty the folder first.
    if (ClearCheck.Value() == 1 && folder.recordCount > 0) {
        const std::vector<int32_t> ids(folder.recordIds.begin(), folder.recordIds.begin() + folder.recordCount);
        if (!cmdDeleteRecords(folder, ids, -1, false, false)) errors.note("The records of the folder were not deleted.");
        loadFolder(targetId, folder);
    }
    // 6. A folder that cannot take every row sends them to subfolders.
    bool newFolder = adCheckFolderRecordLimit(folder, rowCount, -1, 0) != -1;
    int32_t folderId = folder.id;
    folder = FolderRec();  // the run keeps no copy of the list
    int32_t done = 0;
    int32_t subfolder = 1;
    LongWork work(txtGet(830, 0));
    RunPace pace(work, WaitLab, txtGet(830, 0));
    // 7. Every row, the records committed in batches: each batch writes its
    // records and the folder's grown list in one durable change; Cancel
    // stops the run at the next commit.
    BulkWrite bulk({std::max(ImportRowsPerBatch, 1), 1000});
    bulk.tellsFailure = false;  // the run's last message tells it
    // Every row's record starts as a new record of the form would: worked
    // out once for the run, not per row.
    const NewRecordStart start(formId, CurrentUserIndex);
    bulk.stopRequested = [&work] { return work.stopAsked(); };
    while (!cursor.eof()) {
        if (newFolder) {
            std::string name = table + "-" + std::to_string(subfolder);
            const int32_t id = adNewFolder(targetId, CurrentUserIndex, 0, name, -1, "<ico>root");
            if (id < 1) {
                errors.note("No subfolder could be made under the target folder.");
                folderId = 0;
                break;
            }
            folderId = id;
            newFolder = false;
            ++subfolder;
        }
        ++done;
        ++RunRead;
        pace.step(100.0 * done / std::max(rowCount, 1));
        if (done % ImportRowsPerFolder == 0) newFolder = true;
        // A row whose every mapped value is empty (Null or "") makes no
        // record: it is skipped and counted.
        bool emptyRow = true;
        for (int32_t k = 0; k < fields && emptyRow; ++k) {
            if (Map[static_cast<size_t>(k)] == 0) continue;
            const std::string* value = nullptr;
            if (!cursor.valueRef(k, value, error) || (value && !txtTrimWhite(*value).empty())) emptyRow = false;
        }
        if (emptyRow) {
            ++RunSkipped;
            if (!cursor.moveNext(error)) {
                RunSourceFailed = true;
                RunEnd = JobEnd::Failed;
                RunErrorText = glMsgArg(txtGet(kSourceBrokeOff, 0), RunRead);
                break;
            }
            continue;
        }
        // The record gets its id when it is stored, in the same store call.
        RecordRec record = adNewRecordInMemory(formId);
        bool goOn = true;
        {
            record.folderId = folderId;
            start.apply(record);
            for (int32_t k = 0; k < fields; ++k) {
                const int32_t element = Map[static_cast<size_t>(k)];
                if (element == 0) continue;
                const std::string* value = nullptr;
                if (!cursor.valueRef(k, value, error)) {
                    errors.note(error);
                    continue;
                }
                // A Null column stores nothing; a value the field cannot
                // take is reported.
                const std::string& text = value ? *value : kNoText;
                // A text with letters the database's code page lacks came
                // with "?" in their place: it is refused whole, never stored so.
                const QString whole = text.find('?') != std::string::npos ? cursor.unfitText(k) : QString();
                if (!whole.isEmpty()) {
                    adRemoveData(record, element);
                    ++RunReported;
                    if (ReportLines.size() < kImportReportKept)
                        ReportLines.push_back({done, cursor.fieldName(k), whole.toStdString(),
                                               ieUnfitProblemText(codecUnfit(whole)), true});
                    continue;
                }
                const ImportValueProblem problem = iePutImportedValue(record, form, rules[static_cast<size_t>(k)], text);
                if (problem == ImportValueProblem::None) continue;
                ++RunReported;
                if (ReportLines.size() < kImportReportKept)
                    ReportLines.push_back({done, cursor.fieldName(k),
                                           problem == ImportValueProblem::ReservedBytes ? adShownOutsideValue(text)
                                                                                        : text,
                                           ieImportProblemText(problem)});
            }
            if (!BulkWrite::createRecord(record)) {
                errors.note("A new record could not be made.");
            } else {
                bulk.addToFolder(folderId, record.id, formId);
                ++ImportedN;
                ++RunRows;
                goOn = bulk.recordWritten();
            }
        }
        if (!cursor.moveNext(error)) {
            // The table stopped answering part-way (a damaged file): the
            // rows read so far stay imported, and the end says so.
            RunSourceFailed = true;
            RunEnd = JobEnd::Failed;
            RunErrorText = glMsgArg(txtGet(kSourceBrokeOff, 0), RunRead);
            break;
        }
        if (!goOn) {
            RunCancelled = true;
            break;
        }
    }
    // 8. The last batch, the main window's folder again, no progress.
    bulk.commit();
    if (bulk.failed()) {
        // Only the committed rows are in the folder; the run said so.
        ImportedN -= RunRows - bulk.committed();
        RunRows = bulk.committed();
        RunStoreFailed = true;
        const int failure = bulk.failureError();
        RunEnd = neIsDiskFullError(failure) ? JobEnd::DiskFull : JobEnd::Failed;
        RunErrorText = suFileFailureReason(DbPath, failure);
    }
    // The list and the form show what the store holds now.
    ieRefreshFromStore();
    // 9. An error the run went on after is told in its last message.
    RunErrorLine = errors.line(1);
}

void ImForm::ExportRecords() {
    RunError errors;
    RunRows = 0;
    RunReported = 0;
    RunCancelled = false;
    RunEnd = JobEnd::Done;
    RunErrorText.clear();
    RunRefusedWhy.clear();
    RunErrorLine.clear();
    ReportLines.clear();
    // An error that stops the run: a full disk is named as such.
    const auto stop = [this](const ExtDbError& e) {
        RunEnd = ieExtDiskFull(e) ? JobEnd::DiskFull : JobEnd::Failed;
        RunErrorText = RunError::words(e);
    };
    const int32_t formId = MapFormId();
    const std::string progressText = txtGet(830, 1);
    LongWork work(progressText);
    RunPace pace(work, WaitLab, progressText);
    // 2. The ids of the records: a record set's (records the user may not
    // read left out as they come) or a folder's; each record is read as its
    // row is written, so that no copy of every record is held at once.
    const std::string& target = WhereButt.Tag;
    const bool fromFolder = target.rfind("rg", 0) != 0;
    std::vector<int32_t> ids;
    if (!fromFolder) {
        ids = bbResolveRecordSetIds(target.substr(2), actionHooks().recordNow(), VarFrame{});
    } else {
        FolderRec folder;
        loadFolder(vbCLng(ccVal(target)), folder);
        const auto first = folder.recordIds.begin();
        ids.assign(first, first + std::clamp<int32_t>(folder.recordCount, 0,
                                                      static_cast<int32_t>(folder.recordIds.size())));
    }
    const auto count = static_cast<int32_t>(ids.size());
    // 4. The cursor in the shared slot.
    const std::string table = TablesCombo.ListIndex() >= 0 ? TablesCombo.List(TablesCombo.ListIndex()) : "";
    ExtDbError error;
    ExtDb.cursor.reset();
    ExtDb.cursor = ExtCursor::openForward(Connection(), codecToQString(table), error);
    ExtDb.connected = true;
    if (!ExtDb.cursor) stop(error);
    // The rows (and the emptying of the table) go in one transaction: one
    // sync at its end instead of one per row, and a run that fails leaves
    // the table as it was.
    const bool writesRows = ExtDb.cursor && ScriptCheck.Value() != 1;
    bool inTransaction = false;
    if (writesRows) {
        inTransaction = ieExtBegin(Connection(), error);
        if (!inTransaction) errors.note(error);
    }
    // 5. Empty the table: a table that cannot be emptied takes no rows (the
    // user asked for them in place of the old ones).
    if (ExtDb.cursor && ClearCheck.Value() == 1 &&
        !ieExtExec(Connection(), QStringLiteral("DELETE FROM ") + ieExtQuotedTable(Connection(), codecToQString(table)),
                   error))
        stop(error);
    if (ExtDb.cursor && RunEnd == JobEnd::Done) {
        ExtCursor& cursor = *ExtDb.cursor;
        const int32_t fields = std::min(cursor.fieldCount(), fieldCount_);
        // The mapped pairs' columns, and the values of their fields worked
        // out once per run (each pair's field kind and column kind, the
        // plans of the fields' values).
        std::vector<int32_t> columns;
        const FormRec* form = MapFormIndex > 0 ? &FormsTable[static_cast<size_t>(MapFormIndex)] : nullptr;
        ExportRowValues values(form);
        for (int32_t k = 0; k < fields; ++k)
            if (const int32_t element = Map[static_cast<size_t>(k)]; element != 0) {
                columns.push_back(k);
                if (!form)
                    values.add(element, 0, ExportColumnKind::Text);
                else
                    values.add(element, adFieldValueKind(*form, element, 0),
                               cursor.fieldIsBoolean(k)   ? ExportColumnKind::Boolean
                               : cursor.fieldIsNumeric(k) ? ExportColumnKind::Number
                                                          : ExportColumnKind::Text);
            }
        if (ScriptCheck.Value() == 1) {
            // 6. The action line instead of the records.
            VarFrame vars;
            bbRunActionLineWithVars(ScriptButt.Tag, RecordNow, actionHooks().mainHost(), vars, 0, -1);
        } else {
            for (int32_t i = 0; i < count; ++i) {
                // The panel and the window are painted and Cancel is heard
                // a few times a second.
                if (!pace.step(98.0 * i / (count + 1))) {
                    RunCancelled = true;
                    break;
                }
                const int32_t id = ids[static_cast<size_t>(i)];
                if (!fromFolder && adRecordAccessById(id, 0, -1) <= 0) continue;
                // The records of the record type only.
                RecordRec record;
                neLoadAdRec(id, record, false, true);
                if (record.id <= 0 || record.formId != formId) continue;
                cursor.addNew(error);
                values.start(record);
                for (size_t n = 0; n < columns.size(); ++n) {
                    const std::string_view value = values.value(n);
                    if (value.empty()) continue;
                    if (!cursor.setValue(columns[n], value, error)) errors.note(error);
                }
                // A row the table refuses is reported, not counted. A full
                // disk, or an error that ended the transaction (taking the
                // rows before it along), stops the run: the table refused
                // nothing then.
                if (cursor.update(error)) {
                    ++ExportedN;
                    ++RunRows;
                } else if (ieExtDiskFull(error) || (inTransaction && !ieExtInTransaction(Connection()))) {
                    stop(error);
                    break;
                } else {
                    ++RunReported;
                    RunRefusedWhy = RunError::words(error);
                }
            }
        }
    }
    if (inTransaction && (RunCancelled || RunEnd != JobEnd::Done)) {
        // A cancelled or stopped run leaves the table as it was: no row half
        // the run wrote.
        if (ieExtInTransaction(Connection())) ieExtRollback(Connection());
        ExportedN -= RunRows;
        RunRows = 0;
        RunReported = 0;
    } else if (inTransaction) {
        // Rows count as exported only once they are in the file.
        const bool kept = ieExtInTransaction(Connection()) && ieExtCommit(Connection(), error);
        if (!kept) {
            if (ieExtInTransaction(Connection())) ieExtRollback(Connection());
            stop(error);
            ExportedN -= RunRows;
            RunRows = 0;
            RunReported = 0;
        }
    }
    // 7. The cursor closes.
    ExtDb.connected = false;
    ExtDb.cursor.reset();
    RunErrorLine = errors.line(0);
}
