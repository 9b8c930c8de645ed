// Maintenance exports: accessors below the element level, the compacted and
// byte copies, and the integrity walk. Each holds the database lock for its
// whole run, so that no write changes the file under a copy or a walk.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "buffer.h"
#include "damagecheck.h"
#include "format.h"
#include "frame.h"
#include "freshfile.h"
#include "guard.h"
#include "layout.h"
#include "maintenance.h"
#include "opencheck.h"
#include "net/net.h"
#include "pair.h"
#include "state.h"
#include "strovane.h"

using namespace strovane;

extern "C" {

// The value is one past the last id that ffProWalkLayout visits: with nextId 5 the ids in use lie
// in 0 to 4. It leaves n as it was when no database is open.
STROVANE_API void ffProGetElN(int32_t* n) {
    guarded("ffProGetElN", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        *n = flReadControl().nextId;
    });
}

STROVANE_API void ffProGetLayoutEl(int32_t* id, int32_t* blockSize, int32_t* freeBytes,
                                   int32_t* parent, int32_t* next, int32_t* exists) {
    guarded("ffProGetLayoutEl", [&] {
        *blockSize = *freeBytes = *parent = *next = *exists = 0;
        DbHold hold;
        // A client has no file of its own: the layout comes from its server.
        if (!hold.held || (!flIsOpen() && !st().clientMode)) return;
        LayoutFields f;
        // An address of 0 means that nothing is stored under the id. The zeros set above then
        // stand, with exists 0, just as for an id that has no layout at all.
        if (!flGetLayout(*id, f) || f.address == 0) return;
        *blockSize = static_cast<int32_t>(f.blockSize);
        *freeBytes = static_cast<int32_t>(f.freeBytes);
        *parent = f.parent;
        *next = f.next;
        *exists = 1;
    });
}

STROVANE_API void ffProGetElType(int32_t* id, int32_t* typeWord) {
    guarded("ffProGetElType", [&] {
        *typeWord = 0;
        DbHold hold;
        if (!hold.held) return;
        // Tested before flIsOpen, because a client has no open file and would otherwise always get
        // 0.
        if (st().clientMode) {
            *typeWord = flnRequestType(*id);
            return;
        }
        if (!flIsOpen()) return;
        *typeWord = static_cast<int32_t>(flGetElType(*id));
    });
}

// Sets result to 1 before anything can fail, so 1 means that the walk did not finish or never
// started. The visitor ending it gives 2, and a walk through all ids gives 0.
STROVANE_API void ffProWalkLayout(StrovaneLayoutVisitor visit, void* ctx, int32_t* result) {
    guarded("ffProWalkLayout", [&] {
        *result = 1;
        DbHold hold;
        if (!hold.held || !visit || !flIsOpen()) return;
        // The type words of the head parts come from one pass over the
        // blocks in file order instead of one read each.
        const int32_t n = flReadControl().nextId;
        // Both vectors are indexed by id. An entry in types counts only where known is set for the
        // same id; other ids need a read of their own.
        const HeadTypes& head = flHeadTypes(n);
        const std::vector<uint32_t>& types = head.types;
        const std::vector<uint8_t>& known = head.known;
        // The table by id straight from the layout map (what flGetLayout
        // looks up id by id); a client asks its server.
        const LayoutMap* map = st().clientMode ? nullptr : &flLayoutMap();
        // Runs over each id below nextId, gaps included: with n = 3 the visitor gets 0, 1 and 2
        // even if 1 holds nothing. The caller can thus rely on ids arriving in ascending order
        // without holes.
        for (int32_t id = 0; id < n; ++id) {
            LayoutFields f;
            bool exists = false;
            if (map) {
                if (map->get(id, f)) exists = f.address != 0;
            } else {
                exists = flGetLayout(id, f) && f.address != 0;
            }
            int32_t type = 0;
            // Only a head part, whose parent is 0, has a type word. A continuation part is
            // reported with type 0, and its parent tells the visitor where it belongs.
            if (exists && f.parent == 0)
                type = static_cast<int32_t>(known[static_cast<size_t>(id)] ? types[static_cast<size_t>(id)] : flGetElType(id));
            // A missing id is passed with zeros for parent, next and type, so stale layout fields
            // never reach the visitor. A return of 1 stops the walk; any other value goes on.
            if (visit(ctx, id, exists ? 1 : 0, exists ? f.parent : 0, exists ? f.next : 0, type) == 1) {
                *result = 2;
                return;
            }
        }
        *result = 0;
    });
}

STROVANE_API void ffProGetRecInfo(int32_t* id, int32_t* groupId, int32_t* userId,
                                  int32_t* folderId) {
    guarded("ffProGetRecInfo", [&] {
        *folderId = 0;
        DbHold hold;
        if (!hold.held) return;
        // A client asks its server, which answers only for a record the
        // user and group may read.
        if (st().clientMode) {
            *folderId = flnRequestRecInfo(*id, *groupId, *userId);
            return;
        }
        ResetOnThrow reset;
        // Only 2 lets the folder through; with any other answer folderId stays 0. The read leaves
        // the record in the shared buffer, and the folder's bytes 12 to 15 need a readSize of at
        // least 16.
        if (flReadRecForStream(*id, *groupId, *userId) != 2) return;
        // The record's folder: its fourth int32.
        if (st().readSize >= 16) *folderId = getI32(st().buf.data() + 12);
    });
}

STROVANE_API void ffProGetKnownEmptyN(int32_t* n) {
    guarded("ffProGetKnownEmptyN", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        *n = flFile().readI32(kControlOffset + 4 * uint64_t(kCtlKnownEmptyCount));
    });
}

STROVANE_API void ffProSetEmptyID(int32_t* id) {
    guarded("ffProSetEmptyID", [&] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        flAddKnownEmpty(*id);
    });
}

STROVANE_API void ffProGetFileSize(int32_t* size) {
    guarded("ffProGetFileSize", [&] {
        DbHold hold;
        // The size goes out as the low 32 bits in a signed word: 3,000,000,000 bytes arrive as
        // -1,294,967,296. A caller gets the true figure back by reading the word as unsigned.
        if (!hold.held || !flIsOpen()) return;
        *size = static_cast<int32_t>(static_cast<uint32_t>(flGetFileSize()));
    });
}

STROVANE_API void ffProDefragment2(const char* path, StrovaneProgress progress, void* ctx,
                                   int32_t* result) {
    guarded("ffProDefragment2", [&] {
        *result = kCopyCannotCreate;
        DbHold hold;
        if (!hold.held || !flIsOpen() || !path) return;
        // Built only after the checks, so a refused call leaves the shared state alone. The result
        // was preset to kCopyCannotCreate, which also covers a closed database and a null path.
        ResetOnThrow reset;
        *result = flDefragment(path, progress, ctx);
    });
}

STROVANE_API void ffProMakeCopy(const char* path, StrovaneProgress progress, void* ctx,
                                int32_t* result) {
    guarded("ffProMakeCopy", [&] {
        *result = kCopyCannotCreate;
        DbHold hold;
        if (!hold.held || !flIsOpen() || !path) return;
        *result = flMakeCopy(path, progress, ctx);
    });
}

STROVANE_API void ffCheckWholeFile(void) {
    guarded("ffCheckWholeFile", [] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        flCheckWholeFile();
    });
}

STROVANE_API void ffCheckFile(const char* path, StrovaneCheckVisitor visit, void* ctx,
                              StrovaneProgress progress, void* progressCtx, int32_t* elements,
                              int32_t* result) {
    guarded("ffCheckFile", [&] {
        *result = kDamageCheckCannotRead;
        *elements = 0;
        // Held so that no write changes the open database under the check.
        DbHold hold;
        // No open database is required, since the file to check is named by path.
        if (!hold.held || !path || !visit) return;
        // Empty content is handed over as a null pointer with size 0. The pointers are borrowed
        // from the check's own data, so a visitor that needs the bytes later must copy them.
        auto visitor = [&](int32_t id, std::string_view content, const std::string& problem) {
            return visit(ctx, id, content.empty() ? nullptr : content.data(),
                         static_cast<int32_t>(content.size()), problem.c_str()) == 1;
        };
        auto percent = [&](int32_t pct) {
            if (!progress) return false;
            // Starts at 0, so a progress callback that leaves the answer alone counts as "go on";
            // only 1 yields true.
            int32_t answer = 0;
            progress(progressCtx, &answer, &pct);
            return answer == 1;
        };
        *result = flCheckFileDamage(path, visitor, percent, *elements);
    });
}

STROVANE_API void ffCheckOpenFile(char* problem, int32_t* capacity, int32_t* result) {
    guarded("ffCheckOpenFile", [&] {
        *result = 2;
        // Cleared before the lock is tried, so the caller has a valid empty string on an early
        // return too. The preset result 2 means that no check was made.
        if (problem && capacity && *capacity > 0) problem[0] = 0;
        DbHold hold;
        if (!hold.held || !flIsOpen() || st().clientMode) return;
        std::string why;
        // Result codes: 0 for sound, 1 for damaged and 3 for any other outcome.
        const OpenCheck found = flCheckOpenStructure(why);
        *result = found == OpenCheck::sound ? 0 : found == OpenCheck::damaged ? 1 : 3;
        if (problem && capacity && *capacity > 0) {
            // One byte is kept for the terminator. With capacity 10 and a text of 25 bytes, n is 9
            // and the zero goes to problem[9]; with capacity 1 only the zero is written.
            const size_t n = std::min<size_t>(why.size(), static_cast<size_t>(*capacity) - 1);
            std::memcpy(problem, why.data(), n);
            problem[n] = 0;
        }
    });
}

STROVANE_API void ffWriteNewFile(const char* path, const int32_t* headWords, const int32_t* ids,
                                 const int32_t* sizes, const char* contents, int32_t* count, int32_t* nextId,
                                 int32_t* result) {
    guarded("ffWriteNewFile", [&] {
        *result = 1;
        // A count of 0 is valid and allows null ids, sizes and contents; path and headWords are
        // needed either way. No database lock is taken, as the data comes wholly from the caller.
        if (!path || !headWords || *count < 0 || (*count > 0 && (!ids || !sizes || !contents))) return;
        std::vector<FreshElement> elements;
        elements.reserve(static_cast<size_t>(*count));
        size_t at = 0;
        for (int32_t k = 0; k < *count; ++k) {
            // A negative size ends the call before the writer runs, so nothing has been written at
            // that point and result stays 1.
            if (sizes[k] < 0) return;
            // The contents lie back to back without separators: sizes 3, 0 and 5 give views at
            // offsets 0, 3 and 3. The views do not copy, so contents must stay unchanged until the
            // call returns.
            elements.push_back({ids[k], std::string_view(contents + at, static_cast<size_t>(sizes[k]))});
            at += static_cast<size_t>(sizes[k]);
        }
        const int32_t words[4] = {headWords[0], headWords[1], headWords[2], headWords[3]};
        *result = flWriteFreshFile(path, words, elements, *nextId) ? 0 : 1;
    });
}

STROVANE_API void ffReleaseMemory(void) {
    guarded("ffReleaseMemory", [&] {
        DbHold hold;
        if (!hold.held) return;
        // Done under the lock, since other exports use the shared buffers while holding it. No
        // open database is needed.
        flReleaseMemory();
    });
}

}  // extern "C"
