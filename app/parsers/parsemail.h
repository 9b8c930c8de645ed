// The mail-folder source (source type 4): mails of a folder of the local
// mail store (app/mail) turned into tagged texts and parsed one by one, with
// their attachments saved and the mails moved on request; or the tagged
// text of a folder's first mail as a sample.
//
// A parser for this source uses the tags as left bounds ("#SUBJECT: " up to
// "[BR]", ...). Keys read from the definition: src_ask (ask for the folder),
// src_url (a folder mask, expanded for the record), out_subjectf and
// out_subject (a subject mask), out_attf (save attachments into the
// variable att_files), out_movetof and out_moveto (a folder reference to
// move the imported mails to).
#pragma once

#include <string>

#include "core/varframe.h"
#include "persist/model.h"

struct MailItem;

// The caption of the mail chooser.
inline constexpr char kPsMailCaption[] = "Select e-mails to import";

// The tagged text of mail: "#SUBJECT: " to "#ATTACHMENTS: ", one line each
// ending in CR LF, then "#BODY: ", CR LF and the body (nothing after it).
std::string psMailTagText(const MailItem& mail);

// Imports mails for def: the folder is asked for (src_ask 1) or found by
// the mask src_url, the mails picked by the user (multi-select) or every
// mail whose subject fits the subject mask, each parsed with def for record
// and vars. textOnly: nothing is parsed, saved or moved; the result is the
// tagged text of the folder's first mail. Otherwise the result is "".
// A cancel shows nothing; failures show their reason and give "".
std::string psImportOutlook(RecordRec& record, VarFrame& vars, const std::string& def, bool textOnly);
