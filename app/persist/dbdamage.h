// A database that cannot be opened because its file is damaged: the
// store's and the loaders' technical damage messages held back while a
// database opens (they name internal routines and parts; the user gets one
// plain window instead, see OpenHooks::damagedDatabase), and the backup
// copies that may lie beside a damaged file.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// While one lives, the store's "Protection system" messages and the head's
// and forms' damage messages are not shown but collected (neDamageNotes);
// each one also marks the open as failed by damage (neDamageSeen). Scopes do
// not nest: a second one while one lives does nothing.
class DamageQuiet {
public:
    DamageQuiet();
    ~DamageQuiet();
    DamageQuiet(const DamageQuiet&) = delete;
    DamageQuiet& operator=(const DamageQuiet&) = delete;

private:
    bool owner_ = false;
};

// Whether a DamageQuiet scope is collecting now.
bool neDamageQuietActive();
// True when a damage message was held back since the last scope began.
bool neDamageSeen();
// The held-back texts of the last scope, in order.
const std::vector<std::string>& neDamageNotes();

// Shows a loader's damage message (OK, no title, not insisting), or holds it
// back while a DamageQuiet scope lives.
void neDamageMessage(const std::string& text);
// Tells the user, in one plain sentence, that a part of the open database
// could not be read because it is damaged (what: "a text of an element",
// "folder 29"), that nothing was written over it and where the check is; held
// back like neDamageMessage while a DamageQuiet scope lives. The technical
// detail goes to the debug log.
void neDamagedPartMessage(const std::string& what, const std::string& detail);

// Tells the user, in one plain sentence with the warning icon, that the
// database just opened is damaged (what: the damaged parts as a user knows
// them), that what can be read is open and nothing was written over the
// damage, and where Check, Rescue and Restore are. Also to the debug log.
// While the database it named stays open, damaged parts met later go to
// the debug log only: the user was told once. neForgetOpenedDamage ends
// that (each opening begins with it).
void neOpenedDamageMessage(const std::string& what);
void neForgetOpenedDamage();

// The same sentence for damage met while the open database is read (what:
// "record 42 of Clients cannot be read"): a record or a stored file that
// does not decode. Told once for a database: when the opening or an
// earlier read told it already, only the debug log gets it. The box waits
// for the event loop (a read may run while a list draws its rows); while a
// DamageQuiet scope lives it is noted like the others (without marking the
// open as failed) and not counted as told.
void neDamagedElementMet(const std::string& what);

// While one lives, damaged records and stored files met go to the debug
// log only: the walks of Check and Restore meet them on purpose and say
// what they found themselves.
class DamagedReadsQuiet {
public:
    DamagedReadsQuiet();
    ~DamagedReadsQuiet();
    DamagedReadsQuiet(const DamagedReadsQuiet&) = delete;
    DamagedReadsQuiet& operator=(const DamagedReadsQuiet&) = delete;

private:
    bool was_ = false;
};

// True while the open database is one whose damage the user was told.
bool neOpenedDatabaseDamaged();

// While one lives, the store's messages that an element it reads is
// damaged are not shown but noted (damaged()): the caller tells the user in
// the plain sentence above. A watch inside another notes for both.
class StoreReadWatch {
public:
    StoreReadWatch();
    ~StoreReadWatch();
    StoreReadWatch(const StoreReadWatch&) = delete;
    StoreReadWatch& operator=(const StoreReadWatch&) = delete;
    bool damaged() const;

private:
    StoreReadWatch* outer_ = nullptr;
    bool damaged_ = false;
    friend bool neHoldStoreMessage(const std::string& text, const std::string& title);
};

// Holds back a store message while a DamageQuiet scope lives, and a
// store's damaged-element message while a StoreReadWatch lives: true when
// it was held back (the caller shows nothing), false when it must be shown.
bool neHoldStoreMessage(const std::string& text, const std::string& title);

// The structural check of the database just opened, before anything is read
// or written: "" when the file's blocks and chains are sound (or the file is
// not a local database), else the store's words for what is wrong.
std::string neOpenFileDamage();

// The backup copies of the database file at path that lie beside it, newest
// first (by modification time): the copy made at opening ("1~name",
// "2~name", ...), the copy kept before an upgrade ("name-prev_ver.ext") and
// the dated copies ("name (backup 2026-12-17 10.12).ext", the file kept
// before an optimisation "name (before optimising 2026-12-17 10.12.05).ext",
// and the periodic copies of earlier versions: "name" + a date
// "yyyy-MM-dd_HH-mm", with or without a separator, + ".ext"). Only regular
// files other than path itself.
QStringList neBackupCopiesOf(const QString& path);
