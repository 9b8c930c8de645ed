// Open, create and close of the database file; the head words.
#include "frame.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "cache.h"
#include "cachemem.h"
#include "errors.h"
#include "failure.h"
#include "format.h"
#include "journal.h"
#include "layout.h"
#include "maintenance.h"
#include "message.h"
#include "pagebuf.h"
#include "query/scratch_blocks.h"
#include "query/store_source.h"
#include "wholefile.h"
#include "state.h"

namespace strovane {

namespace {

void readHead(uint8_t head[kHeadSize]) {
    std::memset(head, 0, kHeadSize);
    flFile().readSome(0, head, kHeadSize);
}

}  // namespace

void flClose() {
    auto& s = st();
    // Changes still journaled (an open batch) are committed first.
    if (flJournalInBatch()) {
        try {
            flJournalBatchEnd();
        } catch (const StoreWriteError& e) {
            flNoteFailure(e.error());
            flJournalFinish(true);
        } catch (const std::exception&) {
            flJournalFinish(true);
        }
    }
    flJournalFinish(false);
    flForgetLayout();
    flCacheClear();
    bool synced = true;
    if (s.file) {
        try {
            if (s.file->isOpen()) s.file->sync();
        } catch (const StoreIoError&) {
            // Closing goes on; the journal's log of changes stays beside the
            // file, and the next open writes them again.
            synced = false;
        }
        s.file.reset();
    }
    flJournalClose(synced);
    // Spare page-buffer memory up to the bound a batch's end keeps stays for
    // the next database opened (an import switches to its source and back):
    // on the machines the library runs on, memory the system hands out anew
    // costs far more than memory reused.
    flTrimSparePages(StoreFile::kSpareKeep);
    flReleaseSpareWholeFile();
    // The element cache keeps its first slab only: the spare slabs kept
    // between jobs are the closed database's.
    flCacheMemTrim(0);
    flReleaseHeadTypes();
    // The sorts' spare blocks (up to 64 MiB) are the closed database's: a
    // program that closed its database gives them back.
    scratchBlocksDrop();
    s.readSize = 0;
    s.readId = 0;
}

void flReleaseMemory() {
    // A batch's held changes and the copies its reads took are in use.
    if (flJournalInBatch()) return;
    flCacheClear();
    flDropQueryColumns();
    scratchBlocksDrop();
    flReleaseSpareWholeFile();
    // The pages the job's reads mapped in stay in the system's cache of the
    // file, not in this process.
    if (flIsOpen()) flFile().releaseReadMemory();
    // With no database open (the user closed it) nothing is kept for the
    // next one; while one is open, what a batch's end keeps.
    flTrimSparePages(flIsOpen() ? StoreFile::kSpareKeep : 0);
    if (!flIsOpen()) flCacheMemTrim(0);
    // The element buffer grew to the largest element read (a million-record
    // folder's list: megabytes); with no database open and no server read
    // through it, it goes back to its first size (an open starts from that).
    if (!flIsOpen() && !st().clientMode) flInit();
    // The layout's table, kept over a close for the next open, goes too
    // once no database is open (16 bytes a record of the closed one).
    if (!flIsOpen()) flReleaseLayoutMemory();
}

void flOpen(const char* path, int32_t* word2, int32_t* word3, int32_t* mode, bool readOnly) {
    flClose();
    flInit();
    StoreFile file;
    const StoreFile::OpenResult opened = !path ? StoreFile::OpenResult::failed
                                         : readOnly ? file.openExistingReadOnly(path)
                                                    : file.openExisting(path);
    if (opened != StoreFile::OpenResult::ok) {
        *mode = kModeCannotOpen;
        return;
    }
    // A journal left by a crash needs writing to finish or undo its change:
    // a file open for reading only is not opened over it.
    if (readOnly && ::access(flJournalPath(file.path()).c_str(), F_OK) == 0) {
        flMsgBox(std::string("ffOpen(). The database ") + path +
                     " was left in the middle of a change, which only an opening for writing can finish or "
                     "undo; it can be opened for reading only and is not opened.",
                 "Protection system", 0x10);
        *mode = kModeCannotOpen;
        return;
    }
    // A journal left by a crash is rolled back before anything is read.
    try {
        flJournalRecover(file);
    } catch (const StoreIoError& e) {
        flMsgBox(std::string("ffOpen(). The interrupted change of the database cannot be undone: ") +
                     e.what() + ". The database is not opened.",
                 "Protection system", 0x10);
        *mode = kModeCannotOpen;
        return;
    } catch (const StoreDamaged& e) {
        // The journal is never applied nor removed here: it may be the only
        // record of an interrupted change. The user is told where it is and
        // how to set it aside when it belongs to a file that was replaced.
        const std::string journal = flJournalPath(file.path());
        flMsgBox(std::string("ffOpen(). The interrupted change of the database cannot be undone: ") +
                     e.what() + ". The database is not opened; the journal is kept beside it for "
                                "inspection. If the database file was replaced by a copy (put "
                                "back from a backup), move the journal \"" +
                     journal + "\" to another folder or delete it, then open the database again.",
                 "Protection system", 0x10);
        *mode = kModeCannotOpen;
        return;
    }
    file.setJournaled(true);
    st().file = std::move(file);
    flCacheClear();
    uint8_t head[kHeadSize];
    readHead(head);
    const int32_t w0 = getI32(head), w1 = getI32(head + 4);
    *word2 = getI32(head + 8);
    *word3 = getI32(head + 12);
    if (w0 != kFormatMagic) *mode = kModeNotDatabase;
    else if (w1 == kLayoutCurrent) *mode = kModeCurrent;
    else if (w1 == kLayoutOld) *mode = kModeOldLayout;
    else if (w1 == kLayoutFlagged) *mode = kModeFlagged;
    else *mode = kModeNotDatabase;
}

bool flCreate(const char* path) {
    flClose();
    flInit();
    StoreFile file;
    // A journal of the file being replaced must not be applied to the new one.
    if (!path || file.createEmpty(path, flJournalPath(path)) != StoreFile::OpenResult::ok)
        return false;
    try {
        const std::string image = newFileImage();
        file.write(0, image.data(), image.size());
        file.sync();
    } catch (const StoreWriteError& e) {
        flNoteFailure(e.error());
        return false;
    } catch (const StoreIoError&) {
        return false;
    }
    file.setJournaled(true);
    st().file = std::move(file);
    // The table is read back on first use: slot 0 holds element 0 and slots
    // 1 to 255 form the free list in order.
    flForgetLayout();
    flCacheClear();
    return true;
}

void flReadHeadWords(int32_t words[4]) {
    uint8_t head[kHeadSize];
    readHead(head);
    for (int i = 0; i < 4; ++i) words[i] = getI32(head + 4 * i);
}

void flWriteHeadWords(const int32_t words[4]) {
    uint8_t head[kHeadSize];
    readHead(head);
    for (int i = 0; i < 4; ++i) putI32(head + 4 * i, words[i]);
    flFile().write(0, head, kHeadSize);
}

void flResetAfterError() {
    // The file is put back as it was before the failed call.
    flJournalFinish(true);
    flForgetLayout();
    flCacheClear();
}

}  // namespace strovane
