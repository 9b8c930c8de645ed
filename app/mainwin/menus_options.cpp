// The database options, import, export, editor, Update and advanced settings
// menus of the main window (see menus_options.h).
#include "mainwin/menus_options.h"

#include <QMenu>

#include <algorithm>
#include <string>

#include "actions/parserservice.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/varframe.h"
#include "dialogs/dlgutil.h"
#include "dialogs/editors.h"
#include "dialogs/launchers.h"
#include "dialogs/msgservice.h"
#include "dialogs/oldimporthook.h"
#include "dialogs/optpages.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "mainwin/cmdstates.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "mainwin/updatereplay.h"
#include "persist/access.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "parsers/parserhooks.h"
#include "persist/userpass.h"
#include "views/dbcmds.h"

namespace {

constexpr int16_t kWizardImportDatabase = 14;
constexpr int16_t kWizardExport = 7;
constexpr int16_t kPageUsers = 1;
constexpr int16_t kPageSecurity = 2;
constexpr int16_t kPageAdvanced = 14;
constexpr size_t kAdvancedInstance = 2;   // the third properties dialog
constexpr int kExportGroupFirst = 2;      // mnuEx2 item of export group 0
constexpr int kExportGroupLast = 6;
constexpr int kParserEditorOfType0 = 4;   // mnuDesigner3 item of source type 0
constexpr int kParserEditorItem = 6;      // mnuDesigner item holding mnuDesigner3

// The number of parsers of a source type.
int parsersOfType(int32_t sourceType) {
    int n = 0;
    const int count = std::min<int>(ParserList.count, static_cast<int>(ParserList.texts.size()));
    for (int i = 0; i < count; ++i)
        if (ParGetNum(ParserList.texts[static_cast<size_t>(i)], "src_type") == sourceType) ++n;
    return n;
}

// Parses from a source of the type: the editor when there is nothing to
// choose and the user may design, else the chosen parser on the current
// record.
void parseFromSource(MainForm& m, int32_t sourceType) {
    const bool mayDesign = m.mnuMod->menuAction()->isVisible() && m.mnuDesigner.Item(kParserEditorItem).isVisible();
    if (parsersOfType(sourceType) == 0 && mayDesign && dialogTargets().psOpenEditor) {
        mwDesigner3Click(sourceType - 1);
        return;
    }
    ParserService* service = parserService();
    if (!service) return;
    const int32_t id = service->psChoose(sourceType, -1, txtGet(3755, 1));
    if (id <= 0) return;
    const int32_t index = psIndexById(id);
    if (index < 0 || static_cast<size_t>(index) >= ParserList.texts.size()) return;
    VarFrame vars;
    service->psRun(vars, RecordNow, ParserList.texts[static_cast<size_t>(index)]);
}

// Connects an array's clicks to a handler run guarded.
template <typename Handler>
void onClick(MainForm& m, MenuArray& array, const char* where, Handler handler) {
    QObject::connect(&array, &MenuArray::Click, &m,
                     [where, handler](int index) { mwGuarded(where, [&] { handler(index); }); });
}

}  // namespace

void mwSyncOptionsMenus(MainForm& m) {
    const bool parsers = parserService() != nullptr;
    for (int i = kParseItemFirst; i <= kParseItemLast; ++i) m.mnuIm2.Item(i).setVisible(parsers);
    const bool editor = static_cast<bool>(dialogTargets().psOpenEditor);
    for (int i = 0; i <= kParserEditorOfType0; ++i) m.mnuDesigner3.Item(i).setVisible(editor);
    m.mnuDesigner.Item(kParserEditorItem).setVisible(editor);
    // The rights decide whether Update shows; without the replay it never does.
    if (!mwUpdateReplayAvailable()) m.mnuUpdate->setVisible(false);
}

void mwInstallParserHooks() {
    parserHooks().mayDesign = [] {
        if (!mwMainFormLoaded()) return false;
        MainForm& m = mwMainForm();
        return m.mnuMod->menuAction()->isVisible() && m.mnuDesigner.Item(kParserEditorItem).isVisible();
    };
}

void mwAttachOptionsMenus(MainForm& m) {
    onClick(m, m.mnuDBOpt, "mnuDBOpt_Click", [&m](int index) { mwDBOptClick(m, index); });
    onClick(m, m.mnuIm2, "mnuIm2_Click", [&m](int index) { mwIm2Click(m, index); });
    onClick(m, m.mnuEx2, "mnuEx2_Click", [](int index) { mwEx2Click(index); });
    onClick(m, m.mnuDesigner2, "mnuDesigner2_Click", [](int index) { mwDesigner2Click(index); });
    onClick(m, m.mnuDesigner3, "mnuDesigner3_Click", [](int index) { mwDesigner3Click(index); });
    onClick(m, m.mnuViewAdv, "mnuViewAdv_Click", [](int index) { mwViewAdvClick(index); });
    QObject::connect(m.mnuUpdate, &QAction::triggered, &m,
                     [] { mwGuarded("mnuUpdate_Click", [] { mwReplayUpdatePackage(); }); });
    for (QMenu* menu : {m.mnuFile, m.mnuMod, m.mnuIm2Menu})
        QObject::connect(menu, &QMenu::aboutToShow, &m, [&m] { mwSyncOptionsMenus(m); });
    mwSyncOptionsMenus(m);
}

void mwDBOptClick(MainForm& m, int index) {
    switch (index) {
    case 0:
        if (m.mnuDBOpt.Caption(0) != txtGet(2561, 0))
            cmdShowDbProperties(kPageUsers);
        else if (mwMayRun(AccessCmd::ChangeOwnPassword))
            mwChangeOwnPassword();
        break;
    case 1:
        if (mwMayRun(AccessCmd::SecurityBackup)) cmdShowDbProperties(kPageSecurity);
        break;
    case 2:
        suShowLogWindow();
        break;
    default:
        break;
    }
}

namespace {

// The answers of the server to a client's change of its own password.
constexpr int16_t kPassChangedText = 7814;
constexpr int16_t kPassNotChangedText = 7813;

}  // namespace

void mwChangeOwnPassword() {
    const int32_t index = CurrentUserIndex;
    const UserRec* user = neCurrentUser();
    if (!user) return;
    if (neNetMode() == kNetClient) {
        // A client holds no password: the server checks the present one
        // and the right, stores the new one and answers.
        const std::optional<std::string> old = dialogTargets().inputBox(txtGet(710, 0), {}, true);
        if (!old) return;
        const NewPasswordResult answer = suAskNewPassword(std::string(), true);
        if (!answer.changed) return;
        // The action "new_pass", the user's index, the new password and the
        // present one (the logs keep the kind and the index only).
        const std::string text = "new_pass\x08" + std::to_string(index) + "\x08" + answer.password + "\x08" + *old;
        const bool done = netHooks().requestDbAction && netHooks().requestDbAction(text);
        suMsgBox(txtGet(done ? kPassChangedText : kPassNotChangedText, 0), done ? vbInformation : vbExclamation);
        return;
    }
    const NewPasswordResult answer = suAskNewPassword(user->password, false);
    if (answer.changed) neSetUserPassword(index, answer.password);
}

void mwIm2Click(MainForm& m, int index) {
    if (index == 0) {
        if (!mwMayRun(AccessCmd::ImportDatabase)) return;
        suShowWizard(kWizardImportDatabase, "", "");
    } else if (index == 1) {
        cmdImportExternal("", 0, true);
    } else if (index == 7) {
        if (!mwMayRun(AccessCmd::ImportDatabase)) return;
        if (oldImportHook()) oldImportHook()();
    } else if (index >= kParseItemFirst && index <= kParseItemLast) {
        parseFromSource(m, index - 2);
    }
}

void mwEx2Click(int index) {
    if (index == 0)
        cmdExportExternal("", 0, true);
    else if (index >= kExportGroupFirst && index <= kExportGroupLast)
        suShowWizard(kWizardExport, "", std::to_string(index - kExportGroupFirst));
}

void mwDesigner2Click(int index) {
    if (index < 0 || index > 4) return;
    suOpenTextOutEditor(static_cast<int16_t>(index), -1, -1);
}

void mwDesigner3Click(int index) {
    if (index < 0 || index > kParserEditorOfType0) return;
    const auto& editor = dialogTargets().psOpenEditor;
    if (!editor) return;
    editor(static_cast<int16_t>(index == kParserEditorOfType0 ? 0 : index + 1), -1);
}

void mwViewAdvClick(int index) {
    if (index != 1 || !neIsAdmin(true)) return;
    suShowOptionsDialog(suOptionsDialog(kAdvancedInstance), kPageAdvanced);
}
