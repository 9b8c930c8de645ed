// Emptying a database for handing it on (the "-empty " batch mode of the
// command line): every record and folder goes except what is marked to
// stay, and the ID counters of forms left without records start again.
#pragma once

// Works on the open database as the logged-in user: clears the in-memory
// model, then, for every folder element in id order (the progress panel
// showing "Deleting..."), deletes each record whose own parameter string
// (field -117) does not hold "debug_save_in_empty" = 1, through the views
// service's record deletion, last record first, and saves the folder. Then
// deletes every folder, with what is below it, that is neither marked so
// nor the main folder (3) nor folder 5, unless something below it is kept:
// a marked folder or a kept record keeps every folder above it. Last, for
// each form left without any record in the database (kept, refused by the
// deletion or out of the user's sight), every ID field (link element with
// "doing" 5) gets "rec_uid" "0" in FormsTable (stored with the forms). The progress
// panel is closed at the end. Records or folders the user may not delete
// stay, as the deleting routines refuse them.
void adEmptyDatabase();
