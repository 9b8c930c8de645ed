// Id maps: 32-bit keys to 32-bit values, the program's cache of
// id-to-position and id-to-attribute facts (positions of folders and records
// in the loaded lists, type words of stored elements, access levels, id
// translation tables of an import).
//
// The pairs are kept sorted in buckets: a lookup is two searches by halving
// (the bucket maxima, then one bucket), and an insert moves only the later
// pairs of one bucket, plus 512 pairs when that bucket splits at 1026 pairs.
// The value -1 means absent: a pair whose value is -1 reads like a missing key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct IdPair {
    int32_t key = 0;
    int32_t value = 0;
};

// Invariants: every key of bucket i is larger than every key of bucket i - 1
// and not larger than maxima[i].key; each bucket is sorted ascending with no
// key twice; there is at least one bucket. A new map is in the cleared state.
struct IdMap {
    uint8_t initialised = 0;               // 0 after clearing, 1 once a pair was set
    std::vector<IdPair> maxima{IdPair{}};  // maxima[i].key: largest key of bucket i
    std::vector<std::vector<IdPair>> buckets{std::vector<IdPair>{IdPair{}}};
};

// Buckets split when they reach this many pairs, moving their upper
// kIdMapSplitMove pairs to the next bucket.
inline constexpr std::size_t kIdMapSplitAt = 1026;
inline constexpr std::size_t kIdMapSplitMove = 512;

// Empties the map: one bucket holding the placeholder pair (0, 0), maximum 0,
// initialised 0. Until the first set, key 0 reads 0.
void txtIdMapClear(IdMap& map);

// Inserts the pair or replaces the value of an existing key. Setting -1 is how
// a key is dropped (the pair stays, with value -1).
void txtIdMapSet(IdMap& map, int32_t key, int32_t value);

// The value of key, or -1 when it is absent or its value is -1; with
// keyIfAbsent, the key itself instead of -1.
int32_t txtIdMapGet(const IdMap& map, int32_t key, bool keyIfAbsent = false);

// Where the last lookup through a cursor found its key: the bucket and the
// index in it. Lookups of keys that follow one another (a list of records read
// in id order) find their pair next to the last one without searching.
struct IdMapCursor {
    size_t bucket = 0;
    size_t index = 0;
};

// txtIdMapGet (without keyIfAbsent) trying the cursor first: the cursor's
// pair and the next one are compared with key (a key that falls between
// them, or after the last pair of the last bucket, is absent without a
// search), then key's bucket is searched. The answer is txtIdMapGet's; a
// cursor left from another map or from before a change only costs the
// search. A found key moves the cursor to it; a miss leaves it.
int32_t txtIdMapGetNear(const IdMap& map, int32_t key, IdMapCursor& cursor);

// txtIdMapSet trying the cursor's bucket first: when key belongs to that
// bucket and is the key of the cursor's pair or of the next one, or falls
// between them (or after the bucket's last pair), the pair is set or
// inserted there without a search. The map ends exactly as txtIdMapSet
// leaves it, splits included, and the cursor points at key's pair. A miss
// of txtIdMapGetNear followed by this set of the same key, with the same
// cursor, finds the place once: how a cache notes an entry it just missed.
void txtIdMapSetNear(IdMap& map, int32_t key, int32_t value, IdMapCursor& cursor);

// Search by halving over sorted pairs. On an exact hit returns its value with
// position = its index; otherwise returns -1 with position = the index of the
// first pair whose key is larger, or the last index when every key is smaller.
// An empty array gives -1 and position 0.
int32_t txtIdMapFind(const std::vector<IdPair>& pairs, int32_t key, int32_t& position);
