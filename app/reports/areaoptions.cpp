// The area editor's report style options: the name and column count in the
// options strip, and the report settings page of the properties dialog,
// filled from the style, shown modally and read back. Switching grouping on
// adds the grouping bands and items to the style's record area once.
#include <algorithm>
#include <array>

#include "core/codec.h"
#include "core/partext.h"
#include "core/numtext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/optpages.h"
#include "persist/lookups.h"
#include "reports/areaform.h"
#include "reports/repgroup.h"
#include "reports/repmodel.h"
#include "ui/picklists.h"

namespace {

int32_t arParNum(const std::string& params, const char* key) {
    return static_cast<int32_t>(ccVal(ParGet(params, key)));
}

}  // namespace

void AreaForm::SetRepOpts() {
    if (RepNow < 0) return;
    const int32_t cols = arParNum(Rep().props, "col_n");
    RSColCombo.SetListIndex(cols >= 0 && cols < RSColCombo.ListCount() ? cols : -1);
    RepNameText.SetText(Rep().name);
}

void AreaForm::ColComboChange() {
    if (RepNow < 0 || RSColCombo.ListIndex() < 0) return;
    // Showing the style's own count changes nothing: a style without the
    // key keeps its parameters as they were.
    if (arParNum(Rep().props, "col_n") != RSColCombo.ListIndex())
        ParSet(Rep().props, "col_n", std::to_string(RSColCombo.ListIndex()));
    LayoutCanvas();
    DrawEditArea();
}

void AreaForm::ShowRSOptions(int tab) {
    if (RepNow < 0) return;
    OptionsDialogApi& dialog = suOptionsDialog(0);
    OptionsPageData& d = dialog.data;
    ReportTemplate& rep = Rep();
    // 1. Filling: the page works on a copy of the style's parameters and
    // writes the margins, sorting and grouping into it.
    d.rsCaption = glMsgArg(txtGet(1550, 1), rep.name);
    d.rsName = rep.name;
    d.prnTmpSS = rep.props;
    d.rsFormId = ArWork.formId;
    d.MainTabSelectedInd = static_cast<int16_t>(tab);
    // 2.
    suShowOptionsDialog(dialog, 3);
    // 3. Confirmed.
    if (d.cancelTag != "1") {
        ReportTemplate& r = Rep();
        // The grouping the style had before the dialog: read before its
        // parameters are replaced by the page's copy.
        const int32_t g0 = arParNum(r.props, "group_by");
        r.name = d.rsName;
        TreeNode node = TmpList.Node("temp" + std::to_string(r.id));
        if (node) node.SetText(r.name);
        r.props = d.prnTmpSS;
        // A form has at most one default style.
        if (ParGet(r.props, "use_by_default") == "1") {
            const std::string form = ParGet(r.props, "formid");
            for (int32_t o = 0; o < ReportTemplateList.count; ++o) {
                if (o == RepNow) continue;
                ReportTemplate& other = ReportTemplateList.items[static_cast<size_t>(o)];
                if (ParGet(other.props, "formid") == form) ParSet(other.props, "use_by_default", "0");
            }
        }
        const int32_t groupBy = arParNum(r.props, "group_by");
        if (groupBy > 0 && g0 == 0) {
            if (ArSlotNow == kRepSlotRecord && ArNow >= 0)
                ReportAreaList.items[static_cast<size_t>(ArNow)] = ArWork;
            int32_t sumField = 0, rightEdge = -1;
            repAddGrouping(RepNow, sumField, rightEdge);
            // The record area's new items must not be lost to a stale copy.
            if (ArSlotNow == kRepSlotRecord && ArNow >= 0) ArWork = ReportAreaList.items[static_cast<size_t>(ArNow)];
            SetEditArea(Rep().areaIds[0], false);
            DrawEditArea();
        } else if (groupBy > 0 && g0 > 0 && groupBy != g0) {
            // Another group field: the header band shows the new one.
            if (ArSlotNow == kRepSlotRecord && ArNow >= 0) {
                repRetargetGroupHeader(ArWork, r.props, g0, groupBy);
            } else if (const auto at = repAreaIndex(r.areaIds[kRepSlotRecord])) {
                repRetargetGroupHeader(ReportAreaList.items[static_cast<size_t>(*at)], r.props, g0, groupBy);
            }
        }
    }
    // 4.
    suUnloadOptionsDialog();
    LayoutCanvas();
    DrawEditArea();
    SetRepOpts();
}
