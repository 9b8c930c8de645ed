// The table-sheet editor's opener and the dialogs it is given.
#include "dialogs/sheeteditor.h"

#include "dialogs/datepick.h"
#include "dialogs/fonts.h"
#include "dialogs/help.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/sheetcols.h"
#include "persist/access.h"
#include "sheets/tseditor.h"
#include "ui/modal.h"

// Runs the table-sheet editor modally and supplies the shared dialogs it opens. The opener loads
// the window with the sheet, initialises it, shows it and then judges the result by the Cancel
// button's tag. The hooks turn the globals through which those dialogs report, such as cancel
// flags and the wizard's sheet text, into return values and reference parameters.
bool SheetEditCancelFlag = false;

std::string suEditTableSheet(const std::string& sheet, bool showSort, bool showGroup, bool forPrint,
                             bool mayDelete, int16_t tab) {
    if (!neIsAdmin(true)) {
        SheetEditCancelFlag = true;
        return sheet;
    }
    // The icons of the editor's titled bars, from the database's icons (a
    // picture in their place when it has none), before the bars are drawn.
    for (const char* code : {"arsel", "prop"}) suEnsureMenuIcon(code);
    tsForm& w = tsEditorWindow();
    w.tsParSS = sheet;
    w.tsBuffButt[3].SetEnabled(mayDelete);
    w.Init(showSort, showGroup, forPrint);
    // A "1" left in the tag would make a confirmed edit read as cancelled.
    w.CancelButt.Tag.clear();
    // Done after Init, since the tabs present depend on its arguments. Tab 2 selects TabKey(1); a
    // number out of range leaves the selection alone.
    if (tab >= 1 && tab <= w.MainTab.TabCount())
        w.MainTab.SetSelectedKey(w.MainTab.TabKey(tab - 1));
    uiShowModal(w);
    if (w.CancelButt.Tag != "1") {
        SheetEditCancelFlag = false;
        return w.tsParSS;
    }
    SheetEditCancelFlag = true;
    return sheet;
}

void dlgInstallSheetEditor() {
    TsEditorHooks& h = tsEditorHooks();
    h.pickColor = [](int32_t colour, bool& cancelled) {
        const int32_t chosen = suPickColor(colour);
        // Copied straight after the call, because the column chooser writes the same global.
        cancelled = PickerCancelFlag;
        return chosen;
    };
    h.chooseFont = [](const FontRec& font, bool& cancelled) {
        const FontRec chosen = suChooseFont(font);
        cancelled = FontCancelFlag == "1";
        return chosen;
    };
    h.listSheetColumns = [](const std::string& sheet, std::vector<std::string>& keys,
                            std::vector<std::string>& texts) {
        std::vector<std::string> icons;
        int32_t count = 0;
        // Unlike the column chooser, this asks for locked candidates too.
        suListSheetColumns(sheet, keys, texts, icons, count, true);
        const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
        // The arrays are sized for the largest possible list: a form of 20 elements gives 33
        // slots, and with 9 rows filled the rest is cut off here.
        keys.resize(std::min(n, keys.size()));
        texts.resize(std::min(n, texts.size()));
    };
    h.editColorRules = [](std::string& sheet, const std::string& columnId, int32_t formId) {
        return suEditColorRules(sheet, columnId, formId, false);
    };
    h.editSortKeys = [](const std::string& sortText, int32_t formId) {
        return suEditSortKeys(sortText, formId, false);
    };
    h.groupTotalsWizard = [](std::string& sheet, int level) {
        // The wizard works on the global text; the caller's sheet is overwritten only when it
        // reports success, so a cancelled run leaves it as it was.
        GroupTotalsParSS = sheet;
        if (!suShowWizard(15, std::to_string(level), "")) return false;
        sheet = GroupTotalsParSS;
        return true;
    };
    h.pickPicture = [](const std::string& code) { return suPickPicture(code); };
    h.showHelp = [](const std::string& topic) { suShowHelp(topic); };
}
