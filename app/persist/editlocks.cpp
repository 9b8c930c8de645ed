// Busy records and the activity log.
#include "editlocks.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

#include "core/codec.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "model.h"
#include "nethooks.h"

// Keeps the process-wide table of busy records and appends to the text log held in the head
// options. Changes to the table look the id up first, so a record appears in it at most once, and
// a change that succeeds ends by refreshing the client list. The own list is separate: locking or
// unlocking a record here does not touch it. The log is one string, read, extended, trimmed and
// stored back whole on each call.
EditLockTableRec EditLockTable;

namespace {

std::vector<BusyRecord>::iterator findBusy(int32_t recordId) {
    return std::find_if(EditLockTable.busy.begin(), EditLockTable.busy.end(),
                        [recordId](const BusyRecord& b) { return b.recordId == recordId; });
}

// Drops the oldest lines of log (lines ended by CR LF) so that at most
// maxLines remain.
void keepLastLines(std::string& log, int maxLines) {
    size_t lines = 0;
    for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++lines;
    if (log.size() >= 2 && log.compare(log.size() - 2, 2, "\r\n") != 0) ++lines;  // unfinished last line
    if (lines <= static_cast<size_t>(maxLines)) return;
    size_t drop = lines - static_cast<size_t>(maxLines);
    // Each step moves cut just past the next CR LF. With 10001 lines and a limit of 10000, drop is
    // 1 and the log then begins at its second line. A limit of at least 1 keeps drop below the
    // line count, so find always meets an ended line.
    size_t cut = 0;
    while (drop-- > 0) cut = log.find("\r\n", cut) + 2;
    log.erase(0, cut);
}

}  // namespace

bool neLockRecord(int32_t userId, int32_t recordId, int32_t holder) {
    // A second lock is refused even for the user and holder that already have the record; locks
    // are not counted.
    if (recordId < 1 || findBusy(recordId) != EditLockTable.busy.end()) return false;
    EditLockTable.busy.push_back({recordId, userId, holder});
    neRefreshClientList();
    return true;
}

bool neUnlockRecord(int32_t recordId) {
    if (recordId < 1) return false;
    const auto it = findBusy(recordId);
    if (it == EditLockTable.busy.end()) return false;
    *it = EditLockTable.busy.back();
    // The last pair now fills the freed place, so order is not kept and positions in busy must not
    // be remembered across an unlock.
    EditLockTable.busy.pop_back();
    neRefreshClientList();
    return true;
}

int32_t neRecordLockUser(int32_t recordId) {
    const auto it = findBusy(recordId);
    return it == EditLockTable.busy.end() ? -1 : it->userId;
}

int32_t neRecordLockHolder(int32_t recordId) {
    const auto it = findBusy(recordId);
    return it == EditLockTable.busy.end() ? -1 : it->holder;
}

void neAddIdsToList(std::string& list, std::string_view ids) {
    std::vector<int32_t> split;
    int32_t n = 0;
    bbSplitIds(ids, split, n, " ");
    for (int32_t i = 0; i < n; ++i) bbIdListAdd(list, split[static_cast<size_t>(i)]);
}

bool neIsRecordEditedHere(int32_t recordId) { return bbIdListHas(EditLockTable.ownList, recordId); }

void neRefreshClientList() { netHooks().updateClientsList(); }

void neLogActivity(int32_t userIndex, const std::string& text) {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    std::string line = codecFromQString(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                                        locale.toString(now.time(), QLocale::ShortFormat));
    line += " \t";
    if (userIndex >= 0 && userIndex < UserList.count && static_cast<size_t>(userIndex) < UserList.items.size())
        line += UserList.items[static_cast<size_t>(userIndex)].login;
    line += " \t";
    line += text;
    line += "\r\n";
    // Chr(7) ends a value in the options string: a text holding one would
    // be refused there, so it is kept as a blank.
    std::replace(line.begin(), line.end(), '\x07', ' ');

    std::string log = ParGet(Head.props, "alog");
    log += line;
    // Trimming follows the append, so the new line counts towards the limit. A CR LF inside text
    // counts as a line end too.
    keepLastLines(log, kActivityLogMaxLines);
    ParSet(Head.props, "alog", log);
    netHooks().logTextRefresh();
}
