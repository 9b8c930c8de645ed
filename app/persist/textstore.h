// How a database stores its texts: as UTF-8 (every database made by this
// version, and every one converted in Database properties) or as single
// bytes in the code page of the character-set option (older databases).
//
// The head's property string carries the mark: the key "textstore" with the
// value "utf8". A head without it is an older database: its texts are read
// and written exactly as before, in the single-byte code page.
#pragma once

#include "persist/model.h"

inline constexpr char kTextStoreKey[] = "textstore";
inline constexpr char kTextStoreUtf8[] = "utf8";

// Whether head marks its texts as UTF-8.
bool neStoresUnicode(const DbHead& head);
// Marks head's texts as UTF-8, or takes the mark away (the pair removed:
// the head then reads as an older database's).
void neMarkUnicode(DbHead& head);
void neUnmarkUnicode(DbHead& head);
// Sets the codec and the store library's case tables to the storage of the
// database whose head was read (or written) last.
void neApplyTextStorage(const DbHead& head);
