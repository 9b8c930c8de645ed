// The folder and record chooser window.
#include "forms/selectroot.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <vector>

#include "actions/describe.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/dlgutil.h"
#include "dialogs/fonts.h"
#include "dialogs/inputdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/targets.h"
#include "forms/chooserhooks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "records/selection.h"
#include "records/textexpand.h"
#include "sheets/cellaction.h"
#include "sheets/gridevents.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/uitext.h"
#include "ui/wintitle.h"

// Shows a modal window in which the user picks a folder from a tree or, in record mode, a record
// from a grid that follows the tree's selection. The function registered at the end builds one
// window per request, sets its public fields and VarFolderText, and then calls Init, which reads
// them. Clicks, keys and the quick search refill the grid until Ok or Cancel hides the window. The
// answer is then read from SelectedRecord, the controls' Tag texts and VarFolderText. From Init
// until the hide, the program-wide row filter belongs to this window's grid.
VarFrame InputRecVarFrame;
// Outer size of the chooser in twips, frame included, rewritten by each LayOut of a window that is
// not minimised.
int32_t ChooserLastWidth = 0;
int32_t ChooserLastHeight = 0;

namespace {

// The parent walk in openPathTo stops at this folder, and it stands in for a top or default folder
// that cannot be used.
constexpr int32_t kMainFolder = 3;
// "The quick search uses a stored query (id [*]) that no longer exists."
constexpr int16_t kQuickSearchQueryText = 9743;
constexpr int kEnter = 13;
// The longest parent chain walked up to the default folder.
constexpr int kMaxPathFolders = 129;
// Node keys are a prefix plus, for folders, the id: folder 12 has the key "root12". VarFolderText
// uses the "vari" prefix followed by the formula, and the substr(4) calls below depend on that
// prefix being four characters long.
constexpr const char* kFolderKey = "root";
constexpr const char* kVariableKey = "vari";
constexpr int kTwipsPerPixel = 15;

std::string folderKey(int32_t id) { return kFolderKey + std::to_string(id); }

// A number setting: ParGet read through ccVal.
double numberSetting(const std::string& settings, const char* key) { return ccVal(ParGet(settings, key)); }

// A level outside the table gives one shared empty record, so callers need no range check. The
// static keeps the returned reference valid.
const RecordRec& contextRecord(int32_t level) {
    static const RecordRec none;
    if (level < 0 || level >= kChooserLevels) return none;
    return ChooserContexts[static_cast<size_t>(level)];
}

std::string filterFormName(int32_t formId) {
    const int32_t index = frFormIndex(formId);
    if (index < 0 || index >= static_cast<int32_t>(FormsTable.size())) return {};
    return FormsTable[static_cast<size_t>(index)].name;
}

}  // namespace

// Builds the controls at their design places and connects their events; nothing is loaded until
// Init. The design size of 8085 by 5370 twips is 539 by 358 pixels.
SelectRootForm::SelectRootForm() {
    setObjectName("SelectRootForm");
    resize(8085 / kTwipsPerPixel, 5370 / kTwipsPerPixel);
    RootList.setObjectName("RootList");
    RecordList.setObjectName("RecordList");
    QueryText.setObjectName("QueryText");
    OkButt.setObjectName("OkButt");
    CancelButt.setObjectName("CancelButt");
    const ChooserPlaces design;
    apply(design);
    // apply() does not place the comment label, so it gets its position here and LayOut never
    // moves it.
    CommentLab.Move(design.comment.left, design.comment.top, design.comment.width, design.comment.height);
    CommentLab.setWordWrap(true);
    Comments.Move(480, 4920, 2895, 255);
    Comments.SetVisible(false);
    OkButt.SetCaption(txtGet(3));
    CancelButt.SetCaption(txtGet(4));
    NewRootButt.SetCaption(txtGet(100) + "...");
    RootList.SetImageList(uiMenuImages());

    connect(&OkButt, &CommandButton::Click, this, [this] { Ok(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { Cancel(); });
    connect(&NewRecButt, &CommandButton::Click, this, [this] { NewRecord(); });
    connect(&NewRootButt, &CommandButton::Click, this, [this] { NewFolder(); });
    connect(&RootList, &TreeViewCtl::NodeClick, this, [this](TreeNode node) { FolderClick(node); });
    // The children of an opening node are already in the tree. Loading one level further gives
    // those children their own subnodes, so that they in turn can be opened.
    connect(&RootList, &TreeViewCtl::Expand, this,
            [this](TreeNode node) { AddGrandchildNodes(suKeyNumber(node.Key())); });
    connect(&RootList, &TreeViewCtl::KeyPress, this, [this](int& key) { treeKeyPress(key); });
    // The double-click event carries no position, so the last mouse position is kept for the hit
    // test in treeDblClick. The grid does the same with its mouse-down position.
    connect(&RootList, &TreeViewCtl::MouseMove, this, [this](int, int, int x, int y) {
        treeX_ = x;
        treeY_ = y;
    });
    connect(&RootList, &TreeViewCtl::DblClick, this, [this] { treeDblClick(); });
    connect(&RecordList, &Grid::MouseDown, this, [this](int, int, int x, int y) {
        gridX_ = x;
        gridY_ = y;
    });
    connect(&RecordList, &Grid::DblClick, this, [this] { gridDblClick(); });
    // The grid reports Enter as a key down only (key presses are typed
    // characters).
    connect(&RecordList, &Grid::KeyDown, this, [this](int& code, int) {
        if (code == kEnter && recordMode_ && grCurrentRecordId(RecordList) > 0) {
            code = 0;
            Ok();
        }
    });
    connect(&RecordList, &Grid::KeyPress, this, [this](int& key) { gridKeyPress(key); });
    connect(&RecordList, &Grid::VisibleRowsChanged, this, [this](int32_t, int32_t) { grFillVisible(RecordList); });
    QueryText.installEventFilter(this);
}

// Covers a window destroyed without having been hidden by Ok or Cancel. During the base class
// destructor hideEvent of this class is no longer called, so the filter must be given back here.
SelectRootForm::~SelectRootForm() { restoreRowFilter(); }

// Multi-select is set after the sheet so that the caller's choice has the last word. multi_ must
// therefore be set before the call.
void SelectRootForm::setRecordSheet(const std::string& sheet) {
    tsSet(RecordList, sheet);
    RecordList.SetMultiSelect(multi_);
}

// Prepares the window for one request. The order matters: settings and row filter come first, then
// the tree, then the click on the start folder that fills the grid, and finally the parts that
// depend on the filled grid or on the visible controls.
void SelectRootForm::Init(int32_t defRootId, int32_t defRecId, bool isRecordInput, bool multiSelect,
                          int32_t formFilterId, bool showNewRecord, const std::string& inputSettings,
                          const std::string& recordsText) {
    multi_ = multiSelect;
    setRecordSheet(choSimpleListSheet());
    settings_ = inputSettings;
    // Ids below the main folder's are raised to it: 0 becomes 3, while 12 stays 12.
    topFolder_ = std::max<int32_t>(ParGetNum(settings_, "inputrec_roottop"), kMainFolder);
    // The answer fields start with the defaults and "0" for not cancelled. Cancel changes only the
    // last of them, so a cancelled window hands the defaults back.
    SelectedRecord = std::to_string(defRecId);
    RootList.Tag = std::to_string(defRootId);
    CancelButt.Tag = "0";
    formFilter_ = formFilterId;
    recordMode_ = isRecordInput;
    // The override sheet is stored encoded inside the settings text. When it is empty, FolderClick
    // asks for the sheet of each folder instead.
    sheetOverride_ =
        ParGetNum(settings_, "inputrec_ts_use") == 1 ? txtDecode(ParGet(settings_, "inputrec_ts")) : std::string();

    // The row filter: this window's rule set replaces the one in use, which
    // is kept to be given back when the window hides.
    const RecordRec& context = contextRecord(sRFSelectedRecordI);
    // A second Init before the window hides must not save again, since it would keep this window's
    // own rules as the ones to give back.
    if (!filterTaken_) {
        savedFilterHandle_ = RowFilterGridHandle;
        savedFilterRules_ = RowFilterRules;
        filterTaken_ = true;
    }
    const std::optional<RuleSet> rules = frRuleSetFromText(ParGet(settings_, "inputrec_ruleset"));
    if (rules && rules->ruleCount > 0) {
        // The rules are compiled against the context record and the input variables, and the
        // handle ties them to this grid. Both are set before FolderClick below fills it.
        RowFilterRules = adCompileRuleSet(*rules, context, {}, true, InputRecVarFrame, false);
        RowFilterGridHandle = RecordList.hWnd();
    } else {
        // No rule set: the grid shows every record.
        RowFilterRules = CompiledRuleSet{};
        RowFilterGridHandle = 0;
    }

    commentShown_ = recordMode_ && ParGetNum(settings_, "inputrec_comment_show") == 1;
    CommentLab.SetVisible(commentShown_);
    CommentLab.SetCaption(toExpandText(ParGet(settings_, "inputrec_comment"), context, InputRecVarFrame));
    RootList.SetImageList(uiMenuImages());

    if (!neIsFolderId(topFolder_)) topFolder_ = kMainFolder;
    FolderRec top;
    neLoadFolder(topFolder_, top, false, false);
    RootList.ClearNodes();
    suEnsureMenuIcon(top.icon);
    RootList.AddNode({}, TreeViewCtl::tvwLast, folderKey(topFolder_), top.name, top.icon, top.icon);
    // Two levels are loaded below the top folder, so its children already have their subnodes.
    // Deeper levels follow when a node is expanded.
    AddChildNodes(topFolder_);
    AddGrandchildNodes(topFolder_);

    const int32_t d = defaultFolder(defRootId);
    // The nodes on the way to the default folder must exist before it can be looked up by key. The
    // main folder needs no path.
    if (d > kMainFolder) openPathTo(d);
    TreeNode start = RootList.Node(folderKey(d));
    // A default folder outside the top folder has no node: the top folder
    // is clicked instead and the window is prepared in full.
    if (!start) start = RootList.Node(folderKey(topFolder_));
    FolderClick(start);

    // The button needs a definite form, because NewRecord creates a record of the filter's form. A
    // nonzero inputrec_blocknew suppresses it.
    const bool newRec = formFilter_ > 0 && recordMode_ && showNewRecord &&
                        numberSetting(settings_, "inputrec_blocknew") == 0;
    NewRecButt.SetVisible(newRec);
    if (newRec) NewRecButt.SetCaption(glMsgArg(txtGet(745), glCaptionText(filterFormName(formFilter_))));
    NewRootButt.SetVisible(chooserHooks().addMenuVisible() && !recordMode_ && !ImportSourceOpen);

    queryShown_ = recordMode_ && vbCLng(numberSetting(settings_, "inputrec_allowquery")) != 0;
    QueryText.SetVisible(queryShown_);
    QueryLab.SetVisible(queryShown_);
    QueryLab.SetCaption(ParGet(settings_, "inputrec_query_comment"));
    QueryText.SetText("");

    if (recordMode_) {
        // A hidden tree still holds the selected node, which NewRecord and Ok read.
        treeHidden_ = numberSetting(settings_, "inputrec_blockfolder") == 1;
        RootList.SetVisible(!treeHidden_);
        RecordList.SetVisible(true);
        // Runs after FolderClick has filled the grid, so that the default record can have a row to
        // show.
        if (neIsRecordReadable(defRecId)) grShowRecordRow(RecordList, defRecId);
    } else {
        treeHidden_ = false;
        RecordList.SetVisible(false);
        RootList.SetVisible(true);
    }
    if (TreeNode topNode = RootList.Node(folderKey(topFolder_))) topNode.SetExpanded(true);

    // A title in the settings wins over the text in Comments.Tag, which is used once and then
    // cleared. With neither, the caption set before Init stays.
    if (ParGetNum(settings_, "inputrec_title_show") == 1) {
        setWindowTitle(uiToWidget(ParGet(settings_, "inputrec_title")));
    } else if (!Comments.Tag.empty()) {
        setWindowTitle(uiToWidget(Comments.Tag));
        Comments.Tag.clear();
    }

    // The variable entry exists only when choosing folders. If VarFolderText already holds a
    // variable, its node is clicked and replaces the default folder as the selection.
    if (numberSetting(settings_, "allow_var") > 0 && !recordMode_) {
        RootList.AddNode({}, TreeViewCtl::tvwLast, kVariableKey, "...", "var", "var");
        SetVarRootCaption();
        if (VarFolderText.rfind(kVariableKey, 0) == 0) FolderClick(RootList.Node(kVariableKey));
    }

    if (ParGetNum(settings_, "inputrec_custom_size") == 1 && ParGetNum(settings_, "inputrec_custom_w") > 0) {
        const int32_t w = ParGetNum(settings_, "inputrec_custom_w");
        const int32_t h = ParGetNum(settings_, "inputrec_custom_h");
        // The custom size is the outer size; the frame is what the window
        // system adds around the client area.
        const int frameW = frameGeometry().width() - width();
        const int frameH = frameGeometry().height() - height();
        // The lower limit of 1 keeps a custom size smaller than the frame from turning negative.
        resize(std::max(1, w / kTwipsPerPixel - frameW), std::max(1, h / kTwipsPerPixel - frameH));
    }

    // An explicit list of ids separated by spaces, such as "12 15 20", replaces the records that
    // FolderClick put in the grid, so it has to come after that click.
    if (!recordsText.empty()) {
        std::vector<int32_t> ids;
        int32_t count = 0;
        bbSplitIds(recordsText, ids, count, " ");
        // The clamp keeps the count between 0 and the vector's size, so resize can only cut off
        // entries and never adds zero ids.
        ids.resize(static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(ids.size()))));
        grFillRecords(RecordList, ids, true);
    }
    // The layout depends on the mode, the visible parts and the query caption, so it runs once all
    // of them are settled.
    LayOut();
}

// Tries the requested folder, then the folder last clicked in record mode, then the program's
// current folder, or the main folder while an import source is open. Whatever was found is
// replaced by the main folder when its access level is below 1.
int32_t SelectRootForm::defaultFolder(int32_t defRootId) const {
    int32_t d = defRootId;
    if (!neIsFolderId(d)) {
        if (neIsFolderId(currentFolder_))
            d = currentFolder_;
        else if (!ImportSourceOpen)
            d = RootNow.id;
        else
            d = kMainFolder;
    }
    FolderRec folder;
    neLoadFolder(d, folder, true, false);
    if (adFolderAccessLevel(folder, -1, 0) < 1) d = kMainFolder;
    return d;
}

// Adds the nodes needed to reach a folder by collecting its parents from the bottom up and then
// loading them from the top down.
void SelectRootForm::openPathTo(int32_t folderId) {
    // Walk up to the main folder, noting each folder; a damaged chain (a
    // folder met twice, or more than the path holds) gives up the path.
    std::vector<int32_t> path;
    std::unordered_set<int32_t> seen;
    int32_t id = folderId;
    while (id != kMainFolder) {
        if (static_cast<int>(path.size()) >= kMaxPathFolders || !seen.insert(id).second || !neIsFolderId(id))
            return;
        path.push_back(id);
        FolderRec folder;
        neLoadFolder(id, folder, true, false);
        id = folder.parentId;
    }
    // The path runs from the folder upward, so it is read backwards. For 3 > 10 > 25 > 40 it holds
    // 40, 25, 10; Init has added 10 and 25, and the step for 10 adds 40 under 25. In the other
    // order, nodes would be skipped because their parent was still missing.
    for (auto it = path.rbegin(); it != path.rend(); ++it) AddGrandchildNodes(*it);
}

// Adds one node per subfolder, labelled with its name and record count, such as "Letters (14)".
// The stored subfolder count is capped by the length of the id list, so a larger count cannot read
// past it.
void SelectRootForm::AddChildNodes(int32_t folderId) {
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    const int32_t n = std::min<int32_t>(folder.subfolderCount, static_cast<int32_t>(folder.subfolderIds.size()));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t childId = folder.subfolderIds[static_cast<size_t>(i)];
        FolderRec child;
        neLoadFolder(childId, child, true, false);
        suEnsureMenuIcon(child.icon);
        // A node whose key exists or whose parent is missing is skipped.
        RootList.AddNode(folderKey(folderId), TreeViewCtl::tvwChild, folderKey(childId),
                         child.name + " (" + std::to_string(child.recordCount) + ")", child.icon, child.icon);
    }
}

// Leaves the direct children alone and adds the children of each, which is why a folder's own
// child nodes must be in the tree first.
void SelectRootForm::AddGrandchildNodes(int32_t folderId) {
    if (folderId <= 0) return;
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    const int32_t n = std::min<int32_t>(folder.subfolderCount, static_cast<int32_t>(folder.subfolderIds.size()));
    for (int32_t i = 0; i < n; ++i) AddChildNodes(folder.subfolderIds[static_cast<size_t>(i)]);
}

// The node must already exist. With VarFolderText "variclient" the part passed to bbVarRef is
// "client".
void SelectRootForm::SetVarRootCaption() {
    TreeNode node = RootList.Node(kVariableKey);
    if (VarFolderText.rfind(kVariableKey, 0) == 0)
        node.SetText("By Variable: " + bbVarRef(VarFolderText.substr(4)));
    else
        node.SetText("By Variable...");
}

// Selects the node and, in record mode, reloads the grid from its folder, so calling it again for
// the same node refreshes the list and drops quick search results. When choosing folders only the
// selection matters, as Ok reads it from the tree, and currentFolder_ becomes 0.
void SelectRootForm::FolderClick(const TreeNode& node) {
    RootList.SetSelectedItem(node);
    RootList.SetDropHighlight(node);
    if (recordMode_) {
        FolderRec folder;
        neLoadFolder(suKeyNumber(node.Key()), folder, false, false);
        setRecordSheet(sheetOverride_.empty() ? chooserHooks().rootSheet(folder) : sheetOverride_);
        // The plain way hands the stored ids to the grid in one go. loadAllRecords loads the
        // records one by one and leaves out those of another form.
        if (numberSetting(settings_, "inputrec_loadallrecs") != 1) {
            const int32_t n = std::min<int32_t>(folder.recordCount, static_cast<int32_t>(folder.recordIds.size()));
            grFillRecords(RecordList, std::vector<int32_t>(folder.recordIds.begin(), folder.recordIds.begin() + n),
                          true);
        } else {
            loadAllRecords(folder);
        }
        currentFolder_ = folder.id;
    } else {
        currentFolder_ = 0;
    }
    QueryText.SetText("");
    // No new record can be added while the main folder is the current one.
    NewRecButt.SetEnabled(currentFolder_ != kMainFolder);
}

// Fills the grid row by row with drawing switched off, then puts the earlier drawing state back
// instead of simply switching it on, so a caller that had it off keeps it off.
void SelectRootForm::loadAllRecords(const FolderRec& folder) {
    const bool redraw = RecordList.Redraw();
    RecordList.SetRedraw(false);
    grFillRecords(RecordList, {}, false);
    const int32_t n = std::min<int32_t>(folder.recordCount, static_cast<int32_t>(folder.recordIds.size()));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = folder.recordIds[static_cast<size_t>(i)];
        // Access is checked by id first, so a record the user may not read is never loaded.
        if (adRecordAccessById(id, 0, -1) < 1) continue;
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        // Only -1 lets every form through. With a filter of 12, a record of form 7 is left out.
        if (formFilter_ != -1 && record.formId != formFilter_) continue;
        grAddRecordRow(RecordList, id);
        grRefreshRecordRow(RecordList, record, -1);
    }
    RecordList.SetRedraw(redraw);
    grRefreshRows(RecordList, true);
}

// Checks the choice, stores the answer and hides the window, which ends the modal display. Each
// early return leaves the window open with its message shown.
void SelectRootForm::Ok() {
    if (recordMode_) {
        const int32_t current = grCurrentRecordId(RecordList);
        if (current == 0) {
            suMsgBox(txtGet(507, 1), vbInformation);
            return;
        }
        if (RecordList.MultiSelect()) {
            // A choice refused for a record of another form leaves the
            // answer as it was before OK.
            const std::string before = SelectedRecord;
            // The ids of a multiple choice are joined by line breaks: records 12 and 15 give
            // "12\r\n15". The first record of a wrong form refuses the whole choice.
            std::string answer;
            for (const int32_t id : grSelectedRecordIds(RecordList, false)) {
                if (!answer.empty()) answer += "\r\n";
                answer += std::to_string(id);
                RecordRec record;
                neLoadAdRec(id, record, false, false);
                if (formFilter_ > 0 && record.formId != formFilter_) {
                    SelectedRecord = before;
                    suMsgBox(glMsgArg(txtGet(507, 2), filterFormName(formFilter_)), vbExclamation);
                    return;
                }
            }
            SelectedRecord = answer;
        } else {
            SelectedRecord = std::to_string(current);
        }
    }
    const TreeNode selected = RootList.SelectedItem();
    if (!recordMode_ && OnlyRecordFolder) {
        FolderRec folder;
        neLoadFolder(suKeyNumber(selected.Key()), folder, true, false);
        // A folder with a nonzero root_content_type is refused when the caller accepts record
        // folders only.
        if (ParGetNum(folder.props, "root_content_type") != 0) {
            suMsgBox(txtGet(3993), vbExclamation);
            return;
        }
    }
    // The folder is reported in record mode too, so the caller learns both the record and the
    // selected folder.
    RootList.Tag = std::to_string(suKeyNumber(selected.Key()));
    hide();
}

void SelectRootForm::Cancel() {
    CancelButt.Tag = "1";
    hide();
}

// Replaces the grid's rows with the result of the stored query named in the settings, run with the
// typed text. Blank text does nothing, and the folder's own records come back with the next
// FolderClick.
void SelectRootForm::QuickSearch() {
    const std::string text = QueryText.Text();
    if (txtTrimBlanks(text).empty()) return;
    const int32_t queryId = vbCLng(numberSetting(settings_, "inputrec_query_id"));
    if (!neQueryExists(queryId)) {
        suMsgBox(glMsgArg(txtGet(kQuickSearchQueryText, 0), queryId), vbExclamation);
        return;
    }
    const int16_t index = adQueryIndexById(queryId, false);
    int32_t count = 0;
    std::vector<int32_t> ids, order;
    adQueryRecordIds(index, count, ids, order, InputRecVarFrame, contextRecord(sRFSelectedRecordI), text, kNoAnswer);
    ids.resize(static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(ids.size()))));
    tsGroupRows(RecordList, ids, order, true);
}

// Adds a record of the filter's form to the current folder. The repeated FolderClick reloads the
// folder so that the new record can appear, and only then is its row shown.
void SelectRootForm::NewRecord() {
    if (formFilter_ < 1) return;
    const RecordRec added = adAddRecord(currentFolder_, formFilter_, -1, 0, 0, {}, 0);
    if (added.id <= 0) return;
    FolderClick(RootList.SelectedItem());
    if (RecordList.Model().DisplayRows() > 0) grShowRecordRow(RecordList, added.id);
}

void SelectRootForm::NewFolder() {
    const int32_t parent = suKeyNumber(RootList.SelectedItem().Key());
    // Adding the parent's children again is enough to show the new folder, because nodes that
    // already exist are skipped.
    if (adPromptNewFolder(parent, 0) == -1) AddChildNodes(parent);
}

void SelectRootForm::variableEdit() {
    // substr(4) throws on a text shorter than four characters, such as an empty VarFolderText,
    // hence the length test.
    const std::string rest = VarFolderText.size() > 4 ? VarFolderText.substr(4) : std::string();
    VarFolderText = kVariableKey + suInputTextFormula(rest);
    // A cancelled formula dialog leaves the chooser open; otherwise the variable is the answer and
    // the window closes at once.
    if (LastDialogCancel != "1") Ok();
}

// Enter accepts only a folder without subnodes. A folder that has them is chosen with the OK
// button.
void SelectRootForm::treeKeyPress(int& keyAscii) {
    if (keyAscii != kEnter || recordMode_) return;
    const TreeNode selected = RootList.SelectedItem();
    if (selected && selected.Children() == 0) Ok();
}

void SelectRootForm::treeDblClick() {
    if (recordMode_) return;
    const TreeNode hit = RootList.HitTest(treeX_, treeY_);
    // A double-click on empty space or on a node with subnodes chooses nothing.
    if (!hit || hit.Children() != 0) return;
    if (RootList.SelectedItem().Key() == kVariableKey)
        variableEdit();
    else
        Ok();
}

void SelectRootForm::gridDblClick() {
    // Only a double-click on a cell accepts the record; other areas of the grid do not.
    if (recordMode_ && RecordList.HitTest(gridX_, gridY_).area == garCell) Ok();
}

void SelectRootForm::gridKeyPress(int& keyAscii) {
    if (keyAscii == kEnter && recordMode_ && grCurrentRecordId(RecordList) > 0) {
        Ok();
        return;
    }
    grCellAction(nullptr, RecordList, static_cast<int16_t>(keyAscii));
}

// Enter in the query box starts the search. Returning true ends the key there, so it does not
// reach the dialog, where Qt lets Enter press a default button.
bool SelectRootForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &QueryText && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QuickSearch();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SelectRootForm::focusFirst() {
    suApplyCharSet(RootList);
    suApplyCharSet(RecordList);
    if (recordMode_)
        suSetFocus(queryShown_ ? static_cast<QWidget*>(&QueryText) : &RecordList);
    else
        suSetFocus(&RootList);
}

// Runs each time the window becomes active, so coming back from a message or another window also
// puts the focus on the first control again.
void SelectRootForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) focusFirst();
}

// Collects the current places in twips as the starting point that choLayout then changes.
ChooserPlaces SelectRootForm::places() const {
    auto rect = [](const Control& c) { return TwipRect{c.Left(), c.Top(), c.Width(), c.Height()}; };
    ChooserPlaces p;
    p.tree = rect(RootList);
    p.grid = rect(RecordList);
    p.comment = rect(CommentLab);
    p.queryLab = rect(QueryLab);
    p.queryText = rect(QueryText);
    p.newRec = rect(NewRecButt);
    p.newRoot = rect(NewRootButt);
    p.ok = rect(OkButt);
    p.cancel = rect(CancelButt);
    return p;
}

void SelectRootForm::apply(const ChooserPlaces& p) {
    // A very small window can lead to negative sizes, which are raised to 0 here.
    auto place = [](Control& c, const TwipRect& r) { c.Move(r.left, r.top, std::max(0, r.width), std::max(0, r.height)); };
    place(RootList, p.tree);
    place(RecordList, p.grid);
    place(QueryLab, p.queryLab);
    place(QueryText, p.queryText);
    place(NewRecButt, p.newRec);
    place(NewRootButt, p.newRoot);
    place(OkButt, p.ok);
    place(CancelButt, p.cancel);
}

// Turns the client size into twips, lets choLayout compute the places and applies them. A
// minimised window is left alone, so its size reaches neither the layout nor ChooserLastWidth and
// ChooserLastHeight.
void SelectRootForm::LayOut() {
    if (isMinimized()) return;
    ChooserPlaces p = places();
    const ChooserShown shown{recordMode_, treeHidden_, queryShown_, commentShown_, QueryLab.Caption().empty()};
    choLayout(p, shown, width() * kTwipsPerPixel, height() * kTwipsPerPixel);
    apply(p);
    if (recordMode_) grRefreshRows(RecordList, true);
    ChooserLastWidth = frameGeometry().width() * kTwipsPerPixel;
    ChooserLastHeight = frameGeometry().height() * kTwipsPerPixel;
}

void SelectRootForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

void SelectRootForm::closeEvent(QCloseEvent* event) {
    // The closing box cancels; the window hides instead of unloading.
    event->ignore();
    Cancel();
}

// Qt calls this for Escape. The base version would hide the window with the cancel tag still "0",
// and the caller would take that for an accepted choice.
void SelectRootForm::reject() { Cancel(); }

void SelectRootForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A window the window system hides (minimised) is still in use.
    if (!event->spontaneous()) restoreRowFilter();
}

// Gives the saved filter back once. The flag makes later calls do nothing, so the destructor
// cannot overwrite a filter set after the window was hidden.
void SelectRootForm::restoreRowFilter() {
    if (!filterTaken_) return;
    RowFilterGridHandle = savedFilterHandle_;
    RowFilterRules = savedFilterRules_;
    filterTaken_ = false;
}

// Registers the function that other code calls through dialogTargets() to open the chooser and
// wait for its answer.
void choInstallRootChooser() {
    dialogTargets().rootChooser = [](const RootChooserRequest& r) {
        SelectRootForm form;
        // Only the width comes from the request. A custom size in the settings, applied later by
        // Init, overrides it.
        if (r.widthTwips > 0) form.resize(r.widthTwips / kTwipsPerPixel, form.height());
        form.setWindowTitle(uiToWidget(r.caption));
        form.OnlyRecordFolder = r.onlyRecordFolder;
        // A negative level is raised to 0, the first context record.
        form.sRFSelectedRecordI = std::max(r.contextLevel, 0);
        form.Comments.Tag = r.commentsTag;
        // Must be set before Init, which reads it to caption and preselect the variable node.
        VarFolderText = r.varFolderText;
        form.Init(r.defRootId, r.defRecId, r.isRecordInput, r.multi, r.formFilterId, r.showNewRecord,
                  r.inputSettings, r.recordsText);
        // Its title shows whole ("Choose the folder of related records").
        uiFitWindowToTitle(form);
        uiShowModal(form);
        // The answer is copied out while the window still exists, since it is destroyed when this
        // function returns. VarFolderText is read again because the formula dialog may have
        // changed it.
        RootChooserAnswer a;
        a.rootTag = form.RootList.Tag;
        a.selectedRecord = form.SelectedRecord;
        a.cancelTag = form.CancelButt.Tag;
        a.varFolderText = VarFolderText;
        a.caption = uiFromWidget(form.windowTitle());
        return a;
    };
}
