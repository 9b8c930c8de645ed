// The abilities page of the database properties window: a list box of
// ability groups ("AbilitiesList") and a check list of the abilities of the
// chosen group ("FeaturesList"), whose checks edit the "ability<n>" keys of
// the user group chosen on the page. The page keeps no state of its own:
// the check list is rebuilt from the group's parameter string on every
// change of choice and every toggle is written straight back.
//
// Texts: 2768 lines 0..5 are the ability groups (characters 1..4 the
// group's prefix, the caption after the first ";", trimmed); 2770 line n
// describes ability n (characters 1..4 its group's prefix, the caption from
// character 7); the first line holding "***" ends the list.
//
// The window is reached by its controls' object names, so any window that
// holds a ListBox "AbilitiesList" and a Grid "FeaturesList" can host the
// page; a window without them is left alone.
#pragma once

#include <string>

class QWidget;

// Abilities the page never offers, whatever their group.
inline constexpr int kAbilitiesNeverShown[] = {40, 41, 49, 50};

// Fills "AbilitiesList" with the captions of the six ability groups, sets
// "FeaturesList" up as a check list and selects group 0 (the list's Click,
// handled by the window, then fills the check list).
void elSetupAbilityList(QWidget& window);

// Rebuilds "FeaturesList" for the group selected in "AbilitiesList": one row
// per ability of that group (check = the number at "ability<n>" of
// groupProps, absent reads 0; key and index n), up to the first "***" line.
// Rows of operations the program has switched off (RightsEnabled) and of
// the abilities in kAbilitiesNeverShown are hidden but kept. With no group
// selected (or a group line without a prefix) the list stays empty.
void elFillAbilityList(QWidget& window, const std::string& groupProps);

// Writes every row of "FeaturesList", hidden ones too, into groupProps:
// "ability" + the row's key set to the row's check value. Keys of abilities
// not in the list keep their values.
void elStoreAbilityList(QWidget& window, std::string& groupProps);
