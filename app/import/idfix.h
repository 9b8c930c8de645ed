// The id fixing at the end of an import from another database: everything
// the import added (queries, report areas, forms and their elements, rule
// sets, folders and records, and every stored action through the script
// walker) is rewritten so that the source's form, folder and record ids in
// it name the open database's objects, through the maps of ImportIdMaps.
// Objects the open database had before the import keep their references.
#pragma once

// Runs the id fixing once, with the please-wait panel. The in-memory
// tables reach the file with the next save; imported folders and records
// are written at once. A folder or record that cannot be loaded or written
// is logged (category "error") and skipped.
void txrImportRestoreRelations();
