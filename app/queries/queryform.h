// The query editor: the stored queries of the open database listed by
// record type, each shown on four pages (rules and sort, added steps,
// result window, more) and edited in place in the query table; new queries
// through the query wizard, copies, deletion, renaming and a test run. The
// database head is written when the window is closed.
//
// Opened modally through suOpenQueryEditor in edit mode (Test shown) or
// pick mode (OK shown, answers the chosen query's id).
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "grids/gridview.h"
#include "persist/model.h"
#include "queries/rulegrid.h"
#include "ui/buttonplus.h"
#include "ui/controls.h"
#include "ui/tabstrip.h"
#include "ui/treeview.h"

// The query editor's help page (its Help button and F1).
inline constexpr char kQueryHelpTopic[] = "queries.htm";

struct QueryEditorRequest;
struct QueryEditorAnswer;

class QueryForm : public QDialog {
    Q_OBJECT
public:
    QueryForm();
    ~QueryForm() override;

    // The opening routine: cancel flag "1", the tree filled, the query of
    // DefaultQueryID (index 0 when no query has it and it is listed, else
    // the first listed query) shown on the "general" page.
    void Open();

    int32_t FilterFormID = -1;
    int32_t DefaultQueryID = 0;
    // The query whose page is shown (-1 none) and the index of its rule set
    // (-1 when it is missing).
    int16_t QueryIndex = -1;
    int16_t RuleSetIndex = -1;

    void FillQueryTree();
    void AddQueryNode(int16_t index);
    void SelectFirstQuery();
    void LoadQueryPage();
    void NewQuery(bool copy);
    void DeleteQuery();
    void TestQuery();
    void CloseEditor();  // Close: save the head, rebuild the query lists, hide
    void OkChosen();     // pick mode OK
    void ShowTab(const std::string& key);

    // ---- Controls.
    TreeViewCtl RepList{this};
    Label Label1{this};
    TextBox NameText{this};
    CommandButton qButt0{this};  // new
    ButtonPlus qButt1{this};     // "1" new, "2" copy
    CommandButton qButt2{this};  // delete
    Label RepIDLab{this};
    CommandButton TestButt{this};
    CommandButton OkButt{this};
    CommandButton CancelButt{this};  // Tag: the cancel flag
    CommandButton HelpButt{this};
    TabStrip TabStrip1{this};
    QWidget RepFrame{this};
    QWidget AddFrame{this};
    QWidget Add2Frame{this};
    QWidget add3Frame{this};

    // "general"
    Label Label2{&RepFrame};
    CommandButton FolderButt{&RepFrame};
    CheckBox SubCheck{&RepFrame};
    Label Label4{&RepFrame};
    Grid RulesGrid{&RepFrame};
    std::array<CommandButton*, 7> ruleButt{};  // index 1 unused: see ruleMenu
    ButtonPlus ruleMenu{&RepFrame};             // ruleButt(1): "var", "formula"
    std::array<CommandButton*, 3> ruleBuffButt{};
    CheckBox DistinctCheck{&RepFrame};
    ComboBox DistinctCombo{&RepFrame};
    Label Label5{&RepFrame};
    CommandButton SortButt{&RepFrame};

    // "add"
    std::array<CheckBox*, 6> ReportAddOp{};
    std::array<CommandButton*, 3> ActionButt{};
    CheckBox PrintCheck{&AddFrame};

    // "add2"
    CheckBox WndCheck{&Add2Frame};
    ComboBox WndCombo{&Add2Frame};
    CheckBox ToolbarCheck{&Add2Frame};
    CommandButton ToolBarButt{&Add2Frame};
    CheckBox TotalsCheck{&Add2Frame};
    CommandButton TotalsButt{&Add2Frame};
    CheckBox RefreshCheck{&Add2Frame};
    CheckBox ListOnlyCheck{&Add2Frame};
    Label Label6{&Add2Frame};
    CommandButton tsButt{&Add2Frame};

    // "add3"
    CheckBox NoMenuCheck{&add3Frame};
    CheckBox NoRecWarnCheck{&add3Frame};
    CheckBox LimitCheck{&add3Frame};
    TextBox LimitText{&add3Frame};

    // The rule grid's host buttons.
    RuleGridHost ruleHost() const;

    // ---- Property handlers (each writes its key into the current query).
    void FolderButtClick();
    void SubCheckClick();
    void SortButtClick();
    void DistinctCheckClick();
    void DistinctComboClick();
    void ReportAddOpClick(int i);
    void ActionButtClick(int k);
    void PrintCheckClick();
    void WndCheckClick();
    void WndComboClick();
    void ToolbarCheckClick();
    void ToolBarButtClick();
    void TotalsCheckClick();
    void TotalsButtClick();
    void RefreshCheckClick();
    void ListOnlyCheckClick();
    void EditTableStyle();
    void NoMenuCheckClick();
    void NoRecWarnCheckClick();
    void LimitCheckClick();
    void LimitTextChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QueryRec* query();
    RuleSet* ruleSet();
    void setPropFromCheck(const char* key, const CheckBox& box);
    void updateWndControls();
    void updateRuleButtons();
    void setPageEnabled(bool on);
    void buildLayout();
    bool loading_ = false;
};

// A caption for a button that shows a value: "..." for an empty value, so
// that the button still reads as one to press.
std::string buttonText(const std::string& value);

// The dialogTargets().queryEditor target: the window set up on the
// request, shown modally and unloaded.
QueryEditorAnswer qrShowQueryEditor(const QueryEditorRequest& request);
// Whether the query editor is shown (windowShown("ReportForm")).
bool qrQueryEditorShown();
// Unloads the query editor when it is loaded (the "ReportForm" unloader).
void qrUnloadQueryEditor();
