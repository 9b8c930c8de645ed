// The folder views' test database (see views_fixture.h).
#include "views_fixture.h"

#include <map>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/rights.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "records/recaccess.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "views/install.h"
#include "views/viewhooks.h"
#include "views/viewstate.h"

namespace kzmtest {

namespace {

// SetUp registers the test action and its catalog entry under this key, TearDown removes both by
// it, and markAction builds its lines with it, so the three must stay in step.
constexpr const char* kMarkKey = "viewstestmark";

// Builds the parameter text of one sheet. The columns become a count and numbered keys from 0:
// columns {1, 5} give ts_col_n=2, ts_col_id0=1 and ts_col_id1=5.
std::string sheetText(int32_t id, int32_t formId, const std::vector<int32_t>& columns, bool header) {
    std::string s;
    ParSet(s, "ts_id", std::to_string(id));
    ParSet(s, "ts_form_id", std::to_string(formId));
    ParSet(s, "ts_name", "Sheet" + std::to_string(id));
    ParSet(s, "ts_col_n", std::to_string(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) ParSet(s, "ts_col_id" + std::to_string(i), std::to_string(columns[i]));
    ParSet(s, "ts_header", header ? "1" : "0");
    return s;
}

// The stored properties of the folders written by writeFolder.
std::map<int32_t, std::string> gFolderProps;
// What writeFolder last wrote for a folder, kept so that setFolderKey can write the element again
// with one property changed. The sheet is no argument of writeFolder; it is set in the map
// directly and survives later writes.
struct FolderDef {
    int32_t parent = 3;
    std::string name;
    std::vector<int32_t> subfolders, records;
    int32_t sheet = -2;
};
std::map<int32_t, FolderDef> gFolders;

}  // namespace

// The order matters: the base class comes first, then the global state is reset, the sheets and
// folders are written and the caches dropped, then the surface and hooks are filled. The folder
// views are installed last, when all they may call is in place.
void FolderViewTest::SetUp() {
    AccessDbTest::SetUp();
    formGlobalsReset();
    formHooksReset();
    mainSurfaceReset();
    frRightsReset();
    frViewStateReset();
    folderViewHooksReset();
    folderHooksReset();
    NoDatabase = 0;
    // Every text names its own id and index, such as "253/1", so a test can tell from a caption
    // which text was used.
    for (int16_t id : {90, 253, 3450, 556, 1220})
        setText(id, {std::to_string(id) + "/0", std::to_string(id) + "/1", std::to_string(id) + "/2",
                     std::to_string(id) + "/3"});

    // The mutually dependent formula fields A and B of the records database
    // are not under test here: plain fields in their place.
    for (size_t j : {10u, 11u}) FormsTable[1].elements[j].props.clear();
    TableSheetList = TextList{};
    TableSheetList.texts[0] = sheetText(1001, -1, {-2}, true);
    TableSheetList.texts[1] = sheetText(1002, -1, {-2, -3}, true);
    TableSheetList.texts[2] = sheetText(kFormSheet, kPerson, {1, 5}, true);
    TableSheetList.count = 3;

    // The map outlives a test. Without this, the sheet given to Work by an earlier test would
    // still be there, where new entries start with -2.
    gFolders.clear();
    writeFolder(kMain, -1, "Main", "", {kHidden, kWork, kPage, kLocked}, {10, 11, 12, 13, 14});
    writeFolder(kWork, kMain, "Work", "", {kEmpty}, {15, 16, 17});
    // The first write made the map entry; the sheet set here reaches the stored element through
    // the write that follows, which is why Work is written twice.
    gFolders[kWork].sheet = kPerson;
    writeFolder(kWork, kMain, "Work", "", {kEmpty}, {15, 16, 17});
    writeFolder(kEmpty, kWork, "Empty", "", {}, {});
    std::string page;
    ParSet(page, "root_content_type", "1");
    writeFolder(kPage, kMain, "Page", page, {}, {18});
    std::string locked;
    ParSet(locked, "!c", "1");
    // The key carries the group's number, so the refusal is tied to the group the test user
    // belongs to.
    ParSet(locked, "!g" + std::to_string(kStaff), "0");
    writeFolder(kLocked, kMain, "Locked", locked, {kBelow}, {19});
    writeFolder(kBelow, kLocked, "Below", "", {}, {});
    putRecord(15, kPerson, kWork, {{1, "Dan"}, {5, "2024-02-01"}});
    putRecord(16, kPerson, kWork, {{1, "Eve"}});
    putRecord(17, kPerson, kWork, {{1, "Fay"}});
    putRecord(18, kPerson, kPage, {{1, "Gus"}});
    putRecord(19, kPerson, kLocked, {{1, "Hal"}});
    // The elements above were written directly, so folders, records and access results held from
    // before would no longer match them.
    forgetCaches();
    adClearAccessCache();

    main = std::make_unique<TestHost>(HostKind::Main);
    views_.pendingRow = 0;
    views_.refuseLeave = false;
    views_.calls.clear();
    views_.host = main.get();
    views_.now = &RecordNow;
    mnuSort = recordMenu.addAction(QStringLiteral("Sort"));
    mnuAddFiles = recordMenu.addAction(QStringLiteral("Files"));
    mnuAddLink = recordMenu.addAction(QStringLiteral("Link"));
    mnuLV_TS = std::make_unique<MenuArray>(sheetMenu);
    mnuRootAct = std::make_unique<MenuArray>(rootActMenu);
    mnuRecUserOp = std::make_unique<MenuArray>(userOpHostMenu);
    grid.resize(600, 300);
    grid.show();

    // The surface gets plain pointers to members of this fixture, which keeps ownership. TearDown
    // resets the surface before these members go.
    MainSurface& s = mainSurface();
    s.mainWindow = &window;
    s.MainGrid = &grid;
    s.RootsPic = &rootsPic;
    s.RecLinkPic = &recLinkPic;
    s.RecordBarPic = &recordBarPic;
    s.RecNLab = &recNLab;
    s.ubPic1 = &ubPic1;
    s.ubPic2 = &ubPic2;
    s.mnuRecord = &recordMenu;
    s.mnuSort = mnuSort;
    s.mnuAddFiles = mnuAddFiles;
    s.mnuAddLink = mnuAddLink;
    s.mnuLV_TS = mnuLV_TS.get();
    s.mnuRootAct = mnuRootAct.get();
    s.mnuRecUserOp = mnuRecUserOp.get();
    s.DebugLab = {&debug0, &debug1, &debug2};
    s.DebugCheck = &debugCheck0;
    s.DebugCheck1 = &debugCheck1;
    // The two flags are logged as adjacent digits: one=true with skip=false gives "popup 10".
    s.PopUpRecordMenu = [this](bool one, bool skip) {
        calls.push_back(std::string("popup ") + (one ? "1" : "0") + (skip ? "1" : "0"));
    };
    s.UpdateStatusLabs = [this] { calls.push_back("statusLabs"); };
    s.mwDrawUserToolbar = [this](int16_t bar) { calls.push_back("toolbar " + std::to_string(bar)); };

    FormHooks& h = formHooks();
    h.arrangeMain = [this](int16_t skip) { calls.push_back("arrange " + std::to_string(skip)); };
    h.statusTick = [this] { calls.push_back("tick"); };
    FolderViewHooks& v = folderViewHooks();
    v.drawInfoPanel = [this] { calls.push_back("panel"); };
    v.setResultMode = [this](bool on, int16_t mode) {
        calls.push_back("result " + std::to_string(on ? 1 : 0) + " " + std::to_string(mode));
    };
    // The builders draw nothing; they log the type and the variables they were handed, in entry
    // order, as in "view 3 a=1 b=2". The type is captured by value because the loop variable is
    // gone when a builder runs.
    for (int16_t type : {1, 3, 4})
        v.viewBuilders[type] = [this, type](VarFrame& vars) {
            std::string seen;
            for (const VarEntry& e : vars.entries) seen += " " + e.name + "=" + e.value;
            calls.push_back("view " + std::to_string(type) + seen);
        };
    folderHooks().updateFolderMenu = [this] { calls.push_back("folderMenu"); };
    // The action gets a catalog entry as well as a handler. Both are global, so TearDown has to
    // take both away.
    ActionDef mark;
    mark.key = kMarkKey;
    ActionCatalog.push_back(mark);
    bbRegisterAction(kMarkKey, [this](ActionCall& call) {
        calls.push_back("action " + call.p[0]);
        // Leaves the parameter in the caller's variables too, so a test can check which variables
        // the action ran with as well as that it ran.
        bbSetVar(call.vars, "marked", call.p[0], true);
    });
    frInstallFolderViews();
    RootNow.id = -1;
    RecordNow.id = -1;
    takeMessages();
}

// The views are uninstalled while the hooks and the surface still exist, and the base class is
// torn down last. The hooks hold lambdas that capture this fixture, so they must not outlive it.
void FolderViewTest::TearDown() {
    frUninstallFolderViews();
    bbUnregisterAction(kMarkKey);
    // SetUp appends one entry per test; without the erase the catalog would grow with duplicates
    // of the key.
    std::erase_if(ActionCatalog, [](const ActionDef& d) { return d.key == kMarkKey; });
    folderViewHooksReset();
    folderHooksReset();
    formHooksReset();
    mainSurfaceReset();
    main.reset();
    formGlobalsReset();
    frViewStateReset();
    FolderFilterTable = {};
    LastRecordByFolder.clear();
    ClientViewSettings.clear();
    TableSheetList = TextList{};
    AccessDbTest::TearDown();
}

void FolderViewTest::writeFolder(int32_t id, int32_t parent, const std::string& name, const std::string& props,
                                 const std::vector<int32_t>& subfolders, const std::vector<int32_t>& records) {
    FolderDef& d = gFolders[id];
    d.parent = parent;
    d.name = name;
    d.subfolders = subfolders;
    d.records = records;
    gFolderProps[id] = props;
    Bytes b;
    b.i4(kTypeFolder).str(props).i4(0xF0F0F0).str("<ico>root").i4(id);
    b.str(name).i4(id);
    // The counts are written records first, but the id lists below subfolders first. The main
    // folder from SetUp gives 5 and 4, then its parent -1 and sheet -2, then four subfolder ids
    // and five record ids. Swapping either pair would shift what a reader takes for which list.
    b.i4(static_cast<int32_t>(records.size())).i4(static_cast<int32_t>(subfolders.size()));
    b.i4(parent).i4(d.sheet);
    for (int32_t s : subfolders) b.i4(s);
    for (int32_t r : records) b.i4(r);
    writeEl(id, b.b);
}

// Adds to the properties last written, so keys set earlier stay. It works for folders that went
// through writeFolder; for another id the maps would supply default values, with an empty name and
// no lists.
void FolderViewTest::setFolderKey(int32_t id, const std::string& key, const std::string& value) {
    std::string props = gFolderProps[id];
    ParSet(props, key, value);
    // A copy, because writeFolder assigns to this same map entry while its arguments are still in
    // use.
    const FolderDef d = gFolders[id];
    writeFolder(id, d.parent, d.name, props, d.subfolders, d.records);
    forgetCaches();
    adClearAccessCache();
    // The current folder may be a copy loaded before the change, so it is marked as none.
    RootNow.id = -1;
}

std::vector<int32_t> FolderViewTest::gridIds() const {
    std::vector<int32_t> ids;
    // Data rows count from 1 up to and including DataRows(); a grid without data rows gives an
    // empty list.
    for (int32_t row = 1; row <= grid.Model().DataRows(); ++row)
        ids.push_back(static_cast<int32_t>(gridNumber(grid.Model().Cell(row, kGridIdCol))));
    return ids;
}

// The text becomes the first of four parameters, the others stay empty. Running the line for "x"
// adds "action x" to calls.
std::string FolderViewTest::markAction(const std::string& p0) {
    return bbBuildActionLine(kMarkKey, ActionParams{p0, "", "", ""});
}

}  // namespace kzmtest
