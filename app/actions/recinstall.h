// One registration for the record-change gate and the record, folder and
// page actions. The program calls it once at
// start-up, after the action engine's own registrations (bbInstallActions).
#pragma once

// Registers bbBeginRecordChange as the records layer's change gate and the
// handlers of the record actions ("addrec" ... "navrec"), the folder
// actions ("selroot" ... "root_layout") and the page and history actions
// ("tabnext" ... "dial").
void bbInstallRecordFolderPageActions();
