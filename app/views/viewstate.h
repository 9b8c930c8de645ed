// The main window's view state as the folder views read and write it: the
// View menu's switches, the no-database and result-mode flags, the layout
// flags a folder sets, the folder tool bar that applies, the three user
// tool bar records and the flag of the last record-title lookup. Flags are
// 16-bit, -1 true and 0 false. One definition each, here.
#pragma once

#include <array>
#include <cstdint>

#include "core/toolbar.h"

// The View menu's switches.
extern int16_t ViewFolders;
extern int16_t ViewRecords;
extern int16_t ViewQueryRes;
extern int16_t ViewToolbar;
extern int16_t ViewStatusBar;
// -1 while no database is open (the start state).
extern int16_t NoDatabase;
// Query results in the right area, and without the form.
extern int16_t ResultMode;
extern int16_t ResultListOnly;
// -1 while the form area is not shown.
extern int16_t FormAreaHidden;
// The folder whose own tool bar applies to the current folder (0 none) and
// whether the folder tool bar is shown (owner above 0).
extern int32_t FolderToolbarOwner;
extern int16_t FolderToolbarShown;
// -1 unless the current user's group has the option block_root (set when a
// database opens).
extern int16_t GroupMayEditFolders;
// The user tool bars in memory: 0 main, 1 folder, 2 query results.
inline constexpr int kUserToolbarMain = 0;
inline constexpr int kUserToolbarFolder = 1;
inline constexpr int kUserToolbarQuery = 2;
extern std::array<ToolbarRec, 3> UserToolbars;
// -1 when the last frRecordTitleById found a readable record.
extern int16_t RecordTitleFound;

// Every value above back to its start value (start-up, tests).
void frViewStateReset();
