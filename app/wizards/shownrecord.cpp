// The main window's record kept across a store switch (see shownrecord.h).
#include "wizards/shownrecord.h"

#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "views/rootopen.h"

WzShownRecord::WzShownRecord() {
    if (NoDatabaseOpen) return;
    folderId_ = RootNow.id;
    recordId_ = RecordNow.id;
}

WzShownRecord::~WzShownRecord() {
    if (recordId_ <= 0 || NoDatabaseOpen || RecordNow.id > 0 || !neIsFolderId(folderId_)) return;
    // A folder the work opened itself stays shown, empty as it is.
    if (RootNow.id > 0 && RootNow.id != folderId_ && neIsFolderId(RootNow.id)) return;
    frSetRoot(folderId_, recordId_, 0);
}
