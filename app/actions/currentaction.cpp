// The shared current action and field-reference halves (currentaction.h).
#include "currentaction.h"

#include "actionline.h"
#include "core/vbnum.h"

CurrentActionRec CurrentAction;

bool bbActionRecFromLine(const std::string& line, CurrentActionRec& rec) {
    ActionParams params;
    const bool ok = bbParseActionLine(line, rec.key, params);
    for (size_t i = 0; i < params.size(); ++i) rec.p[i] = params[i];
    rec.p[kCurrentActionParams - 1].clear();
    return ok;
}

std::string bbActionRecLine(const CurrentActionRec& rec) {
    ActionParams params;
    for (size_t i = 0; i < params.size(); ++i) params[i] = rec.p[i];
    return bbBuildActionLine(rec.key, params);
}

int32_t bbFieldRefFieldId(std::string_view ref) {
    const size_t blank = ref.find(' ');
    if (blank == std::string_view::npos) return 0;
    return ccValLng(ref.substr(0, blank));
}

int32_t bbFieldRefFormId(std::string_view ref) {
    const size_t blank = ref.find(' ');
    if (blank == std::string_view::npos) return 0;
    return ccValLng(ref.substr(blank + 1));
}
