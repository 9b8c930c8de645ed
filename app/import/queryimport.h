// Importing stored queries from a source database: one picked query with a
// private copy of its rule set, for the form its form maps to, or the whole
// queries and rule-set tables at once.
#pragma once

#include <string>

// The user picks a query of the source; it comes with a new copy of its
// rule set (a missing one: a new empty rule set) for the mapped form
// ("ts_form_id" set to it). A query id taken in the open database asks
// whether to add it under a new id or replace the query (whose rule set is
// then deleted). Not saved. True when a query was added or replaced.
bool ieImportQuery(const std::string& sourcePath);

// Replaces the whole queries and rule-set tables (colour rules and sheet
// and chart filters live there too) by the source's, after a question
// unless silent, and saves.
void ieImportAllQueries(const std::string& sourcePath, bool silent);
