// Watching store calls for a failed write or sync, and the plain texts that
// tell the user about it.
#include "persist/storewatch.h"

#include <cerrno>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/storelib.h"

namespace {

// "The disk holding [*] is full ...", "... could not be written ...", and
// the lines of a bulk run that stopped.
constexpr int32_t kSaveFailedTexts = 7752;
// The other changes a disk refused: per StoreChangeKind after NewRecord a
// pair of lines, the full disk first, then any other failure.
constexpr int32_t kChangeFailedTexts = 7753;

int gWatches = 0;

// The changes this client sent that the server did not store, and the last
// one's reason.
struct ServerRefusals {
    int32_t count = 0;
    int error = 0;
    std::string file;
} gServer;

// "The database [*] is open for reading only: nothing was saved." for a
// change refused because the open database may not be written: here, or,
// as a client, on the server that shares a file it may not write; "" else.
std::string readOnlyText(int error, const std::string& file) {
    if (error != EROFS) return {};
    if (neNetMode() != kNetClient && (!DbFile.readOnly || DbFile.open == 0)) return {};
    return glMsgArg(txtGet(7764, 4), file);
}

int32_t failureCount(int* error) {
    int32_t count = 0, code = 0;
    if (const StrovaneApi* a = gStrovaneBound) a->ffLastFailure(&count, &code);
    if (error) *error = code;
    return count;
}

}  // namespace

StoreWriteWatch::StoreWriteWatch() : count_(failureCount(nullptr)), serverCount_(gServer.count) { ++gWatches; }

StoreWriteWatch::~StoreWriteWatch() { --gWatches; }

bool StoreWriteWatch::failed() const { return failureCount(nullptr) != count_ || refusedByServer(); }

int StoreWriteWatch::error() const {
    if (refusedByServer()) return gServer.error;
    int code = 0;
    return failureCount(&code) != count_ ? code : 0;
}

bool StoreWriteWatch::refusedByServer() const { return gServer.count != serverCount_; }

std::string StoreWriteWatch::file() const { return refusedByServer() ? gServer.file : std::string(); }

void neNoteServerRefusal(int error, const std::string& file) {
    ++gServer.count;
    gServer.error = error;
    gServer.file = file;
}

int32_t neStoreFailureCount() { return failureCount(nullptr); }

bool neStoreMessagesHeld() { return gWatches > 0; }

bool neIsDiskFullError(int error) { return error == ENOSPC || error == EDQUOT; }

std::string neSaveFailureText(int error, const std::string& file) {
    if (const std::string readOnly = readOnlyText(error, file); !readOnly.empty()) return readOnly;
    return glMsgArg(txtGet(kSaveFailedTexts, neIsDiskFullError(error) ? 0 : 1), file);
}

std::string neRunStoppedText(int error, const std::string& file, int64_t stored) {
    return glMsgArgs(txtGet(kSaveFailedTexts, neIsDiskFullError(error) ? 2 : 3),
                     {file, std::to_string(stored)});
}

void neReportSaveFailure(int error) { suMsgBox(neSaveFailureText(error, Head.dbPath), vbExclamation); }

std::string neChangeFailureText(StoreChangeKind kind, int error, const std::string& file) {
    // A new record that did not reach the disk was not saved, as an edit.
    if (kind == StoreChangeKind::NewRecord) return neSaveFailureText(error, file);
    if (const std::string readOnly = readOnlyText(error, file); !readOnly.empty()) return readOnly;
    const int line = 2 * (static_cast<int>(kind) - static_cast<int>(StoreChangeKind::DeleteRecords)) +
                     (neIsDiskFullError(error) ? 0 : 1);
    return glMsgArg(txtGet(kChangeFailedTexts, static_cast<int16_t>(line)), file);
}

void neForgetUnstoredChanges() {
    // Emptying the folder cache empties RootNow too: the shown folder's id
    // is taken first, so that it is read again.
    const int32_t shown = RootNow.id;
    neClearRecordCache();
    neClearFolderCache();
    if (shown > 0) neLoadFolder(shown, RootNow, false, true);
}

void neReportChangeFailure(StoreChangeKind kind, int error, const std::string& file) {
    neForgetUnstoredChanges();
    suMsgBox(neChangeFailureText(kind, error, file.empty() ? Head.dbPath : file), vbExclamation);
}
