// The main window's query result lists: ReportList (the results pane under
// the folder tree) and MReportList (results in the main area), and the
// results pane's refresh button RefreshRepButt. Their events go to the
// record-grid routines as MainGrid's do; the window itself decides only
// the double click on MReportList and the refresh.
#pragma once

class MainForm;

// A double click on MReportList: with a record current and the main area in
// its "list only" layout the record window opens on that record; otherwise
// nothing.
void mwResultListDblClick(MainForm& m);

// The refresh button: the query whose id item 0's Tag holds (read as a
// number, 0 when it is none) runs again for the current record.
void mwRefreshRepButtClick(MainForm& m);
