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

namespace {

// Piece n of a field reference split at blanks; "" when the text holds no
// blank or fewer pieces.
std::string_view refPiece(std::string_view ref, size_t n) {
    if (ref.find(' ') == std::string_view::npos) return {};
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t blank = ref.find(' ', start);
        if (blank == std::string_view::npos) return {};
        start = blank + 1;
    }
    return ref.substr(start, ref.find(' ', start) - start);
}

}  // namespace

int32_t bbFieldRefFieldId(std::string_view ref) {
    return ccValLng(refPiece(ref, 0));
}

int32_t bbFieldRefFormId(std::string_view ref) {
    return ccValLng(refPiece(ref, 1));
}
