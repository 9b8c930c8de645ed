// The area editor's report style tree and its operations: listing the
// styles under their forms, new (through the report wizard), clone,
// delete, moving a style among those of its form, and renaming. Every
// operation first writes the working area back into ReportAreaList; clone
// and delete save the head at once.
#include <QApplication>
#include <QCursor>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "reports/areaform.h"
#include "reports/repmodel.h"
#include "ui/modal.h"
#include "ui/storedbox.h"

// Mirrors ReportTemplateList in a two-level tree, forms above their styles, and runs the toolbar's
// operations on the open style. RSBarClick stores the working area and then hands over to the
// operation; new, clone, delete and move change the list and end in FillRSTree, which rebuilds
// every node and opens a style through SetEditArea. Styles are passed on by id, because positions
// in the list shift. RepNow and ArNow are the positions of the open style and area, with -1 for
// none. Renaming relabels one node without a rebuild.
void AreaForm::FillRSTree(int32_t reportId, bool noOpen) {
    TmpList.ClearNodes();
    for (int32_t r = 0; r < ReportTemplateList.count; ++r) AddRSNode(r);
    if (noOpen || ReportTemplateList.count <= 0) return;
    // The index is used as it comes back, so reportId should belong to a listed style.
    const int32_t r = repReportIndex(reportId, false);
    SetEditArea(ReportTemplateList.items[static_cast<size_t>(r)].areaIds[0], false);
}

void AreaForm::AddRSNode(int32_t reportIndex) {
    const ReportTemplate& rep = ReportTemplateList.items[static_cast<size_t>(reportIndex)];
    const std::string formText = ParGet(rep.props, "formid");
    const int32_t formId = static_cast<int32_t>(ccVal(formText));
    const std::string formKey = "form" + std::to_string(formId);
    // A form's node is made when its first style turns up. Styles 7, 8 and 9 of forms 3, 5 and 3
    // give "form3" holding "temp7" and "temp9", then "form5" holding "temp8".
    if (!TmpList.HasNode(formKey)) {
        const int32_t fi = frFormIndex(formId);
        if (fi >= 1 && fi < static_cast<int32_t>(FormsTable.size())) {
            const FormRec& form = FormsTable[static_cast<size_t>(fi)];
            // Has to run before the node that refers to the icon is added.
            suEnsureMenuIcon(form.icon);
            TmpList.AddNode({}, TreeViewCtl::tvwLast, formKey, txtGet(1601, 0) + " " + form.name, form.icon);
        } else {
            // A style whose form is gone still shows, under its form's id.
            TmpList.AddNode({}, TreeViewCtl::tvwLast, formKey, std::to_string(formId), "ar");
        }
    }
    TmpList.AddNode(formKey, TreeViewCtl::tvwChild, "temp" + std::to_string(rep.id), rep.name, "ar");
    TmpList.Node(formKey).SetExpanded(true);
}

void AreaForm::TreeNodeClick(const TreeNode& node) {
    const std::string key = node.Key();
    // Form nodes have keys starting with "form" and open nothing.
    if (key.rfind("temp", 0) != 0) return;
    const int32_t r = repReportIndex(suKeyNumber(key), false);
    if (r < 0 || r >= ReportTemplateList.count) return;
    SetEditArea(ReportTemplateList.items[static_cast<size_t>(r)].areaIds[0], false);
}

void AreaForm::TreeMouseUp(int button) {
    if (button == 2) uiPopupMenuAt(*mnuRS, QCursor::pos());
}

void AreaForm::RSBarClick(const std::string& key) {
    // 1. Whatever the button, the working copy goes back first.
    if (ArNow != -1 && ArNow < static_cast<int32_t>(ReportAreaList.items.size()))
        ReportAreaList.items[static_cast<size_t>(ArNow)] = ArWork;
    // With no style open, only the write-back above takes place.
    if (RepNow < 0) return;
    if (key == "new") {
        suShowWizard(3, {}, {});
        // Opens the last style of the list, which is where an appended one stands.
        FillRSTree(ReportTemplateList.items[static_cast<size_t>(ReportTemplateList.count - 1)].id, false);
    } else if (key == "clone") {
        CloneRS();
    } else if (key == "delete") {
        DeleteRS();
    } else if (key == "props") {
        ShowRSOptions(kRsTabGeneral);
    } else if (key == "up" || key == "down") {
        MoveRS(key == "up");
    }
}

void AreaForm::MoveRS(bool up) {
    // The list mixes the styles of all forms, so the swap partner is the nearest style with the
    // same formid. With forms 3, 5, 3, moving the last one up swaps positions 2 and 0; swapping
    // with the neighbour would change nothing within form 3.
    const std::string form = ParGet(Rep().props, "formid");
    int32_t other = -1;
    if (up) {
        for (int32_t r = RepNow - 1; r >= 0 && other < 0; --r)
            if (ParGet(ReportTemplateList.items[static_cast<size_t>(r)].props, "formid") == form) other = r;
    } else {
        for (int32_t r = RepNow + 1; r < ReportTemplateList.count && other < 0; ++r)
            if (ParGet(ReportTemplateList.items[static_cast<size_t>(r)].props, "formid") == form) other = r;
    }
    if (other < 0) {
        QApplication::beep();
        return;
    }
    // Taken before the swap, after which position RepNow holds the other style.
    const int32_t id = Rep().id;
    std::swap(ReportTemplateList.items[static_cast<size_t>(RepNow)], ReportTemplateList.items[static_cast<size_t>(other)]);
    FillRSTree(id, false);
}

void AreaForm::CloneRS() {
    const std::string name = suInputBox(txtGet(1552, 0), Rep().name + " - clone");
    if (LastDialogCancel == "1") return;
    // A copy, not a reference: appending to the list may move its elements in memory.
    const ReportTemplate source = Rep();
    const int32_t at = repAppendReport();
    ReportTemplate& clone = ReportTemplateList.items[static_cast<size_t>(at)];
    // Saved because the assignment below overwrites the whole record, id included.
    const int32_t newId = clone.id;
    clone = source;
    clone.id = newId;
    // Each of the six areas gets an entry and id of its own; with the source's ids, both styles
    // would edit the same areas.
    for (int s = 0; s < 6; ++s) {
        const int32_t a = repAppendArea();
        const int32_t areaId = ReportAreaList.items[static_cast<size_t>(a)].id;
        const auto from = repAreaIndex(source.areaIds[static_cast<size_t>(s)]);
        // Areas are values: the copy duplicates the items and their texts;
        // item ids are numbered per area and stay.
        if (from) ReportAreaList.items[static_cast<size_t>(a)] = ReportAreaList.items[static_cast<size_t>(*from)];
        // Puts the new id back after the copy replaced it. If the source area was not found, the
        // appended area stays as it was made.
        ReportAreaList.items[static_cast<size_t>(a)].id = areaId;
        ReportTemplateList.items[static_cast<size_t>(at)].areaIds[static_cast<size_t>(s)] = areaId;
    }
    ReportTemplateList.items[static_cast<size_t>(at)].name = name;
    FillRSTree(newId, false);
    neSaveHead(Head);
}

void AreaForm::DeleteRS() {
    // The last style cannot be deleted, so items[0] below always exists.
    if (ReportTemplateList.count == 1) {
        suMsgBox(txtGet(552, 2), vbExclamation);
        return;
    }
    if (suMsgBox(glMsgArg(txtGet(1567, 0), Rep().name), vbYesNo + vbQuestion) == vbNo) return;
    // Cleared before the deletion, as the old positions no longer fit afterwards; RSBarClick skips
    // its write-back while ArNow is -1.
    ArNow = -1;
    repDeleteReport(RepNow);
    RepNow = -1;
    FillRSTree(ReportTemplateList.items[0].id, false);
    neSaveHead(Head);
}

void AreaForm::RepNameChange() {
    // A name with a letter the database lacks is not taken; the box keeps it.
    if (RepNow < 0 || uiRefuseUnfitTyped(RepNameText)) return;
    Rep().name = RepNameText.Text();
    // Relabelled in place, so typing neither rebuilds the tree nor reopens an area.
    TreeNode node = TmpList.Node("temp" + std::to_string(Rep().id));
    if (node) node.SetText(Rep().name);
}
