// The query editor's option controls: the four pages laid out, and the
// handlers that write each control's key into the current query's
// property string (or its subfolder flag) at once.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/toolbar.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/help.h"
#include "dialogs/launchers.h"
#include "dialogs/pickers.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/sheetcols.h"
#include "dialogs/sheeteditor.h"
#include "persist/access.h"
#include "queries/queryform.h"
#include "records/paramtexts.h"
#include "views/dbcmds.h"
#include "views/names.h"
#include "ui/enteredtext.h"
#include "ui/uitext.h"
#include "views/viewstate.h"
#include "ui/storedbox.h"

namespace {

// The text stored for a box, "1" when ticked and "0" when not, which is the form the page loader
// compares against.
std::string tick(const CheckBox& box) { return std::to_string(box.Value()); }

}  // namespace

// Runs once, from the constructor. Most controls are members, while the array buttons and boxes
// are created here with a page as parent, so Qt deletes them with it. The combo and menu items are
// added before the signals are connected, so filling them calls no handler.
void QueryForm::buildLayout() {
    resize(880, 600);
    Label1.SetCaption(txtGet(1203, 0));
    qButt0.SetCaption(txtGet(1205, 1));
    qButt1.SetCaption("...");
    // The keys matter: the menu handler takes "2" as copy and anything else as new. The order
    // matters too, since setPageEnabled reaches the copy entry by its position.
    qButt1.AddItem("1", txtGet(1205, 1));
    qButt1.AddItem("2", txtGet(1205, 4));
    qButt2.SetCaption(txtGet(1205, 2));
    // Stays hidden, though LoadQueryPage still writes the query's id into it.
    RepIDLab.hide();
    TestButt.SetCaption(txtGet(1204, 0));
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(8, 0));
    HelpButt.SetCaption(txtGet(5, 0));
    TabStrip1.AddTab("general", txtGet(1202, 0));
    TabStrip1.AddTab("add", txtGet(1202, 1));
    TabStrip1.AddTab("add2", txtGet(1202, 2));
    TabStrip1.AddTab("add3", txtGet(1202, 4));

    // The tree with its buttons on the left, the name, tabs and pages on
    // the right, the window's buttons at the bottom.
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(&qButt0);
    treeButtons->addWidget(&qButt1);
    treeButtons->addWidget(&qButt2);
    treeButtons->addStretch();
    left->addLayout(treeButtons);
    left->addWidget(&RepList, 1);
    RepList.setMinimumWidth(240);
    top->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(&Label1);
    nameRow->addWidget(&NameText, 1);
    nameRow->addWidget(&RepIDLab);
    right->addLayout(nameRow);
    right->addWidget(&TabStrip1);
    // All four pages share the same place. ShowTab leaves only one visible, and a hidden widget
    // takes no room in a Qt layout.
    for (QWidget* frame : {&RepFrame, &AddFrame, &Add2Frame, &add3Frame}) right->addWidget(frame, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&TestButt);
    buttons->addWidget(&OkButt);
    buttons->addWidget(&CancelButt);
    buttons->addWidget(&HelpButt);
    right->addLayout(buttons);
    top->addLayout(right, 1);

    // "general": folder, rules, distinct field, sort.
    Label2.SetCaption(txtGet(1206, 0));
    SubCheck.SetCaption(txtGet(1206, 1));
    Label4.SetCaption(txtGet(1206, 3));
    DistinctCheck.SetCaption(txtGet(1208, 0));
    Label5.SetCaption(txtGet(1214, 0));
    auto* general = new QGridLayout(&RepFrame);
    general->addWidget(&Label2, 0, 0);
    general->addWidget(&FolderButt, 0, 1);
    general->addWidget(&SubCheck, 1, 1);
    general->addWidget(&Label4, 2, 0, Qt::AlignTop);
    general->addWidget(&RulesGrid, 2, 1);
    RulesGrid.setMinimumHeight(180);
    // Several rules can be selected at once in the grid.
    RulesGrid.SetMultiSelect(true);
    auto* ruleCol = new QVBoxLayout;
    const char* ruleCaptionLines[7] = {"0", "", "1", "2", "3", "(", ")"};
    for (size_t i = 0; i < 7; ++i) {
        // The menu button takes this place in the column, and ruleButt[1] stays null. Code that
        // walks ruleButt directly has to allow for that; ruleHost fills the gap.
        if (i == 1) {
            ruleMenu.SetCaption("...");
            ruleMenu.AddItem("var", txtGet(1246, 1));
            ruleMenu.AddItem("formula", txtGet(1246, 2));
            ruleCol->addWidget(&ruleMenu);
            continue;
        }
        ruleButt[i] = new CommandButton(&RepFrame);
        const std::string line = ruleCaptionLines[i];
        ruleButt[i]->SetCaption(i <= 4 ? txtGet(1244, static_cast<int16_t>(std::stoi(line))) : line);
        ruleButt[i]->SetIndex(static_cast<int>(i));
        ruleCol->addWidget(ruleButt[i]);
        connect(ruleButt[i], &CommandButton::Click, this, [this, i] {
            // The rule set is looked up at the click, not when the signal is connected, so the
            // button works on the query shown at that moment and does nothing when its rule set is
            // missing. The slot number i tells the shared routine which button was pressed.
            if (RuleSet* set = ruleSet()) {
                rgRuleButtonAction(RulesGrid, *set, static_cast<int16_t>(i));
                updateRuleButtons();
            }
        });
    }
    const char* buffTags[3] = {"cut", "copy", "paste"};
    const char* buffCaptions[3] = {"Cut", "Copy", "Paste"};
    for (size_t i = 0; i < 3; ++i) {
        ruleBuffButt[i] = new CommandButton(&RepFrame);
        // The tag is the operation name handed to rgRuleBufferOp on a click, so it must keep these
        // exact words; the captions are only for show.
        ruleBuffButt[i]->Tag = buffTags[i];
        ruleBuffButt[i]->SetCaption(buffCaptions[i]);
        ruleBuffButt[i]->SetIndex(static_cast<int>(i));
        ruleCol->addWidget(ruleBuffButt[i]);
        connect(ruleBuffButt[i], &CommandButton::Click, this, [this, i] {
            if (RuleSet* set = ruleSet()) {
                rgRuleBufferOp(ruleHost(), RulesGrid, *set, ruleBuffButt[i]->Tag);
                updateRuleButtons();
            }
        });
    }
    // The editor offers copy and paste; cut stays hidden.
    ruleBuffButt[0]->hide();
    ruleCol->addStretch();
    general->addLayout(ruleCol, 2, 2);
    general->addWidget(&DistinctCheck, 3, 0);
    general->addWidget(&DistinctCombo, 3, 1);
    general->addWidget(&Label5, 4, 0);
    general->addWidget(&SortButt, 4, 1);
    general->setRowStretch(2, 1);
    general->setColumnStretch(1, 1);

    connect(&ruleMenu, &ButtonPlus::MenuClick, this, [this](const std::string& key) {
        if (RuleSet* set = ruleSet()) {
            // The menu key, "var" or "formula", is passed on as the kind of rule to insert.
            rgInsertRule(RulesGrid, *set, key);
            updateRuleButtons();
        }
    });
    // Which rule buttons apply can depend on the current row, so they are set again on each move
    // as well as after each edit.
    connect(&RulesGrid, &Grid::RowChanged, this, [this] { updateRuleButtons(); });
    connect(&RulesGrid, &Grid::DblClick, this, [this] {
        if (RuleSet* set = ruleSet()) {
            rgEditCurrentRow(RulesGrid, *set);
            updateRuleButtons();
        }
    });

    // "add": added steps, action scripts, print question.
    auto* add = new QGridLayout(&AddFrame);
    for (size_t i = 0; i < 6; ++i) {
        ReportAddOp[i] = new CheckBox(&AddFrame);
        ReportAddOp[i]->SetIndex(static_cast<int>(i));
        if (i >= 3) ReportAddOp[i]->SetCaption(txtGet(1351, static_cast<int16_t>(i - 3)));
        add->addWidget(ReportAddOp[i], static_cast<int>(i), 0);
        connect(ReportAddOp[i], &CheckBox::Click, this, [this, i] { ReportAddOpClick(static_cast<int>(i)); });
    }
    // Script button k stands in the row of box k + 3, the box that enables it: button 0 beside box
    // 3, button 2 beside box 5.
    for (size_t k = 0; k < 3; ++k) {
        ActionButt[k] = new CommandButton(&AddFrame);
        ActionButt[k]->SetCaption(txtGet(1350, 2));
        ActionButt[k]->SetIndex(static_cast<int>(k));
        add->addWidget(ActionButt[k], static_cast<int>(k + 3), 1);
        connect(ActionButt[k], &CommandButton::Click, this, [this, k] { ActionButtClick(static_cast<int>(k)); });
    }
    PrintCheck.SetCaption(txtGet(1220, 0));
    add->addWidget(&PrintCheck, 6, 0);
    add->setRowStretch(7, 1);
    add->setColumnStretch(0, 1);

    // "add2": result window.
    WndCheck.SetCaption(txtGet(1223, 1));
    // The position in this list is the stored "wndtype", 0 or 1, and updateWndControls tests for
    // index 1. Entries must not be reordered without changing both.
    WndCombo.AddItem(txtGet(1224, 0));
    WndCombo.AddItem(txtGet(1224, 1));
    ToolbarCheck.SetCaption(txtGet(1216, 0));
    ToolBarButt.SetCaption(txtGet(1216, 1));
    TotalsCheck.SetCaption(txtGet(1237, 0));
    TotalsButt.SetCaption(txtGet(1237, 1));
    RefreshCheck.SetCaption(txtGet(3040, 1));
    ListOnlyCheck.SetCaption(txtGet(2821, 1));
    Label6.SetCaption(txtGet(1214, 1));
    tsButt.SetCaption(txtGet(1214, 2));
    auto* add2 = new QGridLayout(&Add2Frame);
    add2->addWidget(&WndCheck, 0, 0);
    add2->addWidget(&WndCombo, 1, 0);
    add2->addWidget(&ToolbarCheck, 2, 0);
    add2->addWidget(&ToolBarButt, 2, 1);
    add2->addWidget(&TotalsCheck, 3, 0);
    add2->addWidget(&TotalsButt, 3, 1);
    add2->addWidget(&RefreshCheck, 4, 0);
    add2->addWidget(&ListOnlyCheck, 5, 0);
    add2->addWidget(&Label6, 6, 0);
    add2->addWidget(&tsButt, 6, 1);
    add2->setRowStretch(7, 1);
    add2->setColumnStretch(0, 1);

    // "add3": menus, no-records message, record limit.
    NoMenuCheck.SetCaption(txtGet(1223, 0));
    NoRecWarnCheck.SetCaption(txtGet(1223, 2));
    LimitCheck.SetCaption(txtGet(1227, 0));
    auto* add3 = new QGridLayout(&add3Frame);
    add3->addWidget(&NoMenuCheck, 0, 0);
    add3->addWidget(&NoRecWarnCheck, 1, 0);
    add3->addWidget(&LimitCheck, 2, 0);
    add3->addWidget(&LimitText, 2, 1);
    add3->setRowStretch(3, 1);
    add3->setColumnStretch(0, 1);

    // The window's own events.
    connect(&RepList, &TreeViewCtl::NodeClick, this, [this](TreeNode) { LoadQueryPage(); });
    // A name another query has is not taken: the query keeps the last name
    // typed that no other query has, and leaving the box with a taken name
    // says so and shows the kept one.
    connect(&NameText, &TextBox::Change, this, [this] {
        // A name with a letter the database lacks is not taken.
        if (uiRefuseUnfitTyped(NameText)) return;
        if (QueryRec* q = query()) {
            const std::string typed = NameText.Text();
            // The query's own index is passed so that its present name does not count as taken.
            if (cmdQueryNameTaken(typed, QueryIndex)) return;
            q->name = typed;
            // The query shown may have no node in the tree, so the node is tested before its text
            // is set.
            TreeNode node = RepList.Node("repr" + std::to_string(QueryIndex));
            if (node) node.SetText(q->name);
        }
    });
    // Notes the box's text when the user enters it. The handler below needs that text to undo a
    // refused name.
    uiRememberEnteredText(NameText);
    connect(&NameText, &QLineEdit::editingFinished, this, [this] {
        QueryRec* q = query();
        // An accepted name was already stored by the change handler, so box and record agree and
        // nothing is left to do. Going on means that the last text typed was refused.
        if (!q || NameText.Text() == q->name) return;
        // A name refused for letters the database lacks stays as typed, to
        // be corrected: it was told once, and is no name another query has.
        if (uiUnfitBox(NameText)) return;
        // The query takes back the name it had when the user went into the
        // box (the free beginnings of the taken name were stored on the way).
        q->name = uiFromWidget(uiEnteredText(NameText));
        // Setting the text can run the change handler again. The record already holds this name,
        // so that pass alters nothing.
        NameText.SetText(q->name);
        if (TreeNode node = RepList.Node("repr" + std::to_string(QueryIndex))) node.SetText(q->name);
        // The name is known to be taken, hence the fixed true; the call is made for its message.
        // It comes last because opening a message box can take the focus and raise editingFinished
        // again, and by then the box and the record agree, so the second pass returns at once.
        cmdRefuseTakenName(true, kNameTakenQuery);
    });
    connect(&qButt0, &CommandButton::Click, this, [this] { NewQuery(false); });
    // Copy works on the query shown; new starts the wizard.
    connect(&qButt1, &ButtonPlus::MenuClick, this, [this](const std::string& key) { NewQuery(key == "2"); });
    connect(&qButt2, &CommandButton::Click, this, [this] { DeleteQuery(); });
    connect(&TabStrip1, &TabStrip::Click, this, [this] { ShowTab(TabStrip1.SelectedKey()); });
    connect(&TestButt, &CommandButton::Click, this, [this] { TestQuery(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { OkChosen(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CloseEditor(); });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp(kQueryHelpTopic); });

    connect(&FolderButt, &CommandButton::Click, this, [this] { FolderButtClick(); });
    connect(&SubCheck, &CheckBox::Click, this, [this] { SubCheckClick(); });
    connect(&SortButt, &CommandButton::Click, this, [this] { SortButtClick(); });
    connect(&DistinctCheck, &CheckBox::Click, this, [this] { DistinctCheckClick(); });
    connect(&DistinctCombo, &ComboBox::Click, this, [this] { DistinctComboClick(); });
    connect(&PrintCheck, &CheckBox::Click, this, [this] { PrintCheckClick(); });
    connect(&WndCheck, &CheckBox::Click, this, [this] { WndCheckClick(); });
    connect(&WndCombo, &ComboBox::Click, this, [this] { WndComboClick(); });
    connect(&ToolbarCheck, &CheckBox::Click, this, [this] { ToolbarCheckClick(); });
    connect(&ToolBarButt, &CommandButton::Click, this, [this] { ToolBarButtClick(); });
    connect(&TotalsCheck, &CheckBox::Click, this, [this] { TotalsCheckClick(); });
    connect(&TotalsButt, &CommandButton::Click, this, [this] { TotalsButtClick(); });
    connect(&RefreshCheck, &CheckBox::Click, this, [this] { RefreshCheckClick(); });
    connect(&ListOnlyCheck, &CheckBox::Click, this, [this] { ListOnlyCheckClick(); });
    connect(&tsButt, &CommandButton::Click, this, [this] { EditTableStyle(); });
    connect(&NoMenuCheck, &CheckBox::Click, this, [this] { NoMenuCheckClick(); });
    connect(&NoRecWarnCheck, &CheckBox::Click, this, [this] { NoRecWarnCheckClick(); });
    connect(&LimitCheck, &CheckBox::Click, this, [this] { LimitCheckClick(); });
    connect(&LimitText, &TextBox::Change, this, [this] { LimitTextChange(); });
    ShowTab("general");
}

// While the page loader shows a query the controls' handlers keep their
// enabling rules but write nothing: a stored value outside a control's range
// stays stored until the user changes that control.
void QueryForm::setPropFromCheck(const char* key, const CheckBox& box) {
    // The callers' own enabling code still runs after this return, so the controls look right
    // while a page is being loaded.
    if (loading_) return;
    if (QueryRec* q = query()) ParSet(q->props, key, tick(box));
}

void QueryForm::FolderButtClick() {
    QueryRec* q = query();
    if (!q) return;
    ParSet(q->props, "folder", suSelectFolderOrVariable(ParGet(q->props, "folder")));
    // The whole page is loaded again, which also renews the caption of the folder button from the
    // stored value.
    LoadQueryPage();
}

void QueryForm::SubCheckClick() {
    QueryRec* q = query();
    if (!q) return;
    if (loading_) return;
    // The flag is a field of the record, not a key in the property string, and uses -1 for yes.
    // LoadQueryPage tests for exactly that value.
    q->includeSubfolders = SubCheck.Value() == 1 ? -1 : 0;
    LoadQueryPage();
}

void QueryForm::SortButtClick() {
    QueryRec* q = query();
    if (!q) return;
    ParSet(q->props, "sort", suEditSortKeys(ParGet(q->props, "sort"), q->formId, false));
    // The caption is made from the key just stored, so the button shows what the query holds.
    SortButt.SetCaption(buttonText(tfParamValueText(130, ParGet(q->props, "sort"))));
}

void QueryForm::DistinctCheckClick() {
    DistinctCombo.setEnabled(DistinctCheck.Value() == 1);
    // The box and the combo share the one key "distinct", so both go through the same writer.
    DistinctComboClick();
}

void QueryForm::DistinctComboClick() {
    QueryRec* q = query();
    // An empty list means that no field can be chosen; returning here keeps the stored field id.
    if (!q || loading_ || DistinctCombo.ListCount() == 0) return;
    const int at = DistinctCombo.ListIndex();
    const int32_t field = at >= 0 ? DistinctCombo.ItemData(at) : 0;
    // With field 12 selected a tick stores "12". Taking the tick away stores "0", whatever the
    // combo still shows.
    ParSet(q->props, "distinct", std::to_string(DistinctCheck.Value() == 1 ? field : 0));
}

// Serves all six boxes, i being 0 to 5. Boxes 0 to 2 are stored as "add_op0" to "add_op2", the
// others under keys of their own. LoadQueryPage also calls it directly for box 3.
void QueryForm::ReportAddOpClick(int i) {
    QueryRec* q = query();
    if (!q) return;
    const CheckBox& box = *ReportAddOp[static_cast<size_t>(i)];
    if (loading_) {
        // Only the enabling rules while the loader shows the query.
    } else if (i == 3) {
        ParSet(q->props, "action", tick(box));
        // Box 3 excludes the print question and box 0: a tick clears both, stores them as "0" and
        // greys them. Taking the tick away only enables them again; their former values do not
        // come back.
        const bool action = box.Value() == 1;
        if (action) {
            PrintCheck.SetValue(0);
            ReportAddOp[0]->SetValue(0);
            // Set also when the boxes were already unticked.
            ParSet(q->props, "auto_print", "0");
            ParSet(q->props, "add_op0", "0");
        }
        PrintCheck.setEnabled(!action);
        ReportAddOp[0]->setEnabled(!action);
    } else if (i == 4) {
        ParSet(q->props, "actionq", tick(box));
    } else if (i == 5) {
        ParSet(q->props, "actionb", tick(box));
    } else {
        ParSet(q->props, "add_op" + std::to_string(i), tick(box));
    }
    // Reached while loading as well, so each script button follows its box on every page shown.
    for (size_t k = 0; k < 3; ++k) ActionButt[k]->setEnabled(ReportAddOp[k + 3]->Value() == 1);
}

void QueryForm::ActionButtClick(int k) {
    QueryRec* q = query();
    if (!q) return;
    // Keys and second arguments are matched by k, which is 0 to 2 for boxes 3 to 5. Only the third
    // script is edited with "cancel".
    static const char* keys[3] = {"actionss", "actionssq", "actionssb"};
    static const char* second[3] = {"", "", "cancel"};
    const char* key = keys[static_cast<size_t>(k)];
    ParSet(q->props, key, suEditActionScript(ParGet(q->props, key), second[static_cast<size_t>(k)]));
    // Runs the handling of box 3 again after its script was edited, so that "action" and the
    // exclusions tied to it are stored in step with the box.
    if (k == 0) ReportAddOpClick(3);
}

void QueryForm::PrintCheckClick() { setPropFromCheck("auto_print", PrintCheck); }

void QueryForm::WndCheckClick() {
    if (loading_) return;
    // The key has the opposite sense of the box, so a tick stores "0" and no tick "1". That is why
    // setPropFromCheck, which stores the box as it is, is not used here.
    if (QueryRec* q = query()) ParSet(q->props, "nownd", std::to_string(1 - WndCheck.Value()));
}

void QueryForm::updateWndControls() {
    // The options below belong to the second window type only. With the first type, or with
    // nothing selected, all of them are greyed, but their ticks and stored keys stay.
    const bool t = WndCombo.ListIndex() == 1;
    ToolbarCheck.setEnabled(t);
    TotalsCheck.setEnabled(t);
    RefreshCheck.setEnabled(t);
    ListOnlyCheck.setEnabled(t);
    // The button needs both the right window type and its own box ticked, which is why the toolbar
    // and totals handlers come back here after each click.
    ToolBarButt.setEnabled(t && ToolbarCheck.Value() == 1);
    TotalsButt.setEnabled(t && TotalsCheck.Value() == 1);
}

void QueryForm::WndComboClick() {
    QueryRec* q = query();
    // An index of -1 is what the loader shows for an unknown type and is not stored.
    if (q && !loading_ && WndCombo.ListIndex() >= 0) ParSet(q->props, "wndtype", std::to_string(WndCombo.ListIndex()));
    updateWndControls();
}

void QueryForm::ToolbarCheckClick() {
    setPropFromCheck("rep_toolbar_show", ToolbarCheck);
    updateWndControls();
}

void QueryForm::ToolBarButtClick() {
    QueryRec* q = query();
    if (!q) return;
    // The toolbar editor works on a slot of the shared table, so slot 2 is lent to the query's
    // toolbar: its content is put aside, replaced by the query's, edited, turned back into text,
    // and then restored. An early return between these steps would leave the query's toolbar in
    // the shared slot.
    const ToolbarRec kept = UserToolbars[2];
    UserToolbars[2] = glTextToToolbar(ParGet(q->props, "rep_toolbar"));
    cmdEditToolbar(2, 0);
    ParSet(q->props, "rep_toolbar", glToolbarToText(UserToolbars[2]));
    UserToolbars[2] = kept;
}

void QueryForm::TotalsCheckClick() {
    setPropFromCheck("show_totals", TotalsCheck);
    updateWndControls();
}

void QueryForm::TotalsButtClick() {
    QueryRec* q = query();
    if (!q) return;
    // The wizard exchanges the properties through this global: the query's string goes in, and the
    // result is taken back only when the wizard returns true. Otherwise the query keeps its own
    // string.
    GroupTotalsParSS = q->props;
    if (suShowWizard(15, "77", "")) q->props = GroupTotalsParSS;
}

void QueryForm::RefreshCheckClick() { setPropFromCheck("refresh_show", RefreshCheck); }

void QueryForm::ListOnlyCheckClick() { setPropFromCheck("listonly", ListOnlyCheck); }

void QueryForm::EditTableStyle() {
    QueryRec* q = query();
    if (!q) return;
    if (neIsAdmin(false)) {
        // The sheet editor is given the sort under the key "ts_sort". It is copied there before
        // the call and back afterwards, so a sort changed in the editor becomes the query's own
        // sort. Both copies are needed: without the first the last line would overwrite "sort"
        // with an old value.
        ParSet(q->props, "ts_sort", ParGet(q->props, "sort"));
        q->props = suEditTableSheet(q->props, true, true, false, false, -1);
        ParSet(q->props, "sort", ParGet(q->props, "ts_sort"));
    } else {
        // A user who is not an administrator gets only the choice of columns. Here too the whole
        // property string is replaced by what the dialog returns.
        q->props = suPickSheetColumns(q->props);
    }
    // The sort may have been changed along with the table style, so its button on the "general"
    // page is renewed.
    SortButt.SetCaption(buttonText(tfParamValueText(130, ParGet(q->props, "sort"))));
}

void QueryForm::NoMenuCheckClick() { setPropFromCheck("nomenu", NoMenuCheck); }

void QueryForm::NoRecWarnCheckClick() { setPropFromCheck("norecwarn", NoRecWarnCheck); }

void QueryForm::LimitCheckClick() {
    setPropFromCheck("limitrec", LimitCheck);
    // Done while loading too, because only the writing is held back by loading_.
    LimitText.setEnabled(LimitCheck.Value() == 1);
}

// Unlike the other handlers this one does not look at loading_, since LoadQueryPage calls it on
// purpose to store the limit it has just shown.
void QueryForm::LimitTextChange() {
    QueryRec* q = query();
    if (!q) return;
    // The stored limit lies between 1 and 1000000: "0", which the loader shows for a missing
    // value, is stored as "1", and "2500000" as "1000000". Only the stored value is clamped; the
    // text in the box stays as typed.
    const double value = glClamp(std::string_view(LimitText.Text()), 1, 1000000);
    // The cast drops the fraction, as std::to_string would write a double 500 as "500.000000".
    ParSet(q->props, "limitrecn", std::to_string(static_cast<int64_t>(value)));
}
