// Icon keys of element kinds (elementkinds.h).
#include "elementkinds.h"

#include <array>

#include "core/partext.h"
#include "core/vbnum.h"
#include "persist/model.h"

namespace {

constexpr const char* kUnknownKind = "b0";

// Kinds 0..13 without a sub-kind; "" where the sub-kind decides.
constexpr std::array<const char*, 14> kKindKeys = {
    "2i", "2l", "", "", "2c", "2f", "2m", "2p", "rb", "rel2", "addat", "addgr", "stim", "rtf"};
// Text fields by "ttype" 0..5; link fields by "doing" 0..7.
constexpr std::array<const char*, 6> kTextKeys = {"2text", "2pass", "2formula", "2date", "2time", "2number"};
constexpr std::array<const char*, 8> kLinkKeys = {"2mail", "2url", "2url", "rel1", "rel0", "2id", "rootid", "file"};

// The sub-kind's entry of table, or "b0" when the stored number is not one
// of its positions exactly.
template <size_t N>
std::string subKindKey(const std::array<const char*, N>& table, const std::string& props,
                       const char* name) {
    const double v = ccVal(ParGet(props, name));
    for (size_t i = 0; i < N; ++i)
        if (v == static_cast<double>(i)) return table[i];
    return kUnknownKind;
}

}  // namespace

std::string edElementIconKey(const ElementRec& element) {
    if (element.kind < 0 || element.kind > 13) return kUnknownKind;
    if (element.kind == ekText) return subKindKey(kTextKeys, element.props, "ttype");
    if (element.kind == ekLink) return subKindKey(kLinkKeys, element.props, "doing");
    return kKindKeys[static_cast<size_t>(element.kind)];
}
