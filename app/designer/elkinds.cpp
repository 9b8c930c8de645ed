// Display names and the per-kind limit of elements (elkinds.h).
#include "designer/elkinds.h"

#include <array>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/elsetup.h"
#include "persist/model.h"

namespace {

// Returned for any kind or sub-kind without a name, so callers get a readable text instead of an
// error.
constexpr const char* kUnknownTypeName = "b0";
constexpr int16_t kLimitText = 530;

// Kinds 0..13 without a sub-kind; "" where the sub-kind decides.
constexpr std::array<const char*, 14> kKindNames = {
    "2Image", "0Label", "", "", "1Combo", "1Flag", "1Multitext", "1List", "0Button", "3Multi-Relational",
    "0Action-Text", "0Image", "0Static Image", "2RTF"};
// Text fields by "ttype" 0..5; link fields by "doing" 0..7 (1 and 2 both a
// web address).
constexpr std::array<const char*, 6> kTextNames = {"1Text", "1Password", "1Formula", "1Date", "1Time", "1Number"};
constexpr std::array<const char*, 8> kLinkNames = {"1Mail", "1Url", "1Url", "4Relational", "0Relational Lookup",
                                                    "1ID", "1folder", "2File"};

template <size_t N>
std::string subKindName(const std::array<const char*, N>& table, const std::string& props, const char* key) {
    // The value is compared as a double without rounding: "2" picks entry 2, while "2.5" matches
    // no entry and falls through to the unknown name.
    const double v = ccVal(ParGet(props, key));
    for (size_t i = 0; i < N; ++i)
        if (v == static_cast<double>(i)) return table[i];
    return kUnknownTypeName;
}

}  // namespace

std::string edElementTypeName(const ElementRec& element) {
    // This test guards the array index in the last line. Kinds 2 and 3 must branch off before it,
    // because their entries in kKindNames are empty.
    if (element.kind < 0 || element.kind > 13) return kUnknownTypeName;
    if (element.kind == 2) return subKindName(kTextNames, element.props, "ttype");
    if (element.kind == 3) return subKindName(kLinkNames, element.props, "doing");
    return kKindNames[static_cast<size_t>(element.kind)];
}

bool edCheckElementLimit(int32_t formIndex, int16_t kind, bool quiet) {
    // The count is taken before the new element is added: at 9999 one more is allowed, at 10000 it
    // is refused. With quiet set, the caller learns of it by the result alone.
    if (frCountElKind(formIndex, kind) < kElementKindLimit) return true;
    if (!quiet) suMsgBox(glMsgArg(txtGet(kLimitText, 0), std::to_string(kElementKindLimit)), vbExclamation);
    return false;
}
