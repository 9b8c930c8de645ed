// The main window's File, tools, Add, record, folder and stored-query menus
// (see menus_file.h).
#include "mainwin/menus_file.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/codeedit.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/targets.h"
#include "dialogs/timersfind.h"
#include "forms/formglobals.h"
#include "mainwin/cmdstates.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_special.h"
#include "mainwin/statusline.h"
#include "mainwin/treeevents.h"
#include "mainwin/workmode.h"
#include "persist/dbsession.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/recvalues.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/queries.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/recevents.h"
#include "scriptwin/scriptform.h"
#include "sheets/gridevents.h"
#include "ui/uitext.h"
#include "views/dbcmds.h"
#include "views/delcmds.h"
#include "views/foldercmds.h"
#include "views/reccmds.h"
#include "views/rootopen.h"

namespace {

// Full access to a folder: what its access rights and view settings need.
constexpr int32_t kFullAccess = 3;
// The lowest folder access level at which mwEnableAddItems leaves a form's entry enabled: 1 greys
// it, 2 and 3 do not.
constexpr int32_t kChangeAccess = 2;
// The tree's Delete key.
constexpr int kDeleteKey = 46;
// The wizards of the File menu.
constexpr int16_t kConnectWizard = 6;
constexpr int16_t kNewDatabaseWizardType = 5;
constexpr int16_t kShareWizard = 9;
constexpr int16_t kWelcomeWizard = 0;

// The data of an item of a menu array as text ("" when there is no item).
std::string itemTag(MenuArray& items, int index) {
    if (!items.Exists(index)) return {};
    return items.Item(index).data().toString().toStdString();
}

// The checked conversion may give no value, for instance when the number does not fit a 32-bit
// integer; the result is then 0, so callers must be ready for 0 as an id that names nothing.
int32_t tagNumber(const std::string& tag) { return vbCLngChecked(ccVal(tag)).value_or(0); }

// Both folder editors below ask this first and return without a message when it fails. For the
// view settings it is the only access test on the way from mwRootActClick, whose table of checked
// commands has no entry for item 3.
bool fullAccessToRootNow() { return adFolderAccessLevel(RootNow, CurrentUserIndex, kFullAccess) >= kFullAccess; }

void editFolderAccess() {
    if (!fullAccessToRootNow()) return;
    // A local copy, read only for its props, which the page gets beside those of RootNow; the
    // parent itself is not saved here.
    FolderRec parent;
    neLoadFolder(RootNow.parentId, parent, false, false);
    std::string extra = "additional";
    suEditAccessRights(RootNow.props, parent.props, RootNow.name, extra);
    // Saved whatever the page answered: the page itself may have given the
    // folder an owner.
    neSaveFolder(RootNow.id, RootNow, false);
    adRefreshFolderAccess(RootNow.id);
}

// Two kinds of content are edited on the spot and change RootNow.props directly (HTML text,
// chart). The other two only leave a word for mwPopupClickTick, which opens their editor once this
// handler has returned and the menu is out of the way.
void editFolderViewSettings(MainForm& m) {
    if (!fullAccessToRootNow()) return;
    switch (ParGetNum(RootNow.props, "root_content_type")) {
        case kContentHtml: {
            const std::string text = suEditTextFormula(ParGet(RootNow.props, "html_text"), -1, "");
            ParSet(RootNow.props, "html_text", text);
            break;
        }
        case kContentQuery:
            m.PopupClickTimerAct = "query";
            break;
        case kContentCalendar:
            m.PopupClickTimerAct = "root_propc";
            break;
        case kContentChart:
            // The designer is a replaceable target and may be unset; the case then changes
            // nothing. Its answer replaces the folder's whole props, not single keys, so the
            // definition it returns has to carry everything the folder is to keep.
            if (const auto& designer = dialogTargets().chartDesigner) {
                const ChartDesignerAnswer answer = designer({RootNow.props, false});
                if (answer.cancelTag != "1") RootNow.props = answer.definition;
            }
            break;
        default:
            break;
    }
    // Every content type gets here, since the cases leave the switch with break and not with
    // return: the folder is shown again even after a cancelled chart or for a type without an
    // editor.
    frSetRoot(RootNow.id, 0, 0);
}

}  // namespace

void mwFileMenuClick(MainForm&, int index) {
    switch (index) {
        case 0:
            suNewDatabase();
            break;
        case 1:
            neOpenDB(QString(), 0, "", "");
            break;
        case 2:
            suShowWizard(kConnectWizard, "", "");
            break;
        case 4:
            // Any mode other than local takes the first branch, so the same entry ends sharing on
            // the serving computer and the connection on a client.
            if (neNetMode() != kNetLocal)
                dbSessionHooks().netStop();
            else
                suShowWizard(kShareWizard, "", "");
            break;
        case 7:
            suShowWizard(kWelcomeWizard, "", "");
            break;
        default:
            break;
    }
}

void mwQuitMenuClick(MainForm& m, int index) {
    switch (index) {
        case 0:
            cmdSwitchUser();
            break;
        case 1:
            cmdCloseDatabase();
            break;
        case 3:
            m.CloseSoftware();
            break;
        default:
            break;
    }
}

void mwDesignerMenuClick(MainForm&, int index) {
    switch (index) {
        case 0:
            mwDesignerHook();
            break;
        case 1:
            cmdEditToolbar(0, 0);
            break;
        case 2:
            swOpenScriptDesigner();
            break;
        case 4:
            suOpenReportEditor(-1);
            break;
        case 7:
            suShowTimers();
            break;
        case 9:
        case 10:
        case 11: {
            // The edition hook; this edition does nothing with these keys.
            static const char* const keys[] = {"show_sdk_options", "explore_sdk", "show_sdk_options_exe"};
            // The case labels keep the subscript within the three keys: 9 gives 0, 10 gives 1 and
            // 11 gives 2. A further label needs a further key.
            workModeHooks().extensionHook(keys[index - 9], "");
            break;
        }
        default:
            // 5 and 6 open their submenus.
            break;
    }
}

// "Beside" means under the same parent, hence RootNow.parentId and not RootNow.id. The right is
// asked again at the click, although mwEnableAddItems has already greyed the entry for users who
// lack it.
void mwAddFolderClick(MainForm&, int index) {
    if (index == 0 && mwMayRun(AccessCmd::AddFolderBeside)) adPromptNewFolder(RootNow.parentId, 0);
    // The new-folder wizard: a folder of any content type.
    if (index == 2) suShowWizard(17, "", "");
}

void mwAddRecordClick(MainForm& m, int index) {
    // The item's data is the form's id, while frOnAdd wants the form's position in the table, so
    // both are needed. A position of 0 or less stands for no known form and skips the script.
    const int32_t formId = tagNumber(itemTag(m.mnuAddRec2, index));
    const int32_t formIndex = frFormIndex(formId);
    // The form's add script replaces the default add.
    if (formIndex > 0 && frOnAdd(static_cast<int16_t>(formIndex), "menu") == 0) return;
    // The target folder comes from the same call that mwEnableAddItems uses to judge the entry.
    // Keep the two alike, or an entry would be enabled for one folder and add to another.
    adAddRecord(edFormDefaultFolder(formId, RootNow.id), formId, CurrentUserIndex, 0, 0, "", 0);
}

// Runs at each opening because the answer depends on the folder shown and on the signed-in user,
// and both can change between two openings.
void mwEnableAddItems(MainForm& m) {
    // A Qt menu does not show the tooltips of its actions unless told to, and the reasons set
    // below would stay unseen.
    m.mnuAdd->setToolTipsVisible(true);
    // Every way to add a folder beside the shown one: the plain one, a
    // special folder and the wizard follow the same right.
    for (int i = 0; i < 3; ++i) mwGreyByAccess(m.mnuAddFolder.Item(i), AccessCmd::AddFolderBeside);
    // The walk ends at the first index without an item, so the form entries must be numbered
    // without gaps; those after a gap would keep their earlier state.
    for (int i = 0; m.mnuAddRec2.Exists(i); ++i) {
        QAction& item = m.mnuAddRec2.Item(i);
        if (!item.isVisible()) continue;
        const int32_t folderId = edFormDefaultFolder(tagNumber(itemTag(m.mnuAddRec2, i)), RootNow.id);
        FolderRec folder;
        // The shown folder is taken from memory, which spares loading it for each form that adds
        // to it. An id that is neither this one nor a folder's leaves the record unfilled, and the
        // id test below comes before any question about access.
        if (folderId == RootNow.id) folder = RootNow;
        else if (neIsFolderId(folderId)) neLoadFolder(folderId, folder, false, false);
        const bool may = folder.id > 0 && adFolderAccessLevel(folder, -1, 0) >= kChangeAccess;
        item.setEnabled(may);
        // The tip is cleared when adding is allowed, so that a refusal from an earlier opening
        // does not linger on an enabled entry.
        item.setToolTip(may ? QString() : uiToWidget(glMsgArg(txtGet(kFolderRefusalTexts, 2), folder.name)));
    }
}

// The kept fields are packed to the front of the form's arrays. With field ids 5, -1, 7 and 9,
// where 7 holds a stored file, n is 4, ids 5 and 9 land in places 0 and 1, and defaultCount
// becomes 2.
void mwKeepRecordValues(const RecordRec& record) {
    const int32_t formIndex = frFormIndex(record.formId);
    if (formIndex <= 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    const RecordRec copy = adRecordCopy(record);
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    // The shortest of the three lengths bounds the loop, so neither array is read past its end if
    // they disagree with fieldCount. A negative count is raised to 0 first; cast directly to
    // size_t it would turn into a huge number.
    const size_t n = std::min({static_cast<size_t>(std::max<int16_t>(copy.fieldCount, 0)), copy.fieldIds.size(),
                               copy.texts.size()});
    // Assigning afresh drops whatever an earlier copy left, so values of two records never mix.
    form.defaultIds.assign(n, 0);
    form.defaultTexts.assign(n, std::string{});
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (copy.fieldIds[i] < 0 || neIsFileValue(copy.texts[i])) continue;
        form.defaultIds[kept] = copy.fieldIds[i];
        form.defaultTexts[kept] = copy.texts[i];
        ++kept;
    }
    // The arrays keep length n, with 0 and empty text behind the kept values, so readers must go
    // by this count and not by the array size. The cast cannot overflow, as n is bounded by a
    // 16-bit field count.
    form.defaultCount = static_cast<int16_t>(kept);
}

void mwRecordOpClick(MainForm& m, int index) {
    switch (index) {
        case 0:
            cmdDeleteSelectedRecords(false);
            break;
        case 1:
            cmdCloneSelectedRecords();
            break;
        case 2:
            // The record popup is still open: the deferred tick changes the
            // form.
            m.PendingRecordMenuOp = 1;
            break;
        case 4: {
            mwKeepRecordValues(RecordNow);
            const int32_t formIndex = frFormIndex(RecordNow.formId);
            // mwKeepRecordValues returns nothing, so its test for a known form is repeated here;
            // the status line then speaks only when values were really kept.
            if (formIndex > 0 && static_cast<size_t>(formIndex) < FormsTable.size())
                mwShowStatus(glMsgArg(txtGet(kKeptValuesText, 0), FormsTable[static_cast<size_t>(formIndex)].name));
            break;
        }
        case 5:
            cmdEqualizeField();
            break;
        case 6:
            cmdEditRecordAccess();
            break;
        case 7:
            cmdRestoreRecords();
            break;
        default:
            break;
    }
}

void mwSheetChoiceClick(MainForm& m, int index) {
    if (!m.mnuLV_TS.Exists(index)) return;
    // A copy of the item's data, which stays valid for the "ts_new" test below even if showing the
    // folder again changes the menu.
    const std::string tag = itemTag(m.mnuLV_TS, index);
    const int32_t sheetId = ParGetNum(tag, "ts_id");
    // Set before frSetRoot, so that the folder is shown again with the new choice already in
    // RootNow.
    RootNow.tableSheetId = sheetId;
    if (neNetMode() == kNetClient)
        ParSet(ClientViewSettings, "root_vs" + std::to_string(RootNow.id), std::to_string(sheetId));
    frSetRoot(RootNow.id, RecordNow.id, 0);
    if (ParGet(tag, "ts_new") != "1") return;
    suMsgBox(txtGet(854, 0), vbInformation);
    mwSheetConfigClick(m, 4);
    // The sheet is looked up again after the editor, and its current text replaces the item's
    // data, from which the next click reads "ts_id" and "ts_new". The item's existence is tested
    // once more because the message and the editor ran in between.
    const int32_t slot = grSheetIndexById(TableSheetList, sheetId);
    if (slot >= 0 && static_cast<size_t>(slot) < TableSheetList.texts.size() && m.mnuLV_TS.Exists(index))
        m.mnuLV_TS.Item(index).setData(QByteArray::fromStdString(TableSheetList.texts[static_cast<size_t>(slot)]));
}

void mwRootActClick(MainForm& m, int index) {
    // The entries the user's access does not allow are greyed; reached
    // anyway, they say why.
    constexpr struct {
        int index;
        AccessCmd cmd;
    } kChecked[] = {{1, AccessCmd::RenameFolder},
                    {2, AccessCmd::FolderAccess},
                    {4, AccessCmd::FolderProperties},
                    {6, AccessCmd::CloneFolder}};
    // An index missing from the table, such as 3, 7 or 8, passes this loop unchecked. A new entry
    // that depends on an access right needs its row here as well as its case below.
    for (const auto& c : kChecked)
        if (c.index == index && !mwMayRun(c.cmd)) return;
    switch (index) {
        case 1:
            cmdRenameFolder();
            break;
        case 2:
            editFolderAccess();
            break;
        case 3:
            editFolderViewSettings(m);
            break;
        case 4:
            m.PopupClickTimerAct = "root_prop";
            break;
        case 6:
            cmdCloneFolder();
            break;
        case 7:
            // Goes through the tree's own key handler, so that the menu entry and the Delete key
            // share one path.
            mwTreeKeyUp(m, kDeleteKey);
            break;
        case 8:
            adEmptyRecycleBin();
            break;
        default:
            break;
    }
}

void mwSortSubfoldersClick(int index) {
    // Without this test any other index would count as descending, since only 0 is compared below,
    // and would pick a text line that does not belong to the sort.
    if (index != 0 && index != 1) return;
    // The subfolders' nodes may be folded away: the status line says it
    // was done.
    if (cmdSortSubfolders(index == 0)) mwShowStatus(glMsgArg(txtGet(kSortedSubfoldersText, index), RootNow.name));
}

void mwStoredQueryClick(MainForm& m, int index) {
    // Without an item there is no query id; the click is dropped here rather than passed on as a
    // query made from missing data.
    if (!m.mnuRep2.Exists(index)) return;
    adRunQuery(tagNumber(itemTag(m.mnuRep2, index)), RecordNow);
}

// A second call would connect everything twice, and each click would then run its handler twice.
void mwAttachMenuHandlers(MainForm& m) {
    // One connection per menu array: the handler under its menu's name.
    const auto onArray = [&m](MenuArray& items, const char* where, void (*handler)(MainForm&, int)) {
        // The window is the context object, so Qt drops the connection when the window goes and
        // the captured reference is not used after that. The name is captured as a bare pointer,
        // so it must be a string literal or live as long.
        QObject::connect(&items, &MenuArray::Click, &m,
                         [&m, where, handler](int index) { mwGuarded(where, [&m, handler, index] { handler(m, index); }); });
    };
    // The handler is a plain function pointer: a lambda given here must capture nothing. An action
    // that is null is passed over.
    const auto onAction = [&m](QAction* action, const char* where, void (*handler)()) {
        if (!action) return;
        QObject::connect(action, &QAction::triggered, &m, [where, handler] { mwGuarded(where, handler); });
    };
    onArray(m.mnuFile2, "mnuFile2", &mwFileMenuClick);
    // The new-database wizard makes a file of its own: local mode only.
    onAction(m.mnuNewDbWizard, "mnuNewDbWizard", [] {
        if (netLocalOnly()) suShowWizard(kNewDatabaseWizardType, "", "");
    });
    onArray(m.mnuDesigner, "mnuDesigner", &mwDesignerMenuClick);
    onArray(m.mnuAddFolder, "mnuAddFolder", &mwAddFolderClick);
    onArray(m.mnuAddRec2, "mnuAddRec2", &mwAddRecordClick);
    // aboutToShow is emitted before the menu appears, so the entries are already enabled or greyed
    // when the user sees them.
    QObject::connect(m.mnuAdd, &QMenu::aboutToShow, &m, [&m] { mwGuarded("mnuAdd", [&m] { mwEnableAddItems(m); }); });
    onArray(m.mnuRecOp, "mnuRecOp", &mwRecordOpClick);
    onArray(m.mnuLV_TS, "mnuLV_TS", &mwSheetChoiceClick);
    onArray(m.mnuRootAct, "mnuRootAct", &mwRootActClick);
    QObject::connect(m.mnuFolder, &QMenu::aboutToShow, &m,
                     [&m] { mwGuarded("mnuFolder", [&m] { mwGreyFolderCommands(m); }); });
    onArray(m.mnuRep2, "mnuRep2", &mwStoredQueryClick);
    onAction(m.mnuSort, "mnuSort", [] { cmdSortRecords(""); });
    onAction(m.mnuFind, "mnuFind", [] { suOpenFind(RootNow.id, "[skip]"); });
    onArray(m.mnuSubRootSort, "mnuSubRootSort", [](MainForm&, int index) { mwSortSubfoldersClick(index); });
    mwAttachSpecialMenus(m);
}
