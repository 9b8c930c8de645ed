// The record window's needs that the main window and the folder views
// answer: its user-operation menu, its page-tab strip and whether work is
// under way that a scripted close waits for.
#pragma once

// Fills recordWindowHooks() (forms/recform.h): setUserOpMenu the folder
// views' frSetUserOpMenu; formsSwitchMouse the main window's page-tab
// routine (the strip's twips turned into pixels); busy while an action
// runs or the please-wait panel shows. The program calls it once at
// start-up.
void mwInstallRecordWindowHooks();
