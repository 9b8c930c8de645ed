// Opening a folder in the main window: the folder becomes RootNow, its tree
// node is selected, its tool bar, layout and folder action follow it, and
// its view is built in the right-hand area: the record list (the folder's
// table sheet in MainGrid, one record made current) or, for an empty or
// unreadable folder and for the special content types, the folder content
// panel with its HTML page, query results, calendar or chart.
//
// Controls are reached through mainSurface() and the registered main host
// (frMainHost()); a control the surface lacks is skipped. Folder keys read
// here: root_content_type (0 records, 1 HTML, 2 query results, 3 calendar,
// 4 chart), root_query, debug_save_in_empty; the others through
// rootsettings.h.
#pragma once

#include <cstdint>

// Opens folder folderId. recordId names the record to make current when the
// user may read it (0: no wish; it need not lie in the folder); listOnly -1
// opens the folder with its content panel instead of its record list. An id
// that is no folder does nothing; the main folder (3) only shows text
// 557/1. Nothing changes when the current record cannot be left. A folder
// whose parent the user may not read opens that parent first (a parent
// chain that loops back to a folder being opened stops there). A special
// content type on a folder holding records shows text 2397/1 and becomes 0.
// When no record of a record folder is readable, the folder is opened again
// with its content panel. ElEventsMuted is raised while the view is built
// and always put back to the value it had.
void frSetRoot(int32_t folderId, int32_t recordId, int16_t listOnly);

// Opens the current folder again from memory: frSetRoot(RootNow id, 0, 0).
void frRefreshRoot();

// Makes sure RootNow has its node in the folder tree and selects it (the
// records layer's views service; without one nothing happens). A folder
// without a node leaves the tree's selection as it is.
void frSelectRootNode();
