// The import/export window: its controls, the opening and closing of the
// outside database and its table, the target, the field-to-element map and
// the start of a run. The runs are in imruns.cpp, the preset commands in
// impresets.cpp.
#include "import/imform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "actions/extdb.h"
#include "core/counted.h"
#include "core/memtrim.h"
#include "core/codec.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/stoprun.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/fieldpick.h"
#include "dialogs/filedialogs.h"
#include "dialogs/help.h"
#include "dialogs/parampick.h"
#include "dialogs/scriptlaunch.h"
#include "import/formats.h"
#include "persist/access.h"
#include "persist/dbopen.h"
#include "persist/filecheck.h"
#include "persist/folders.h"
#include "forms/formglobals.h"
#include "persist/lookups.h"
#include "persist/textstore.h"
#include "persist/records.h"
#include "records/folderops.h"
#include "records/formlookups.h"
#include "records/paramtexts.h"
#include "ui/modal.h"
#include "records/bulkwrite.h"
#include "ui/imagelist.h"
#include "ui/picklists.h"
#include "ui/treeview.h"

int32_t ImportRowsPerFolder = kMaxFolderRecords;
int32_t ImportRowsPerBatch = BulkWrite::Limits{}.records;
int32_t RunPaceMs = 100;

namespace {

// The record-set parameter kind of the export target.
constexpr int16_t kRecordSetKind = 120;
// The counts at the end of a run: 0 imported, 1 exported, 2 values not
// stored, 3 rows refused.
constexpr int16_t kRunCounts = 7630;
// 0 rows read, 1 no value left out, 2 empty rows skipped (the import's end
// counts).
constexpr int16_t kRunReadCounts = 8110;
// 0 the source broke off after row n (the words of the error), 1 the rows
// of a cancelled import stay, 2 an export's n rows written before it stopped.
constexpr int16_t kRunStopped = 8112;
// An export onto a table that holds rows: the question.
constexpr int16_t kTableHoldsRows = 8118;

std::string txt(int16_t n, int16_t line) { return txtGet(n, line); }

// Gives every row of a list the height of a row with an icon.
class OneRowHeight : public QStyledItemDelegate {
public:
    explicit OneRowHeight(QTreeView& view)
        : QStyledItemDelegate(&view),
          height_(std::max(view.fontMetrics().height(), view.iconSize().height()) + 4) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

// The record type the window starts with: the form of the record the open
// folder shows, else of the folder's first record, else the first form.
int32_t ieOpenFolderFormId() {
    // The record shown belongs to the open folder: its form.
    if (RecordNow.id > 0 && RecordNow.folderId == RootNow.id && frFormIndex(RecordNow.formId) > 0)
        return RecordNow.formId;
    // Else the form of the folder's first record.
    if (RootNow.recordCount > 0 && !RootNow.recordIds.empty()) {
        RecordRec first;
        neLoadAdRec(RootNow.recordIds.front(), first, false, false);
        if (!RecordLoadFailed && frFormIndex(first.formId) > 0) return first.formId;
    }
    return Head.formCount > 0 ? FormsTable[1].id : 0;
}

}  // namespace

ImForm::ImForm() {
    setObjectName("ImForm");
    resize(560, 560);
    for (size_t i = 0; i < TipLab.size(); ++i) {
        TipLab[i] = new Label(&GenFrame);
        TipLab[i]->setWordWrap(true);
    }
    CancelButt.SetCaption(txt(8, 0));
    HelpButt.SetCaption(txt(5, 0));
    MainTab.setParent(this);
    MainTab.addTab(&GenFrame, codecToQString(txt(334, 0)));
    MainTab.addTab(&AdvFrame, codecToQString(txt(334, 1)));
    AdvTitlePic.SetCaption(txt(334, 1));
    Label1.SetCaption(txt(340, 2));
    Label2.SetCaption(txt(340, 3));
    ScriptCheck.SetCaption(txt(332, 2));
    Label4.SetCaption(txt(345, 2));
    psetButt.SetCaption(txt(352, 0));
    mnuPresets.setObjectName("mnuPresets");
    mnupSave = mnuPresets.addAction(codecToQString(txt(352, 1)));
    mnupLoad = mnuPresets.addAction(codecToQString(txt(352, 2)));
    mnuPDel = mnuPresets.addAction(codecToQString(txt(352, 3)));
    ScriptButt.SetCaption(txt(1350, 2));
    NoMsgCheck.SetCaption(txt(342, 2));
    WaitLab.SetCaption(txt(815, 0));
    // The file and target boxes only show what the "..." buttons chose:
    // locked, they look read-only as every locked box does.
    for (TextBox* box : {&DBText, &ImToRootText}) box->SetLocked(true);
    // Enter presses no button: a dialog's first button would take it and
    // pop the preset menu up, or start a run the user did not ask for.
    for (CommandButton* b : {&DBButt, &WhereButt, &ScriptButt, &psetButt, &ImExButt, &CancelButt, &HelpButt}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    DBButt.SetCaption("...");
    WhereButt.SetCaption("...");
    ImList.SetImageList(uiMenuImages());
    ImList.setHeaderHidden(true);
    ImList.setRootIsDecorated(false);
    // Mapped rows carry an icon, unmapped rows none: every row takes the
    // height of a row with an icon, so that no row moves under the mouse
    // between two double-clicks.
    ImList.setUniformRowHeights(true);
    ImList.setItemDelegate(new OneRowHeight(ImList));
    ErrLab.setWordWrap(true);
    ErrLab.setStyleSheet("color: #b00000");
    InfoLab.setWordWrap(true);
    for (Label* l : {&ImFromPic, &ImToPic, &imFieldsPic, &AdvTitlePic}) l->setStyleSheet("font-weight: bold");

    auto* gen = new QGridLayout(&GenFrame);
    int r = 0;
    gen->addWidget(&ImFromPic, r++, 0, 1, 3);
    gen->addWidget(&Label1, r, 0);
    gen->addWidget(&DBText, r, 1);
    gen->addWidget(&DBButt, r++, 2);
    gen->addWidget(&Label2, r, 0);
    gen->addWidget(&TablesCombo, r++, 1, 1, 2);
    gen->addWidget(&ImToPic, r++, 0, 1, 3);
    gen->addWidget(&Label3, r, 0);
    gen->addWidget(&FormsCombo, r++, 1, 1, 2);
    gen->addWidget(&Label4, r, 0);
    gen->addWidget(&ImToRootText, r, 1);
    gen->addWidget(&WhereButt, r++, 2);
    gen->addWidget(&imFieldsPic, r++, 0, 1, 3);
    for (Label* tip : TipLab) gen->addWidget(tip, r++, 0, 1, 3);
    gen->addWidget(&InfoLab, r++, 0, 1, 3);
    gen->addWidget(&ErrLab, r++, 0, 1, 3);
    gen->addWidget(&ImList, r, 0, 1, 3);
    gen->setRowStretch(r, 1);
    gen->setColumnStretch(1, 1);

    auto* adv = new QVBoxLayout(&AdvFrame);
    adv->addWidget(&AdvTitlePic);
    adv->addWidget(&ClearCheck);
    adv->addWidget(&NoMsgCheck);
    adv->addWidget(&ScriptCheck);
    adv->addWidget(&ScriptButt, 0, Qt::AlignLeft);
    adv->addStretch();

    auto* wait = new QVBoxLayout(&WaitFrame);
    wait->addWidget(&WaitLab, 0, Qt::AlignCenter);
    WaitFrame.setFrameShape(QFrame::Box);
    WaitFrame.setAutoFillBackground(true);
    WaitFrame.hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&psetButt);
    buttons->addStretch();
    buttons->addWidget(&ImExButt);
    buttons->addWidget(&CancelButt);
    buttons->addWidget(&HelpButt);
    auto* top = new QVBoxLayout(this);
    top->addWidget(&MainTab, 1);
    top->addLayout(buttons);

    connect(&DBButt, &CommandButton::Click, this, [this] { DBButtClick(); });
    connect(&TablesCombo, &ComboBox::Click, this, [this] { LoadTableFields(true); });
    connect(&FormsCombo, &ComboBox::Click, this, [this] { FormsComboClick(); });
    connect(&WhereButt, &CommandButton::Click, this, [this] { WhereButtClick(); });
    connect(&ImList, &TreeViewCtl::DblClick, this, [this] { ImListDblClick(); });
    connect(&ScriptCheck, &CheckBox::Click, this, [this] { ScriptButt.SetEnabled(ScriptCheck.Value() == 1); });
    connect(&ScriptButt, &CommandButton::Click, this, [this] { ScriptButtClick(); });
    connect(&ImExButt, &CommandButton::Click, this, [this] { ImEx(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] {
        if (running()) {
            // The same Cancel as the panel's: the run stops at its next
            // row (an export) or commit (an import).
            mwAskStop();
            return;
        }
        CloseExtDB();
        hide();
    });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp("importing.htm"); });
    connect(&psetButt, &CommandButton::Click, this, [this] {
        uiPopupMenuAt(mnuPresets, psetButt.mapToGlobal(QPoint(0, psetButt.height())));
    });
    connect(mnupSave, &QAction::triggered, this, [this] { SavePreset(); });
    connect(mnupLoad, &QAction::triggered, this, [this] { LoadPreset(); });
    connect(mnuPDel, &QAction::triggered, this, [this] { ManagePresets(); });
}

ImForm::~ImForm() { CloseExtDB(); }


void ImForm::Init(const std::string& defDb, int32_t presetId) {
    // 1. Empty texts and counters.
    DBText.SetText("");
    ImToRootText.SetText("");
    ImportedN = 0;
    ExportedN = 0;
    // 2. The record types, the open folder's chosen.
    FormsCombo.Clear();
    glFillFormList(FormsCombo, ieOpenFolderFormId(), false);
    if (FormsCombo.ListIndex() < 0 && FormsCombo.ListCount() > 0) FormsCombo.SetListIndex(0);
    // 3. Wait panel, list, export option.
    WaitFrame.hide();
    WaitLab.SetCaption(txt(815, 0));
    ImList.hide();
    ScriptButt.Tag.clear();
    ScriptCheck.SetValue(0);
    ScriptCheck.SetVisible(!IsImport);
    ScriptButt.SetVisible(!IsImport);
    ScriptButt.SetEnabled(false);
    NoMsgCheck.SetCaption(txt(342, 2));
    // 4. The mode's texts and first target.
    setWindowTitle(codecToQString(IsImport ? txt(340, 0) : txt(346, 2)));
    ImFromPic.SetCaption(IsImport ? txt(340, 1) : txt(346, 0));
    ImToPic.SetCaption(IsImport ? txt(345, 0) : txt(346, 1));
    imFieldsPic.SetCaption(IsImport ? txt(332, 0) : txt(332, 1));
    ImExButt.SetCaption(IsImport ? txt(344, 0) : txt(344, 1));
    for (size_t i = 0; i < TipLab.size(); ++i)
        TipLab[i]->SetCaption(txt(IsImport ? 331 : 333, static_cast<int16_t>(i)));
    ClearCheck.SetCaption(IsImport ? txt(336, 1) : txt(336, 0));
    Label3.SetCaption(IsImport ? txt(345, 1) : txt(345, 5));
    WhereButt.Tag = IsImport ? std::to_string(RootNow.id) : std::string("rg0");
    // 5. The general page first.
    MainTab.setCurrentIndex(0);
    // 6. The database of the mode's last use, or the one given: an export
    // does not start on the database an import read, nor the reverse.
    modePaths_[pathsOfImport_ ? 0 : 1] = DBText.Tag;
    DBText.Tag = modePaths_[IsImport ? 0 : 1];
    pathsOfImport_ = IsImport;
    OpenExtDB();
    if (!defDb.empty()) {
        DBText.Tag = defDb;
        OpenExtDB();
    }
    // 7. A preset.
    const int32_t position = iePresetById(presetId);
    if (position >= 0) ApplyPreset(position, !defDb.empty());
    // 8. Saving and deleting presets need full rights.
    const bool admin = neIsAdmin(false);
    mnuPDel->setVisible(admin);
    mnupSave->setVisible(admin);
    showTarget();
}

void ImForm::DBButtClick() {
    const std::string name = suOpenFileDialog(ieFormatFilter(), "", false, "");
    if (name == "cancel") return;
    // The dialog's path is the system's (UTF-8); the window keeps it as the
    // database keeps a path (a preset stores it so), its letters whole.
    const QString file = QString::fromStdString(name);
    if (!neFileExists(file)) {
        suMsgBox(txt(342, 0), vbExclamation);
        return;
    }
    DBText.Tag = nePathToStored(file);
    OpenExtDB();
}

void ImForm::tablesCleared() {
    DBText.SetText("");
    Label2.SetEnabled(false);
    TablesCombo.SetEnabled(false);
    TablesCombo.Clear();
    LoadTableFields(false);
}

void ImForm::OpenExtDB() {
    // The previous database closes first; the path stays in the tag.
    CloseExtDB();
    const std::string path = DBText.Tag;
    if (path.empty() || !neFileExists(nePathFromStored(path))) {
        tablesCleared();
        return;
    }
    DBText.setText(QFileInfo(nePathFromStored(path)).fileName());
    const int32_t row = ieFormatOfFile(path);
    const std::string connect =
        static_cast<size_t>(row) < ExtDbFormatTable.size() ? ExtDbFormatTable[static_cast<size_t>(row)].connectString : "";
    connection_ = ieExtNewConnectionName();
    QStringList tables;
    ExtDbError error;
    if (!ieExtOpenFile(connection_, path, connect, tables, error)) {
        connection_.clear();
        suMsgBox(ieOpenFailureText(path, error), vbCritical);
        tablesCleared();
        return;
    }
    TablesCombo.Clear();
    for (const QString& t : tables) TablesCombo.AddItem(codecFromQString(t));
    if (TablesCombo.ListCount() > 0) TablesCombo.SetListIndex(0);
    Label2.SetEnabled(true);
    TablesCombo.SetEnabled(true);
    LoadTableFields(false);
}

void ImForm::LoadTableFields(bool keep) {
    fieldCount_ = 0;
    if (DBText.Tag.empty() || connection_.isEmpty()) {
        failureEnd(txt(341, 5));
        return;
    }
    if (TablesCombo.ListIndex() < 0) {
        failureEnd(txt(341, 4));
        return;
    }
    const std::string table = TablesCombo.List(TablesCombo.ListIndex());
    ExtDbError error;
    ExtDb.cursor.reset();
    ExtDb.cursor = ExtCursor::openForward(connection_, codecToQString(table), error);
    ExtDb.connected = true;
    if (!ExtDb.cursor) {
        failureEnd(glMsgArg(txt(341, 0), table));
        return;
    }
    const int32_t fields = ExtDb.cursor->fieldCount();
    if (fields <= 0) {
        failureEnd(txt(341, 1));
        return;
    }
    if (fields > kImportMapEntries) {
        ExtDb.cursor.reset();
        failureEnd(glMsgArg(txt(341, 0), table));
        return;
    }
    ImList.ClearNodes();
    numericColumns_.assign(static_cast<size_t>(fields), false);
    std::vector<std::string> columns;
    for (int32_t i = 0; i < fields; ++i) columns.push_back(ExtDb.cursor->fieldName(i));
    // A table with the same columns as the one mapped before (another file
    // of the same kind) keeps the map and its record type.
    const bool sameColumns = columns == mappedColumns_;
    if (sameColumns) keep = true;
    for (int32_t i = 0; i < fields; ++i) {
        const std::string& name = columns[static_cast<size_t>(i)];
        numericColumns_[static_cast<size_t>(i)] = ExtDb.cursor->fieldIsNumeric(i);
        TreeNode node = ImList.AddNode({}, TreeViewCtl::tvwLast, "ffff" + std::to_string(i), name);
        node.SetTag(name);
        if (!sameColumns) Map[static_cast<size_t>(i)] = 0;
    }
    mappedColumns_ = std::move(columns);
    fieldCount_ = fields;
    if (!keep && FormsCombo.ListCount() > 0) {
        // The open folder's record type, as when the window opened.
        FormsCombo.SetListIndex(0);
        const int32_t formId = ieOpenFolderFormId();
        for (int i = 0; i < FormsCombo.ListCount(); ++i)
            if (FormsCombo.ItemData(i) == formId) FormsCombo.SetListIndex(i);
    }
    FormsComboClick();
    ImList.show();
    ImExButt.SetEnabled(true);
    if (IsImport) {
        const int32_t rows = ExtDb.cursor->recordCount();
        if (rows == 0) {
            failureEnd(txt(341, 1));
            return;
        }
        InfoLab.SetCaption(txt(339, 0) + " " + txt(339, 1) + " " + std::to_string(rows));
    } else {
        InfoLab.SetCaption("");
    }
    successEnd();
}

void ImForm::successEnd() {
    ImExButt.SetEnabled(true);
    ImList.show();
    TipLab[2]->show();
    // An export has no row count to tell.
    InfoLab.setVisible(!InfoLab.Caption().empty());
    ErrLab.hide();
    showTarget();
}

void ImForm::failureEnd(const std::string& error) {
    ErrLab.SetCaption(error);
    ErrLab.show();
    TipLab[2]->hide();
    ImList.hide();
    ImExButt.SetEnabled(false);
    InfoLab.hide();
    showTarget();
}

void ImForm::CloseExtDB() {
    ExtDb.connected = false;
    ExtDb.cursor.reset();
    ieExtCloseConnection(connection_);
    connection_.clear();
    DBText.SetText("");
}

void ImForm::showTarget() {
    const std::string& tag = WhereButt.Tag;
    if (tag.rfind("rg", 0) != 0)
        ImToRootText.SetText(adShownFolderPath(vbCLng(ccVal(tag))));
    else
        ImToRootText.SetText(tfParamValueText(kRecordSetKind, tag.substr(2)));
}

void ImForm::WhereButtClick() {
    if (IsImport) {
        const int32_t id = suSelectFolder(vbCLng(ccVal(WhereButt.Tag)), "", true, false, "");
        if (id > 0) WhereButt.Tag = std::to_string(id);
    } else {
        std::string context, label;
        const std::string spec = WhereButt.Tag.rfind("rg", 0) == 0 ? WhereButt.Tag.substr(2) : std::string("0");
        WhereButt.Tag = "rg" + paramPickHooks().pickParamValue(kRecordSetKind, spec, "", context, label);
    }
    showTarget();
}

void ImForm::ScriptButtClick() {
    const std::string line = suEditActionScript(ScriptButt.Tag, "");
    if (ActionLaunchCancelTag != "1") ScriptButt.Tag = line;
}

int32_t ImForm::MapFormId() const {
    return MapFormIndex > 0 && MapFormIndex <= Head.formCount ? FormsTable[static_cast<size_t>(MapFormIndex)].id : 0;
}

void ImForm::FormsComboClick() {
    const int index = FormsCombo.ListIndex();
    const int32_t formIndex = index < 0 ? 0 : frFormIndex(FormsCombo.ItemData(index));
    if (formIndex != MapFormIndex) {
        std::fill(Map.begin(), Map.end(), 0);
        MapFormIndex = formIndex;
    }
    UpdateMapList();
}

void ImForm::UpdateMapList() {
    const int32_t formId = MapFormId();
    for (int n = 1; n <= ImList.NodeCount(); ++n) {
        TreeNode node = ImList.NodeAt(n);
        int32_t& entry = Map[static_cast<size_t>(n - 1)];
        std::string text = node.Tag() + "  <->  ";
        if (entry != 0 && !neFormHasElement(formId, entry)) entry = 0;
        if (entry != 0) {
            const FormRec& form = FormsTable[static_cast<size_t>(MapFormIndex)];
            text += frGetEl(entry, form).name;
            // How the column's values become the field's, before the run.
            const size_t column = static_cast<size_t>(n - 1);
            const std::string rule =
                ieImportRuleText(form, entry, column < numericColumns_.size() && numericColumns_[column]);
            if (IsImport && !rule.empty()) text += "   (" + rule + ")";
            node.SetImage("dbnext");
            node.SetSelectedImage("dbnext");
        } else {
            text += "none";
            node.SetImage("");
            node.SetSelectedImage("");
        }
        node.SetText(text);
    }
}

void ImForm::ImListDblClick() {
    const TreeNode node = ImList.SelectedItem();
    if (!node) return;
    const int n = node.Index();
    const int32_t chosen = suPickField(MapFormId(), Map[static_cast<size_t>(n - 1)], "", "", "", 0);
    for (int32_t& e : Map)
        if (e == chosen) e = 0;
    Map[static_cast<size_t>(n - 1)] = chosen;
    UpdateMapList();
}

bool ImForm::CheckMap() {
    for (int n = 1; n <= ImList.NodeCount(); ++n)
        if (Map[static_cast<size_t>(n - 1)] != 0) return true;
    suMsgBox(txt(337, isVisible() ? 0 : 1), vbExclamation);
    return false;
}

void ImForm::ImEx() {
    if (!ImExButt.isEnabled()) return;
    if (!CheckMap()) return;
    if (!IsImport && !ExportOntoRowsAsked()) return;
    WaitFrame.setGeometry(width() / 4, height() / 3, width() / 2, height() / 4);
    WaitFrame.show();
    WaitFrame.raise();
    // While the run goes, only Cancel answers: it asks the run to stop.
    for (QWidget* w : std::initializer_list<QWidget*>{&MainTab, &psetButt, &ImExButt, &HelpButt}) w->setEnabled(false);
    CancelButt.SetCaption(txt(4, 0));
    if (IsImport)
        ImportRows();
    else
        ExportRecords();
    for (QWidget* w : std::initializer_list<QWidget*>{&MainTab, &psetButt, &ImExButt, &HelpButt}) w->setEnabled(true);
    CancelButt.SetCaption(txt(8, 0));
    WaitFrame.hide();
    coReleaseJobMemory();
    // The end: how the run ended and its counts, through the one routine for
    // a job's last message; values an import could not store are always
    // listed, so that none is lost without a word.
    const JobOutcome outcome = RunOutcome();
    if (IsImport && RunReported > 0)
        ieShowImportReport(jobOutcomeMessage(outcome).text, ReportLines, RunReported);
    else
        jobTellOutcome(outcome);
}

bool ImForm::ExportOntoRowsAsked() {
    // Emptied first, or an action line instead of rows: nothing to ask.
    if (ClearCheck.Value() == 1 || ScriptCheck.Value() == 1) return true;
    const std::string table = TablesCombo.ListIndex() >= 0 ? TablesCombo.List(TablesCombo.ListIndex()) : "";
    ExtDbError error;
    int32_t rows = 0;
    if (auto probe = ExtCursor::openForward(Connection(), codecToQString(table), error)) rows = probe->recordCount();
    if (rows <= 0) return true;
    // A table that holds rows (of an earlier export, say) would get every
    // record again after them: the user decides.
    const std::string question = glMsgArgs(glCountForm(txt(kTableHoldsRows, 0), rows), {table, std::to_string(rows)});
    return suMsgBox(question, vbYesNo + vbQuestion + vbDefaultButton2) == vbYes;
}

JobOutcome ImForm::RunOutcome() const {
    JobOutcome o;
    o.name = jobName(IsImport ? JobName::Import : JobName::Export);
    o.end = RunCancelled && RunEnd == JobEnd::Done ? JobEnd::Cancelled : RunEnd;
    o.error = RunErrorText;
    o.quietWhenDone = NoMsgCheck.Value() == 1;
    if (IsImport) {
        // An import writes the database; what it stored before a stop stays.
        o.wrote = glPathText(DbPath);
        o.counts = {{txt(kRunReadCounts, 0), RunRead}, {txt(kRunCounts, 0), RunRows}};
        if (RunSkipped > 0) o.counts.push_back({txt(kRunReadCounts, 2), RunSkipped});
        o.counts.push_back({RunReported > 0 ? txt(kRunCounts, 2) : txt(kRunReadCounts, 1), RunReported, true});
        if (o.end == JobEnd::Cancelled) o.lines.push_back(txt(kRunStopped, 1));
    } else {
        // An export writes the outside file: a run that did not end writes
        // nothing unless it ran without a transaction.
        o.wrote = glPathText(codecToQString(DBText.Tag));
        o.counts = {{txt(kRunCounts, 1), RunRows}};
        if (RunReported > 0) o.counts.push_back({txt(kRunCounts, 3), RunReported, true});
        o.refusedWhy = RunRefusedWhy;
        if (o.end != JobEnd::Done) {
            if (RunRows == 0)
                o.kept = JobKept::Nothing;
            else
                o.lines.push_back(glMsgCount(txt(kRunStopped, 2), RunRows));
        }
    }
    if (o.end == JobEnd::Done || o.end == JobEnd::Cancelled) o.lines.push_back(RunErrorLine);
    return o;
}

void ImForm::closeEvent(QCloseEvent* event) {
    if (running()) {
        event->ignore();
        return;
    }
    CloseExtDB();
    QDialog::closeEvent(event);
}

namespace {
std::unique_ptr<ImForm>& formSlot() {
    static std::unique_ptr<ImForm> form;
    return form;
}
}  // namespace

ImForm& ieImportForm() {
    auto& slot = formSlot();
    if (!slot) slot = std::make_unique<ImForm>();
    return *slot;
}

bool ieImportFormLoaded() { return formSlot() != nullptr; }

void ieUnloadImportForm() { formSlot().reset(); }
