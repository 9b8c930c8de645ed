// File sets: a small list of rules naming files to send with a mail or to
// upload. Each line holds four fields separated by fileSetSeparator() (records/paramtexts.h):
// a label ("-"), a kind, an argument and a mask of file names ("*" any run,
// "?" one character, "|" between alternatives; empty takes every file):
//   current_rec    the attachments of the record being processed
//   rec_by_id      the attachments of the record with the argument's id
//   file           the files on disk the argument names (wildcards allowed)
//   recs_by_query  the records of the stored query with the argument's id,
//                  each added at the end as a rec_by_id line with this mask
// A line without the separator or of another kind is ignored. The older
// attachment keys of a template (mail_add_files, mail_add_rec_att) are
// turned into a file set by toUpgradeFileset.
#pragma once

#include <QString>

#include <set>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// A list stops growing when it holds this many paths.
inline constexpr size_t kMaxFilesetFiles = 1000;

// Appends the files of spec to files (which may already hold paths), for
// record and vars. Records are read with the current user's rights: a
// record the user may not read adds nothing. A missing query is told to
// the user in a sentence naming its id (text 9740) and the other lines
// still count; a run over many records passes missingTold, which keeps the
// ids already told so that each is told once per run.
void toCreateFileset(const std::string& spec, const RecordRec& record, std::vector<QString>& files,
                     const VarFrame& vars, std::set<std::string>* missingTold = nullptr);
// toUpgradeFileset on settings, then toCreateFileset with its fileset.
void toAddFilesetFiles(const RecordRec& record, std::string& settings, std::vector<QString>& files,
                       const VarFrame& vars, std::set<std::string>* missingTold = nullptr);
// Builds fileset from mail_add_files (a "file" line with mask "*" for each
// path; a path holding ">" is refused with text 2246 line 3) and
// mail_add_rec_att (not 0: a "current_rec" line), only when fileset is
// empty.
void toUpgradeFileset(std::string& settings);
