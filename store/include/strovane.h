/* Public interface of the record store library libStrovane.so.
 *
 * The library keeps one open database per process (a single file of numbered
 * elements), its element cache, the query and sort engine, the backup stream
 * and the TCP transport. Everything crosses this C interface:
 *   - integers are passed by pointer: the library reads inputs from and writes
 *     outputs into the caller's variables; return values carry nothing;
 *   - texts are zero-terminated; content texts (queries, sort texts, element
 *     strings) are the stored bytes, paths are UTF-8;
 *   - where the library writes into caller memory, the caller passes the
 *     capacity; the library never hands out memory of its own;
 *   - no C++ exception crosses the interface.
 *
 * STROVANE_EXPORTS is the one list of exports. It declares the functions
 * below, builds the program's loader table and drives the test that every
 * name resolves in the built library and nothing else is exported.
 * Each entry is X(return type, name, (parameter list)).
 */
#ifndef STROVANE_H
#define STROVANE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Message hook: the library's own message boxes ("Protection system", lock
 * waits) are delivered here. style is the standard message-box style number
 * (0 OK only, 4 Yes/No, 0x10 critical icon, ...); the hook returns the answer
 * code (1 OK, 2 Cancel, 6 Yes, 7 No). It may be called on a library thread and
 * must not block there. Without a hook the text goes to standard error and the
 * box's default button is the answer. */
typedef int32_t (*StrovaneMessageHook)(void* ctx, const char* text, const char* title,
                                       int32_t style);

/* The answer of a message box of the given style when nobody presses a
 * button: its default button (style bits 0x300 pick the first, second or
 * third). Used by the library without a hook and by the program without a
 * message-box service. */
static inline int32_t strovaneDefaultAnswer(int32_t style) {
    /* Buttons of each style (0 OK; 1 OK Cancel; 2 Abort Retry Ignore;
     * 3 Yes No Cancel; 4 Yes No; 5 Retry Cancel), in the order shown. */
    static const int32_t buttons[6][3] = {{1, 0, 0}, {1, 2, 0}, {3, 4, 5},
                                          {6, 7, 2}, {6, 7, 0}, {4, 2, 0}};
    int32_t set = style & 0x0F;
    int32_t which = (style & 0x300) >> 8;
    if (set > 5) set = 0;
    if (which > 2 || buttons[set][which] == 0) which = 0;
    return buttons[set][which];
}

/* Contracts of the exports (all integers by pointer; see the list below).
 *
 * Database file (one open database per process):
 *   ffOpen(path, &w2, &w3, &mode): closes what is open, opens an existing
 *     file. mode 1 current layout, 2 cannot be opened (or another process has
 *     it open; w2, w3 untouched), 3 not a database of this format, 4 old
 *     layout, 5 current layout with the flag. The file stays open in modes 1,
 *     3, 4 and 5; w2 and w3 are head words 2 and 3.
 *   ffCreate(path): closes what is open, creates (replaces) an empty database
 *     and keeps it open; nothing is open when it cannot be created. A file
 *     another process has open is left untouched.
 *   ffClose(): forgets layout and cache and closes the file.
 *   ffReadHeadBytes / ffWriteHeadBytes: the four used head words.
 *   ffSetMaxFreeSpaceAfterEl(&n): most free bytes a rewritten part keeps
 *     before its tail is split off (at least 8; 10 until set).
 *   ffLogCreate(path) / ffLogClose(): the trace file.
 *   ffTestSpeed(): takes and releases the database lock.
 *
 * Element streaming (each Begin takes the database lock, its End releases it;
 * every Begin is followed by its End whatever it reported):
 *   ffReadElBegin(&id, &ok): ok 1 read, 0 missing / continuation part /
 *     damaged. ffReadRecBegin(&id, &ok, &groupId, &userId): 0 not a record,
 *     1 a record hidden from this user, 2 visible. ffReadElEnd().
 *   ffIn4, ffIn2, ffInArr(bytes, &n): values at the cursor; bytes past the
 *     element's content read as zeros.
 *   xffInS(text, &n, &capacity): n bytes and a terminating zero (at most
 *     capacity - 1 bytes are copied; the cursor moves by n). When n passes the
 *     content: empty text, a "Protection system" message, the rest of the
 *     content reads as zeros, the cursor stays.
 *   ffCreateElBegin(), ffOut4/ffOut2/ffOutArr/xffOutS, ffCreateElEnd(&newId)
 *     (0 when nothing was stored); ffUpdateElBegin(), ..., ffUpdateElEnd(&id).
 *   ffReadElToArr(&id, bytes, &capacity): the content after the 4-byte type
 *     word, at most capacity bytes; nothing for a missing element.
 *   ffDeleteEl(&id): deletes an element (not element 0, not a continuation
 *     part). ffCloneEl(&sourceId, &newId): a new element with the same
 *     content (empty when the source cannot be read).
 *
 * Crash safety: every call that changes the database first saves what it
 * changes in "<file>-journal" beside it; the journal is removed once the
 * database is synced, and ffOpen rolls back a journal left by a crash. A
 * call whose change fails leaves the file as it was (message, failure value).
 *   ffBatchBegin(): the following element writes share one journal (bulk
 *     work: imports, optimisation, generated databases); nothing is synced
 *     until ffBatchEnd(), which commits them. A crash before ffBatchEnd
 *     loses the whole batch; a call that fails inside the batch after the
 *     batch changed the file undoes the whole batch (with a message) and
 *     ends it. ffClose ends an open batch. A
 *     second ffBatchBegin inside a batch does nothing.
 *
 * Network events:
 *   ffnSetCallBack(fn, ctx): see StrovaneEventCallback.
 *   ffnGetCallBackParams(&seq, &code, &value, data, &length, &remaining):
 *     fetches and removes event seq: length is in/out (capacity of data in,
 *     bytes written out, at most the event's length); remaining is the count
 *     still queued, or -1 (nothing else written) when no event has that seq.
 */

/* Network event callback: the library calls fn(ctx, seq, len) from its own
 * thread, after releasing its locks, for every event it queues; the program
 * fetches the event with ffnGetCallBackParams(seq, ...) on its own thread. */
typedef void (*StrovaneEventCallback)(void* ctx, int32_t seq, int32_t len);

/* ffSetMessageHook and ffTestSpeed stay the first two entries: the loader's
 * tests use a stand-in library that provides only the first. */
#define STROVANE_EXPORTS(X)                                                        \
    X(void, ffSetMessageHook, (StrovaneMessageHook hook, void* ctx))              \
    X(void, ffTestSpeed, (void))                                                 \
    X(void, ffOpen, (const char* path, int32_t* headWord2, int32_t* headWord3,    \
                     int32_t* mode))                                              \
    X(void, ffCreate, (const char* path))                                        \
    X(void, ffClose, (void))                                                     \
    X(void, ffReadHeadBytes, (int32_t* word0, int32_t* word1, int32_t* word2,     \
                              int32_t* word3))                                    \
    X(void, ffWriteHeadBytes, (int32_t* word0, int32_t* word1, int32_t* word2,    \
                               int32_t* word3))                                   \
    X(void, ffSetMaxFreeSpaceAfterEl, (int32_t* n))                              \
    X(void, ffLogCreate, (const char* path))                                     \
    X(void, ffLogClose, (void))                                                  \
    X(void, ffReadElBegin, (int32_t* id, int32_t* ok))                           \
    X(void, ffReadRecBegin, (int32_t* id, int32_t* ok, int32_t* groupId,          \
                             int32_t* userId))                                    \
    X(void, ffReadElEnd, (void))                                                 \
    X(void, ffReadElToArr, (int32_t* id, void* bytes, int32_t* capacity))        \
    X(void, ffCreateElBegin, (void))                                             \
    X(void, ffCreateElEnd, (int32_t* newId))                                     \
    X(void, ffUpdateElBegin, (void))                                             \
    X(void, ffUpdateElEnd, (int32_t* id))                                        \
    X(void, ffIn2, (int16_t* value))                                             \
    X(void, ffIn4, (int32_t* value))                                             \
    X(void, ffInArr, (void* bytes, int32_t* n))                                  \
    X(void, xffInS, (char* text, int32_t* n, int32_t* capacity))                 \
    X(void, ffOut2, (int16_t* value))                                            \
    X(void, ffOut4, (int32_t* value))                                            \
    X(void, ffOutArr, (const void* bytes, int32_t* n))                           \
    X(void, xffOutS, (const char* text, int32_t* n))                             \
    X(void, ffDeleteEl, (int32_t* id))                                           \
    X(void, ffCloneEl, (int32_t* sourceId, int32_t* newId))                      \
    X(void, ffnSetCallBack, (StrovaneEventCallback fn, void* ctx))               \
    X(void, ffnGetCallBackParams, (int32_t* seq, int32_t* code, int32_t* value,   \
                                   char* data, int32_t* length, int32_t* remaining))  \
    X(void, ffBatchBegin, (void))                                                \
    X(void, ffBatchEnd, (void))

#if defined(STROVANE_BUILDING)
#define STROVANE_API __attribute__((visibility("default")))
#else
#define STROVANE_API
#endif

#define STROVANE_DECLARE_(ret, name, params) STROVANE_API ret name params;
STROVANE_EXPORTS(STROVANE_DECLARE_)
#undef STROVANE_DECLARE_

#ifdef __cplusplus
}
#endif

#endif /* STROVANE_H */
