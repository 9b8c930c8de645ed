// The folder views' answers to the records layer's views service: what the
// records, folders and queries routines ask of the main window's folder
// tree, record grid, result lists and menus, reached through mainSurface().
// The main window's own service derives from this class and adds what only
// the window itself knows (its current record and host, the record window,
// the pending grid row); a session without a main window may register this
// class alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/services.h"

class Grid;

// The grids the records layer names by number: kMainGrid (0), and the two
// result lists by their pane (kResultListGrid + pane).
inline constexpr int32_t kResultListGrid = 1;
// The grid a number names on the main surface; nullptr when absent.
Grid* frGridByNumber(int32_t grid);

class FolderViewsService : public RecordViewsService {
public:
    std::string recordTitle(const RecordRec& record) override;
    std::string menuIconIndex(const std::string& iconCode) override;
    void calcErrorIndicator(bool visible, const std::string& message) override;

    // ---- the folder tree ----
    // treeEnsureNode: adTreeEnsureNode; treeRemoveFolderNode: the node and
    // those below it go; selectRootNode: RootNow's node becomes the selected
    // and drop-highlighted node (the selection stays when it has none);
    // treeSelectedKey: the selected node's key.
    void treeEnsureNode(int32_t folderId) override;
    bool treeRemoveFolderNode(int32_t folderId) override;
    void selectRootNode() override;
    std::string treeSelectedKey() override;
};
