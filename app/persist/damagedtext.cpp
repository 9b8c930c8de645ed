// Damaged texts and the head's users and groups: see damagedtext.h.
#include "damagedtext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/lebytes.h"
#include "head.h"
#include "mathvalue.h"
#include "model.h"
#include "recordelem.h"

namespace {

// Tells damaged texts from sound ones by control codes below 0x20 that are not on a short list of
// permitted ones, and counts or resets the users and groups that hold them. neHoldsStrayControl is
// the base test: it skips quickly over words without low bytes and leaves the verdict on the
// others to strayControl. The record checks build on it and exempt values that are stored as
// binary. The user and group functions work directly on the global GroupList and UserList, and
// counting and mending share the same damage tests.
bool strayControl(unsigned char c) {
    if (c >= 0x20) return false;
    switch (c) {
        case 1: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
        case 0x1e: case 0x1f:
            return false;
        default:
            return true;
    }
}

bool groupDamaged(const GroupRec& g) {
    return neHoldsStrayControl(g.name) || neHoldsStrayControl(g.description) || neHoldsStrayControl(g.props);
}

bool userDamaged(const UserRec& u) {
    return neHoldsStrayControl(u.login) || neHoldsStrayControl(u.comments) || neHoldsStrayControl(u.further);
}

}  // namespace

bool neHoldsStrayControl(std::string_view text) {
    // Thirty-two bytes at a time while none is below 0x20 (almost every
    // text), then eight; only a word that holds one is looked at byte by
    // byte.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    // Nonzero exactly when some byte of w is below 0x20. Taking 0x20 from 0x1f borrows and sets
    // the high bit, while 0x41 gives 0x21 and leaves it clear; ~w drops bytes from 0x80 up, such
    // as those of accented letters. Permitted codes like tab are flagged too, so a hit only leads
    // to the byte loop.
    const auto below20 = [](uint64_t w) { return (w - kOnes * 0x20) & ~w & kHighs; };
    size_t i = 0;
    for (; i + 32 <= text.size(); i += 32) {
        uint64_t w[4];
        std::memcpy(w, text.data() + i, 32);
        if ((below20(w[0]) | below20(w[1]) | below20(w[2]) | below20(w[3])) == 0) continue;
        for (size_t k = i; k < i + 32; ++k)
            if (strayControl(static_cast<unsigned char>(text[k]))) return true;
    }
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if (below20(w) == 0) continue;
        for (size_t k = i; k < i + 8; ++k)
            if (strayControl(static_cast<unsigned char>(text[k]))) return true;
    }
    // The last 0 to 7 bytes, too few for a whole word.
    for (; i < text.size(); ++i)
        if (strayControl(static_cast<unsigned char>(text[i]))) return true;
    return false;
}

bool neFieldIdPossible(int32_t fieldId) {
    return fieldId != 0 && fieldId >= kLowestFieldId && fieldId <= kHighestFieldId;
}

bool neFieldValueDamaged(int32_t fieldId, std::string_view value) {
    // The relation link lists: -(200000 + 100000 x set + other form).
    constexpr int32_t kHighestLinkListField = -200001;
    if (!neHoldsStrayControl(value)) return false;
    // Tested by field number alone, as raw id bytes may take any value. Set 0 with other form 1
    // gives -200001, the highest such field.
    if (fieldId >= kLowestFieldId && fieldId <= kHighestLinkListField) return false;
    if (neIsMathValue(value)) {
        constexpr std::string_view kOpt = "*opt:";
        // Without the marker find gives npos, and substr then takes the whole value.
        return neHoldsStrayControl(value.substr(0, value.find(kOpt)));
    }
    return true;
}

bool neRecordElementTextsDamaged(const RecordElementView& view) {
    const auto n = static_cast<size_t>(std::max(view.fieldCount, 0));
    if (n == 0) return false;
    // The ends are running offsets into texts, so the last one is the length of all texts
    // together.
    const auto textBytes = static_cast<size_t>(leGet4(view.ends + 4 * (n - 1)));
    // A clean pass settles every field at once. A hit does not, since the code may lie in a link
    // list or a compiled formula, which only the loop can tell.
    if (!neHoldsStrayControl(std::string_view(view.texts, textBytes))) return false;
    int32_t start = 0;
    for (size_t k = 0; k < n; ++k) {
        // Each text starts where the one before ended: ends 3, 3, 8 give bytes 0 to 2, an empty
        // text, and bytes 3 to 7. The ends must not decrease, or the length would turn into a huge
        // size_t.
        const int32_t end = leGet4(view.ends + 4 * k);
        if (neFieldValueDamaged(leGet4(view.fieldIds + 4 * k),
                                std::string_view(view.texts + start, static_cast<size_t>(end - start))))
            return true;
        start = end;
    }
    return false;
}

int neDamagedUsersAndGroups() {
    int n = 0;
    // Bounded by both count and the table's real size, since the two may differ.
    for (int32_t i = 0; i < GroupList.count && static_cast<size_t>(i) < GroupList.items.size(); ++i)
        if (groupDamaged(GroupList.items[static_cast<size_t>(i)])) ++n;
    for (int32_t i = 0; i < UserList.count && static_cast<size_t>(i) < UserList.items.size(); ++i)
        if (userDamaged(UserList.items[static_cast<size_t>(i)])) ++n;
    return n;
}

int neMendUsersAndGroups() {
    int n = 0;
    for (int32_t i = 0; i < GroupList.count && static_cast<size_t>(i) < GroupList.items.size(); ++i) {
        GroupRec& g = GroupList.items[static_cast<size_t>(i)];
        // One bad text is enough to reset the group's settings and description; the name is
        // replaced only when it is itself damaged, so a readable one survives.
        if (!groupDamaged(g)) continue;
        g.props.clear();
        neDefaultAbilities(g.props);
        g.description.clear();
        if (neHoldsStrayControl(g.name)) g.name = "Group " + std::to_string(g.id);
        ++n;
    }
    for (int32_t i = 0; i < UserList.count && static_cast<size_t>(i) < UserList.items.size(); ++i) {
        UserRec& u = UserList.items[static_cast<size_t>(i)];
        if (!userDamaged(u)) continue;
        u.comments.clear();
        u.further.clear();
        // The id keeps replaced logins apart: user 7 becomes "User 7". The password and the group
        // are left as loaded.
        if (neHoldsStrayControl(u.login)) u.login = "User " + std::to_string(u.id);
        ++n;
    }
    return n;
}
