// The folder views' answers to the records layer (see recordviews.h).
#include "views/recordviews.h"

#include "dialogs/menuicons.h"
#include "grids/gridview.h"
#include "persist/folders.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/imagelist.h"
#include "views/captions.h"
#include "views/foldertree.h"

Grid* frGridByNumber(int32_t grid) {
    MainSurface& s = mainSurface();
    if (grid == kMainGrid) return s.MainGrid;
    if (grid == kResultListGrid) return s.ReportList;
    if (grid == kResultListGrid + 1) return s.MReportList;
    return nullptr;
}

std::string FolderViewsService::recordTitle(const RecordRec& record) { return frRecordTitle(record); }

std::string FolderViewsService::menuIconIndex(const std::string& iconCode) {
    suEnsureMenuIcon(iconCode);
    const ImageList* images = uiMenuImages();
    const int at = images ? images->IndexOf(iconCode) : 0;
    return std::to_string(at > 0 ? at : 1);
}

void FolderViewsService::calcErrorIndicator(bool visible, const std::string& message) {
    Control* sign = mainSurface().ccErrPic;
    if (!sign) return;
    sign->SetVisible(visible);
    if (!message.empty()) sign->Tag = message;
}

void FolderViewsService::treeEnsureNode(int32_t folderId) { adTreeEnsureNode(folderId); }

bool FolderViewsService::treeRemoveFolderNode(int32_t folderId) { return adTreeRemoveNode(folderId); }

void FolderViewsService::selectRootNode() { adTreeSelectFolder(RootNow.id); }

std::string FolderViewsService::treeSelectedKey() { return adTreeSelectedKey(); }
