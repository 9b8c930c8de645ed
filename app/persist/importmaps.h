// The state of one import from another database of the program's own
// format: the maps from the source's ids to the ids of the open database
// (forms, records, folders), the folder paths of both sides, the formula
// texts the id fixing already converted, and the sizes of the open
// database's tables when the import began (the first index of what the
// import adds). Program globals: an import begins when a source is chosen
// on the import page and ends when the page closes; nothing of it is stored
// in a database file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/idmap.h"

struct ImportIdMapsRec {
    IdMap FormIdMap;    // source form id -> target form id
    IdMap RecordIdMap;  // source record id -> target record id
    IdMap FolderIdMap;  // source folder id -> target folder id (-1: refused)
    int16_t ImportedFormCount = 0;
    // Parameter strings: target folder path -> target folder id, and source
    // folder id (decimal text) -> its path in the source. Paths are those of
    // adFolderPath: the names from the folder up to the main folder, each
    // followed by a backslash.
    std::string FolderIdByPath;
    std::string SourceFolderPaths;
    // Formula texts the id fixing found unchanged, each between two "|".
    std::string MathNoChange;
    // Formula texts already converted and their converted texts, same index;
    // MathFixedCount entries are in use.
    std::vector<std::string> MathSourceTexts = std::vector<std::string>(1);
    std::vector<std::string> MathFixedTexts = std::vector<std::string>(1);
    int32_t MathFixedCount = 0;
    // The open database's table sizes when the import began. For the
    // 0-based tables this is the index of the first object the import adds;
    // FirstNewForm is the form count, so the first added form sits at
    // position FirstNewForm + 1 of the 1-based FormsTable.
    int32_t FirstNewQuery = 0;
    int32_t FirstNewForm = 0;
    int32_t FirstNewParser = 0;
    int32_t FirstNewTimer = 0;
    int32_t FirstNewUserFunction = 0;
    int32_t FirstNewReportArea = 0;
    int32_t FirstNewRuleSet = 0;
    bool ToolbarImported = false;
};

extern ImportIdMapsRec ImportIdMaps;

// The start of an import: every map emptied, the imported form count 0,
// the path texts and formula lists emptied (the two lists sized to one
// empty entry), the first-new indexes taken from the open database's table
// counts (Head's queries and forms, the parser, timer, user-function,
// report-area and rule-set tables) and ToolbarImported false.
void ieStartImportMaps();

// The target folder id of a source folder id: its FolderIdMap entry when
// it has one (an entry of -1, a folder the import could not create, reads
// as none, as every -1 of an IdMap does); else the
// id itself when it is a folder of the open database; else the target
// folder with the same path as the source folder had (SourceFolderPaths,
// then FolderIdByPath) when that is not 0; else the id unchanged.
int32_t ieMapFolderId(int32_t id);
