// The layout map: every element part's slot, kept in memory as a map from id
// to slot fields plus the first-in first-out list of free slots, loaded from
// the file on first use and written through at every change. Also the
// control block's words (next id, known-empty list) and the growth of the
// layout table.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "format.h"

namespace strovane {

struct LayoutEntry {
    LayoutFields fields;
    uint32_t slot = 0;
};

// The control block's words that the library uses.
struct ControlWords {
    uint32_t slotCount = 0;
    uint32_t gap = 0;
    int32_t nextId = 0;
    uint32_t knownEmptyCount = 0;
};

// The control block's words, read from the file once and then kept in
// memory with the layout map (written through by the routines here,
// forgotten with the map); checked against the file size at every call
// (StoreDamaged when the table or gap would pass the end of the file).
ControlWords flReadControl();

// First byte behind the layout table and the gap: where blocks begin.
uint64_t flBlocksStart();

// Reads the whole layout table: free slots (id -1) join the free list in
// index order; other slots enter the map unless their id is already there
// (the lowest slot index wins).
void flLoadLayoutMap();

// Looks up a part's fields; false (and zero fields) for an id without an entry.
bool flGetLayout(int32_t id, LayoutFields& out);
// Updates an entry, or registers a new id in a slot taken from the free list;
// the slot is written at once.
void flSetLayout(int32_t id, const LayoutFields& fields);
// Frees an id's slot (its id field becomes -1) and appends the slot to the
// free list; false for an id without an entry.
bool flFreeLayout(int32_t id);
// Removes and returns the front of the free list, growing the table first
// when the list is empty (StoreDamaged when none can be had).
uint32_t flTakeFreeSlot();
// Empties the map and the free list and makes slots 0 .. n-1 free.
void flResetLayout(uint32_t n);
// Empties the map only: the next lookup reloads the table from the file.
void flClearLayoutMap();
// Forgets map and free list entirely (after an error or at close).
void flForgetLayout();

// Makes sure more than 128 slots are free, moving the blocks behind the table
// to the end of the file and adding 250 slots when needed. false (after the
// "Protection system" message) when a block there is broken.
bool CheckLayoutSpace();
// Makes sure at least one slot is free before an operation computes
// addresses (growth moves blocks). StoreDamaged when none can be had.
void flEnsureFreeSlot();

// Takes a new id from the control block's counter.
int32_t flNewId();
// Appends an id to the known-empty list while it holds fewer than 1024.
void flAddKnownEmpty(int32_t id);

// Read-only views for maintenance and verification.
const std::map<int32_t, LayoutEntry>& flLayoutMap();
const std::deque<uint32_t>& flFreeSlots();
bool flLayoutLoaded();

}  // namespace strovane
