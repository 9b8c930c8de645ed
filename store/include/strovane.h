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
 *   ffOpenReadOnly(path, &w2, &w3, &mode): ffOpen for reading only (a file
 *     the system lets this process read but not write): a shared lock (mode 2
 *     while a writer has it), and every change refused before anything is
 *     written, counted as failed with EROFS (ffLastFailure) without a message.
 *     A journal left beside the file (an interrupted change) makes it mode 2
 *     with a message.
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
 *   ffReadElSize(&size): the content size in bytes (type word included) of
 *     the element the read Begin took; 0 when it read nothing or was refused.
 *   xffInS(text, &n, &capacity): n bytes and a terminating zero (at most
 *     capacity - 1 bytes are copied; the cursor moves by n). When n passes the
 *     content: empty text, a "Protection system" message, the rest of the
 *     content reads as zeros, the cursor stays.
 *   ffCreateElBegin(), ffOut4/ffOut2/ffOutArr/xffOutS, ffCreateElEnd(&newId)
 *     (0 when nothing was stored); ffUpdateElBegin(), ..., ffUpdateElEnd(&id).
 *   ffCreateElEndOwnId(&newId, &idOffset): ffCreateElEnd for an element that
 *     holds its own id: the 4 content bytes at idOffset (type word included)
 *     are stored as the new id, little-endian. Nothing is stored (newId 0)
 *     when they do not lie inside the content.
 *   ffReadRecs(ids, &count, &groupId, &userId, visit, ctx): reads the records
 *     ids[0..count) in this order, each as ffReadRecBegin reads it, under one
 *     hold of the database lock, and hands each to visit (see
 *     StrovaneRecordVisitor).
 *   ffReadElToArr(&id, bytes, &capacity): the content after the 4-byte type
 *     word, at most capacity bytes; nothing for a missing element.
 *   ffDeleteEl(&id): deletes an element (not element 0, not a continuation
 *     part). ffCloneEl(&sourceId, &newId): a new element with the same
 *     content (empty when the source cannot be read).
 *   ffPatchEl(&id, &oldSize, &count, offsets, lengths, bytes, &ok): one
 *     durable change writing count ranges of content (lengths[k] bytes at
 *     offsets[k], taken one after the other from bytes) into an element
 *     whose content is oldSize bytes: ascending, not overlapping, inside the
 *     content; the last may run past its end and lengthen it. The file ends
 *     exactly as a rewrite with the whole new content would leave it. ok is
 *     0 and nothing is written when the ranges are not so, the element is
 *     missing or damaged, its size differs or its parts are not packed as a
 *     rewrite leaves them.
 *
 * Record query and sort (under the database lock; texts are stored bytes):
 *   ffSetCodePage(&codePage): the code page whose case table text
 *     comparisons use (1252 until set; an unsupported number selects 1252;
 *     65001: the texts are UTF-8 and compare by whole letters).
 *   ffQuery(queryText, ids, &count, &distinctFieldId, sortText, order,
 *     &capacity): the records of the query's folders that match it, in folder
 *     order, at most capacity of them (ids and order each hold capacity
 *     entries), and in order their sort permutation by sortText. count is 0
 *     for a refused or unreadable query.
 *   ffSortRecs(sortText, ids, &count, order): order[0..count-1] becomes the
 *     permutation that sorts ids by sortText (the identity when it cannot).
 *   ffStopRuns(&on): on 1 asks the queries and sorts going now (on another
 *     thread: this call takes no lock) to end at their next check, every few
 *     thousand records: a query then gives count 0, a sort the identity. The
 *     request holds until ffStopRuns(&0); the program clears it when its
 *     stopped run has returned.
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
 *   ffReleaseMemory(): gives back what the library holds between jobs: the
 *     element cache's copies (the query engine's reads cache every record
 *     they read, beyond the cap of ordinary reads), the query engine's kept
 *     columns, the sorts' spare blocks, the spare whole-file read and page
 *     memory beyond the bound a batch keeps. Nothing while a batch is open.
 *     The next reads fill the cache again; no file content changes.
 *   ffLastFailure(&count, &error): count is the number of calls whose
 *     change failed because a write, resize or sync did not reach the disk,
 *     since the library was loaded (it only grows; failed reads do not
 *     count); error is the system's error number of the last one (ENOSPC
 *     and EDQUOT for a full disk, EIO, ...; 0 when the system gave none). A caller compares the count before and after its
 *     change to learn whether the change reached the disk: a write pair's
 *     End and ffBatchEnd have no failure value of their own. A change that
 *     cannot be made durable (a write or sync refused, also a short write)
 *     leaves the file as it was before the call or batch.
 *   ffDbLockHeld(&held): held 1 when the calling thread holds the database
 *     lock (between a pair's Begin and End, inside a progress callback of a
 *     call that holds it), else 0. The program opens no box and runs no
 *     nested event loop then: another of its calls on the same thread
 *     would wait for the lock it holds itself. Messages with an OK button
 *     alone that the library raises while the thread holds the lock are
 *     kept and reach the message hook when the lock is released.
 *   ffSetIoFault(&kind, &nth, &error, &full): for tests of the program: the
 *     plan of the library's disk-full tests. kind 1 makes the nth write from
 *     now fail with the system error error, kind 2 the nth sync; full 1
 *     keeps the disk full from then on (every write that grows a file
 *     fails). kind 0 removes the plan. ffIoCounts(&writes, &syncs): the
 *     writes and syncs counted since the plan was set.
 *
 * Network events:
 *   ffnSetCallBack(fn, ctx): see StrovaneEventCallback.
 *   ffnGetCallBackParams(&seq, &code, &value, data, &length, &remaining):
 *     fetches and removes event seq: length is in/out (capacity of data in,
 *     bytes written out, at most the event's length); remaining is the count
 *     still queued, or -1 (nothing else written) when no event has that seq.
 *
 * Stored files and pictures (paths UTF-8):
 *   ffOutFile(&newId, path): stores a disk file as a new element, compressed
 *     (0x50000002) or raw (0x50000001) when compression does not make it
 *     smaller; newId 0 when nothing was stored (unreadable, or larger than
 *     the format's 32-bit sizes allow). ffUpdateFile(&id, path) and
 *     ffUpdateFileV(&id, path, &typeWord) rewrite element id the same way
 *     (the type word is not used); the element stays as it was on failure.
 *   ffInFile(&id, path): writes the stored file to path through a temporary
 *     file beside it, renamed over the target only when complete; a missing
 *     or damaged element leaves an existing file untouched.
 *   ffFileSize(&id, &size): the stored file's size in bytes; size untouched
 *     when the element is not a stored file.
 *   ffLoadEltoHDC(&id, pixels): paints the stored BMP at 0, 0 in its size.
 *   ffLoadEltoHDC2(&id, pixels, &w, &h): the same, repeated over 0, 0, w, h
 *     in whole tiles. ffLoadEltoHDCStretch(&id, pixels, &x, &y, &w, &h):
 *     stretched into the rectangle. ffLoadEltoHDCFill(&id, pixels, &x, &y,
 *     &w, &h, &xPercent, &yPercent): scaled by the percentages and tiled
 *     over the rectangle, clipped at its right and bottom edges.
 *     ffGetBMPSize(&id, &w, &h): the header's width and height fields.
 *     An invalid picture paints and reports nothing.
 *
 * Maintenance:
 *   ffProGetElN(&n): the next id. ffProGetLayoutEl(&id, &blockSize,
 *     &freeBytes, &parent, &next, &exists). ffProGetElType(&id, &type): 0 for
 *     an id without layout or a continuation part. ffProGetRecInfo(&id,
 *     &groupId, &userId, &folderId): the record's folder when the user may
 *     see it, else 0. ffProGetKnownEmptyN(&n), ffProSetEmptyID(&id),
 *     ffProGetFileSize(&size) (low 32 bits).
 *   ffProDefragment2(path, fn, ctx, &result): writes a compacted copy (every
 *     element one block, same ids); result 0 done, 1 the target cannot be
 *     created (or is the open database), 2 cancelled.
 *   ffProMakeCopy(path, fn, ctx, &result): byte copy; result 0 or 1.
 *   ffProWalkLayout(visit, ctx, &result): the layout facts of every id
 *     below the next id, in id order, in one call (what ffProGetLayoutEl and
 *     ffProGetElType give id by id; see StrovaneLayoutVisitor). result 0
 *     done, 1 no database open, 2 stopped by the visitor.
 *   ffCheckWholeFile(): walks every element's chain (parts in two chains,
 *     back links that disagree, loops), then the blocks from the end of the
 *     file, and reports through "Protection system" messages.
 *   ffCheckFile(path, visit, ctx, progress, progressCtx, &elements,
 *     &result): the damage check of the database file at path, open or not
 *     (read directly, nothing written): visit hears every element as its
 *     parts are found (see StrovaneCheckVisitor), progress the percentage
 *     (answer 1 stops). elements: the elements the layout table names.
 *     result 0 done, 1 the file cannot be read as a database, 2 stopped.
 *   ffCheckOpenFile(problem, &capacity, &result): the structural check of
 *     the open database as the disk holds it, cheap enough for every open:
 *     the blocks follow each other from the layout table to the end of the
 *     file, each framed by its id, and every part belongs to one element's
 *     chain. result 0 sound, 1 damaged (problem gets what is wrong, cut to
 *     capacity bytes with its zero byte), 2 no database open here, 3 not a
 *     database (its head names no layout and its layout table does not look
 *     like one; a head overwritten over a sound table is damage). A file of
 *     the old layout answers 0: it is converted, not checked here.
 *   ffWriteNewFile(path, headWords, ids, sizes, contents, &count, &nextId,
 *     &result): writes a new database file at path (through a temporary
 *     file renamed over it when complete) holding count elements, element
 *     ids[k] with the sizes[k] bytes of content (unscrambled, type word
 *     first) that follow each other in contents, each under the id given
 *     (ids ascending, 1 and above), one block each; head words 0..3 from
 *     headWords; the next id at least nextId. The open database is not
 *     touched. result 0 written, 1 not (ids out of order, too large, or the
 *     file cannot be written).
 *   All of them hold the database lock for their whole run.
 *
 * Old layout:
 *   ffConvertToV9(path): with an old-layout database open (ffOpen mode 4),
 *     writes it in the current layout to path (ids and next id kept) and
 *     closes the database. Damaged elements are reported and left out.
 *
 * Backup stream (one stream per process):
 *   bfOpenWrite(path, &error) / bfOpenRead(path, &error): error 0 or 1.
 *   bfClose(). bfStartHeadW(), bfWrite4(&v), bfWrite2(&v), bfStopHeadW():
 *     a head block of at most 4048 bytes. bfStartHeadR(), bfRead4(&v),
 *     bfRead2(&v): values past the head block read as 0.
 *   bfWriteEl(&id): appends the element's stored bytes (size 0 when it
 *     cannot be read). bfReadEl(&newId, &oldId): recreates the next record
 *     as a new element; newId 0 when the stream holds no complete record.
 * Network roles (results: 0 success, 1 failure). The stream runs inside TLS;
 * the frames inside are those of the wire format.
 *   ffnSetSecurityFolder(folder): the per-user folder where the server keeps
 *     its self-signed certificate and key (made on the first share; the key
 *     file is readable by the user only) and the client keeps the pinned
 *     certificate fingerprints of the servers it connected to ("known-
 *     servers"). Must be set before ffnShare or ffnConnect.
 *   ffnShare(password, &len, &port, &result): shares the open database. The
 *     share's password (its first 16 bytes) is what clients must log in
 *     with; len is not used. The low 16 bits of port are stored in the
 *     socket address without conversion to network byte order, on both
 *     ends: 6420 listens on TCP port 5145. Events: 100 started, 101 client
 *     accepted (ids from 1), 105 wrong password (the connection is closed),
 *     106 logged in, 300 messages, 401/402/403 uploads, 102 client gone,
 *     104 stopped.
 *   ffnSetShareScope(&loopbackOnly, &result): where the next ffnShare listens:
 *     loopbackOnly 1 on 127.0.0.1 only (this computer), 0 on every address of
 *     the computer (the default). A running share keeps its address.
 *   ffnDisShare(&result): asks the server to stop (event 104 when done).
 *   ffnToClient(&id, data, &len, &result): a message to a logged-in client.
 *   ffnSetAccessLevel(&id, &level, &result): level 1 lets a logged-in client
 *     read elements, layouts, types and records and upload; 0 refuses it.
 *   ffnSetClientUser(&id, &userId, &groupId, &flags, &result): the database
 *     user the program logged the connection in as. From then on a record
 *     element is served to it only when that user may read it (unless flags
 *     bit 1, full read), record information answers for that user and group
 *     whatever the request names, and uploads and deletes need flags bit 2
 *     (may write). Clients rewrite or delete stored-file elements only.
 *   ffnSetMessageLimit(command, &commandLength, &maxLength, &result): the
 *     messages a logged-in client may send: one that begins with command
 *     holds at most maxLength bytes (below 1: the command is forgotten).
 *     Once any is set, a client's message that begins with none of them,
 *     or is longer than its command allows, closes its connection as soon
 *     as its first bytes arrive, before the rest is read; without any,
 *     every message up to 16 MiB is taken. Kept across shares; result 1
 *     for an empty command or one longer than 16 bytes.
 *   ffnCloseClient(&id, &result): closes a connection (event 102 follows).
 *   ffnSetPublicHead(data, &len, &result): the head element as clients may
 *     see it (its plain content, type word first; len 0 removes it). Clients
 *     receive element 1 only as this image, never as stored; without one
 *     their read of element 1 comes back empty. Forgotten when sharing ends.
 *   ffnSetPublicElement(&id, data, &len, &result): the same for element 1
 *     (the head) or element 2 (the forms element as clients may see it:
 *     without the database password's hash and check values); result 1 for
 *     any other id. Clients receive either only as its image.
 *   While one connection's unfetched events are more than 256 or hold more
 *     than 16 MiB, the server reads nothing more from it until the program
 *     has fetched enough of them; no event is dropped.
 *   ffnConnect(host, &hostLen, password, &passLen, &port, &result): connects
 *     (time-out 5 s) and starts client mode: element reads go to the server.
 *     A server whose certificate differs from the one pinned at the first
 *     connection is refused without a message of the library's own: the
 *     program reads the refusal with ffnPinRefusal. Events: 200 connected,
 *     204 level, 111 throttle, 300 messages, 202 ended.
 *   ffnPinRefusal(text, &capacity, &result): when the last ffnConnect was
 *     refused because the server's certificate is not the pinned one,
 *     "host:port pinned presented" (the two SHA-256 fingerprints as hex) and
 *     result 0; otherwise (or capacity too small) result 1 and "".
 *   ffnTrustRefusedServer(&result): pins that server to the certificate it
 *     presented (its line in "known-servers" replaced); result 1 when there
 *     is no such refusal or the file cannot be written.
 *   ffnDisConnect(&result), ffnToServer(data, &len, &result).
 *   ffnClientConnected(&result): 1 while this process's connection to a
 *     server stands, 0 once it ended (also before the program has handled
 *     event 202) or when there is none.
 *   ffnSetWaitHook(fn, ctx): see StrovaneWaitHook.
 *   ffnFileOperation(&op, fileName, &id, &result): 1 creates, 2 rewrites
 *     element id from the file, in chunks of 10,000 bytes, one per call:
 *     -1 started, -2 .. -96 progress, the element id when done, 0 failed;
 *     3 deletes element id (result the id, or 0).
 *   ffnServerFingerprint(print, &capacity, &result): the SHA-256 fingerprint
 *     of the server certificate in the security folder as 64 lower-case hex
 *     digits, the text a client pins in "known-servers" (the certificate and
 *     key are made when absent, as the first share would). At most
 *     capacity - 1 bytes and a zero; result 1 and an empty text when no
 *     folder is set or the certificate cannot be made or read.
 *   ffGetComputerIPs(ips, &capacity): this host's IPv4 addresses joined by
 *     "|" ("Unknown" when none), at most capacity - 1 bytes and a zero.
 */

/* Network event callback: the library calls fn(ctx, seq, len) from its own
 * thread, after releasing its locks, for every event it queues; the program
 * fetches the event with ffnGetCallBackParams(seq, ...) on its own thread. */
typedef void (*StrovaneEventCallback)(void* ctx, int32_t seq, int32_t len);

/* Client wait hook: while a request to the server waits for its answer, the
 * library calls fn(ctx, elapsedMs, silentMs, workingMs) about four times a
 * second on the waiting thread, which holds the database lock: the hook
 * shows how the wait stands (a panel's text) and must not open a window,
 * ask a question or run an event loop. elapsedMs: since the request was
 * sent; silentMs: since the server last sent anything (it tells a client
 * waiting for a long request every few seconds that it is still working);
 * workingMs: how long the server said it has worked on the request (0 while
 * it said nothing). A result other than 0 gives up the request (the
 * connection then ends, so that a late answer is never taken for another's).
 * Without a hook, or while it returns 0, the wait gives up by itself only
 * when the server has been silent for 60 seconds. A hook called during a
 * wait is called once more when it ends, with elapsedMs -1. */
typedef int32_t (*StrovaneWaitHook)(void* ctx, int32_t elapsedMs, int32_t silentMs,
                                    int32_t workingMs);

/* A caller-owned pixel buffer the picture exports draw into: width x height
 * pixels, rows strideBytes apart, each pixel one 32-bit value 0xAARRGGBB in
 * the machine's byte order (the layout of QImage::Format_ARGB32). Drawing is
 * clipped to the buffer; painted pixels are opaque. */
typedef struct StrovanePixels {
    int32_t width;
    int32_t height;
    int32_t strideBytes;
    uint8_t* pixels;
} StrovanePixels;

/* Progress callback of the whole-file copies: the library calls
 * fn(ctx, &answer, &percent) with answer 0 and the percentage done; setting
 * answer to 1 cancels a compacted copy. It runs while the library holds the
 * database lock and must not call the library. */
typedef void (*StrovaneProgress)(void* ctx, int32_t* answer, int32_t* percent);

/* Visitor of the damage check (ffCheckFile): called for every element of the
 * file (id 1 and above, in id order) with its content, unscrambled, when
 * all its parts are sound (problem ""), or with what is wrong and the
 * content of the sound parts before the first one that is not (content NULL
 * and size 0 when its first part is not sound: a damaged element's type
 * word and head can still be read from it); and with id 0 for each problem
 * of the file's layout that belongs to no element. Returning 1 stops the
 * check. */
typedef int32_t (*StrovaneCheckVisitor)(void* ctx, int32_t id, const char* content,
                                        int32_t size, const char* problem);

/* Visitor of ffReadRecs: called for ids[index] with answer 0 (not a record,
 * missing or damaged), 1 (a record hidden from this user) or 2 (visible)
 * and, for 2, the record's content (type word included, unscrambled), valid
 * until it returns; else content NULL and size 0. Returning 1 stops the
 * reads. It runs while the library holds the database lock; it must not
 * call the library and must not throw. */
typedef int32_t (*StrovaneRecordVisitor)(void* ctx, int32_t index, int32_t answer, const char* content,
                                         int32_t size);

/* Visitor of ffProWalkLayout: called for every id from 0 below the next id
 * with exists 1 when the id has a place in the file (parent: the part
 * before it, 0 for an element's first part; next: the part after it, 0 for
 * the last), and the element's type word for a first part (else 0).
 * Returning 1 stops the walk. It runs while the library holds the database
 * lock and must not call the library. */
typedef int32_t (*StrovaneLayoutVisitor)(void* ctx, int32_t id, int32_t exists, int32_t parent,
                                         int32_t next, int32_t typeWord);

/* ffSetMessageHook and ffTestSpeed stay the first two entries: the loader's
 * tests use a stand-in library that provides only the first. */
#define STROVANE_EXPORTS(X)                                                        \
    X(void, ffSetMessageHook, (StrovaneMessageHook hook, void* ctx))              \
    X(void, ffTestSpeed, (void))                                                 \
    X(void, ffOpen, (const char* path, int32_t* headWord2, int32_t* headWord3,    \
                     int32_t* mode))                                              \
    X(void, ffOpenReadOnly, (const char* path, int32_t* headWord2,              \
                             int32_t* headWord3, int32_t* mode))                  \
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
    X(void, ffReadRecs, (const int32_t* ids, int32_t* count, int32_t* groupId,    \
                         int32_t* userId, StrovaneRecordVisitor visit, void* ctx)) \
    X(void, ffReadElSize, (int32_t* size))                                       \
    X(void, ffCreateElBegin, (void))                                             \
    X(void, ffCreateElEnd, (int32_t* newId))                                     \
    X(void, ffCreateElEndOwnId, (int32_t* newId, int32_t* idOffset))             \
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
    X(void, ffSetCodePage, (int32_t* codePage))                                  \
    X(void, ffQuery, (const char* queryText, int32_t* ids, int32_t* count,        \
                      int32_t* distinctFieldId, const char* sortText,             \
                      int32_t* order, int32_t* capacity))                         \
    X(void, ffSortRecs, (const char* sortText, int32_t* ids, int32_t* count,      \
                         int32_t* order))                                         \
    X(void, ffnSetCallBack, (StrovaneEventCallback fn, void* ctx))               \
    X(void, ffnSetWaitHook, (StrovaneWaitHook fn, void* ctx))                    \
    X(void, ffnGetCallBackParams, (int32_t* seq, int32_t* code, int32_t* value,   \
                                   char* data, int32_t* length, int32_t* remaining)) \
    /* stored files and pictures */                                              \
    X(void, ffOutFile, (int32_t* newId, const char* path))                       \
    X(void, ffUpdateFile, (int32_t* id, const char* path))                       \
    X(void, ffUpdateFileV, (int32_t* id, const char* path, int32_t* typeWord))   \
    X(void, ffInFile, (int32_t* id, const char* path))                           \
    X(void, ffFileSize, (int32_t* id, int32_t* size))                            \
    X(void, ffLoadEltoHDC, (int32_t* id, StrovanePixels* pixels))                \
    X(void, ffLoadEltoHDC2, (int32_t* id, StrovanePixels* pixels, int32_t* width, \
                             int32_t* height))                                    \
    X(void, ffLoadEltoHDCStretch, (int32_t* id, StrovanePixels* pixels, int32_t* x, \
                                   int32_t* y, int32_t* width, int32_t* height))  \
    X(void, ffLoadEltoHDCFill, (int32_t* id, StrovanePixels* pixels, int32_t* x,  \
                                int32_t* y, int32_t* width, int32_t* height,      \
                                int32_t* xPercent, int32_t* yPercent))            \
    X(void, ffGetBMPSize, (int32_t* id, int32_t* width, int32_t* height))        \
    /* maintenance */                                                            \
    X(void, ffProGetElN, (int32_t* n))                                           \
    X(void, ffProGetLayoutEl, (int32_t* id, int32_t* blockSize, int32_t* freeBytes, \
                               int32_t* parent, int32_t* next, int32_t* exists))  \
    X(void, ffProGetElType, (int32_t* id, int32_t* typeWord))                    \
    X(void, ffProGetRecInfo, (int32_t* id, int32_t* groupId, int32_t* userId,     \
                              int32_t* folderId))                                 \
    X(void, ffProGetKnownEmptyN, (int32_t* n))                                   \
    X(void, ffProSetEmptyID, (int32_t* id))                                      \
    X(void, ffProGetFileSize, (int32_t* size))                                   \
    X(void, ffProDefragment2, (const char* path, StrovaneProgress progress,       \
                               void* ctx, int32_t* result))                       \
    X(void, ffProMakeCopy, (const char* path, StrovaneProgress progress, void* ctx, \
                            int32_t* result))                                     \
    X(void, ffProWalkLayout, (StrovaneLayoutVisitor visit, void* ctx, int32_t* result)) \
    X(void, ffCheckWholeFile, (void))                                            \
    X(void, ffCheckFile, (const char* path, StrovaneCheckVisitor visit, void* ctx, \
                          StrovaneProgress progress, void* progressCtx,           \
                          int32_t* elements, int32_t* result))                    \
    X(void, ffCheckOpenFile, (char* problem, int32_t* capacity, int32_t* result))  \
    X(void, ffWriteNewFile, (const char* path, const int32_t* headWords,         \
                             const int32_t* ids, const int32_t* sizes,            \
                             const char* contents, int32_t* count, int32_t* nextId, \
                             int32_t* result))                                    \
    /* old-layout conversion */                                                  \
    X(void, ffConvertToV9, (const char* path))                                   \
    /* backup stream */                                                          \
    X(void, bfOpenWrite, (const char* path, int32_t* error))                     \
    X(void, bfOpenRead, (const char* path, int32_t* error))                      \
    X(void, bfClose, (void))                                                     \
    X(void, bfStartHeadW, (void))                                                \
    X(void, bfWrite4, (int32_t* value))                                          \
    X(void, bfWrite2, (int16_t* value))                                          \
    X(void, bfStopHeadW, (void))                                                 \
    X(void, bfStartHeadR, (void))                                                \
    X(void, bfRead4, (int32_t* value))                                           \
    X(void, bfRead2, (int16_t* value))                                           \
    X(void, bfWriteEl, (int32_t* id))                                            \
    X(void, bfReadEl, (int32_t* newId, int32_t* oldId))                          \
    /* Network roles */                                                          \
    X(void, ffnSetSecurityFolder, (const char* folder))                          \
    X(void, ffnShare, (const char* password, int32_t* passwordLength,            \
                       int32_t* port, int32_t* result))                           \
    X(void, ffnSetShareScope, (int32_t* loopbackOnly, int32_t* result))          \
    X(void, ffnDisShare, (int32_t* result))                                      \
    X(void, ffnToClient, (int32_t* clientId, const char* data, int32_t* length,   \
                          int32_t* result))                                       \
    X(void, ffnSetAccessLevel, (int32_t* clientId, int32_t* level,               \
                                int32_t* result))                                 \
    X(void, ffnSetClientUser, (int32_t* clientId, int32_t* userId,               \
                               int32_t* groupId, int32_t* flags, int32_t* result)) \
    X(void, ffnSetMessageLimit, (const char* command, int32_t* commandLength,    \
                                 int32_t* maxLength, int32_t* result))            \
    X(void, ffnCloseClient, (int32_t* clientId, int32_t* result))                 \
    X(void, ffnSetPublicHead, (const char* data, int32_t* length, int32_t* result)) \
    X(void, ffnSetPublicElement, (int32_t* id, const char* data, int32_t* length,  \
                                  int32_t* result))                               \
    X(void, ffnConnect, (const char* host, int32_t* hostLength,                  \
                         const char* password, int32_t* passwordLength,           \
                         int32_t* port, int32_t* result))                         \
    X(void, ffnDisConnect, (int32_t* result))                                    \
    X(void, ffnClientConnected, (int32_t* result))                               \
    X(void, ffnToServer, (const char* data, int32_t* length, int32_t* result))   \
    X(void, ffnFileOperation, (int32_t* operation, const char* fileName,          \
                               int32_t* id, int32_t* result))                     \
    X(void, ffGetComputerIPs, (char* ips, int32_t* capacity))                    \
    X(void, ffnServerFingerprint, (char* print, int32_t* capacity, int32_t* result)) \
    X(void, ffnPinRefusal, (char* text, int32_t* capacity, int32_t* result))       \
    X(void, ffnTrustRefusedServer, (int32_t* result))                            \
    X(void, ffBatchBegin, (void))                                                \
    X(void, ffBatchEnd, (void))                                                  \
    X(void, ffPatchEl, (int32_t* id, int32_t* oldSize, int32_t* count,            \
                        const int32_t* offsets, const int32_t* lengths,           \
                        const void* bytes, int32_t* ok))                  \
    X(void, ffLastFailure, (int32_t* count, int32_t* error))                     \
    X(void, ffReleaseMemory, (void))                                             \
    X(void, ffDbLockHeld, (int32_t* held))                                       \
    X(void, ffSetIoFault, (int32_t* kind, int32_t* nth, int32_t* error, int32_t* full)) \
    X(void, ffIoCounts, (int32_t* writes, int32_t* syncs))                  \
    X(void, ffStopRuns, (int32_t* on))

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
