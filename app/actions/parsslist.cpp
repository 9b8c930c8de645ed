// A list of parameter-string items flattened into an owner's string.
#include "parsslist.h"

#include <algorithm>
#include <utility>

#include "core/partext.h"
#include "core/vbnum.h"

namespace {
// Unpacks numbered items from an owner's parameter string into one small parameter string per
// item, lets them be edited, and packs them back. InitByParSS comes before ApplyToParSS, since it
// sets the key prefix the items are written under. Adding, deleting and moving refill the bound
// list box before selecting a line, so line numbers match item indexes.
constexpr int32_t kMaxItems = 65535;
}  // namespace

void ParSSListClass::InitByParSS(const std::string& owner, const std::string& prefix) {
    KeyPrefix = prefix + "_";
    // A damaged count cannot make a list larger than any editor would.
    ItemN = std::clamp(ParGetNum(owner, KeyPrefix + "n"), 0, kMaxItems);
    std::vector<std::string> names, values;
    ParParse(owner, names, values);
    ItemParSS.assign(static_cast<size_t>(ItemN), std::string());
    for (int32_t i = 0; i < ItemN; ++i) {
        // With prefix "pmenu" and i = 1 the head is "pmenu_1_", and "pmenu_1_name" is stored as
        // "name". The closing underscore keeps item 1 from taking the keys of item 10.
        const std::string head = KeyPrefix + std::to_string(i) + "_";
        for (size_t k = 0; k < names.size() && k < values.size(); ++k)
            if (names[k].starts_with(head)) ParSet(ItemParSS[static_cast<size_t>(i)], names[k].substr(head.size()), values[k]);
    }
}

void ParSSListClass::ApplyToParSS(std::string& owner) const {
    ParSet(owner, KeyPrefix + "n", std::to_string(ItemN));
    for (int32_t i = 0; i < ItemN; ++i) {
        std::vector<std::string> names, values;
        ParParse(ItemParSS[static_cast<size_t>(i)], names, values);
        for (size_t k = 0; k < names.size() && k < values.size(); ++k)
            ParSet(owner, KeyPrefix + std::to_string(i) + "_" + names[k], values[k]);
    }
}

void ParSSListClass::Add(const std::string& name) {
    std::string item;
    ParSet(item, "name", name);
    // Brings the vector to exactly ItemN entries first, so the new item lands at index ItemN even
    // if the two public fields had drifted apart.
    ItemParSS.resize(static_cast<size_t>(ItemN));
    ItemParSS.push_back(std::move(item));
    ++ItemN;
    UpdateListBox();
    select(ItemN - 1);
}

void ParSSListClass::Delete(int32_t i) {
    if (i < 0) {
        if (mLB) mLB->beep();
        return;
    }
    if (!valid(i)) return;
    ItemParSS.erase(ItemParSS.begin() + i);
    --ItemN;
    UpdateListBox();
    if (i < ItemN)
        select(i);
    else if (ItemN > 0)
        select(ItemN - 1);
}

void ParSSListClass::MoveUp(int32_t i) {
    if (i < 1 || !valid(i)) return;
    std::swap(ItemParSS[static_cast<size_t>(i - 1)], ItemParSS[static_cast<size_t>(i)]);
    UpdateListBox();
    select(i - 1);
}

void ParSSListClass::MoveDown(int32_t i) {
    // Testing i + 1 makes sure a lower neighbour exists; i = -1 would pass that test as item 0,
    // hence the separate check.
    if (i < 0 || !valid(i + 1)) return;
    std::swap(ItemParSS[static_cast<size_t>(i)], ItemParSS[static_cast<size_t>(i + 1)]);
    UpdateListBox();
    select(i + 1);
}

void ParSSListClass::SetListBox(ParSSListView* view) {
    mLB = view;
    UpdateListBox();
    if (ItemN > 0) select(0);
}

std::string ParSSListClass::GetPar(int32_t i, const std::string& key) const {
    return valid(i) ? ParGet(ItemParSS[static_cast<size_t>(i)], key) : std::string();
}

int32_t ParSSListClass::GetParL(int32_t i, const std::string& key) const {
    return valid(i) ? ParGetNum(ItemParSS[static_cast<size_t>(i)], key) : 0;
}

void ParSSListClass::SetPar(int32_t i, const std::string& key, const std::string& value) {
    if (!valid(i)) return;
    ParSet(ItemParSS[static_cast<size_t>(i)], key, value);
    if (key == "name" && mLB) mLB->setLineText(i, value);
}

void ParSSListClass::UpdateListBox() {
    if (!mLB) return;
    mLB->clear();
    for (int32_t i = 0; i < ItemN; ++i) mLB->addLine(ParGet(ItemParSS[static_cast<size_t>(i)], "name"));
}

void ParSSListClass::select(int32_t line) {
    if (mLB) mLB->selectLine(line);
}
