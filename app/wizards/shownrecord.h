// The main window's current record kept across a switch of the store to
// another database and back. The wizards read their form and print
// templates from templates.dat that way, and the switch leaves the current
// record: without this the main window would go on showing the record's
// form with no record behind it (its title bar empty, its values gone at
// the next redraw).
#pragma once

#include <cstdint>

// Notes the current folder and record; when it goes out of scope and no
// record is current any more, opens that folder again on that record,
// unless the work meanwhile opened another folder (a wizard's new folder,
// which starts empty).
class WzShownRecord {
public:
    WzShownRecord();
    ~WzShownRecord();
    WzShownRecord(const WzShownRecord&) = delete;
    WzShownRecord& operator=(const WzShownRecord&) = delete;

private:
    int32_t folderId_ = 0;
    int32_t recordId_ = 0;
};
