// The element cache: unscrambled copies of element contents, filled by
// ordinary reads while the byte total is within the cap (except reads served
// from the file's read mapping, which cost no more than a cached copy), and
// by the query engine's reads always, except in a pass too large for the cap:
// that keeps only the records it takes, within the cap (flCacheKeep; see
// StoreElementSource). Rewrites and deletes drop entries.
// Inside a batch every ordinary read comes over the batch's held changes
// (never from the mapping): a long batch that reads back what it writes
// would keep a copy of each element, so such reads add at most
// kBatchCacheBytes of copies, and the batch's end forgets them (afterwards
// the mapping serves those elements again). Used under the database lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strovane {

// 200 MiB: ordinary reads admit new entries only while the total is at most this.
inline constexpr uint64_t kCacheCap = 209715200;

// 4 MiB: the most bytes of copies that ordinary reads inside one batch add.
inline constexpr uint64_t kBatchCacheBytes = uint64_t(4) << 20;

// Stores a copy of an element's unscrambled content after an ordinary read.
void flCachePut(int32_t id, const uint8_t* content, uint32_t n);
// At the end of a batch whose changes were written: forgets the copies that
// ordinary reads added inside it.
void flCacheBatchEnded();
// The engine's read: copies the cached content (or reads, unscrambles and
// caches the element, whatever the total) into the element buffer at 0 and
// returns its size; an unreadable element is cached with size 0.
uint32_t flCacheRead(int32_t id);
// The engine's read without the copy: the cached content in place, its size
// in size. An element not yet cached is read, unscrambled and cached as by
// flCacheRead while the cache holds no more than its cap (or a batch is
// open), and its content is then the one in the element buffer. The
// bytes stay valid until the cache or the element buffer changes (a write,
// a drop, the next read); a size of 0 is an unreadable element.
const uint8_t* flCacheView(int32_t id, uint32_t& size);
// The cached content of id in place and its size, or nullptr when id has
// no entry (an unreadable element's entry has size 0). Reads nothing.
const uint8_t* flCacheFind(int32_t id, uint32_t& size);
// Whether n more bytes of copies keep the total within the cap.
bool flCacheRoomFor(uint64_t n);
// Keeps a copy of an element the query engine read without caching it and
// then took (the program reads a query's results next): as flCachePut
// admits it, but only while the total stays within the cap with it, so
// that the run's end (flCacheFitCap) lets nothing go for it.
void flCacheKeep(int32_t id, const uint8_t* content, uint32_t n);
// A hint that flCacheRead(id) follows soon: when the element is cached,
// starts moving the first bytes of its copy into the processor's caches.
// Reads nothing from the file and changes nothing.
void flCachePrefetch(int32_t id);
// Forgets one element.
void flCacheDrop(int32_t id);
// Forgets everything.
void flCacheClear();
// When the copies pass the cap (the query engine's reads cache whatever the
// total) and no batch is open: forgets them all. The elements are as they
// were, so the change count stays (the engine's kept columns stay good).
void flCacheFitCap();

// A count that moves on with every change of the database's elements as
// this process sees them: every drop (each rewrite and delete drops its
// element first, inside a batch or not), every new element, the end of a
// batch and every clear (open, close, the rollback of a failed call or
// batch). Views of the elements kept elsewhere (the query engine's columns)
// are good only while it stays the same.
uint64_t flCacheChangeCount();
// Moves the change count on (a new element).
void flCacheNoteChange();

// Inspection and test hooks.
uint64_t flCacheTotal();
size_t flCacheCount();
bool flCacheHas(int32_t id, uint32_t* size = nullptr);
// Sets the admission cap (kCacheCap unless a test changes it).
void flCacheSetCap(uint64_t cap);

}  // namespace strovane
