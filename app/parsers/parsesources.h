// Where a parser's text comes from: passed in (type 0), a web page (1), a
// text file (2), a word-processor document (3) or a mail folder (4); and the
// parser run from its own source.
#pragma once

#include <QString>

#include <string>

#include "core/varframe.h"
#include "persist/model.h"

// Runs def from its source on record with vars. True when a text was parsed.
// Type 0 has no source of its own and does nothing; a mail-folder parser
// (type 4) imports the chosen mails (parsemail.h) and gives false.
bool psRun(VarFrame& vars, RecordRec& record, const std::string& def);

// def's incoming text with CR LF line breaks: asked for when src_ask is set
// (the address in the input box, a file in the open-file dialog; a cancel
// gives ""), else src_url expanded for record; a mail-folder parser gives
// the tagged text of its folder's first mail. "" when nothing was obtained.
// A text file's, web page's or document's final line break is dropped (the
// last line ends there), so that it opens no empty last block.
// forRun: the text is parsed into records at once (psRun), so the letters
// of a text file, web page or document that the database's code page lacks
// are marked (psSourceText); else it is a sample, which shows them as "?".
std::string psFetchSource(const std::string& def, RecordRec& record, VarFrame& vars, bool forRun = false);

// text without Chr(7) and with every CR LF, LF, CR (and "[*751*]") as CR LF.
std::string psNormBreaks(const std::string& text);

// Outside text as stored text: with marked each letter the database's code
// page lacks is marked (codecFromQStringMarked) so that the parse refuses
// each value holding one (PsUnfitReport); without it the text is a sample
// to make or test a parser by: such letters show as "?" and are named once
// in a message, and the run refuses the values that hold them.
std::string psSourceText(const QString& text, bool marked);

// A text file's bytes as stored text (psSourceText): UTF-8 when they are
// valid UTF-8 (a byte-order mark dropped), else in the character set def
// names in its key "charset", the database's code page when it names none.
std::string psFileText(const std::string& bytes, const std::string& def, bool marked = false);

// The web page at address as stored text (psSourceText), read in the
// character set the page declares (mlFetchWebPageText); "" on failure.
std::string psFetchWeb(const std::string& address, bool marked = false);
