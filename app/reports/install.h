// Registers the report model's routines into the lower layers: the head's
// report reset, the upgrades' area and report routines and the item tips
// of the pickers, and the run the formulas' report totals read. Called
// once at start-up and by the data-file tool, so that every database is
// made with the same model.
#pragma once

void repInstallHooks();
