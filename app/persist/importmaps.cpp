// The state of one import from another database (see importmaps.h).
#include "persist/importmaps.h"

#include "core/partext.h"
#include "persist/lookups.h"
#include "persist/model.h"

ImportIdMapsRec ImportIdMaps;

// Must run before the import adds anything, since the table counts taken here separate existing
// objects from imported ones.
void ieStartImportMaps() {
    ImportIdMapsRec& m = ImportIdMaps;
    m.ImportedFormCount = 0;
    m.FolderIdByPath.clear();
    m.SourceFolderPaths.clear();
    txtIdMapClear(m.RecordIdMap);
    txtIdMapClear(m.FolderIdMap);
    txtIdMapClear(m.FormIdMap);
    m.MathFixedCount = 0;
    // The single blank entry is not a stored text, as MathFixedCount is 0.
    m.MathSourceTexts.assign(1, std::string());
    m.MathFixedTexts.assign(1, std::string());
    m.MathNoChange.clear();
    m.FirstNewQuery = Head.queryCount;
    m.FirstNewReportArea = ReportAreaList.count;
    m.FirstNewForm = Head.formCount;
    m.FirstNewParser = ParserList.count;
    m.FirstNewTimer = TimerList.count;
    m.FirstNewUserFunction = UserFunctionList.count;
    m.FirstNewRuleSet = RuleSetList.count;
    m.ToolbarImported = false;
}

// The map is asked first because a source id may equal the id of an unrelated folder here. For
// example, unmapped id 40 that is no folder here, with a source path listed under target id 12,
// gives 12.
int32_t ieMapFolderId(int32_t id) {
    const int32_t mapped = txtIdMapGet(ImportIdMaps.FolderIdMap, id);
    if (mapped != -1) return mapped;
    if (neIsFolderId(id)) return id;
    const std::string path = ParGet(ImportIdMaps.SourceFolderPaths, std::to_string(id));
    const int32_t byPath = ParGetNum(ImportIdMaps.FolderIdByPath, path);
    return byPath != 0 ? byPath : id;
}
