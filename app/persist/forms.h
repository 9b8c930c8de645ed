// The forms element (element 2): every form with its sheets, elements,
// default values and export templates, the database's table sheets and
// parsers, and the second set of database password checks; its two-way
// serializer, loader and writer.
//
// Stored order and version guards: docs/persistence-forms.md. Version guards
// apply when reading only: a writer always writes the newest layout. Every
// count read is checked against its table's capacity and the bytes left; a
// damaged forms element is reported and never written back.
#pragma once

#include <cstdint>
#include <string>

#include "model.h"

// Capacities of the growable tables of a form (count + 1 slots are kept).
inline constexpr int kMaxForms = 256;
inline constexpr int kMaxSheets = 256;        // 257 slots
inline constexpr int kMaxElements = 32766;
inline constexpr int kMaxOldElements = 361;   // positions 0..360 of old layouts
inline constexpr int kMaxTemplates = 32766;
inline constexpr int kMaxDefaults = 32766;
inline constexpr int kMaxListTexts = 256;     // table sheets, parsers: 257 slots

// Streams the forms element after its type word, inside an element
// Begin/End. Reading takes every version test from HeadVersion, gives older
// layouts their defaults and conversions, and checks the database password
// against the password text read last: a hash alone decides; a legacy plain
// text must match exactly, as must the check values an older file holds.
// Returns -1 when the whole element was processed, 0 when the password
// check failed: FormsPasswordFailed is then set; the caller ends the read
// and calls neFormsPasswordFailed. Reading asks for the password only when
// none has been entered and the database is protected (neLoadAllFR asks
// before its read begins); a network client is neither asked nor checked.
// Writing stores the password as a salted hash only (the hash read is kept
// when it still matches) and 0 in place of the check value.
int16_t neSerializeForms(int16_t& direction, int16_t& quiet);

// True when the database password is kept as an argon2id hash (the forms
// element holds one, or an entered password will be stored as one): the
// head then stores no check value either.
bool neDbPasswordHashed();

// The forms element's content (type word first) as clients of a shared
// database receive it: every form, template, table sheet and parser as
// neSaveForms writes them, with the database password's check value and
// text blank. The model is left as it was.
std::string nePublicFormsImage();
// Hands that image to the network (netHooks().setPublicForms); neSaveForms
// does so after each write while the database is shared.
void nePublishForms();

// Closes the database after a failed password check: clears the entered
// password and the forms model, closes the file, shows the no-database state unless quiet and
// the message text 730 with the critical icon.
void neFormsPasswordFailed(bool quiet);

// Writes FormsTable, the table sheets, the parsers and the password fields
// to element 2 with type word 0x20000001. Nothing as a network client,
// nothing after a damaged forms element was read (FormsDamaged), and nothing
// when the database is protected and no password has been entered or it
// cannot be hashed (the element stays as it was; the refusal is logged as
// an error). While sharing, the public image follows (nePublishForms).
void neSaveForms();

// Reads element 2; quiet is true while another database is read as an
// import source; unless keepDependencies the element dependency lists are
// rebuilt afterwards. Returns -1 on success; 0 when the element is missing,
// damaged or of another type word than 0x20000001 ("ERROR: Database Forms
// is damaged.", FormsDamaged set) or a password check failed (the database
// has then been closed).
int16_t neLoadAllFR(int16_t& quiet, int16_t& keepDependencies);

// True after a read found the forms element damaged, until one is read whole.
extern bool FormsDamaged;
// True when the last read failed a password check.
extern bool FormsPasswordFailed;
// The password text as last read or written (a hash, a legacy plain text or
// ""); a re-save keeps it while it matches the entered password.
extern std::string FormsPasswordText;
// The library's answer to the last read Begin of element 2.
extern int32_t FormsReadResult;

// Empties the forms side of the model: the forms table, table sheets and
// parsers, the reserved values and the flags of the last read.
void neClearFormsModel();

// Whether the forms in memory may hold changes the file lacks. The designer
// changes the forms in memory only; they reach the file with the next save
// of the whole database (neSaveAll). neNoteFormsEditing, called when the
// designer opens, keeps the forms' content as the file holds it (unless a
// note is kept already: changes not stored yet stay changes). A read of the
// forms element and emptying the forms model drop the note.
void neNoteFormsEditing();
// True when a note is kept and the forms' content differs from it.
bool neFormsChanged();
// The forms in memory count as stored from now on (neSaveAll after a save
// that reached the disk, or a close the user allowed to go without them):
// a note kept takes their content.
void neFormsStored();
