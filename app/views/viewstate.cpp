// The main window's view state (see viewstate.h).
#include "views/viewstate.h"

// Defines the shared view flags and tool bar records, starting from a window without a database.
// frViewStateReset repeats each initialiser by hand, so a changed start value or a new variable
// has to be entered in both places.
int16_t ViewFolders = -1;
int16_t ViewRecords = -1;
int16_t ViewQueryRes = -1;
int16_t ViewToolbar = -1;
int16_t ViewStatusBar = -1;
int16_t NoDatabase = -1;
int16_t ResultMode = 0;
int16_t ResultListOnly = 0;
int16_t FormAreaHidden = 0;
int32_t FolderToolbarOwner = 0;
int16_t FolderToolbarShown = 0;
int16_t GroupMayEditFolders = -1;
std::array<ToolbarRec, 3> UserToolbars{};
int16_t RecordTitleFound = 0;

void frViewStateReset() {
    ViewFolders = ViewRecords = ViewQueryRes = ViewToolbar = ViewStatusBar = -1;
    NoDatabase = -1;
    ResultMode = ResultListOnly = 0;
    FormAreaHidden = 0;
    FolderToolbarOwner = 0;
    FolderToolbarShown = 0;
    GroupMayEditFolders = -1;
    UserToolbars = {};
    RecordTitleFound = 0;
}
