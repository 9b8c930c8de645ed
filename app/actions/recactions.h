// The record actions: creating ("addrec"), cloning ("clonerec"), moving
// ("moverec") and restricting ("rec_right") records, making a
// record current ("selrec", "selrec_rule"), closing the record window
// ("close") and stepping through records ("firstrec", "prevrec", "nextrec",
// "lastrec", "navrec"). The record work is done by the records layer; window
// steps go through the views service and actionHooks(). "selall" and "find"
// are served by the main window and the find window's library, "delrec" by
// the record commands (app/views), "showrec" by the form windows
// (app/forms).
#pragma once

#include <cstdint>
#include <vector>

#include "persist/model.h"

// The record array that "clonerec", "delrec" (app/views) and the export fill;
// each use overwrites it.
extern std::vector<RecordRec> ActionRecords;
extern int32_t ActionRecordCount;

// Registers the handlers of the record actions with the dispatcher.
void bbInstallRecordActions();
