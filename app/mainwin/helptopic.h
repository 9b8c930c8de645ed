// The main window's help topic for F1: the page of the pane or view in use.
#pragma once

#include <string>

class MainForm;
class QWidget;

// The topic for F1 pressed while focus has the keyboard in the main window
// m: the folder tree, the record list or table sheet, the query results,
// the folder's page, calendar or chart, or the record's form below them.
// Any other place gives the page of folders and records.
std::string mwHelpTopicFor(MainForm& m, const QWidget* focus);

// Gives the main window its F1 finder (ui/helpkey.h).
void mwAttachHelpTopics(MainForm& m);
