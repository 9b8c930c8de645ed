// The actions the folder, record and database commands serve: "delrec"
// (the selected records, or the records of a record set), "delroot" (the
// current folder), "nameroot" (the current folder renamed), "sort" (the
// current folder's records sorted), "export" and "import" (records moved to
// or from an outside database), each the command a user gives from the
// menus, without the question where an action does not ask.
#pragma once

// Registers the handlers of "delrec", "delroot", "nameroot", "sort",
// "export" and "import" with the action engine. The program calls it once
// at start-up (cmdInstallCommands).
//
//   "delrec"   p0 "def" or empty: the selected records deleted without
//              asking (cmdDeleteSelectedRecords); "del": the records of the
//              record set p1 that lie, from its first record on, in the
//              first record's folder, deleted for good with every check
//              (cmdDeleteRecords); any other code nothing. "1" when done.
//   "delroot"  the current folder (cmdDeleteFolder); "1" when deleted or
//              moved into the Recycle Bin.
//   "nameroot" the current folder renamed (cmdRenameFolder), to the
//              expanded p0 without asking when it is not empty; "1" when
//              the access check let it through.
//   "sort"     the current folder's records by the sort text p0 (""
//              the sort dialog), cmdSortRecords.
//   "export"   the outside database p0 (expanded) with the preset number
//   "import"   p1 (cmdExportExternal, cmdImportExternal), shown for the
//              user unless p2 is "nop"; the number of records moved. Right
//              1 is needed; the import outside local network mode says so
//              (text 1850/2) and refuses.
void cmdInstallActions();
