// The debug console's own buttons and switches: a byte copy of the open
// database, going to a record by id, the record dump of a closed database
// file, the text list of every form's elements, and the two "keep in an
// emptying run" switches of the current record and folder. The console's
// frame, its title bar and the command interpreter are in debugconsole.h.
//
// The console writes its files into the user data folder (never to a drive
// root): txr_restored.txt (record dump) and out.txt (form elements).
#pragma once

#include <cstdint>
#include <string>

class MainForm;

// File names of the console's dumps in the user data folder.
inline constexpr char kRecordDumpFile[] = "txr_restored.txt";
inline constexpr char kFormsDumpFile[] = "out.txt";
inline constexpr char kStructureReportFile[] = "stat.html";

// Appends CR LF CR LF "[" name "]" to text.
void lssNewGroup(std::string& text, const std::string& name);
// Appends CR LF, id in decimal padded with blanks to 10 characters (a
// longer id is not cut and gets no blank), and value.
void lssNewLine(std::string& text, int32_t id, const std::string& value);

// The element list of every form of the open database, in table order: for
// each a group "form<id>", a line 0 with the form's name, then a line per
// element that holds no value (value kind 0), with its id and name.
std::string mwFormsDumpText();

// Dumps the records of a database file that is not open: refused with
// "Close db first" while a database is open. The file is chosen in the
// open-file dialog (cancel: nothing); every record element (type word
// 0x30000003) that reads and decodes gives a block
//   "*** ID=<id>, Form=<form>, Root=<folder>" CR LF,
//   "<field id>=<text>" CR LF per field, and an empty line;
// free slots, other elements and damaged records are skipped. The text
// goes to txr_restored.txt in the user data folder (replaced). A file that
// is no database of this format is reported and nothing is written.
void RestoreDBToText();

// The console's buttons: 0 save a byte copy of the open database under a
// new name (never onto the open file itself), 1 show a record by the id
// typed (nothing for 0, below or text), 2 a console command, 3
// RestoreDBToText.
void DebugButt_Click(int index);
// "Export DB To Text": mwFormsDumpText and one CR LF into out.txt in the
// user data folder (replaced).
void Command1_Click();
// The structure button: the database structure report written to the user
// data folder's stat.html (through dialogTargets().structExportToFile).
void ButtonPlus1_Click();
// Shows the structure button only while a structure report is registered.
void mwSyncConsoleButtons(MainForm& m);
// Check box 0 writes "debug_save_in_empty" (0 or 1) into the current
// record's hidden properties (field -117) and saves the record; check box
// 1 writes it into the current folder's properties and saves the folder;
// 2 and 3 are read where they act. Nothing while the record or folder view
// fills the boxes.
void DebugCheck_Click(int index);

// Makes and wires buttons 0, 1 and 3, Command1 and the check boxes' clicks.
// Called once by the window's constructor (after mwAttachDebugConsole).
void mwAttachConsoleDumps(MainForm& m);
