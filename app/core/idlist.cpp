// Id lists as blank-separated texts.
#include "idlist.h"

#include <algorithm>

#include "vbnum.h"

namespace {

// " " + id + " ", the form an id takes inside a list padded with blanks.
std::string padded(int32_t id) { return " " + std::to_string(id) + " "; }

}  // namespace

bool bbIdListHas(std::string_view list, int32_t id) {
    std::string hay;
    hay.reserve(list.size() + 2);
    hay += ' ';
    hay += list;
    hay += ' ';
    return hay.find(padded(id)) != std::string::npos;
}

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
    std::string s = " " + list + " ";
    const std::string needle = padded(id);
    const size_t at = s.find(needle);
    if (at == std::string::npos) return false;
    s.replace(at, needle.size(), " ");
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        list.clear();
    } else {
        const size_t last = s.find_last_not_of(' ');
        list = s.substr(first, last - first + 1);
    }
    return true;
}

std::string bbJoinIds(const std::vector<int32_t>& ids, int32_t count, std::string_view separator) {
    std::string out;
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
    if (ids.size() < 2) ids.resize(2, 0);
}
