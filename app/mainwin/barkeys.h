// The access keys of the main window's menu bar: every title has one, no
// two titles share one (a hidden title still answers its key, so it counts
// too), and a title changed later (a database's own menu named, the
// language chosen) is keyed again.
#pragma once

class QMenuBar;

// Gives the titles of bar their access keys in the bar's order, as menus
// give their items theirs (uiWithAccessKeys): a key written in a title
// stays unless an earlier title has it, every other title takes a free
// letter. A key an earlier call gave is taken back first.
void mwGiveMenuBarKeys(QMenuBar& bar);
// Keys the bar's titles now, and again after any of them changed its text.
void mwKeepMenuBarKeys(QMenuBar& bar);
