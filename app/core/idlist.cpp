// Id lists as blank-separated texts.
#include "idlist.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "vbnum.h"

namespace {

// The decimal text of id, kept in a small buffer (no allocation).
struct IdText {
    // The longest text of an int32_t, "-2147483648", has 11 characters, so to_chars cannot run out
    // of room here. The digits are read together with length, not up to a NUL.
    char digits[16];
    size_t length;
};

IdText idTextOf(int32_t id) {
    IdText t{};
    t.length = static_cast<size_t>(std::to_chars(t.digits, t.digits + sizeof t.digits, id).ptr - t.digits);
    return t;
}

// Where the first whole occurrence of id starts in the list (blanks or the
// list's ends on both sides), npos when there is none. Asked for every value
// a run sets on a record, so it allocates nothing.
size_t idAt(std::string_view list, int32_t id) {
    // Items are compared as text, not as numbers: one counts only when it is character for
    // character the decimal form of id, so 7 is found in "12 7 40" but not in "17" or "07".
    const IdText t = idTextOf(id);
    const char* const data = list.data();
    const size_t size = list.size();
    size_t at = 0;
    while (at < size) {
        if (data[at] == ' ') {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < size && data[at] != ' ') ++at;
        if (at - start == t.length && std::memcmp(data + start, t.digits, t.length) == 0) return start;
    }
    return std::string_view::npos;
}

}  // namespace

bool bbIdListHas(std::string_view list, int32_t id) { return idAt(list, id) != std::string_view::npos; }

// Counts the steps from a blank to a non-blank, so doubled or outer blanks add nothing: " 12  7"
// gives 2. The runs are not checked to be numbers.
int32_t bbCountIds(std::string_view list) {
    int32_t n = 0;
    bool inId = false;
    for (char c : list) {
        if (c == ' ') {
            inId = false;
        } else if (!inId) {
            inId = true;
            ++n;
        }
    }
    return n;
}

bool bbIdListAdd(std::string& list, int32_t id) {
    if (bbIdListHas(list, id)) return false;
    if (!list.empty()) list += ' ';
    list += std::to_string(id);
    return true;
}

bool bbIdListRemove(std::string& list, int32_t id) {
    const size_t at = idAt(list, id);
    if (at == std::string::npos) return false;
    // The id goes with one of the blanks around it; blanks at either end go
    // too.
    size_t cut = idTextOf(id).length;
    // Removing 7 from "12 7 40" starts at 3 with length 1; text remains on both sides, so cut
    // becomes 2 and takes the following blank too, leaving "12 40". At either end the leftover
    // blank falls to the trimming below.
    if (at > 0 && at + cut < list.size()) ++cut;
    list.erase(at, cut);
    const size_t first = list.find_first_not_of(' ');
    if (first == std::string::npos) {
        list.clear();
    } else {
        list.erase(list.find_last_not_of(' ') + 1);
        list.erase(0, first);
    }
    return true;
}

std::string bbJoinIds(const std::vector<int32_t>& ids, int32_t count, std::string_view separator) {
    std::string out;
    // A negative count is caught before the cast; as a size_t it would be huge and let the whole
    // array through.
    const size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), ids.size());
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += separator;
        out += std::to_string(ids[i]);
    }
    return out;
}

std::string bbJoinTexts(const std::vector<std::string>& texts, int32_t count, std::string_view separator,
                        int32_t start) {
    std::string out;
    if (count <= 0 || start < 0) return out;
    const size_t first = static_cast<size_t>(start);
    // With 3 texts, start 1 and count 5 this gives min(3, 6) = 3, so texts 1 and 2 are joined. A
    // start past the array leaves end below first and the result empty.
    const size_t end = std::min(texts.size(), first + static_cast<size_t>(count));
    for (size_t i = first; i < end; ++i) {
        if (i > first) out += separator;
        out += texts[i];
    }
    return out;
}

std::string bbJoinIdsByOrder(const std::vector<int32_t>& ids, int32_t count, const std::vector<int32_t>& order) {
    std::string out;
    const size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), order.size());
    // A flag rather than i > 0, because entries may be skipped: ids {5} with order {9, 0} gives
    // "5" without a leading blank.
    bool first = true;
    for (size_t i = 0; i < n; ++i) {
        const int32_t at = order[i];
        if (at < 0 || static_cast<size_t>(at) >= ids.size()) continue;
        if (!first) out += ' ';
        first = false;
        out += std::to_string(ids[static_cast<size_t>(at)]);
    }
    return out;
}

void bbSplitIds(std::string_view text, std::vector<int32_t>& ids, int32_t& count,
                std::string_view separator) {
    ids.clear();
    if (!text.empty()) {
        // An empty separator must take this branch: find would match it at start every time and
        // the loop below would never advance.
        if (separator.empty() || text.find(separator) == std::string_view::npos) {
            ids.push_back(vbCLng(ccVal(text)));
        } else {
            size_t start = 0;
            while (true) {
                const size_t at = text.find(separator, start);
                const std::string_view piece =
                    text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
                ids.push_back(vbCLng(ccVal(piece)));
                if (at == std::string_view::npos) break;
                start = at + separator.size();
            }
        }
    }
    count = static_cast<int32_t>(ids.size());
    // count is taken before this padding: "5" leaves ids as {5, 0} with count 1, so callers must
    // go by count and not by ids.size().
    if (ids.size() < 2) ids.resize(2, 0);
}
