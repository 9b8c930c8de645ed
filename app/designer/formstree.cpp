// The forms tree of the designer: its nodes, a node's click and the Forms
// popup (designerform.h).
#include <QCursor>

#include "designer/designerform.h"
#include "designer/selection.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/menuicons.h"
#include "forms/placeform.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "ui/imagelist.h"
#include "ui/modal.h"

namespace {

constexpr const char* kRootKey = "xxxx0";
constexpr const char* kRootImage = "<ico>root";
constexpr int kRightButton = 2;

}  // namespace

void DesignerForm::SetFormsList() {
    if (NoDatabaseOpen) return;
    FormsList.ClearNodes();
    // The menu's image list belongs to the main window: the designer outlives
    // a main window that is made again (as the tests do), so it takes the
    // list anew at every fill instead of keeping the first one.
    FormsList.SetImageList(uiMenuImages());
    TreeNode root = FormsList.AddNode({}, TreeViewCtl::tvwLast, kRootKey, txtGet(145, 1), kRootImage, kRootImage);
    for (int32_t i = 0; i < Head.formCount && static_cast<size_t>(i) + 1 < FormsTable.size(); ++i) {
        const FormRec& form = FormsTable[static_cast<size_t>(i) + 1];
        suEnsureMenuIcon(form.icon);
        FormsList.AddNode(kRootKey, TreeViewCtl::tvwChild, "form" + std::to_string(i), form.name, form.icon, form.icon);
    }
    root.SetExpanded(true);
}

void DesignerForm::formsListNodeClick(const TreeNode& node) {
    const std::string key = node.Key();
    if (key.rfind("form", 0) != 0) return;
    const int32_t i = suKeyNumber(key);
    frSet(*this, i + 1, -1);
    filterElementControls();
    edSelectElement(-1, 0);
}

void DesignerForm::formsListMouseUp(int button, int x, int y) {
    if (button != kRightButton) return;
    const TreeNode node = FormsList.HitTest(x, y);
    if (!node) return;
    const bool onForm = node.Key().rfind("form", 0) == 0;
    mnuForm2->Item(0).setVisible(!onForm);
    mnuForm2->Item(1).setVisible(onForm);
    mnuForm2->Item(2).setVisible(onForm);
    uiPopupMenuAt(*mnuForms, QCursor::pos());
    for (int i = 0; i < 3; ++i) mnuForm2->Item(i).setVisible(true);
}
