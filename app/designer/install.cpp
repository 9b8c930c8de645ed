// The designer's registrations (install.h).
#include "designer/install.h"

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/edimages.h"
#include "designer/formpage.h"
#include "designer/kindpages.h"
#include "designer/selection.h"
#include "designer/snapgrid.h"
#include "forms/formhooks.h"
#include "scriptwin/selectact.h"

// Fills the shared hook tables, through which the form runtime reaches the designer without
// including its headers. The hooks get whatever form is being worked on, so each one first asks
// edDesignerOf and does nothing for a host that is not the designer.
void edInstallDesigner() {
    FormHooks& h = formHooks();
    h.edDrawGrid = [](HostForm& host) {
        if (edDesignerOf(host)) edDrawGrid(host);
    };
    h.edPlaceHandles = [](HostForm& host) {
        if (edDesignerOf(host)) edPlaceHandles();
    };
    h.edSelectedElement = [](HostForm& host) -> int16_t {
        // -1 stands both for another host and for the form itself being selected.
        return edDesignerOf(host) && DesState.SelKind != -1 ? DesState.SelElIndex : int16_t{-1};
    };
    h.edDropSelection = [](HostForm& host) {
        // The same call as a click on a form's node in the tree: no element selected.
        if (edDesignerOf(host)) edSelectElement(-1, 0);
    };
    h.edSelectFormNode = [](HostForm& host, const std::string& key) {
        if (DesignerForm* d = edDesignerOf(host)) d->FormsList.SetSelectedItem(d->FormsList.Node(key));
    };
    h.edTabOrderClear = [](HostForm& host) {
        if (DesignerForm* d = edDesignerOf(host)) d->TabOrdList->Clear();
    };
    h.edTabOrderAdd = [](HostForm& host, const std::string& text, int32_t elementIndex) {
        DesignerForm* d = edDesignerOf(host);
        if (!d) return;
        d->TabOrdList->AddItem(text);
        // NewIndex is the entry just added, so this must directly follow AddItem. The item data
        // ties the entry to its element.
        d->TabOrdList->SetItemData(d->TabOrdList->NewIndex(), elementIndex);
    };
    h.edSelectPageEntry = [](HostForm& host, int32_t entry) {
        DesignerForm* d = edDesignerOf(host);
        if (!d || !d->tabList.Exists(0)) return;
        // An entry that is not found leaves the selection as it is.
        if (const ListItem item = d->tabList[0].ItemAt(entry)) d->tabList[0].SetSelectedItem(item);
    };
    edInstallKindPages();
    edInstallFormPage();
    // The image list is asked for when the hook is called, not at registration.
    selectActHooks().editorImages = []() -> ImageList* { return &edEditorImages(); };
}
