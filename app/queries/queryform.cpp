// The query editor window: opening, the query tree, the page loader, new,
// copy, delete, rename, test run, Close and OK.
#include "queries/queryform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/folders.h"
#include "dialogs/dlgutil.h"
#include "dialogs/help.h"
#include "dialogs/launchers.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/defaults.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "records/modeltables.h"
#include "records/paramtexts.h"
#include "records/queries.h"
#include "records/rulesets.h"
#include "sheets/gridlists.h"
#include "ui/helpkey.h"
#include "ui/storedbox.h"
#include "ui/imagelist.h"
#include "ui/picklists.h"
#include "ui/modal.h"
#include "views/foldertree.h"
#include "views/names.h"
#include "views/queryview.h"

namespace {

// The Folder button's text: the folder's name, or "All folders" for the top
// of the tree, whose inner name means nothing to a user.
std::string folderButtonText(const std::string& value) {
    if (ccVal(value) == kMainFolderId) return txtGetOr(1312, 1, "All folders");
    return tfParamValueText(101, value);
}

// The most queries the table keeps (one slot of the table stays free).
constexpr int16_t kMaxQueries = 1024;
// Checked in two places: AddQueryNode leaves queries with "nomenu" 1 out of the tree for a user
// without this right, and Open hides the box that sets "nomenu".
constexpr int32_t kRightSeeHidden = 33;
// "The rules of the query \"[*]\" are missing ..."
constexpr int16_t kNoRuleSetText = 7755;

// Holds the one editor window. It is empty until qrShowQueryEditor fills it and again after that
// call or the unloader resets it, so a null slot means that no editor is loaded.
std::unique_ptr<QueryForm>& formSlot() {
    static std::unique_ptr<QueryForm> form;
    return form;
}

// Null when the form is not found. Index 0 is refused as well, so callers must be ready for a
// query whose record type has no entry.
const FormRec* formById(int32_t formId) {
    const int32_t at = frFormIndex(formId);
    if (at < 1 || static_cast<size_t>(at) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(at)];
}

}  // namespace

QueryForm::QueryForm() {
    setObjectName("ReportForm");
    uiSetHelpTopic(*this, kQueryHelpTopic);
    buildLayout();
}

QueryForm::~QueryForm() = default;

// Looks the record up afresh on every call. The pointer goes into Head.queries and must not be
// kept across anything that can grow or reorder that table; it is null when no query is shown.
QueryRec* QueryForm::query() {
    if (QueryIndex < 0 || QueryIndex >= Head.queryCount) return nullptr;
    return &Head.queries[static_cast<size_t>(QueryIndex)];
}

RuleSet* QueryForm::ruleSet() {
    if (RuleSetIndex < 0 || RuleSetIndex >= RuleSetList.count) return nullptr;
    return &RuleSetList.items[static_cast<size_t>(RuleSetIndex)];
}

// Slot 1 of ruleButt stays null because that place is taken by a menu button, so ruleMenu is put
// in its stead. The cast is needed because this method is const while the host holds pointers to
// widgets it may change.
RuleGridHost QueryForm::ruleHost() const {
    RuleGridHost host;
    for (size_t i = 0; i < 7; ++i) host.ruleButt[i] = ruleButt[i];
    host.ruleButt[1] = const_cast<ButtonPlus*>(&ruleMenu);
    for (size_t i = 0; i < 3; ++i) host.ruleBuffButt[i] = ruleBuffButt[i];
    return host;
}

// FilterFormID and DefaultQueryID must be set before this runs, since the tree and the first
// selection depend on them. The tag starts as "1", so every way out except OkChosen reads as
// cancelled.
void QueryForm::Open() {
    CancelButt.Tag = "1";
    FillQueryTree();
    const int16_t index = adQueryIndexById(DefaultQueryID, false);
    const std::string key = "repr" + std::to_string(index < 0 ? 0 : index);
    if (RepList.HasNode(key)) {
        RepList.SetSelectedItem(RepList.Node(key));
        LoadQueryPage();
    } else {
        SelectFirstQuery();
    }
    TabStrip1.SetSelectedKey("general");
    ShowTab("general");
    NoMenuCheck.SetVisible(suHasRight(kRightSeeHidden));
}

// The node keys contain table indexes, so the tree is rebuilt as a whole after a query is added or
// deleted.
void QueryForm::FillQueryTree() {
    RepList.SetImageList(uiMenuImages());
    RepList.ClearNodes();
    for (int16_t i = 0; i < Head.queryCount; ++i) AddQueryNode(i);
}

void QueryForm::AddQueryNode(int16_t index) {
    const QueryRec& q = Head.queries[static_cast<size_t>(index)];
    const bool hidden = ccVal(ParGet(q.props, "nomenu")) == 1;
    if (hidden && !suHasRight(kRightSeeHidden)) return;
    // A skipped query still uses up its index, so the keys can have gaps: with query 1 filtered
    // out the tree holds "repr0" and "repr2". -1 means no filter.
    if (FilterFormID != -1 && FilterFormID != q.formId) return;
    const std::string formKey = "form" + std::to_string(q.formId);
    // The parent node is made when the first listed query of a record type turns up, so a type
    // without listed queries gets no node. A type that is not found still gets one, with the
    // fallback icon and no name.
    if (!adTreeHasNode(&RepList, formKey)) {
        const FormRec* form = formById(q.formId);
        std::string icon = form ? form->icon : std::string();
        if (icon.empty()) icon = "<ico>record";
        TreeNode node = RepList.AddNode({}, TreeViewCtl::tvwLast, formKey,
                                        txtGet(1601, 0) + " " + (form ? form->name : std::string()), icon);
        node.SetSelectedImage(icon);
        node.SetExpanded(true);
    }
    TreeNode node = RepList.AddNode(formKey, TreeViewCtl::tvwChild, "repr" + std::to_string(index), q.name, "query");
    node.SetSelectedImage("query");
}

// Nodes count from 1, and the record type nodes are passed over by their "form" keys. When no
// query is listed the loader still runs, and it then shows the empty page.
void QueryForm::SelectFirstQuery() {
    for (int i = 1; i <= RepList.NodeCount(); ++i) {
        TreeNode node = RepList.NodeAt(i);
        if (glLeft(node.Key(), 4) == "repr") {
            RepList.SetSelectedItem(node);
            break;
        }
    }
    LoadQueryPage();
}

// The tree and the New, Close and Help buttons are left out on purpose, so that an editor without
// a query can still be used and left.
void QueryForm::setPageEnabled(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(&RepFrame), static_cast<QWidget*>(&AddFrame),
                       static_cast<QWidget*>(&Add2Frame), static_cast<QWidget*>(&add3Frame),
                       static_cast<QWidget*>(&NameText), static_cast<QWidget*>(&qButt2),
                       static_cast<QWidget*>(&TestButt), static_cast<QWidget*>(&OkButt)})
        w->setEnabled(on);
    // Copy needs a query to copy.
    const auto entries = qButt1.Menu().actions();
    // Entry 1 is "2" (copy) because buildLayout adds the menu items in the order new, copy; a
    // changed order there must be followed here.
    if (entries.size() > 1) entries[1]->setEnabled(on);
}

void QueryForm::LoadQueryPage() {
    // An empty table offers the new query wizard first. If the user cancels it, the code below
    // falls through to the empty page.
    if (Head.queryCount == 0) NewQuery(false);
    // A click on a record type node keeps the page of the query shown before, as long as that
    // query is still in the tree. Otherwise both indexes go to -1 and the page is switched off.
    const TreeNode selected = RepList.SelectedItem();
    if (!selected || glLeft(selected.Key(), 4) != "repr") {
        // No listed query at all: an empty page, New and Close still work.
        if (!query() || !RepList.HasNode("repr" + std::to_string(QueryIndex))) {
            QueryIndex = -1;
            RuleSetIndex = -1;
            setPageEnabled(false);
        }
        return;
    }
    setPageEnabled(true);
    // The number in the key is the query's place in Head.queries. It is set before any control is
    // filled, because the name and limit handlers write to whatever query() returns.
    QueryIndex = static_cast<int16_t>(suKeyNumber(selected.Key()));
    // Runs before the fields are read, so the controls show the query as the repair left it.
    adRepairQuery(QueryIndex);
    loading_ = true;
    QueryRec& q = *query();
    NameText.SetText(q.name);
    FolderButt.SetCaption(buttonText(folderButtonText(ParGet(q.props, "folder"))));
    // The subfolder flag is stored as -1 for yes; any other value shows as unticked.
    SubCheck.SetValue(q.includeSubfolders == -1 ? 1 : 0);
    SortButt.SetCaption(buttonText(tfParamValueText(130, ParGet(q.props, "sort"))));
    PrintCheck.SetValue(ccVal(ParGet(q.props, "auto_print")) > 0 ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
        ReportAddOp[static_cast<size_t>(i)]->SetCaption(txtGet(1221, static_cast<int16_t>(i)));
        ReportAddOp[static_cast<size_t>(i)]->SetValue(ccVal(ParGet(q.props, "add_op" + std::to_string(i))) == 1 ? 1 : 0);
    }
    RepIDLab.SetCaption("ID=" + std::to_string(q.id));
    ReportAddOp[3]->SetValue(ccVal(ParGet(q.props, "action")) == 1 ? 1 : 0);
    ReportAddOp[4]->SetValue(ccVal(ParGet(q.props, "actionq")) == 1 ? 1 : 0);
    ReportAddOp[5]->SetValue(ccVal(ParGet(q.props, "actionb")) == 1 ? 1 : 0);
    // The handling of box 3 runs once for real: a query whose "action" is 1
    // shows the print question and box 0 unticked and stores them as "0".
    loading_ = false;
    // The call also sets which of the print question, box 0 and the three script buttons are
    // enabled. It reads boxes 3 to 5 for that, so it has to come after they are filled.
    ReportAddOpClick(3);
    loading_ = true;
    const double nownd = ccVal(ParGet(q.props, "nownd"));
    // The key says "no window" while the box says "window", so the two are opposite: "nownd" 0
    // shows a tick and 1 shows none.
    WndCheck.SetValue(nownd == 0 ? 1 : (nownd == 1 ? 0 : WndCheck.Value()));
    NoMenuCheck.SetValue(ccVal(ParGet(q.props, "nomenu")) == 1 ? 1 : 0);
    ListOnlyCheck.SetValue(ParGetNum(q.props, "listonly") == 1 ? 1 : 0);
    const double wndtype = ccVal(ParGet(q.props, "wndtype"));
    // A stored type other than 0 or 1 selects nothing. WndComboClick ignores index -1, so the odd
    // value is not overwritten by being shown.
    WndCombo.SetListIndex(wndtype == 0 || wndtype == 1 ? static_cast<int>(wndtype) : -1);
    ToolbarCheck.SetValue(ccVal(ParGet(q.props, "rep_toolbar_show")) == 1 ? 1 : 0);
    TotalsCheck.SetValue(ccVal(ParGet(q.props, "show_totals")) == 1 ? 1 : 0);
    RefreshCheck.SetValue(ccVal(ParGet(q.props, "refresh_show")) == 1 ? 1 : 0);
    NoRecWarnCheck.SetValue(ccVal(ParGet(q.props, "norecwarn")) == 1 ? 1 : 0);
    LimitCheck.SetValue(ccVal(ParGet(q.props, "limitrec")) == 1 ? 1 : 0);
    LimitText.setEnabled(LimitCheck.Value() == 1);
    {
        const std::string shown = ParGet(q.props, "limitrecn");
        LimitText.SetText(shown.empty() ? "0" : shown);
        // The box's change handling stores what it shows, also when the
        // text was already there.
        LimitTextChange();
    }
    updateWndControls();
    // The distinct field.
    DistinctCombo.Clear();
    const int32_t distinct = static_cast<int32_t>(ccVal(ParGet(q.props, "distinct")));
    glFillFieldList(DistinctCombo, q.formId, true, false, distinct, false, false);
    if (DistinctCombo.ListCount() == 0) {
        // No field holds data: nothing to choose; the stored key stays.
        DistinctCheck.SetValue(0);
        DistinctCheck.setEnabled(false);
        DistinctCombo.setEnabled(false);
    } else {
        DistinctCheck.setEnabled(true);
        // With 12 stored and field 12 in the list, the box is ticked and the combo enabled on that
        // field. With 0 stored, or a field no longer offered, the first field is shown greyed and
        // unticked; loading_ is still on, so the stored key does not change.
        const bool found = distinct != 0 && DistinctCombo.ListIndex() >= 0 &&
                           DistinctCombo.ItemData(DistinctCombo.ListIndex()) == distinct;
        if (!found) DistinctCombo.SetListIndex(0);
        DistinctCheck.SetValue(found ? 1 : 0);
        DistinctCombo.setEnabled(found);
    }
    loading_ = false;

    RuleSetIndex = frRuleSetIndex(q.ruleSetId);
    const RuleGridHost host = ruleHost();
    if (RuleSetIndex == -1) {
        // The query names a rule set the database no longer has: logged
        // with the ids, told in one plain sentence.
        txtDbLog("Query editor: query " + std::to_string(query()->id) + " names rule set " +
                     std::to_string(query()->ruleSetId) + ", which does not exist",
                 "error", true);
        suMsgBox(glMsgArg(txtGet(kNoRuleSetText, 0), query()->name), vbOKOnly | vbExclamation);
        // Nothing to edit: an empty grid, the rule and buffer buttons off.
        RulesGrid.Model().RemoveAllRows();
        for (QWidget* w : host.ruleButt)
            if (w) w->setEnabled(false);
        for (QWidget* w : host.ruleBuffButt)
            if (w) w->setEnabled(false);
        return;
    }
    // Turns on again what an earlier query with a missing rule set had switched off. The buttons
    // not named here are left to the calls below.
    for (QWidget* w : {host.ruleButt[0], host.ruleButt[1], host.ruleBuffButt[0], host.ruleBuffButt[1]})
        if (w) w->setEnabled(true);
    rgBuildRuleGrid(RulesGrid, *ruleSet());
    rgUpdatePasteButton(host);
    updateRuleButtons();
}

void QueryForm::updateRuleButtons() {
    if (RuleSet* set = ruleSet()) rgUpdateRuleButtons(ruleHost(), RulesGrid, *set);
}

// Both ways end alike: the tree is rebuilt and the last query of the table is selected, so the
// wizard and the copy branch both rely on the new query standing at the end.
void QueryForm::NewQuery(bool copy) {
    if (Head.queryCount >= kMaxQueries) {
        suMsgBox(txtGet(1212, 0), vbExclamation);
        return;
    }
    if (!copy) {
        if (!suShowWizard(16, "", "")) return;
    } else {
        QueryRec* current = query();
        if (!current) return;
        std::string name = suInputBox(txtGet(1212, 1), current->name + txtGet(13, 0));
        // The -1 exempts no query from the comparison, since the copy has no place in the table
        // yet. Cancel is tested first, so that a cancelled box brings no message about a taken
        // name.
        while (LastDialogCancel != "1" && cmdRefuseTakenName(cmdQueryNameTaken(name, -1), kNameTakenQuery))
            name = suInputBox(txtGet(1212, 1), name);
        if (LastDialogCancel == "1") return;
        int16_t at = Head.queryCount;
        neInitNewQuery(Head, at, current->formId);
        current = query();  // the table may have grown
        QueryRec& fresh = Head.queries[static_cast<size_t>(at)];
        // The assignment below overwrites the whole record, so the ids the new query was given are
        // kept aside and put back. Without that the copy would carry the original's id and point
        // to its rule set.
        const int32_t freshId = fresh.id;
        const int32_t freshRuleSetId = fresh.ruleSetId;
        const int16_t freshSet = frRuleSetIndex(freshRuleSetId);
        fresh = *current;
        fresh.id = freshId;
        fresh.ruleSetId = freshRuleSetId;
        const int16_t oldSet = frRuleSetIndex(current->ruleSetId);
        // The rules are copied into the new query's own set, so later edits to one query do not
        // change the other. When either set is missing nothing is copied.
        if (freshSet >= 0 && oldSet >= 0) {
            RuleSetList.items[static_cast<size_t>(freshSet)] = RuleSetList.items[static_cast<size_t>(oldSet)];
            RuleSetList.items[static_cast<size_t>(freshSet)].id = freshRuleSetId;
        }
        fresh.name = name;
        ++Head.queryCount;
    }
    FillQueryTree();
    // With five queries after the addition the new one is "repr4". The key is absent when the
    // filter or the hidden flag keeps the query out of the tree, and then the selection is not set
    // here.
    const std::string key = "repr" + std::to_string(Head.queryCount - 1);
    if (RepList.HasNode(key)) RepList.SetSelectedItem(RepList.Node(key));
    LoadQueryPage();
}

void QueryForm::DeleteQuery() {
    QueryRec* q = query();
    if (!q) return;
    // Two nodes are one record type and its single query, so the last listed query cannot be
    // deleted. Two queries of one type make three nodes, and one query in each of two types makes
    // four.
    if (RepList.NodeCount() == 2) {
        suMsgBox(txtGet(1212, 2), vbExclamation);
        return;
    }
    if (suMsgBox(glMsgArg(txtGet(1212, 3), q->name), vbYesNo | vbQuestion) != vbYes) return;
    frDelQuery(QueryIndex, 0);
    // The old index must not outlive the deletion: LoadQueryPage would otherwise take it for the
    // query still on show when nothing is selected.
    QueryIndex = -1;
    FillQueryTree();
    SelectFirstQuery();
}

void QueryForm::TestQuery() {
    if (const QueryRec* q = query()) adRunQuery(q->id, RecordNow);
}

void QueryForm::CloseEditor() {
    // The window stores what its boxes hold: one with a letter the
    // database lacks stays open to be corrected.
    if (uiRefuseUnfitIn(*this)) return;
    // The handlers have already changed Head in place, so closing keeps the edits; there is no way
    // here to discard them. The tag stays "1", which tells the caller that no query was picked.
    neSaveHead(Head);
    frSetReportList();
    hide();
}

void QueryForm::OkChosen() {
    if (uiRefuseUnfitIn(*this)) return;
    // The empty tag and DefaultQueryID are the answer that qrShowQueryEditor reads once the modal
    // loop has ended.
    CancelButt.Tag = "";
    if (const QueryRec* q = query()) DefaultQueryID = q->id;
    hide();
}

void QueryForm::ShowTab(const std::string& key) {
    RepFrame.setVisible(key == "general");
    AddFrame.setVisible(key == "add");
    Add2Frame.setVisible(key == "add2");
    add3Frame.setVisible(key == "add3");
}

void QueryForm::closeEvent(QCloseEvent* event) {
    if (!NoDatabaseOpen) {
        // CloseEditor hides the window itself, or leaves it open when a box is refused, so Qt must
        // not close it on its own.
        event->ignore();
        CloseEditor();
        return;
    }
    // No database: the window goes without saving.
    event->accept();
    hide();
}

QueryEditorAnswer qrShowQueryEditor(const QueryEditorRequest& request) {
    auto& slot = formSlot();
    slot = std::make_unique<QueryForm>();
    QueryForm& form = *slot;
    // These two fields come before Open, which reads them. Everything the answer needs is copied
    // out before the slot is reset, because the reset destroys the form.
    form.FilterFormID = request.filterFormId;
    form.DefaultQueryID = request.queryId;
    form.Open();
    form.TestButt.setVisible(!request.pick);
    form.OkButt.setVisible(request.pick);
    form.setWindowTitle(QString::fromStdString(request.caption.empty() ? txtGet(1201, 0) : request.caption));
    uiShowModal(form);
    QueryEditorAnswer answer;
    answer.queryId = form.DefaultQueryID;
    answer.cancelTag = form.CancelButt.Tag;
    slot.reset();
    return answer;
}

std::string buttonText(const std::string& value) { return value.empty() ? "..." : glCaptionText(value); }

bool qrQueryEditorShown() { return formSlot() && formSlot()->isVisible(); }

void qrUnloadQueryEditor() { formSlot().reset(); }
