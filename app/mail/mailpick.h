// The pickers and look-ups over the local mail store and the contacts
// (mailstore.h, vcard.h): the folder picker, the contacts picker, the
// distribution-list picker and the members of a distribution list. Each
// opens the store first (mailConnectToOutlook) and gives an empty result
// when that fails. The pickers are the program's list dialog
// (suSelectFromList) with keys "ffff" + a number or id.
//
// A folder is named across the program by its folder reference: its path,
// CR LF, its id (mailstore.h). Only the id identifies the folder.
#pragma once

#include <string>

// The caption of the distribution-list picker of the "special" action
// "import_distr_list".
inline constexpr char kDistListCaption[] = "Select distr list";

// Lets the user pick a folder. The id on line 2 of defaultFolder (when it
// holds CR LF) is preselected. A non-empty mask lists only the folders
// whose path holds it (case-sensitive; subfolders are looked at whether or
// not their parent matched); when exactly one is listed it is taken
// without the dialog. "No folders found" (warning box) and "" when none is
// listed; defaultFolder unchanged when the user cancels; else the chosen
// folder's reference.
std::string OutlookInputFolder(const std::string& defaultFolder, const std::string& mask);

// Set true when a contacts picker starts, false only when the user
// confirms it; kept between calls.
extern bool OutlookContactsCancel;
// The contacts picker titled title (multiple choice). Always "": confirming
// tells the user that the addresses cannot be taken from the contacts and
// sets OutlookContactsCancel false; no contact: text 1766/2.
std::string OutlookContacts(const std::string& title);

// Lets the user pick a distribution list (title as caption); its name, ""
// when cancelled or when there is none (text 1768/0).
std::string OutlookDistList(const std::string& title);

// The addresses of the distribution list named name: its members in order
// (an address holding "@" as it is, any other member as the list of that
// name, expanded in its place), joined by ";". A list met a second time in
// one expansion contributes nothing. Not found: text 1768/1 naming it and
// "".
std::string OutlookGetDistListContacts(const std::string& name);
