// How a database stores its texts: as UTF-8 (every database made by this
// version, and every one converted in Database properties) or as single
// bytes in the code page of the character-set option (older databases).
//
// The head's property string carries the mark: the key "textstore" with the
// value "utf8". A head without it is an older database: its texts are read
// and written exactly as before, in the single-byte code page.
//
// Texts that travel from one database to another, or that a database keeps
// when it is converted, are rewritten from the source's storage to the
// target's by the routines at the end: a text store is named by its code
// page (65001 for UTF-8, as codecCodePage() gives it while that database is
// open). A letter the target cannot hold is never replaced: the text is
// refused and the letters are named.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

inline constexpr char kTextStoreKey[] = "textstore";
inline constexpr char kTextStoreUtf8[] = "utf8";

// The text store of every database this version makes (neCreateDB, the
// starter database the new-database wizard copies): UTF-8.
inline constexpr int kNewDatabaseTextPage = 65001;

// Whether head marks its texts as UTF-8.
bool neStoresUnicode(const DbHead& head);
// Marks head's texts as UTF-8, or takes the mark away (the pair removed:
// the head then reads as an older database's).
void neMarkUnicode(DbHead& head);
void neUnmarkUnicode(DbHead& head);
// Sets the codec and the store library's case tables to the storage of the
// database whose head was read (or written) last.
void neApplyTextStorage(const DbHead& head);

// The text store of the database open now: 65001 when it stores UTF-8,
// else its single-byte code page.
int neTextStorePage();

// The text store a server names for the database its client opens, as its
// answer to the login tells it (an older database's file does not name its
// code page: the server's character-set option does). A single-byte code
// page is the page of that database's texts in place of the client's own
// option until the database closes (neCloseDB puts the option's page back);
// 0 (a server that names none), 65001 (the head's mark then tells Unicode,
// as for a file) or a page this program lacks leaves the option's page.
// Call it before the head is read: reading it sets the store library's
// case tables to the page in use.
void neUseServedTextStore(int page);

// Rewrites text, stored by a database of text store fromPage, as the bytes
// the same letters have in toPage. A formula value (neIsMathValue) has only
// its formula text rewritten; its compiled part is binary and keeps its
// bytes. True when text is now in toPage (unchanged when it is ASCII or the
// pages are the same); false, with text left as it was and the letters
// toPage lacks added to unfit (each once), when it does not fit.
bool neTextBetweenStores(std::string& text, int fromPage, int toPage, QString& unfit);

// What neRecordBetweenStores did to a record.
struct RecordStoreMove {
    bool changed = false;                  // a value was rewritten or emptied
    std::vector<int32_t> refusedFields;    // values the target cannot hold
    QString unfit;                         // their letters, each once
};

// The same for each text value of record, by the kinds of form's elements:
// text, combo, multi-line, list and action-text values, the plain text of
// a rich-text value (its RTF part names its own code page and keeps its
// bytes), and the file names of the attachment list and of a file field's
// value. Numbers, flags, dates, relation links, pictures and stored files
// keep their bytes. A value with a letter toPage lacks is refused: it is
// left empty (never stored with "?" or in the source's bytes), its field id
// listed and its letters named, for the caller to count and tell.
RecordStoreMove neRecordBetweenStores(RecordRec& record, const FormRec& form, int fromPage, int toPage);

// A path of this machine (a folder or file name, as the system keeps it:
// UTF-8 whatever the database) kept among the database's texts, such as the
// planned copies' folder in the head. In a database of Unicode text it is
// its UTF-8. In an older one it is its bytes in the code page when every
// letter fits, as older versions write and read it; a path with a letter
// the page lacks is kept as kStoredPathMark followed by its UTF-8 in
// percent-encoding (ASCII only, so that the conversion to Unicode text
// keeps it as it is). Nothing is lost and nothing is refused: a file name
// is the system's, not the database's.
inline constexpr char kStoredPathMark[] = "utf8:";
std::string nePathToStored(const QString& path);
// The path a stored text names: either form above, in any database.
QString nePathFromStored(std::string_view stored);
