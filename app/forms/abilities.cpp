// The abilities page of the database properties window (see abilities.h).
#include "forms/abilities.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>

#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "formula/formatstring.h"
#include "grids/gridview.h"
#include "sheets/presets.h"
#include "ui/controls.h"

namespace {

// Shows the abilities of one user group as a check list and writes the checks back into the
// group's parameter string. Setup fills the list of ability groups, filling rebuilds the rows for
// the selected one by matching line prefixes, and storing copies the rows back under their keys.
// Filling discards the current rows, so changed checks must be stored before it runs again.
constexpr int16_t kAbilityGroupsText = 2768;
constexpr int16_t kAbilitiesText = 2770;
constexpr int kAbilityGroupCount = 6;
constexpr int kAbilityLines = 100;
constexpr size_t kAbilityPrefixLength = 4;
constexpr size_t kAbilityCaptionStart = 6;  // characters 5 and 6 are not shown

ListBox* abilityGroupList(QWidget& window) { return window.findChild<ListBox*>(QStringLiteral("AbilitiesList")); }
Grid* abilityFeatureList(QWidget& window) { return window.findChild<Grid*>(QStringLiteral("FeaturesList")); }

std::string abilityParKey(std::string_view n) { return "ability" + std::string(n); }

// The range test comes before the lookup because line numbers can run up to 99, whatever the size
// of RightsEnabled.
bool abilityOffered(int n) {
    if (std::ranges::find(kAbilitiesNeverShown, n) != std::end(kAbilitiesNeverShown)) return false;
    return n >= 0 && n < kRightsEnabledCount && RightsEnabled[static_cast<size_t>(n)] != 0;
}

}  // namespace

void elSetupAbilityList(QWidget& window) {
    ListBox* groups = abilityGroupList(window);
    Grid* features = abilityFeatureList(window);
    if (!groups || !features) return;
    groups->Clear();
    for (int i = 0; i < kAbilityGroupCount; ++i)
        groups->AddItem(txtTrimBlanks(tfApplyFormat(txtGet(kAbilityGroupsText, static_cast<int16_t>(i)), "text FROM ;")));
    grSetupChecklist(*features);
    // Selecting comes last, so the check list is already set up when the window reacts to the
    // choice.
    groups->SetListIndex(0);
}

void elFillAbilityList(QWidget& window, const std::string& groupProps) {
    ListBox* groups = abilityGroupList(window);
    Grid* features = abilityFeatureList(window);
    if (!groups || !features) return;
    GridStore& m = features->Model();
    // Rows are cleared before the selection is tested; otherwise the previous group's abilities
    // would stay on show with nothing selected.
    m.RemoveAllRows();
    const int selected = groups->ListIndex();
    if (selected < 0) return;
    const std::string prefix = txtGet(kAbilityGroupsText, static_cast<int16_t>(selected)).substr(0, kAbilityPrefixLength);
    // Lines past the end of text 2770 read "", which an empty prefix would
    // match: a group without a prefix lists nothing.
    if (prefix.empty()) return;
    // The count is only an upper bound for a text without the "***" line.
    for (int n = 0; n < kAbilityLines; ++n) {
        const std::string line = txtGet(kAbilitiesText, static_cast<int16_t>(n));
        if (line.find("***") != std::string::npos) break;
        if (line.substr(0, kAbilityPrefixLength) != prefix) continue;
        const std::string number = std::to_string(n);
        const int32_t check = ParGetNum(groupProps, abilityParKey(number));
        // The size test keeps substr from throwing on a line shorter than six characters; such a
        // line gets an empty caption.
        dlgAddChecklistRow(*features, check != 0 ? 1 : 0, line.size() > kAbilityCaptionStart ? line.substr(kAbilityCaptionStart) : "",
                           number, n);
        if (!abilityOffered(n)) m.SetRowHidden(m.DataRows(), true);
    }
}

void elStoreAbilityList(QWidget& window, std::string& groupProps) {
    Grid* features = abilityFeatureList(window);
    if (!features) return;
    const GridStore& m = features->Model();
    const int checkCol = m.ColumnNumber("chec");
    const int keyCol = m.ColumnNumber("key");
    // Column number 0 means the list has no such column, and groupProps is then left untouched.
    if (checkCol == 0 || keyCol == 0) return;
    for (int32_t row = 1; row <= m.DataRows(); ++row)
        ParSet(groupProps, abilityParKey(m.CellText(row, keyCol)), m.CellText(row, checkCol));
}
