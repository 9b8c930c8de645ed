// Which menus and entries of the main window a user sees and may use: one
// pure function over the user's operation rights, full access, the network
// mode, the group's access level and the database's password setting, and
// the routines that apply its answer to the menus at the three moments the
// program asks (login and database properties, the File menu's database
// state, the preparation of the work mode).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct MenuRightsInput {
    // Whether the user may run an operation (suHasRight).
    std::function<bool(int32_t operation)> hasRight;
    bool admin = true;        // full access (neIsAdmin)
    int netMode = 0;          // 0 local, 1 sharing as server, 2 client
    int accessLevel = 3;      // the current group's level (3: no one logged in)
    bool allowChangePassword = false; // "login_allow_change_password" is 1
    bool databaseState = false;       // File menu: a database is open
    bool damaged = false;     // the open database was told damaged
    // The Reports menu's fixed entries 0 and 4 as the menus show them (the
    // query list and the menu rights set them before the work mode).
    bool repM0Visible = false;
    bool repM4Visible = false;
    bool reportsNoItems = false;  // the Reports menu's Tag is "no_items"
};

struct MenuRights {
    // Top-level menus and the table-sheet and query entries.
    bool record = false, folder = false, modify = false, reports = false, view = false;
    bool tsConf[5] = {};  // mnuTS_Conf 0..4
    bool repM4 = false;
    // The File menu's database entries.
    int16_t dbOpt0Text = 2561;  // text number of mnuDBOpt (0)'s caption
    bool dbOpt0Enabled = false;
    bool dbOpt1Enabled = false, quit0Enabled = false, imExEnabled = false, saveAsEnabled = false;
    bool printEnabled = false, updateEnabled = false, closeEnabled = false, quit1Enabled = false;
    bool shareEnabled = false;
    bool adminOnlyGreyed = false;  // the administrators' entries greyed with text 2548
    // Import from another database or an old one (mnuIm2 0 and 7).
    bool importEnabled = false;
    // Why a greyed entry is greyed (empty when it is enabled or no database
    // is open), as the command states decide it (cmdstates.h).
    std::string dbOpt0Why, dbOpt1Why, shareWhy, updateWhy, importWhy;
    bool dbOpt0Visible = false, dbOpt1Visible = false, quit0Visible = false;
    // The work-mode rows.
    bool add = false, help = false, help0 = false, help4 = false, print = false, update = false;
    bool imEx = false, line3 = false, repM1 = false, repM2 = false, repM3 = false;
    bool reportsKept = false;  // false: Reports hidden and tagged "no_items"
    bool sort = false, find = false;
    bool designer1 = false, designer2 = false, designer3 = false, designer7 = false;
};

// The menu rights of one situation; no state read or written.
MenuRights mwMenuRights(const MenuRightsInput& in);
// The situation of the program now (rights, login, network mode, database
// options, the menus' state); databaseState as for mwApplyFileMenuRights.
MenuRightsInput mwMenuRightsNow(bool databaseState);

// Each of the three routines below ends by disabling again the items whose
// windows are not there yet (mwDisableUnbuiltItems, unbuilt.h).
// Top-level menus, the table-sheet entries and the query editor entry.
void mwApplyMenuRights();
// Registered as the login's applyMenuRights: the user who signed in gets
// the top-level menus (mwApplyMenuRights) and the File menu's entries over
// the database (mwApplyFileMenuRights) of their own rights at once, so
// that no sign-in leaves the File menu as it stood for the user before
// (Import, Share, Change my password... enabled or greyed for someone
// else).
void mwApplyLoginMenuRights();
// The File menu's database entries; enabled: a database is open.
void mwApplyFileMenuRights(bool enabled);
// The entries that depend on the open database (the work mode's rights
// step), the Reports menu hidden and tagged "no_items" when it keeps none of
// its fixed entries.
void mwApplyWorkModeRights();
