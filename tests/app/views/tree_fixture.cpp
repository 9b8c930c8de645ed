// The folder tree's test fixture (see tree_fixture.h).
#include "tree_fixture.h"

#include <algorithm>

#include "persist/folders.h"
#include "records_fixture.h"
#include "sheets/gridlists.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "ui/imagelist.h"

namespace kzmtest {

void TreeTest::SetUp() {
    FolderViewTest::SetUp();
    uiSetMenuImages(&menuImages);
    tree.SetImageList(&menuImages);
    MainSurface& s = mainSurface();
    s.MainList = &tree;
    mnuRepM = std::make_unique<MenuArray>(repMenu);
    mnuRep2 = std::make_unique<MenuArray>(rep2Menu);
    mnuView2 = std::make_unique<MenuArray>(view2Menu);
    s.ReportList = &reportList;
    s.MReportList = &mReportList;
    s.ReportPic = &reportPic;
    s.MReportPic = &mReportPic;
    s.RefreshRepButt0 = &refreshButt;
    s.RepTotalsText = &totals;
    s.mnuRepM = mnuRepM.get();
    s.mnuRep2 = mnuRep2.get();
    s.mnuView2 = mnuView2.get();
    refreshButt.hide();
    totals.hide();
    reportList.resize(300, 200);
    mReportList.resize(300, 200);
    setRecordViewsService(&service);
}

void TreeTest::TearDown() {
    setRecordViewsService(&views_);
    mainSurface().MainList = nullptr;
    tree.SetImageList(nullptr);
    uiSetMenuImages(nullptr);
    FolderViewTest::TearDown();
}

int32_t TreeTest::addFolder(int32_t parent, const std::string& name, const std::vector<int32_t>& subfolders,
                         const std::vector<int32_t>& records, int at, const std::string& props) {
    const int32_t id = createEl(std::string(32, ' '));
    writeFolder(id, parent, name, props, subfolders, records);
    FolderRec p = stored(parent);
    std::vector<int32_t> list(p.subfolderIds.begin(), p.subfolderIds.begin() + p.subfolderCount);
    list.insert(at < 0 ? list.end() : list.begin() + at, id);
    std::vector<int32_t> recs(p.recordIds.begin(), p.recordIds.begin() + p.recordCount);
    // The parent's stored properties and name are kept by rewriting it.
    writeFolder(parent, p.parentId, p.name, p.props, list, recs);
    forgetCaches();
    return id;
}

std::vector<std::string> TreeTest::childKeys(const std::string& key) const {
    std::vector<std::string> keys;
    TreeNode first = key.empty() ? tree.NodeAt(1) : tree.Node(key).Child();
    while (key.empty() && first.Parent()) first = first.Parent();
    while (first.Previous()) first = first.Previous();
    for (TreeNode n = first; n; n = n.Next()) keys.push_back(n.Key());
    return keys;
}

std::vector<int32_t> TreeTest::addRecords(int32_t folder, int n) {
    std::vector<int32_t> ids;
    for (int i = 0; i < n; ++i) {
        const int32_t id = createEl(std::string(8, ' '));
        putRecord(id, kPerson, folder, {{1, "R" + std::to_string(i)}});
        ids.push_back(id);
    }
    FolderRec f = stored(folder);
    std::vector<int32_t> recs(f.recordIds.begin(), f.recordIds.begin() + f.recordCount);
    recs.insert(recs.end(), ids.begin(), ids.end());
    writeFolder(folder, f.parentId, f.name, f.props, std::vector<int32_t>(f.subfolderIds.begin(), f.subfolderIds.begin() + f.subfolderCount), recs);
    forgetCaches();
    return ids;
}

std::vector<int32_t> TreeTest::rowIds(const Grid& grid) { return grListedRecordIds(grid, false); }

void TreeTest::selectRows(Grid& grid, const std::vector<int32_t>& ids) {
    grid.Model().ClearSelection();
    for (int32_t id : ids) {
        const int32_t index = grid.Model().RowIndexOfNumber(grRowOfRecord(grid, id));
        grid.Model().AddSelection(index, index);
    }
}

FolderRec TreeTest::stored(int32_t id) {
    forgetCaches();
    FolderRec f;
    neLoadFolderRaw(id, f);
    return f;
}

}  // namespace kzmtest
