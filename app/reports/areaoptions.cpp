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
    // 1. Filling.
    d.rsCaption = glMsgArg(txtGet(1550, 1), rep.name);
    d.RSText = rep.name;
    d.prnTmpSS = rep.props;
    d.RSAutoSet = true;
    d.rsFormId = ArWork.formId;
    {
        // The group list: the data fields of the form of the area in edit,
        // the group field selected, else the first one.
        ComboBox fields;
        glFillFieldList(fields, ArWork.formId, true, false, arParNum(rep.props, "group_by"), false, false);
        if (fields.ListIndex() < 0 && fields.ListCount() > 0) fields.SetListIndex(0);
        d.prnGroupField = fields.ListIndex() >= 0 ? fields.ItemData(fields.ListIndex()) : 0;
    }
    d.RSAutoSet = false;
    for (int i = 0; i < 4; ++i) {
        const std::string key = "margin" + std::to_string(i);
        d.marText[static_cast<size_t>(i)] = glTwipsToText(ccVal(ParGet(rep.props, key)), false);
        d.marLab[static_cast<size_t>(i)] =
            txtGet(1562, static_cast<int16_t>(i + 1)) + " (" + glUnitName() + ")";
    }
    d.RSSortCheck = static_cast<int16_t>(arParNum(rep.props, "sort_on") != 0 ? 1 : 0);
    d.RSGroupCheck = static_cast<int16_t>(arParNum(rep.props, "group_by") > 0 ? 1 : 0);
    d.RSGroupBreakCheck = static_cast<int16_t>(ParGetNum(rep.props, "each_group_on_new_page") != 0 ? 1 : 0);
    d.MainTabSelectedInd = static_cast<int16_t>(tab);
    const std::array<std::string, 4> shownMargins = d.marText;
    // 2.
    suShowOptionsDialog(dialog, 3);
    // 3. Confirmed.
    if (d.cancelTag != "1") {
        ReportTemplate& r = Rep();
        // The grouping the style had before the dialog: read before its
        // parameters are replaced by the dialog's copy, which the group
        // list writes into as soon as the user picks a field.
        const int32_t g0 = arParNum(r.props, "group_by");
        r.name = d.RSText;
        TreeNode node = TmpList.Node("temp" + std::to_string(r.id));
        if (node) node.SetText(r.name);
        r.props = d.prnTmpSS;
        for (int i = 0; i < 4; ++i) {
            const std::string& text = d.marText[static_cast<size_t>(i)];
            // A margin whose text is empty or as shown keeps the twips of
            // the parameters (those given, or those the page wrote): the
            // shown text is cut to three decimals, and reading it back
            // would lower an untouched margin at every confirmation.
            if (text.empty() || text == shownMargins[static_cast<size_t>(i)]) continue;
            ParSet(r.props, "margin" + std::to_string(i), vbCStr(glUnitsToTwips(ccVal(text))));
        }
        // A form has at most one default style.
        if (ParGet(r.props, "use_by_default") == "1") {
            const std::string form = ParGet(r.props, "formid");
            for (int32_t o = 0; o < ReportTemplateList.count; ++o) {
                if (o == RepNow) continue;
                ReportTemplate& other = ReportTemplateList.items[static_cast<size_t>(o)];
                if (ParGet(other.props, "formid") == form) ParSet(other.props, "use_by_default", "0");
            }
        }
        ParSet(r.props, "sort_on", std::to_string(d.RSSortCheck));
        ParSet(r.props, "each_group_on_new_page", std::to_string(d.RSGroupBreakCheck));
        const int32_t groupBy = d.RSGroupCheck * d.prnGroupField;
        ParSet(r.props, "group_by", std::to_string(groupBy));
        if (groupBy > 0 && g0 == 0) {
            if (ArSlotNow == kRepSlotRecord && ArNow >= 0)
                ReportAreaList.items[static_cast<size_t>(ArNow)] = ArWork;
            int32_t sumField = 0, rightEdge = -1;
            repAddGrouping(RepNow, sumField, rightEdge);
            // The record area's new items must not be lost to a stale copy.
            if (ArSlotNow == kRepSlotRecord && ArNow >= 0) ArWork = ReportAreaList.items[static_cast<size_t>(ArNow)];
            SetEditArea(Rep().areaIds[0], false);
            DrawEditArea();
        }
    }
    // 4.
    suUnloadOptionsDialog();
    LayoutCanvas();
    DrawEditArea();
    SetRepOpts();
}
