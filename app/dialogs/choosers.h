// Choosers of users, groups, folders and records: users and groups in the
// list dialog, folders and records in the folder and record chooser, a
// fresh window of a later library per call reached through
// dialogTargets().rootChooser. Folder choices are recorded and replayed for
// update packages (kind "root", "sele"/"canc" + folder id).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "persist/model.h"

// The cancel signal of the shared chooser instance ("1" cancelled), where
// the callers read it after every folder or record chooser.
extern std::string SelectRootCancelTag;
// Exchanged with the chooser: the caller's text in, "vari" + a text formula
// out when the user chose a variable.
extern std::string VarFolderText;
// Levels of nested record choosers, 0..16: each gets the caller's record.
inline constexpr int kChooserLevels = 17;
extern std::array<RecordRec, kChooserLevels> ChooserContexts;
// The level of the next record chooser.
extern int32_t ChooserDepth;

// A user chosen by login (icon "fmuser", caption 2515/0): the chosen id,
// the current one when cancelled.
int32_t suPickUser(int32_t currentId);

// Groups ticked in a check list (icon "fmgroup", caption 2515/1), starting
// with those of ids ticked: the ticked ids separated by blanks ("" none);
// ids unchanged when cancelled.
std::string suPickGroups(const std::string& ids);

// A folder (width 5000, caption 1070/0 when caption is ""). Replaying, the
// recorded "sele"/"canc" answer without showing. The main folder (3) where
// allowMain is false: 552/0 and the chooser again, confirmed or not. The
// answer is recorded; SelectRootCancelTag gets the chooser's.
int32_t suSelectFolder(int32_t currentId, const std::string& caption, bool allowMain,
                       bool onlyRecordFolders, const std::string& inputSettings);

// A folder id as text or "vari" + a formula (a variable); current when
// cancelled.
std::string suSelectFolderOrVariable(const std::string& current);

// Records of a folder ("inputrec_one_only" 1: one only): their ids
// separated by blanks, "" for none.
std::string suInputRecords(const RecordRec& record, int32_t formFilterId, const std::string& captionText,
                           int32_t defaultFolderId, bool showNew, const std::string& inputSettings,
                           const std::string& recordsText);

// Records chosen in the record chooser at the next ChooserContexts level
// (caption 1070/1, or 1070/2 with the form's name; width 7620), opened on
// the readable default record's folder, else the default folder. Single:
// the chosen id as text; multi: the chooser's blank-separated ids. An 18th
// nested chooser is refused with a message and gives "0" (single) or "".
std::string suSelectRecords(int32_t defaultRecordId, const RecordRec& record, int32_t formFilterId,
                            const std::string& captionText, int32_t defaultFolderId, bool multi,
                            bool showNew, const std::string& inputSettings, const std::string& recordsText);
