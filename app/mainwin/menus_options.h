// The main window's database options, import and export submenus, the
// export-template and parser editors of the Modify menu, the Update command
// and the advanced settings item of the View menu: which item does what.
// Each handler makes the window's own checks and forwards to the routine of
// the module that owns the work; an item whose module is not registered is
// hidden.
#pragma once

class MainForm;

// The source types of the parsers: the Import submenu's parse items 3..6
// stand for types 1..4, the parser editors 0..3 for types 1..4 and item 4
// for type 0.
inline constexpr int kParseItemFirst = 3;
inline constexpr int kParseItemLast = 6;

// Connects the items of mnuDBOpt, mnuIm2, mnuEx2, mnuDesigner2,
// mnuDesigner3, mnuUpdate and mnuViewAdv to their handlers (each run through
// mwGuarded) and shows or hides the items that need a registered module
// whenever the File, Modify or Import menu opens. Called once by the
// window's constructor.
void mwAttachOptionsMenus(MainForm& m);
// Hides the items whose module is not registered (the parse items without a
// parser service, the parser editors without the editor, Update without the
// replay's routines) and shows them again once it is.
void mwSyncOptionsMenus(MainForm& m);
// Tells the parsers whether the user may design: the Modify menu and its
// parser-editor item are both visible.
void mwInstallParserHooks();

// mnuDBOpt: 0 the own password when the caption is text 2561/0 (nothing
// while nobody is logged in), else the users page (1) of the database
// properties; 1 their page 2; 2 the database log window.
void mwDBOptClick(MainForm& m, int index);
// The own password: asked with the old-password check and stored as its
// hash. A network client, which holds no passwords, asks for the present
// password and the new one and has the server change it (the action
// "new_pass", netpass.h), which checks both and the right; the user is told
// whether it was changed. A cancelled or refused change keeps the password.
void mwChangeOwnPassword();
// mnuIm2: 0 the import wizard (14) in local mode with right 1; 1 the import
// from an outside database; 7 the import of a version-1 file, like 0 in
// local mode with right 1; 3..6 parsing from a source of type index - 2:
// with no parser of that type and the parser editor in reach (mnuMod and
// mnuDesigner(6) visible) the editor for that type, else the parser chosen
// (psChoose, caption 3755/1) run on the current record.
void mwIm2Click(MainForm& m, int index);
// mnuEx2: 0 the export to an outside database; 2..6 the export wizard (7)
// on export group index - 2.
void mwEx2Click(int index);
// mnuDesigner2: the export-template editor of group index.
void mwDesigner2Click(int index);
// mnuDesigner3: the parser editor for source type index + 1, item 4 for
// type 0.
void mwDesigner3Click(int index);
// mnuViewAdv item 1: for an administrator, the advanced settings page (14)
// on the third properties-dialog instance.
void mwViewAdvClick(int index);
