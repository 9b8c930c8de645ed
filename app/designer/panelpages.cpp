// The property pages, their title, the element menus and the sheet lists
// (panelpages.h).
#include "designer/panelpages.h"

#include <algorithm>

#include "core/codec.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/panel.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/geometry.h"
#include "ui/reptext.h"

namespace {

// Decides what the property panel shows for the current selection: which page frame is visible,
// the title above it, the state of the element menus and the list of sheets. The inputs are the
// shared DesState (kind, object id, element index) and the selected ElPropList entry, whose key
// picks the page. Showing a page also redraws the title. The sheet menu has to be filled before
// its check marks can be set, because filling makes the items checkable.
constexpr int kPageFrameTop = 480;
constexpr int kPageFrameHeight = 2535;
constexpr int kMultiGrid = 9;

// The element of the panel by its index (the page title and the menus read
// it so).
const ElementRec* panelElementAtIndex() {
    const FormRec* form = edPanelFormOfElement();
    const int32_t i = DesState.PanelElementIndex;
    // The sign test comes first because a negative index cast to size_t would turn into a huge
    // one. The pointer returned points into the form's element vector, so it must not be kept
    // across changes to that vector.
    if (!form || i < 0 || static_cast<size_t>(i) >= form->elements.size()) return nullptr;
    return &form->elements[static_cast<size_t>(i)];
}

}  // namespace

// Page frames share one top and height, so switching pages swaps them in place; left and width are
// left alone.
void edPlacePageFrame(Control& frame) {
    frame.SetTop(kPageFrameTop);
    frame.SetHeight(kPageFrameHeight);
}

void edShowPropertyPage() {
    DesignerForm& d = edDesignerForm();
    const ListItem entry = d.ElPropList.SelectedItem();
    // Without a selected entry the key is empty and matches none of the pages below.
    const std::string key = entry ? entry.Key() : std::string();
    const bool greyed = entry && entry.Ghosted();
    const int kind = DesState.PanelKind;
    const bool multi = d.MultiElFrame.Visible();
    // Nothing bound (before the first selection, after closing): no page.
    const bool bound = DesState.PanelObjectId != 0 && !multi;
    const bool on = bound;
    // 1.
    edDrawPageTitle();
    // 2.
    d.GhFrame.SetVisible(on && greyed);
    // The form itself (kind -1) shows this frame under "scal"; its "pos" entry opens TabsFrame
    // instead.
    d.PosFrame.SetVisible(on && ((key == "pos" && kind >= 0) || (key == "scal" && kind == -1)));
    d.DefaultFrame.SetVisible(on && key == "comm");
    d.OnChangeFrame.SetVisible(on && key == "onchange" && !greyed);
    d.BButt[6].SetVisible(on && key == "comm" && kind == kMultiGrid);
    d.RulesFrame.SetVisible(on && key == "rules" && !greyed);
    d.SetEVControls();
    const bool nameRow = DesState.PanelObjectId != 0 && key == "spec" && !multi;
    d.NameLab.SetVisible(nameRow);
    d.NameTxt.SetVisible(nameRow);
    d.ElPropTabText.SetVisible(DesState.PanelObjectId != 0 && !multi);
    d.ScalingFrame.SetVisible(on && key == "scal" && kind >= 0 && !greyed);
    d.TabsFrame.SetVisible(on && key == "pos" && kind == -1 && !greyed);
    d.PrivateFrame[200].SetVisible(on && key == "tooltiptext" && !greyed && kind > 0);
    d.PrivateFrame[201].SetVisible(on && key == "tooltiptext" && kind == -1);
    d.PrivateFrame[210].SetVisible(on && key == "system" && !greyed);
    // Kind -1 uses frame 1, kind 0 frame 2 and kind 13 frame 15. Frame 0 is left for the "tabs"
    // entry.
    for (int i = 0; i <= 15; ++i) d.PrivateFrame[i].SetVisible(on && key == "spec" && i == kind + 2);
    // Must follow the loop, which has just hidden frame 0.
    if (on && key == "tabs") d.PrivateFrame[0].SetVisible(true);
    // 3.
    d.NameLab.raise();
    // The name row lies over the "spec" page, so it is raised above the frames.
    d.NameTxt.raise();
    // 4.
    for (Control* f : std::initializer_list<Control*>{&d.DefaultFrame, &d.ScalingFrame, &d.OnChangeFrame, &d.TabsFrame})
        edPlacePageFrame(*f);
    for (int i = 0; i <= 15; ++i) edPlacePageFrame(d.PrivateFrame[i]);
}

void edDrawPageTitle() {
    DesignerForm& d = edDesignerForm();
    // 1.
    std::string name;
    const int32_t fi = d.FormFormI;
    if (DesState.PanelKind < 0) {
        // Slot 0 is not accepted as a form; the name then stays empty and the title starts with "
        // - ".
        if (fi >= 1 && static_cast<size_t>(fi) < FormsTable.size()) name = FormsTable[static_cast<size_t>(fi)].name;
    } else if (const ElementRec* el = panelElementAtIndex()) {
        name = el->name;
    }
    // 2.
    const ListItem entry = d.ElPropList.SelectedItem();
    const std::string caption = name + " - " + (entry ? entry.Text() : std::string());
    d.ElPropTabLab.SetCaption(caption);
    // 3.
    PicBox& title = d.ElPropTabText;
    // The font is set before measuring, since the width is worked out for text drawn on this box.
    title.SetFont(d.ElPropTabLab.Font());
    const int width = static_cast<int>(repTextWidth(title, caption)) + 4 * TwipsPerPixel;
    title.SetWidth(std::max(width, 4 * TwipsPerPixel));
    title.Cls();
    repDrawText(title, 0, 0, caption, "", 0, 0);
    // 4.
    title.raise();
}

void edUpdateContextMenus() {
    DesignerForm& d = edDesignerForm();
    const bool multi = d.msSelPic.Visible();
    const int kind = DesState.PanelKind;
    // isEnabledTo ignores whether DefaultFrame itself is disabled, so the menu follows the label's
    // own state. A multi-selection enables the command regardless.
    d.mnuEpFont->setEnabled(d.FontLab.isEnabledTo(&d.DefaultFrame) || multi);
    d.mnuEpMisc->Item(1).setEnabled(kind != kMultiGrid);
    d.mnuEpMisc->Item(0).setEnabled((d.ColLab.Caption() != txtGet(170, 1) && kind != kMultiGrid) || multi);
    d.mnuEpTextA->setEnabled(d.AlignLab.isEnabledTo(&d.DefaultFrame) || multi);
    d.mnuEpBorder->setEnabled(d.BorderLab.isEnabledTo(&d.DefaultFrame) || multi);
    d.mnuAddLabel->Item(1).setEnabled(kind != -1 && !multi && kind != 1);
    d.mnuEpSheetP->setEnabled(true);
    d.mnuMR->setVisible(kind == kMultiGrid);
    const FormRec* form = edPanelFormOfElement();
    // Stays null for the form and for a stale index; the tests on el below then leave the items
    // unchecked.
    const ElementRec* el = kind >= 0 ? panelElementAtIndex() : nullptr;
    for (int i = 0; i < 3; ++i) {
        QAction& align = d.mnuEpTextA2->Item(i);
        // The item index is the stored value: alignment 2 checks item 2 only, and a value outside
        // 0 to 2 checks none.
        if (multi) align.setChecked(false);
        else if (kind >= 0) align.setChecked(el && el->alignment == i);
        QAction& border = d.mnuEpBorder2->Item(i);
        if (multi) border.setChecked(false);
        else if (kind < 0) border.setChecked(form && form->border == i);
        else border.setChecked(el && el->borderStyle == i);
    }
    d.mnuEpSheet->Item(0).setChecked(!multi && kind >= 0 && el && el->sheetId == 0);
    // Taking the smaller count keeps the index inside the vector: a sheetCount of 3 with 2 records
    // gives 2.
    const int sheets = form ? std::min<int>(form->sheetCount, static_cast<int>(form->sheets.size())) : 0;
    for (int i = 1; i <= sheets && d.mnuEpSheet->Exists(i); ++i) {
        // Menu item i belongs to sheets[i - 1], as item 0 stands for sheet id 0. The match is by
        // id, so reordering sheets does not move the mark to another sheet.
        const bool mine = !multi && kind >= 0 && el && form->sheets[static_cast<size_t>(i - 1)].id == el->sheetId;
        d.mnuEpSheet->Item(i).setChecked(mine);
    }
}

void edFillSheetList() {
    DesignerForm& d = edDesignerForm();
    const FormRec* form = edPanelFormOfElement();
    // A missing form counts as no sheets: the buttons go off, the list empties and the numbered
    // menu items are hidden.
    const int count = form ? std::min<int>(form->sheetCount, static_cast<int>(form->sheets.size())) : 0;
    // 1.
    const bool any = count > 0;
    d.tabMoveButt[0].SetEnabled(any);
    d.tabMoveButt[1].SetEnabled(any);
    d.tabNameButt.SetEnabled(any);
    d.tabDelButt.SetEnabled(any);
    // 2., 3.
    ListViewCtl& list = d.tabList[0];
    list.ClearItems();
    d.mnuEpSheet->SetCaption(0, txtGet(184, 1));
    // 4.
    for (int i = 0; i < count; ++i) {
        const SheetRec& sheet = form->sheets[static_cast<size_t>(i)];
        // List keys count from 0 while menu items count from 1: the first sheet is "tabi0" and
        // menu item 1.
        list.AddItem(0, "tabi" + std::to_string(i), sheet.name, "tab", "tab");
        QAction& item = d.mnuEpSheet->Item(i + 1);
        // A QAction ignores setChecked until it is checkable, so edUpdateContextMenus depends on
        // this.
        item.setCheckable(true);
        item.setVisible(true);
        d.mnuEpSheet->SetCaption(i + 1, glCaptionText(sheet.name));
    }
    // 5. Items past the last sheet stay loaded, hidden.
    for (int i = count + 1;; ++i) {
        // Stops at the first missing index, so items must be loaded without gaps. With 2 sheets
        // and items up to 4, items 3 and 4 are hidden.
        if (!d.mnuEpSheet->Exists(i)) break;
        d.mnuEpSheet->Item(i).setVisible(false);
    }
    // 6.
    if (any) list.SetSelectedItem(list.ItemAt(1));
}
