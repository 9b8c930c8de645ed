// The head element (element 1): the database's own properties and the
// database-wide tables, streamed in both directions by one routine, and its
// loader and writer.
//
// Stored order and version guards are those of the head's layout (see
// docs/persistence-head.md). Version guards apply when reading only: a
// writer always writes every field of the newest layout.
#pragma once

#include <cstdint>
#include <string>

#include "model.h"

// Streams one font: bold flag, italic flag, name, size. Sets the direction.
void neSerializeFont(int16_t& direction, FontRec& font);

// Streams the head and its tables (RuleSetList, TimerList, UserFunctionList,
// ReportAreaList, ReportTemplateList, GroupList, UserList) after the type
// word, inside an element Begin/End. Reading tests HeadVersion for every
// field added after the first version and gives older heads their defaults.
// Every count is checked (f2CheckCount); a damaged element stops nothing
// here but is reported by the loader.
void neSerializeHead(int16_t& direction, DbHead& head);

// Gives a group property string every missing key "ability0".."ability100"
// the value "1" when it has no value for "ability100"; keys present keep
// their values (an ability set to "0" stays "0").
void neDefaultAbilities(std::string& props);

// The groups and users of a head older than the users table: two groups
// (full rights with owner "1", change rights), three users, and the keys
// fmuserlastid, fmgrouplastid and login_greeting in the head's props.
void neDefaultUsersAndGroups(DbHead& head);

// Sets each user's group index from its group id (-1 when no such group).
void neSetUserGroupIndexes();

// Writes Head and its tables to element 1 with type word 0x10000016 (sets
// HeadVersion). Nothing as a network client, and nothing after a damaged
// head was read (HeadDamaged) so that a partial model is never stored.
// Legacy plain user passwords are replaced by their hashes first; the
// database password's check value is written 0 once that password is kept
// as a hash (neDbPasswordHashed).
void neSaveHead(DbHead& head);

// The head element's content as clients of a shared database receive it:
// what neSaveHead writes, with every user's password and the database
// password check emptied. The model is left as it was.
std::string nePublicHeadImage(const DbHead& head);
// Hands that image to the network (netHooks().setPublicHead); neSaveHead
// does so while the database is shared.
void nePublishHead(const DbHead& head);

// Reads element 1 into head and its tables; true (-1) on success. A missing
// or damaged element gives "ERROR: Database Head is damaged."; a type word
// outside 0x10000001..0x10000016 is refused as written by a newer version.
int16_t neLoadHead(DbHead& head);

// True after a read found the head damaged, until a head is read whole or a
// new head is made.
extern bool HeadDamaged;
