// The import/export window: copies the rows of one table of an outside
// database into new records of one record type in a folder (import), or
// the records of a record type in a folder or record set into new rows of
// the table (export). Its mapping list ties each table field to one
// element; its presets store a whole set-up in the open database so that a
// run can be repeated without the window.
//
// There is one window (ieImportForm()). The folder commands use it in four
// steps: IsImport, Init, either a modal show or ImEx, then CloseExtDB;
// ImportedN or ExportedN is their result.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QTabWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/joboutcome.h"
#include "actions/extdb.h"
#include "import/imreport.h"
#include "import/valueconv.h"
#include "persist/model.h"
#include "ui/controls.h"
#include "ui/treeview.h"

// Entries of the field-to-element map: one per table field.
inline constexpr int32_t kImportMapEntries = 8001;
// Records an import puts into one folder before it opens the next
// subfolder (a variable so that tests can lower it).
extern int32_t ImportRowsPerFolder;
// Records an import commits in one batch of the store (at most; a batch
// also ends after a second). A variable so that tests can lower it.
extern int32_t ImportRowsPerBatch;
// Milliseconds between two turns of a run's progress (the panel moved, the
// windows painted, Cancel heard). A variable so that tests can lower it.
extern int32_t RunPaceMs;

class ImForm : public QDialog {
    Q_OBJECT
public:
    ImForm();
    ~ImForm() override;

    bool IsImport = true;
    int32_t ImportedN = 0;   // records made since the last Init
    int32_t ExportedN = 0;   // rows written since the last Init
    // The last run: rows imported or exported, values (import) or rows
    // (export) reported, and the first values an import did not store.
    int32_t RunRows = 0;
    int32_t RunReported = 0;
    // An import's rows read from the table, whether the table reported an
    // error part-way (its rows after the error were not read), and whether
    // the user cancelled the run (it stopped at a commit of the records).
    int32_t RunRead = 0;
    // Rows of an import whose every mapped value was empty: no record made.
    int32_t RunSkipped = 0;
    bool RunSourceFailed = false;
    bool RunCancelled = false;
    // The disk refused a commit: the run stopped at its last commit and
    // said how many records were stored.
    bool RunStoreFailed = false;
    // How the last run ended: done, cancelled, stopped by a full disk or
    // by another error (RunErrorText: its words); RunRefusedWhy: the last
    // refused row's error; RunErrorLine: an error the run went on after.
    JobEnd RunEnd = JobEnd::Done;
    std::string RunErrorText;
    std::string RunRefusedWhy;
    std::string RunErrorLine;
    // The last run's end as its message tells it (see core/joboutcome.h).
    JobOutcome RunOutcome() const;
    // Before an export that adds rows to a table holding some: asks whether
    // to add them after those; true to go on (also when nothing is asked).
    bool ExportOntoRowsAsked();
    std::vector<ImportReportLine> ReportLines;

    // ---- Controls (DBText.Tag: the database path; WhereButt.Tag: the
    // target; ScriptButt.Tag: the export option's action line).
    QTabWidget MainTab;
    QWidget GenFrame;
    QWidget AdvFrame;
    Label ImFromPic{&GenFrame};
    Label Label1{&GenFrame};
    TextBox DBText{&GenFrame};
    CommandButton DBButt{&GenFrame};
    Label Label2{&GenFrame};
    ComboBox TablesCombo{&GenFrame};
    Label ImToPic{&GenFrame};
    Label Label3{&GenFrame};
    ComboBox FormsCombo{&GenFrame};
    Label Label4{&GenFrame};
    TextBox ImToRootText{&GenFrame};
    CommandButton WhereButt{&GenFrame};
    Label imFieldsPic{&GenFrame};
    Label ErrLab{&GenFrame};
    Label InfoLab{&GenFrame};
    std::array<Label*, 3> TipLab{};
    TreeViewCtl ImList{&GenFrame};
    Label AdvTitlePic{&AdvFrame};
    CheckBox ClearCheck{&AdvFrame};
    CheckBox NoMsgCheck{&AdvFrame};
    CheckBox ScriptCheck{&AdvFrame};
    CommandButton ScriptButt{&AdvFrame};
    CommandButton psetButt{this};
    CommandButton ImExButt{this};
    CommandButton CancelButt{this};
    CommandButton HelpButt{this};
    QFrame WaitFrame{this};
    Label WaitLab{&WaitFrame};
    QMenu mnuPresets{this};
    QAction* mnupSave = nullptr;
    QAction* mnupLoad = nullptr;
    QAction* mnuPDel = nullptr;

    // ---- The map: entry i is the element of table field i (0 none).
    std::vector<int32_t> Map = std::vector<int32_t>(kImportMapEntries);
    int32_t MapFormIndex = 0;   // FormsTable index the map was built for

    // Prepares a use: defDb a database to open ("" the last one used),
    // presetId a preset to apply (no such id: none).
    void Init(const std::string& defDb, int32_t presetId);
    void DBButtClick();
    // Opens the database of DBText.Tag and lists its tables.
    void OpenExtDB();
    // Opens the chosen table, lists its fields in the map and checks that a
    // run is possible; keep leaves the record type chosen.
    void LoadTableFields(bool keep);
    // Closes the window's connection and the shared cursor; the path stays.
    void CloseExtDB();
    void WhereButtClick();
    void ScriptButtClick();
    // The record-type change: a new record type clears the map.
    void FormsComboClick();
    void UpdateMapList();
    // Asks for the element of the selected row.
    void ImListDblClick();
    // True when at least one field is mapped; else text 337/0 (337/1
    // without the window) and false.
    bool CheckMap();
    // Runs the import or the export as set up.
    void ImEx();
    void ImportRows();
    void ExportRecords();
    void SavePreset();
    void LoadPreset();
    void ManagePresets();
    void ApplyPreset(int32_t position, bool keepDatabase);

    // The open table's field count (0 none) and the record type's form id.
    int32_t FieldCount() const { return fieldCount_; }
    int32_t MapFormId() const;
    // The Qt connection of the window's database ("" none).
    const QString& Connection() const { return connection_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tablesCleared();
    void successEnd();
    void failureEnd(const std::string& error);
    void showTarget();
    bool running() const { return WaitFrame.isVisible(); }

    QString connection_;
    int32_t fieldCount_ = 0;
    std::vector<bool> numericColumns_;  // per table field: it holds numbers
    std::vector<std::string> mappedColumns_;  // the columns Map was made for
    // The last database of each mode (0 import, 1 export) and the mode
    // DBText.Tag belongs to.
    std::array<std::string, 2> modePaths_;
    bool pathsOfImport_ = true;
};

// The one window, made on first use.
ImForm& ieImportForm();
bool ieImportFormLoaded();
void ieUnloadImportForm();

// Stores one imported value into field elementId of record: cut to 32000
// characters and converted by the field's rule (ieConvertImportedValue).
// The field holds that value alone afterwards: a value the record had
// (a default) is dropped, and an empty or refused value leaves it empty.
// The problem when the value was refused.
ImportValueProblem iePutImportedValue(RecordRec& record, const FormRec& form, int32_t elementId,
                                      std::string value);
// The same with the field's rule worked out before the run.
struct ImportFieldRule;
ImportValueProblem iePutImportedValue(RecordRec& record, const FormRec& form, const ImportFieldRule& rule,
                                      const std::string& value);
