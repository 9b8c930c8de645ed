// The windows of later subsystems that the shared dialogs and the start-up
// open: one replaceable routine per window, in the style of persistence's
// hook structs. Each defaults to "cancelled, nothing shown"; the library
// that owns a window registers it at start-up (app/startup registers the
// windows that exist).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QWidget;
class QString;
struct ReportItem;
class HostForm;
class RecordWindowApi;
class OptionsDialogApi;

// The text-formula editor's request: the text, the form it belongs to and
// the comment shown with it.
struct TextFormulaRequest {
    std::string text;
    int32_t formId = -1;
    std::string comment;
};

// The icon and picture picker's request: the current code, whether "no
// icon" may be chosen, and picture mode (the picture library) instead of
// icon mode.
struct IconPickRequest {
    std::string code;
    bool allowNoIcon = false;
    bool pictures = false;
};

// A wizard request (the wizard window's request fields): type, parameter
// and tag texts, the typed properties of the types that use them, and the
// window's place in twips.
struct WizardRequest {
    int16_t type = 0;
    std::string param;
    std::string tag;
    std::string psParSS;           // type 13: the parser's text
    int16_t psFieldI = 0;          // type 13: field index (the tag)
    int16_t tsGroupI = 0;          // type 15: group index (the parameter)
    int16_t toGroupNowI = 0;       // types 7 and 8: export group (the tag)
    int16_t psSourceTypeI = 0;     // type 19: source type (the parameter)
    int32_t left = 0;
    int32_t top = 0;
    bool nested = false;           // a fresh window: a wizard is already shown
};

// What the wizard window answered. An export run (type 7) whose group holds
// no template is not shown: noTemplates, with the form id of the chosen
// form entry.
struct WizardAnswer {
    bool cancelled = true;
    bool noTemplates = false;
    int32_t exportFormId = 0;
};

// A print request (the print window's request fields).
struct PrintRequest {
    std::string recordSet;     // record-set text of the records to print
    int32_t templateId = -1;   // report template id, -1 none
    int32_t autoPrint = 0;     // 1: print at once without showing
};

// A window's place and size in pixels, and whether it is shown.
struct WindowPlace {
    bool visible = false;
    int left = 0, top = 0, width = 0, height = 0;
};

// What an editor window answered: the edited value, or cancelled.
struct EditorAnswer {
    std::string value;
    bool cancelled = true;
};

// The code editor's request: the option value edited (a formula value or a
// plain number), the insert kind kept as the editor's mode, the 0-based
// index of the formula's form in FormsTable (-1 none), the element whose
// formula it is, and a convert text (not empty: convert without showing).
struct CodeEditorRequest {
    std::string value;
    int16_t insertKind = 0;
    int32_t formIndex = -1;
    int32_t elementId = 0;
    std::string convertText;
};

// The query editor's request: the query shown first, pick mode (OK shown
// instead of Test), the window caption and the form whose queries it lists.
struct QueryEditorRequest {
    int32_t queryId = 0;
    bool pick = false;
    std::string caption;
    int32_t filterFormId = -1;
};
// Its answer: the query current when it closed and its Cancel button's Tag
// ("1" cancelled).
struct QueryEditorAnswer {
    int32_t queryId = 0;
    std::string cancelTag = "1";
};

// The export-template editor's request: the group and the form and template
// indexes it starts on.
struct TextOutEditorRequest {
    int16_t group = 0;
    int16_t formIndex = 0;
    int16_t templateIndex = 0;
};

// The sort-key dialog's request: the sort text, the form and whether the
// system fields are hidden.
struct SortKeysRequest {
    std::string sortText;
    int32_t formId = 0;
    bool noSystemFields = false;
};

// The folder and record chooser's request (its Init arguments and the
// properties set before it is shown): a fresh window per request.
struct RootChooserRequest {
    int32_t defRootId = 0;
    int32_t defRecId = 0;
    bool isRecordInput = false;
    bool multi = false;
    int32_t formFilterId = -1;
    bool showNewRecord = false;
    std::string inputSettings;
    std::string recordsText;
    bool onlyRecordFolder = false;
    int32_t contextLevel = -1;   // sRFSelectedRecordI: ChooserContexts level
    std::string caption;         // the window caption (folders)
    std::string commentsTag;     // caption unless the settings name a title
    int32_t widthTwips = 0;
    std::string varFolderText;   // VarFolderText going in
};
// What it answered: the chosen folder (RootList.Tag), the chosen records
// (SelectedRecord), its Cancel button's Tag ("1"), VarFolderText coming out
// and its caption.
struct RootChooserAnswer {
    std::string rootTag;
    std::string selectedRecord;
    std::string cancelTag = "1";
    std::string varFolderText;
    std::string caption;
};

// The find window's request: the folder (FolderButt.Tag) and its path as
// the button caption, the search text (unless keepText), whether replacing
// is allowed (ReplaceCheck visible; else also cleared), the forms list
// (texts, item data) with the entry to preselect, and the widening in twips.
struct FindRequest {
    int32_t folderId = 3;
    std::string folderCaption;
    std::string searchText;
    bool keepText = false;
    bool replaceAllowed = false;
    std::vector<std::string> formTexts;
    std::vector<int32_t> formIds;
    int32_t selected = 0;
    int32_t widenTwips = 0;
};

// What the action dialog answered: its cancel tag ("1" cancelled, "" OK)
// and the result variable's name as the dialog left it.
struct ActionDialogAnswer {
    std::string cancelTag = "1";
    std::string varName;
};

// The chart designer's request: the chart definition it is set up on
// (cdForm.Init) and whether it must name a data source to be shown.
struct ChartDesignerRequest {
    std::string definition;
    bool needSource = false;
};
// What it answered: the definition it holds (cdParSS), the texts of its
// chart type and argument lists, and its Cancel button's Tag ("1"
// cancelled). A designer asked with needSource whose prepared definition
// has an empty "cd_ds_src0" is not shown and answers cancelled.
struct ChartDesignerAnswer {
    std::string definition;
    std::string typeText;
    std::string argumentText;
    std::string cancelTag = "1";
};

struct DialogTargets {
    // Shows the database log and network window modeless (or gives it the
    // focus when it is shown). Default: nothing.
    std::function<void()> showLogWindow;
    // Shows the Welcome window modally in a mode ("welcome", ...). Default:
    // nothing.
    std::function<void(const std::string& mode)> showWelcome;
    // The wizard window: its size in twips (for centring), and set up and
    // shown modally on a request. Defaults: 9000 x 6600; cancelled.
    std::function<std::pair<int32_t, int32_t>()> wizardSize;
    std::function<WizardAnswer(const WizardRequest& request)> showWizard;
    // The main window's place (pixels). Default: not shown, all 0.
    std::function<WindowPlace()> mainWindowPlace;
    // The print window: whether a printer is available; set up on a request
    // (printing at once with autoPrint 1) and, when asked, shown modally.
    // Defaults: no printer; nothing.
    std::function<bool()> printerAvailable;
    std::function<void(const PrintRequest& request, bool show)> printWindow;
    // Closes the form runtime's batch of deferred field changes. Default:
    // nothing.
    std::function<void()> flushFieldChanges;
    // The formula (code) editor's place and visibility. Default: not shown.
    std::function<WindowPlace()> codeEditorPlace;
    // The input dialog: prompt, default answer, password mask. The answer,
    // or nullopt when cancelled. Default: nullopt.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& initial,
                                             bool password)>
        inputBox;
    // The text-formula editor shown modally on a request. Default:
    // cancelled.
    std::function<EditorAnswer(const TextFormulaRequest& request)> editTextFormula;
    // Pops up the text-formula editor's variables menu; the chosen variable
    // is written into output. Default: nothing.
    std::function<void(QLineEdit& output)> popupFormulaVariables;
    // The text-formula insertions into a text box for a form (the export
    // template editor's buttons): what 0 pops up the field menu, 1 the
    // variable menu, 2 inserts a math formula, 3 sets the format of the
    // bracket expression at the cursor. Default: nothing.
    std::function<void(QWidget& box, int32_t formId, int16_t what)> insertTextFormula;
    // The icon and picture picker shown modally on a request. Default:
    // cancelled.
    std::function<EditorAnswer(const IconPickRequest& request)> pickIcon;
    // Sets the main window's status line message to "" and restarts its
    // status ticker with 100 steps. Default: nothing.
    std::function<void()> resetStatusMessage;
    // A new record window (the form runtime's RecordForm). Default: a window
    // that refuses every Init call and shows nothing.
    std::function<std::unique_ptr<RecordWindowApi>()> createRecordWindow;
    // The window whose designed form the form runtime works on
    // (CurrentHostForm). Default: a pointer kept here, nullptr at first.
    std::function<HostForm*()> currentHostForm;
    std::function<void(HostForm* host)> setCurrentHostForm;
    // Whether a window of a later library is shown ("ReportForm",
    // "CodeForm", "SelectActForm", "OptionsForm"). Default: false.
    std::function<bool(const std::string& window)> windowShown;
    // The query editor shown modally and unloaded. Default: the request's
    // query, cancelled.
    std::function<QueryEditorAnswer(const QueryEditorRequest& request)> queryEditor;
    // The export-template editor: the number of templates its list holds
    // after Init (show false) or after its modal show (show true). Default: 0.
    std::function<int32_t(const TextOutEditorRequest& request, bool show)> textOutEditor;
    // The sort-key dialog shown modally: the edited sort text. Default: the
    // given text, cancelled.
    std::function<EditorAnswer(const SortKeysRequest& request)> sortKeys;
    // The part names of an export style. Default: none.
    std::function<std::vector<std::string>(int16_t style)> exportStyleParts;
    // A report item's caption in its "tip" form. Default: "".
    std::function<std::string(const ReportItem& item)> reportItemTip;
    // The id of the form the main window shows (sort texts of form -1).
    // Default: 0.
    std::function<int32_t()> mainFormId;
    // The main window reopens its current folder with the current record
    // preselected. Default: nothing.
    std::function<void()> reopenCurrentFolder;
    // The folder and record chooser, a fresh window shown modally and
    // unloaded. Default: cancelled, the default folder, no record.
    std::function<RootChooserAnswer(const RootChooserRequest& request)> rootChooser;
    // A new properties dialog instance. Default: a dialog that is never
    // shown and answers Cancel.
    std::function<std::unique_ptr<OptionsDialogApi>()> createOptionsDialog;
    // The timers dialog (Init, then shown modally). Default: nothing.
    std::function<void()> showTimers;
    // The main window refreshes its status labels. Default: nothing.
    std::function<void()> updateStatusLabels;
    // The find window set up and shown modeless. Default: nothing.
    std::function<void(const FindRequest& request)> showFind;

    // The action dialog.
    // Edits the shared current action (actions/currentaction.h) with
    // varName in the dialog's result row, shown modally; on OK the edited
    // action is in the shared record. Default: cancelled, varName as given,
    // nothing shown.
    std::function<ActionDialogAnswer(const std::string& varName)> editActionDialog;

    // The formula code editor and the report area editor.
    // The code editor's caption (for the "already open" message). Default:
    // empty.
    std::function<std::string()> codeEditorCaption;
    // Sets the code editor up on the request and either shows it modally or
    // (a convert text given) only converts; answers the value it holds
    // afterwards and whether the user cancelled. Default: the given value,
    // cancelled, nothing shown.
    std::function<EditorAnswer(const CodeEditorRequest& request)> codeEditor;
    // The report area editor shown modally on an area id (-1: none).
    // Default: nothing.
    std::function<void(int32_t areaId)> areaEditor;

    // ---- The main window's special-folder and folder menus.
    // The chart designer set up on a request and shown modally. Not set
    // until the chart library registers it: the menu items that need it
    // stay hidden.
    std::function<ChartDesignerAnswer(const ChartDesignerRequest& request)> chartDesigner;
    // ---- The database options, import, export and update menus of the
    // main window: the import source, the replay of an update package on the
    // wizard's import page, and the parser editor. Each is empty until the
    // library that owns it registers it; the menu items that need one stay
    // hidden meanwhile.
    // Switches the store to the database file at path as an import source
    // (its head, with an update package's keys, becomes Head); false when it
    // cannot be opened.
    std::function<bool(const QString& path)> ieOpenSource;
    // Closes the import source and reopens the remembered database.
    std::function<void()> ieCloseSource;
    // Decodes an update package's content into UpdateRecorder's steps.
    std::function<void(const std::string& content)> ieUpdateParse;
    // Puts the path of the database imported from into the wizard's
    // ImportDBText.
    std::function<void(const std::string& path)> setImportDBText;
    // Presses the button of that number on the wizard's import page.
    std::function<void(int16_t button)> EmulateImportButtClick;
    // Finishes the import wizard after an import.
    std::function<void()> txrImportOnClose;
    // Opens the parser editor for a source type (0..4), making a parser
    // first through the new-parser wizard when the type has none; parserId
    // is the parser to show (-1: the last of the type).
    std::function<void(int16_t sourceType, int32_t parserId)> psOpenEditor;
    // The script editor, reached by the script and user-function launchers
    // (dialogs/scriptlaunch.h).
    // The shared script editor set up on a "script" action line with the
    // predefined variable names and shown modally: its CancelButt.Tag
    // afterwards ("1" cancelled; otherwise the edited script is in the
    // shared current action). Default: "1", nothing shown.
    std::function<std::string(const std::string& actionLine, const std::string& predefined)>
        editActionScript;
    // The script designer on the shared script editor. Default: nothing.
    std::function<void()> openScriptDesigner;
    // User function id in a script editor of its own, storing what it hands
    // back. Default: nothing.
    std::function<void(int32_t id)> editUserFunction;

    // ---- The database properties window's structure report.
    // Writes the database structure report (an HTML page) to path. Not set
    // until the database properties window registers it: the debug
    // console's structure button stays hidden.
    std::function<void(const QString& path)> structExportToFile;
};

DialogTargets& dialogTargets();
// Restores every routine to its default (tests).
void dialogTargetsReset();
