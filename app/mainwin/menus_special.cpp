// The main window's special-folder, layout, table-sheet, View, Reports and
// record user-operation menus (see menus_special.h).
#include "mainwin/menus_special.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "actions/recordsets.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "dialogs/editors.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "dialogs/parampick.h"
#include "dialogs/pickers.h"
#include "dialogs/sheetcols.h"
#include "dialogs/sheeteditor.h"
#include "dialogs/targets.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "mainwin/printauto.h"
#include "forms/formglobals.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/storedfiles.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "sheets/gridlists.h"
#include "sheets/tablesheet.h"
#include "views/foldermenu.h"
#include "views/resultpanes.h"
#include "views/rootopen.h"
#include "views/viewstate.h"
#include "ui/helpkey.h"

namespace {

// The content types of the special folders, by item of mnuSpecFolder, and
// their icons.
struct SpecialKind {
    int32_t contentType;
    const char* icon;
};
constexpr SpecialKind kSpecialKinds[] = {
    {kContentHtml, "<ico>html"},
    {kContentChart, "<ico>chart"},
    {kContentCalendar, "<ico>calendar"},
    {kContentQuery, "<ico>query"},
};
// The record-set kind of the parameter picker, and the answer it gives
// back when its list of kinds was cancelled (its starting value).
constexpr int16_t kRecordSetParam = 126;
constexpr const char* kRecordSetStart = "9";
// The calendar keys of a new calendar folder.
constexpr std::pair<const char*, const char*> kCalendarKeys[] = {
    {"xcal_timescale", "60"}, {"xcal_defview", "1"},     {"xcal_dragmove", "1"},
    {"xcal_dragresize", "1"}, {"xcal_actdouble", "2"}, {"xcal_showdates", "1"},
};
// The messages of a calendar without a date field: none in the database
// (line 0), none in the form of the chosen records (line 2).
constexpr int kNoDateFieldText = 8320;
constexpr int kFormNoDateText = 3240;
// A sheet of one form's records (the others list several forms).
constexpr int32_t kFormSheetType = 1;

// VB's Not on a 16-bit flag.
int16_t flipped(int16_t flag) { return flag != 0 ? 0 : -1; }

// The four default icons, added when the database has no "<ico>chart".
void ensureDefaultIcons() {
    const int32_t n = std::min<int32_t>(Head.iconCount, static_cast<int32_t>(Head.iconCodes.size()));
    for (int32_t i = 0; i < n; ++i)
        if (Head.iconCodes[static_cast<size_t>(i)] == "<ico>chart") return;
    for (const auto& [file, code] : kSpecialFolderIcons)
        neAddIcon(suProgramFolder() + QStringLiteral("icons/default/") + QString::fromLatin1(file), code);
}

// What a new special folder gets besides its type, asked before it is
// made: its name and the keys to set. False when the user cancelled.
struct SpecialSettings {
    std::string name;
    std::string keys;  // a parameter string merged into the folder's
};

bool askQueryFolder(SpecialSettings& out) {
    const int32_t queryId = suPickQuery(-1, "", "edit", -1, false);
    if (queryId == -1) return false;
    const int16_t index = adQueryIndexById(queryId, false);
    if (index >= 0 && static_cast<size_t>(index) < Head.queries.size())
        out.name = Head.queries[static_cast<size_t>(index)].name;
    ParSet(out.keys, "root_query", std::to_string(queryId));
    return true;
}

bool askPageFolder(SpecialSettings& out) {
    const std::string text = suEditTextFormula("", -1, "");
    if (LastDialogCancel == "1") return false;
    out.name = txtGet(3157, 1);
    ParSet(out.keys, "html_text", text);
    return true;
}

// Whether the form has a field that holds a date: a calendar places its
// events by one.
bool hasDateField(const FormRec& form) {
    for (const ElementRec& e : neFormElements(form))
        if (adFieldValueKind(form, e.id, 1) == kValueDate) return true;
    return false;
}

bool askCalendarFolder(SpecialSettings& out) {
    // A calendar needs a date field: without one in any form it could show
    // nothing, so the user is told once and nothing is made.
    if (std::none_of(FormsTable.begin() + std::min<size_t>(1, FormsTable.size()), FormsTable.end(), hasDateField)) {
        suMsgBox(txtGet(kNoDateFieldText, 0), vbExclamation);
        return false;
    }
    std::string context, label = txtGet(3095, 0);
    // F1 in its choosers opens the page of calendar folders.
    const HelpTopicScope help(kCalendarHelpTopic);
    const std::string recs = paramPickHooks().pickParamValue(kRecordSetParam, kRecordSetStart, "", context, label);
    // The kinds list cancelled gives the starting value back; the folder or
    // query chosen after it cancelled gives "".
    if (recs.empty() || ccVal(recs) == ccVal(kRecordSetStart)) return false;
    // Records of a form without a date field: said once, nothing made.
    RecordRec none;
    none.id = -1;
    const std::vector<int32_t> ids = bbResolveRecordSetIds(recs, none, VarFrame{});
    if (!ids.empty()) {
        RecordRec first;
        neLoadAdRec(ids.front(), first, false, false);
        const int32_t at = frFormIndex(first.formId);
        if (!RecordLoadFailed && at > 0 && !hasDateField(FormsTable[static_cast<size_t>(at)])) {
            const std::string formName = FormsTable[static_cast<size_t>(at)].name;
            suMsgBox(glMsgArg(txtGet(kFormNoDateText, 2), std::string_view(formName)), vbExclamation);
            return false;
        }
    }
    out.name = txtGet(3157, 3);
    ParSet(out.keys, "xcal_recs", recs);
    for (const auto& [key, value] : kCalendarKeys) ParSet(out.keys, key, value);
    return true;
}

bool askChartFolder(SpecialSettings& out) {
    const auto& designer = dialogTargets().chartDesigner;
    if (!designer) return false;
    const ChartDesignerAnswer answer = designer({"", true});
    if (answer.cancelTag == "1") return false;
    out.name = answer.typeText + " " + txtGet(3158, 0) + " " + answer.argumentText;
    out.keys = answer.definition;
    return true;
}

// The shown sheet's slot in the sheet table, -1 when it is not there.
int32_t shownSheetSlot() {
    const int32_t slot = grSheetIndexById(TableSheetList, RootNow.tableSheetId);
    if (slot < 0 || static_cast<size_t>(slot) >= TableSheetList.texts.size()) return -1;
    return slot;
}

// The FormsTable position of the form shown in the form area (0 none).
int32_t shownFormIndex(const MainForm& m) {
    const int32_t i = m.FormFormI;
    return i > 0 && static_cast<size_t>(i) < FormsTable.size() ? i : 0;
}

void newSheet(MainForm& m) {
    if (!netLocalOnly() || !neIsAdmin(true)) return;
    const std::string name = suInputBox(txtGet(857, 0), txtGet(12, 0));
    if (LastDialogCancel == "1") return;
    const int32_t formIndex = shownFormIndex(m);
    if (formIndex == 0) return;
    const TextList before = TableSheetList;
    if (!tsNewSheet(FormsTable[static_cast<size_t>(formIndex)].id, name)) return;
    const size_t slot = static_cast<size_t>(TableSheetList.count - 1);
    if (slot >= TableSheetList.texts.size()) return;
    TableSheetList.texts[slot] = suEditTableSheet(TableSheetList.texts[slot], false, false, false, false, 0);
    if (SheetEditCancelFlag) {
        // The sheet table as it was before the sheet was made.
        TableSheetList = before;
        return;
    }
    RootNow.tableSheetId = ParGetNum(TableSheetList.texts[slot], "ts_id");
    frSetAddMenus();
    frSetRoot(RootNow.id, RecordNow.id, 0);
}

void sheetColumns() {
    const int32_t slot = shownSheetSlot();
    if (slot < 0) return;
    std::string& sheet = TableSheetList.texts[static_cast<size_t>(slot)];
    sheet = suPickSheetColumns(sheet);
    ParSet(sheet, "ts_new", "");
    if (!PickerCancelFlag) frSetRoot(RootNow.id, RecordNow.id, 0);
}

}  // namespace

void mwNewSpecialFolder(MainForm& m, int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kSpecialKinds))) return;
    const SpecialKind kind = kSpecialKinds[index];
    if (!netLocalOnly()) return;
    if (!neIsAdmin(true)) return;
    ensureDefaultIcons();
    SpecialSettings settings;
    bool asked = false;
    switch (kind.contentType) {
        case kContentQuery:
            asked = askQueryFolder(settings);
            break;
        case kContentHtml:
            asked = askPageFolder(settings);
            break;
        case kContentCalendar:
            asked = askCalendarFolder(settings);
            break;
        default:
            asked = askChartFolder(settings);
            break;
    }
    if (!asked) return;
    suEnsureMenuIcon(kind.icon);
    // Beside the shown folder: in its parent, not opened.
    const int32_t id = adNewFolder(RootNow.parentId, CurrentUserIndex, -1, settings.name, -1, kind.icon);
    if (id <= 0) return;
    FolderRec folder;
    neLoadFolder(id, folder, false, false);
    ParSet(folder.props, "root_content_type", std::to_string(kind.contentType));
    ParMerge(settings.keys, folder.props);
    if (kind.contentType == kContentCalendar) m.PopupClickTimerAct = "root_prop";
    neSaveFolder(id, folder, false);
    frSetRoot(id, 0, 0);
}

void mwFolderLayoutClick(MainForm&, int index) {
    switch (index) {
        case 0:
        case 1:
        case 2:
            ParSet(RootNow.props, "root_layout", "0");
            ParSet(RootNow.props, "root_layout_split", std::to_string(index));
            break;
        case 4:
            ParSet(RootNow.props, "root_layout", "1");
            break;
        case 5:
            ParSet(RootNow.props, "root_layout", "2");
            break;
        default:
            return;
    }
    // Showing the folder again stores it first, with the choice.
    frSetRoot(RootNow.id, RecordNow.id, 0);
}

bool mwSheetCheck(MainForm& m) {
    const int32_t slot = shownSheetSlot();
    if (slot < 0) return true;
    if (ParGetNum(TableSheetList.texts[static_cast<size_t>(slot)], "ts_type") == kFormSheetType) return true;
    const int32_t formIndex = shownFormIndex(m);
    const std::string formName = formIndex > 0 ? FormsTable[static_cast<size_t>(formIndex)].name : std::string{};
    const std::string question = glReplaceAll(txtGet(852, 0), "[*]", formName);
    const int answer = suMsgBox(question, vbYesNoCancel + vbQuestion);
    if (answer == vbCancel) return false;
    if (answer == vbYes && formIndex > 0) {
        const int32_t first =
            grSheetIndexByForm(TableSheetList, FormsTable[static_cast<size_t>(formIndex)].id);
        RootNow.tableSheetId = ParGetNum(TableSheetList.texts[static_cast<size_t>(first)], "ts_id");
        frSetRoot(RootNow.id, 0, 0);
    }
    return true;
}

void mwSheetConfigClick(MainForm& m, int index) {
    switch (index) {
        case 1:
            newSheet(m);
            break;
        case 3:
            if (mwSheetCheck(m)) sheetColumns();
            break;
        case 4:
            if (mwSheetCheck(m)) m.PopupClickTimerAct = "root_ts";
            break;
        default:
            break;
    }
}

void mwViewMenuClick(MainForm& m, int index) {
    bool listTurnedOn = false;
    switch (index) {
        case 0:
            ViewFolders = flipped(ViewFolders);
            break;
        case 1:
            ViewRecords = flipped(ViewRecords);
            listTurnedOn = ViewRecords != 0;
            break;
        case 2: {
            int16_t show = flipped(ViewQueryRes), noArrange = 0;
            frSetReport(show, noArrange);
            break;
        }
        case 3:
            ViewStatusBar = flipped(ViewStatusBar);
            m.MainStatus.setVisible(ViewStatusBar != 0);
            break;
        case 4:
            ViewToolbar = flipped(ViewToolbar);
            break;
        case 6:
            // Only ticks the menu and lays the window out again.
            break;
        default:
            return;
    }
    m.SetViewMenu();
    int16_t skip = 0;
    frArrangeMain(skip);
    if (listTurnedOn) frSetRoot(RootNow.id, 0, 0);
}

void mwReportsMenuClick(MainForm&, int index) {
    switch (index) {
        case 1: {
            int16_t show = flipped(ViewQueryRes), noArrange = 0;
            frSetReport(show, noArrange);
            break;
        }
        case 2:
            // Without a printer a PDF file is offered first, as File > Print
            // does.
            if (mwOfferPrinter()) adPrintQueryResults(VarFrame{});
            break;
        case 4:
            suOpenQueryEditor(0, false, "", -1);
            break;
        default:
            break;
    }
}

void mwRecordUserOpClick(MainForm& m, int index) {
    m.mnuRecUserOp.Item(0).setData(QString::number(index));
    m.PendingRecordMenuOp = 2;
}

void mwAttachSpecialMenus(MainForm& m) {
    const auto onArray = [&m](MenuArray& items, const char* where, void (*handler)(MainForm&, int)) {
        QObject::connect(&items, &MenuArray::Click, &m,
                         [&m, where, handler](int index) { mwGuarded(where, [&m, handler, index] { handler(m, index); }); });
    };
    onArray(m.mnuSpecFolder, "mnuSpecFolder", &mwNewSpecialFolder);
    onArray(m.mnuFolderLayout2, "mnuFolderLayout2", &mwFolderLayoutClick);
    onArray(m.mnuTS_Conf, "mnuTS_Conf", &mwSheetConfigClick);
    onArray(m.mnuView2, "mnuView2", &mwViewMenuClick);
    onArray(m.mnuRepM, "mnuRepM", &mwReportsMenuClick);
    onArray(m.mnuRecUserOp, "mnuRecUserOp", &mwRecordUserOpClick);
    // The chart folder needs the chart designer: hidden while none is
    // registered.
    QObject::connect(m.mnuSpecFolderMenu, &QMenu::aboutToShow, &m, [&m] {
        m.mnuSpecFolder.Item(1).setVisible(static_cast<bool>(dialogTargets().chartDesigner));
    });
}
