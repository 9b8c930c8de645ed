// The replaceable window routines of the shared dialogs and their defaults.
#include "dialogs/targets.h"

#include "dialogs/optpages.h"
#include "dialogs/recwindows.h"

namespace {

// The record window while no form runtime is registered: refuses to open.
class NoRecordWindow final : public RecordWindowApi {
public:
    // Both Init calls fail, so a caller has to stop on false. Host() below is then null and
    // ShowModal returns at once.
    bool InitRecsEdit(const std::vector<int32_t>&, int32_t, int32_t) override { return false; }
    bool InitNewRec(int32_t) override { return false; }
    void SetFormInited(bool) override {}
    void SetIsStatic(bool) override {}
    void SetWidth(int32_t) override {}
    void SetHeight(int32_t) override {}
    void ShowModal() override {}
    HostForm* Host() override { return nullptr; }
};

// The properties dialog while none is registered: answers Cancel.
class NoOptionsDialog final : public OptionsDialogApi {
public:
    bool Visible() const override { return false; }
    void Setup(int16_t) override {}
    // The Cancel tag is written here, when the dialog would have been shown, so a caller should
    // read data.cancelTag only after ShowModal returns.
    void ShowModal() override { data.cancelTag = "1"; }
};

// Backs the default currentHostForm and setCurrentHostForm pair. It is not owned, so whoever sets
// a host must replace it before that host is destroyed.
HostForm* defaultHostForm = nullptr;

// Members not assigned here, such as chartDesigner, psOpenEditor and structExportToFile, stay
// empty. Calling an empty std::function throws std::bad_function_call, so callers must test those
// first.
DialogTargets makeDefaults() {
    DialogTargets t;
    t.showLogWindow = [] {};
    t.showWelcome = [](const std::string&) {};
    t.wizardSize = [] { return std::pair<int32_t, int32_t>{9000, 6600}; };
    // The answer counts as cancelled through WizardAnswer's own member initializer; the same holds
    // for each EditorAnswer{} below.
    t.showWizard = [](const WizardRequest&) { return WizardAnswer{}; };
    t.mainWindowPlace = [] { return WindowPlace{}; };
    t.printerAvailable = [] { return false; };
    t.printWindow = [](const PrintRequest&, bool) {};
    t.flushFieldChanges = [] {};
    t.codeEditorPlace = [] { return WindowPlace{}; };
    t.inputBox = [](const std::string&, const std::string&, bool) -> std::optional<std::string> {
        return std::nullopt;
    };
    t.editTextFormula = [](const TextFormulaRequest&) { return EditorAnswer{}; };
    t.popupFormulaVariables = [](QLineEdit&) {};
    t.insertTextFormula = [](QWidget&, int32_t, int16_t) {};
    t.pickIcon = [](const IconPickRequest&) { return EditorAnswer{}; };
    t.resetStatusMessage = [] {};
    t.createRecordWindow = []() -> std::unique_ptr<RecordWindowApi> {
        return std::make_unique<NoRecordWindow>();
    };
    // The pointer lives outside the table, so building a new table must clear it too; otherwise a
    // host set before a reset would still be returned afterwards.
    defaultHostForm = nullptr;
    t.currentHostForm = [] { return defaultHostForm; };
    t.setCurrentHostForm = [](HostForm* host) { defaultHostForm = host; };
    t.windowShown = [](const std::string&) { return false; };
    t.queryEditor = [](const QueryEditorRequest& r) { return QueryEditorAnswer{r.queryId, "1"}; };
    t.textOutEditor = [](const TextOutEditorRequest&, bool) { return 0; };
    // The second value is the cancelled flag, not success: the caller gets its own text back
    // marked as cancelled.
    t.sortKeys = [](const SortKeysRequest& r) { return EditorAnswer{r.sortText, true}; };
    t.exportStyleParts = [](int16_t) { return std::vector<std::string>{}; };
    t.reportItemTip = [](const ReportItem&) { return std::string(); };
    t.mainFormId = [] { return 0; };
    t.reopenCurrentFolder = [] {};
    t.createOptionsDialog = []() -> std::unique_ptr<OptionsDialogApi> {
        return std::make_unique<NoOptionsDialog>();
    };
    t.showTimers = [] {};
    t.updateStatusLabels = [] {};
    t.showFind = [](const FindRequest&) {};
    // cancelTag keeps its initial "1" and selectedRecord stays empty. A request with defRootId 3
    // comes back with rootTag "3".
    t.rootChooser = [](const RootChooserRequest& r) {
        RootChooserAnswer a;
        a.rootTag = std::to_string(r.defRootId);
        a.varFolderText = r.varFolderText;
        a.caption = r.caption;
        return a;
    };
    t.editActionDialog = [](const std::string& varName) { return ActionDialogAnswer{"1", varName}; };
    t.codeEditorCaption = [] { return std::string(); };
    t.codeEditor = [](const CodeEditorRequest& r) { return EditorAnswer{r.value, true}; };
    t.areaEditor = [](int32_t) {};
    t.editActionScript = [](const std::string&, const std::string&) { return std::string("1"); };
    t.openScriptDesigner = [] {};
    t.editUserFunction = [](int32_t) {};
    return t;
}

}  // namespace

// The table is built on the first call, so it can be used even while other files' static objects
// are being set up. Registering a window means assigning to a member of the returned reference.
DialogTargets& dialogTargets() {
    static DialogTargets targets = makeDefaults();
    return targets;
}

// Assigns into the same object, so references already held stay valid but see the defaults. Every
// registration is lost, and members without a default become empty again.
void dialogTargetsReset() { dialogTargets() = makeDefaults(); }
