// The program's log list (see netlog.h).
#include "net/netlog.h"

#include "codepages.h"
#include "core/codec.h"
#include "core/services.h"
#include "core/txtutil.h"
#include "core/uithread.h"
#include "net/netstate.h"

namespace {

std::deque<NetLogRow> gRows;
// Must equal the sum of rowBytes over gRows; adding, dropping and clearing rows all adjust it.
size_t gBytes = 0;  // the texts of gRows together
uint64_t gAdded = 0;
std::function<void()> gListener;

class LogSink final : public DbLogSink {
public:
    void addLine(const std::string& text, const std::string& category) override {
        // The list and its window are the window's thread's (txtDbLog hands
        // a line from another thread over).
        if (!uiThreadCheck("the log line \"" + text + "\"")) {
            // Captured by value, since the caller's strings may be gone when the window's thread
            // runs this.
            uiHandToWindow([text, category] { netLogAdd(text, category); });
            return;
        }
        netLogAdd(text, category);
    }
};
LogSink gSink;

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

size_t rowBytes(const NetLogRow& row) { return row.time.size() + row.type.size() + row.desc.size(); }

}  // namespace

bool netLogShape(std::string& desc, std::string& type) {
    desc = txtTrimBlanks(desc);
    type = cp::toLower(codecCodePage(), type);
    if (desc.empty()) return false;
    size_t first = 0;
    while (first < desc.size() && isLineBreak(desc[first])) ++first;
    // Stopping at first keeps the length from going below zero when the text is line breaks only.
    size_t end = desc.size();
    while (end > first && isLineBreak(desc[end - 1])) --end;
    desc = txtTrimBlanks(std::string_view(desc).substr(first, end - first));
    return true;
}

void netLogAdd(const std::string& desc, const std::string& type) {
    NetLogRow row;
    row.desc = desc;
    row.type = type;
    if (!netLogShape(row.desc, row.type)) return;
    if (row.desc.size() > kNetLogRowBytes) {
        const size_t whole = row.desc.size();
        row.desc.resize(kNetLogRowBytes);
        // Gives back the memory of a huge message, which gBytes, counting sizes only, would not
        // show. A text of 20000 bytes ends up as 16384 plus a note of 17.
        row.desc.shrink_to_fit();
        row.desc += "... (" + std::to_string(whole) + " bytes)";
    }
    const auto& clock = netWindowHooks().timeOfDay;
    row.time = clock ? clock() : std::string();
    // Relies on netLogShape having lower-cased the category.
    row.error = row.type.find("error") != std::string::npos;
    // Counted only after the cut and the time stamp, so that dropping the row subtracts the same
    // amount.
    gBytes += rowBytes(row);
    gRows.push_back(std::move(row));
    while (gRows.size() > kNetLogKeepRows || (gBytes > kNetLogKeepBytes && gRows.size() > 1)) {
        gBytes -= rowBytes(gRows.front());
        gRows.pop_front();
    }
    ++gAdded;
    // Told last, when the list is already trimmed and counted.
    if (gListener) gListener();
}

const std::deque<NetLogRow>& netLogRows() { return gRows; }

const NetLogRow* netLogNewest(size_t n) {
    // Also keeps the unsigned subtraction below from wrapping, on an empty list too.
    if (n >= gRows.size()) return nullptr;
    return &gRows[gRows.size() - 1 - n];
}

uint64_t netLogAddedCount() { return gAdded; }

void netLogSetListener(std::function<void()> listener) { gListener = std::move(listener); }

// gAdded is left alone, as it counts the whole run.
void netLogClear() {
    gRows.clear();
    gBytes = 0;
    if (gListener) gListener();
}

void netInstallLogSink() { setDbLogSink(&gSink); }

void netUninstallLogSink() {
    // A sink that someone else registered stays in place.
    if (dbLogSink() == &gSink) setDbLogSink(nullptr);
}
