// Id lists as blank-separated texts.
#include "idlist.h"

bool bbIdListHas(std::string_view, int32_t) { return false; }
bool bbIdListAdd(std::string&, int32_t) { return false; }
bool bbIdListRemove(std::string&, int32_t) { return false; }
std::string bbJoinIds(const std::vector<int32_t>&, int32_t, std::string_view) { return {}; }
void bbSplitIds(std::string_view, std::vector<int32_t>& ids, int32_t& count, std::string_view) {
    ids.assign(2, 0);
    count = 0;
}
