// The Folder menu, the Add menu and the list-view submenu (see
// foldermenu.h).
#include "views/foldermenu.h"

#include <QAction>
#include <QByteArray>
#include <QMenu>
#include <QString>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/rights.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "sheets/gridlists.h"
#include "sheets/mainsurface.h"
#include "sheets/tablesheet.h"
#include "ui/controls.h"
#include "views/viewstate.h"

namespace {

// Operation rights of the folder entries and of adding records.
constexpr int32_t kRightFolderSettings = 20;
constexpr int32_t kRightFolderDelete = 21;
constexpr int32_t kRightFolderClone = 51;
constexpr int32_t kRightAddRecord = 8;

void showItem(MenuArray* menu, int index, bool visible) {
    if (menu) menu->Item(index).setVisible(visible);
}
void enableItem(MenuArray* menu, int index, bool enabled) {
    if (menu) menu->Item(index).setEnabled(enabled);
}
void tickItem(MenuArray* menu, int index, bool checked) {
    if (!menu) return;
    QAction& item = menu->Item(index);
    item.setCheckable(true);
    item.setChecked(checked);
}
// A submenu turned off says why in its tooltip (text kFolderMenuOffText at
// line why), in every menu that holds it.
void enableMenu(QMenu* menu, bool enabled, int16_t why) {
    if (!menu) return;
    menu->setEnabled(enabled);
    QAction* item = menu->menuAction();
    item->setEnabled(enabled);
    item->setToolTip(enabled ? QString() : codecToQString(txtGet(kFolderMenuOffText, why)));
    for (QObject* o : item->associatedObjects())
        if (auto* holder = qobject_cast<QMenu*>(o)) holder->setToolTipsVisible(true);
}
void showMenu(QMenu* menu, bool visible) {
    if (menu) menu->menuAction()->setVisible(visible);
}

// The forms of the database: slots 1 .. formCount of FormsTable.
size_t formSlots() {
    return std::min(FormsTable.size(), static_cast<size_t>(std::max(Head.formCount, 0)) + 1);
}

// A form the Add menu lists (not hidden) and shows (hide_add_menu 0).
bool listedForm(const FormRec& form) { return form.hidden == 0; }
bool offeredForm(const FormRec& form) {
    return listedForm(form) && ccVal(ParGet(form.props, "hide_add_menu")) == 0;
}

}  // namespace

void frUpdateFolderMenu() {
    MainSurface& s = mainSurface();
    const double contentType = ccVal(ParGet(RootNow.props, "root_content_type"));
    const int32_t ct = std::isfinite(contentType) ? static_cast<int32_t>(std::trunc(contentType)) : 0;
    const int32_t layout = ParGetNum(RootNow.props, "root_layout");
    const int32_t split = ParGetNum(RootNow.props, "root_layout_split");
    const bool p = GroupMayEditFolders != 0;

    // 1. The Recycle Bin's entries.
    if (RootNow.id == Head.recycleBinId) {
        showItem(s.mnuRootAct, 8, true);
        enableItem(s.mnuRootAct, 7, false);
        enableItem(s.mnuRootAct, 8, RootNow.recordCount > 0 || RootNow.subfolderCount > 0);
    } else {
        showItem(s.mnuRootAct, 8, false);
        enableItem(s.mnuRootAct, 7, true);
    }
    // 2 to 5. The list view, the layout and its ticks, the subfolder sort.
    enableMenu(s.mnuListView1, layout != 2 && RootNow.viewFlag == 0, 0);
    enableMenu(s.mnuFolderLayout, ct == 0 || ct == 2, 1);
    for (int i = 0; i <= 5; ++i)
        if (i != 3) tickItem(s.mnuFolderLayout2, i, layout == i - 3);
    // The layout reads a split outside 0 to 2 as 2.
    if (layout == 0) tickItem(s.mnuFolderLayout2, split == 0 || split == 1 ? split : 2, true);
    enableItem(s.mnuSubRoot, 1, RootNow.subfolderCount > 1);
    if (s.mnuSubRoot) {
        // A disabled sort says why.
        QAction& sort = s.mnuSubRoot->Item(1);
        sort.setToolTip(sort.isEnabled() ? QString() : codecToQString(txtGet(kSortSubfoldersText, 1)));
        s.mnuSubRoot->menu().setToolTipsVisible(true);
    }
    // 6. What the user's group and rights allow.
    const bool settings = p && suHasRight(kRightFolderSettings);
    const bool remove = p && suHasRight(kRightFolderDelete);
    for (int i : {1, 2, 4, 5}) showItem(s.mnuRootAct, i, settings);
    showItem(s.mnuRootAct, 7, remove);
    showItem(s.mnuRootAct, 6, p && suHasRight(kRightFolderClone));
    showMenu(s.mnuFolderLayout, p);
    showItem(s.mnuRootAct, 0, settings || remove);
    showItem(s.mnuSubRoot, 0, remove);
    showItem(s.mnuSubRoot, 1, remove);
}

void frSetAddMenus() {
    MainSurface& s = mainSurface();
    const size_t forms = formSlots();
    // 1. A default sheet for every form without one.
    for (size_t f = 1; f < forms; ++f)
        if (grSheetIndexByForm(TableSheetList, FormsTable[f].id) == 0)
            tsNewDefaultSheet(static_cast<int32_t>(f), -1);

    // 2, 3. One list-view item per sheet.
    const int n = std::clamp<int>(TableSheetList.count, 0, static_cast<int>(TableSheetList.texts.size()));
    for (int j = 0; j < n; ++j) {
        std::string& sheet = TableSheetList.texts[static_cast<size_t>(j)];
        tsCheckColumns(sheet);
        if (!s.mnuLV_TS) continue;
        const int32_t formIndex = frFormIndex(vbCLngChecked(ccVal(ParGet(sheet, "ts_form_id"))).value_or(0));
        const std::string name = ParGet(sheet, "ts_name");
        s.mnuLV_TS->SetCaption(j, glCaptionText(formIndex > 0 ? FormsTable[static_cast<size_t>(formIndex)].name + ": " + name : name));
        s.mnuLV_TS->Item(j).setData(QByteArray::fromStdString(sheet));
    }
    if (s.mnuLV_TS)
        for (int j = n; j < kTableSheetSlots; ++j)
            if (s.mnuLV_TS->Exists(j)) s.mnuLV_TS->Unload(j);

    // 4, 5. One add-record item per listed form; the rest hidden.
    int k = 0, shown = 0;
    for (size_t f = 1; f < forms; ++f) {
        const FormRec& form = FormsTable[f];
        if (!listedForm(form)) continue;
        const bool offered = offeredForm(form);
        if (s.mnuAddRec2) {
            s.mnuAddRec2->SetCaption(k, glCaptionText(form.name));
            QAction& item = s.mnuAddRec2->Item(k);
            item.setData(QString::number(form.id));
            item.setVisible(offered);
        }
        if (offered) ++shown;
        ++k;
    }
    if (s.mnuAddRec2)
        for (int i = k; i < kFormSlots; ++i)
            if (s.mnuAddRec2->Exists(i)) s.mnuAddRec2->Item(i).setVisible(false);

    // 6 to 8. The folder items, the menu and its separator.
    const bool p = GroupMayEditFolders != 0;
    showItem(s.mnuAddFolder, 0, p);
    // Special folders (an HTML page, a calendar, ...) for those who may
    // make folders.
    showItem(s.mnuAddFolder, 1, p);
    showItem(s.mnuAddFolder, 2, p);
    showMenu(s.mnuAdd, suHasRight(kRightAddRecord) && (shown > 0 || p));
    if (s.mnuLine4273) s.mnuLine4273->setVisible(!(shown == 0 && p));
}

std::string frEmptyFolderHint() {
    if (neIsFolderId(RootNow.id) && adFolderIsWithin(RootNow.id, Head.recycleBinId) != 0)
        return txtGet(kRecycleBinHintText, 0);
    const size_t forms = formSlots();
    if (forms <= 1) return txtGet(kEmptyFolderHintText, 0);
    bool offered = false;
    for (size_t f = 1; f < forms && !offered; ++f) offered = offeredForm(FormsTable[f]);
    // A user who may only read the folder is not sent to the Add menu.
    if (!offered || !suHasRight(kRightAddRecord) || adFolderAccessLevel(RootNow, -1, 0) < kAccessChange)
        return txtGet(kEmptyFolderHintText, 1);
    return txtGet(kEmptyFolderText, 1);
}

void frInstallFolderMenu() {
    folderHooks().updateFolderMenu = [] { frUpdateFolderMenu(); };
}
