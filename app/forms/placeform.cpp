// Placing a form on a host window (see placeform.h).
#include "forms/placeform.h"

#include <string>
#include <vector>

#include "core/dblog.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/textable.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/pages.h"
#include "forms/paintback.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/picklists.h"
#include "ui/subclass.h"

namespace {

// Puts a form from the forms table on a host window by reusing the window's control arrays. The
// host first takes over the form's index and page, then controls are placed and styled, stacked,
// and the ones left from other forms hidden; layout, painting and tab order follow on the finished
// set. MainPic stays hidden during the placing and element events are muted. The designer takes
// the same path with extra steps for handles, grid, title list and context menus.
constexpr int32_t kHandleBlack = 0;
constexpr int32_t kHandleWhite = 0xFFFFFF;

// Pulls an element that lies outside the design area back into it.
void clampPosition(ElementRec& el, const FormRec& form) {
    // An element counts as outside only when no part of it can be seen past that edge; 100 is then
    // left showing. With a design width of 6000, a left of 6500 becomes 5900.
    if (el.left > form.designWidth) el.left = form.designWidth - 100;
    // Here the element's right edge decides: a width of 800 at left -900 ends at -100, so left
    // becomes -700 and the last 100 show.
    if (el.left + el.width < 0) el.left = 100 - el.width;
    if (el.top > form.designHeight) el.top = form.designHeight - 100;
    if (el.top + el.height < 0) el.top = 100 - el.height;
}

// Hides the loaded items of kind from index `from` on (the template item
// excepted); on the designer a shape's SomeGrR item too.
void hideUnused(HostForm& host, int16_t kind, int16_t from, bool design) {
    // Items below `from` belong to the form being shown. With 5 items loaded and 3 used, indexes 3
    // and 4 are looked at.
    const int16_t loaded = frGetObjN(host, kind);
    for (int j = from; j < loaded; ++j) {
        bool exists = false;
        switch (kind) {
        case kElImage: exists = host.SomeImage.Exists(j); break;
        case kElLabel: exists = host.SomeLabel.Exists(j); break;
        case kElText: exists = host.SomeText.Exists(j); break;
        case kElLink: exists = host.SomeButt.Exists(j); break;
        case kElCombo: exists = host.SomeCombo.Exists(j); break;
        case kElFlag: exists = host.SomeFlag.Exists(j); break;
        case kElMultiText: exists = host.SomeTextM.Exists(j); break;
        case kElList: exists = host.SomeP.Exists(j); break;
        case kElButton: exists = host.SomeRB.Exists(j); break;
        case kElGrid: exists = host.SomeMR2.Exists(j); break;
        case kElActionText: exists = host.SomeAT.Exists(j); break;
        case kElShape: exists = host.SomeGr.Exists(j); break;
        case kElStaticImage: exists = host.SomeStIm.Exists(j); break;
        case kElRichText: exists = host.SomeRTF.Exists(j); break;
        default: break;
        }
        // An index may have no item in the array, and a kind without an array here falls to the
        // default; both are passed over.
        if (!exists) continue;
        if (Control* c = frGetObj(host, kind, j)) c->SetVisible(false);
        if (design && kind == kElShape)
            if (auto* r = host.SomeGrR(); r && r->Exists(j)) (*r)[j].SetVisible(false);
    }
}

}  // namespace

void frApplyZOrder(HostForm& host, int32_t formIndex) {
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const std::string order = ParGet(form.props, "zorder");
    if (order.empty()) return;
    std::vector<int32_t> ids;
    int32_t count = 0;
    bbSplitIds(order, ids, count, " ");
    for (int32_t k = 0; k < count; ++k) {
        const int16_t index = frElIndex(ids[static_cast<size_t>(k)], form);
        if (index < 0) continue;
        // Qt's lower puts a widget beneath its siblings, so "5 9 2" sends 5 to the back, then 9
        // beneath 5, then 2 beneath 9, which leaves 5 in front of the other two.
        if (Control* c = frElObj(host, index)) c->widget().lower();
    }
}

void frShowPageTabs(HostForm& host, int32_t formIndex, int16_t designMode) {
    if (formIndex >= 0 && static_cast<size_t>(formIndex) < FormsTable.size()) {
        const int16_t sheets = FormsTable[static_cast<size_t>(formIndex)].sheetCount;
        // frSet has set the strip's visibility by whether the host is a designer, so off the
        // designer a form with one page keeps it hidden.
        if (sheets > 1 || (designMode != 0 && sheets == 1)) host.FormsSwitch.SetVisible(true);
    }
    // Ends the hiding that frSet began before it placed the controls.
    host.MainPic.SetVisible(true);
}

void frSet(HostForm& host, int32_t formIndex, int16_t designMode) {
    if (formIndex == -1) return;
    // Forms are counted from 1, so position 0 is refused like one past the end.
    if (formIndex < 1 || formIndex > Head.formCount || static_cast<size_t>(formIndex) >= FormsTable.size()) {
        txtDbLog("frSet: no form at position " + std::to_string(formIndex), "log");
        return;
    }
    const bool design = designMode != 0;
    const bool onMain = frIsMainHost(&host);
    if (onMain && MainListOnly == -1) {
        if (!design) frFillMainFieldMenu();
        return;
    }
    HostNow = &host;
    // Kept because the page is carried over only when the same form is placed again.
    const int32_t oldIndex = host.FormFormI;
    host.FormFormI = formIndex;
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    frCheckElementIds(formIndex);
    if (onMain) {
        ShownFormI = host.FormFormI;
        // A form without a stored height for the main window gets its design height written into
        // its properties here.
        if (ParGetNum(form.props, "on_main_height") == 0)
            ParSet(form.props, "on_main_height", std::to_string(form.designHeight));
    } else if (host.isDesigner()) {
        ShownFormI = host.FormFormI;
    }
    if (!design) frFillMainFieldMenu();
    // Another form starts on its first page; the same form keeps its page unless that index is no
    // longer below the page count.
    if (host.FormFormPart >= form.sheetCount || formIndex != oldIndex) host.FormFormPart = 0;
    if (design) {
        // The node keys count from 0 while the forms table counts from 1: form 1 has the key
        // "form0".
        formHooks().edSelectFormNode(host, "form" + std::to_string(formIndex - 1));
        host.MakeNoElPrepared();
    }
    host.FormsSwitch.SetVisible(host.isDesigner());
    formHooks().drawFormsSwitch(host, RecordNow, host.FormsSwitch.Visible());
    // Hidden so that the controls are not seen moving one by one; frShowPageTabs shows it again.
    host.MainPic.SetVisible(false);
    host.MainPic.SetBorderStyle(0);

    txtDebugLog("frSet Part 1");
    {
        // Placing and styling change the controls, which must not be taken for input by the user;
        // the mute ends with this block.
        ElEventsMute mute;
        frPlaceEls(host, formIndex, designMode);
        for (size_t i = 0; i < form.elements.size(); ++i) {
            ElementRec& el = form.elements[i];
            // Comes before frSetEl, so that the control is styled with the corrected position.
            clampPosition(el, form);
            Control* control = frElObj(host, static_cast<int>(i));
            frSetEl(host, formIndex, control, static_cast<int32_t>(i), designMode);
            if (design && control) {
                const int16_t ci = frCtlIndex(formIndex, el.kind, static_cast<int32_t>(i));
                if (el.kind == kElText) sysNoContextMenuOn(&control->widget(), ci);
                // The offsets keep the control indexes of the three kinds apart: index 3 is passed
                // as 3 for a text, 10003 for a multi-line text and 30003 for an action text.
                if (el.kind == kElMultiText) sysNoContextMenuOn(&control->widget(), 10000 + ci);
                if (el.kind == kElActionText) sysNoContextMenuOn(&control->widget(), 30000 + ci);
            }
        }
        // Stacking waits until the controls of all elements have been placed and styled.
        frApplyZOrder(host, formIndex);
        txtDebugLog("frSet Part 4");
        // The number of elements of a kind in this form is the first control index it does not
        // use.
        for (int16_t k = 0; k < kElKindCount; ++k) hideUnused(host, k, frCountElKind(formIndex, k), design);
        txtDebugLog("frSet Part 5");
    }
    if (design && host.designer) {
        // System colours such as the button face are negative as int32_t, so they get white
        // handles, as plain black (0) does.
        const bool darkHandles = host.MainPic.BackColor() > 0;
        for (int h = 0; h < 8; ++h) {
            PicBox& handle = host.designer->SelPic[h];
            handle.SetBackColor(darkHandles ? kHandleBlack : kHandleWhite);
            handle.Cls();
            handle.Line(0, 0, 90, 90, darkHandles ? kHandleWhite : kHandleBlack, PicBox::LineKind::Box);
        }
        host.SetCaption(txtGet(15, 0) + " - " + form.name);
    }
    txtDebugLog("frSet Part 6");
    frShowPageTabs(host, formIndex, designMode);
    if (!design && onMain && ParGetNum(Head.props, "mainform_set_height_each_form") == 1) {
        FormPaneHeight = ParGetNum(form.props, "h_for_mainform");
        // A form without its own height gets its design height plus 1000: 5000 gives a pane of
        // 6000.
        if (FormPaneHeight == 0) FormPaneHeight = form.designHeight + 1000;
    }
    // Layout comes before painting, because frPaintBack draws frame and shadow from the size the
    // box has at that moment.
    frLayoutArea(host, designMode);
    frPaintBack(host.MainPic);
    txtDebugLog("frSet Part 7");
    if (!design && onMain) {
        formHooks().statusTick();
        formHooks().arrangeMain(0);
    }
    // Drawn after frPaintBack, which clears the box and would wipe the grid.
    if (design) formHooks().edDrawGrid(host);
    frApplyTabOrder(host, designMode);
    if (design && host.designer) {
        ComboBox& titles = host.designer->FormTitleCombo;
        titles.Clear();
        glFillFieldList(titles, form.id, true, false, form.titleElementId, false, false);
        // When no entry was selected by the filling, the first one is.
        if (titles.ListIndex() == -1) titles.SetListIndex(0);
    }
    txtDebugLog("frSet Part 8");
    txtDebugLog("frSet - Done!!!");
    // Set at the very end, while ShownFormI already changes near the start; code called in between
    // sees the new index beside the old id.
    if (onMain && !design) ShownFormID = form.id;
}
