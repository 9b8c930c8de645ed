// The folder tree's test fixture (see tree_fixture.h).
#include "tree_fixture.h"

#include <algorithm>

#include "persist/folders.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "ui/imagelist.h"

namespace kzmtest {

// Places the tree, its image list and the view service in the program's globals on top of the base
// fixture, and lets tests write folders straight to storage and read them back past the caches.
void TreeTest::SetUp() {
    FolderViewTest::SetUp();
    uiSetMenuImages(&menuImages);
    tree.SetImageList(&menuImages);
    mainSurface().MainList = &tree;
    setRecordViewsService(&service);
}

// The globals point at members of this object, so they are cleared or handed back before it goes,
// with the base torn down last.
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
    // With at 1 the id lands after the first subfolder; at must not exceed the number of
    // subfolders.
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
    // The walk starts from the first sibling, so the keys come in display order whichever node was
    // found first.
    for (TreeNode n = first; n; n = n.Next()) keys.push_back(n.Key());
    return keys;
}

FolderRec TreeTest::stored(int32_t id) {
    forgetCaches();
    FolderRec f;
    neLoadFolderRaw(id, f);
    return f;
}

}  // namespace kzmtest
