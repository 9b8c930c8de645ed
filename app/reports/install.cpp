// Registration of the report model into persistence and the pickers.
#include "install.h"

#include "areaform.h"

#include "dialogs/targets.h"
#include "printerform.h"
#include "persist/dbupgrade.h"
#include "persist/headhooks.h"
#include "records/services.h"
#include "repdatakind.h"
#include "repdrawitem.h"
#include "repmodel.h"
#include "repprint.h"
#include "reptexthooks.h"
#include "slideform.h"

namespace {

// The caption of an item the pickers list; they hand over items of
// ReportAreaList, so the item's own area is found by address (a data item's
// caption needs the area's form). An item outside the table gets the
// caption it would have in an area without a form.
std::string itemTip(const ReportItem& item) {
    for (int32_t a = 0; a < ReportAreaList.count && static_cast<size_t>(a) < ReportAreaList.items.size(); ++a) {
        const ReportArea& area = ReportAreaList.items[static_cast<size_t>(a)];
        if (area.items.empty()) continue;
        const ReportItem* first = area.items.data();
        if (&item >= first && &item < first + area.items.size())
            return repItemCaption(static_cast<int32_t>(&item - first), area, "tip");
    }
    ReportArea alone;
    alone.formId = -1;
    alone.items = {item};
    alone.itemCount = 1;
    return repItemCaption(0, alone, "tip");
}

}  // namespace

void repInstallHooks() {
    headHooks().reportResetModel = repResetModel;
    UpgradeHooks& u = upgradeHooks();
    u.appendArea = repAppendArea;
    u.areaFromForm = [](int32_t formPos, ReportArea& area) { repAreaFromForm(formPos, area, -2); };
    u.newFormReport = repNewFormReport;
    u.deleteArea = repDeleteArea;
    u.itemDataKind = [](const ReportArea& area, int32_t index) { return repItemDataKind(area, index); };
    dialogTargets().reportItemTip = itemTip;
    repInstallTextHooks();
    // The formulas' report totals read the prepared run.
    recordSlots().reportRun = repRunRecords;
    repDrawContext().DrawItem = DrawItem;
    repInstallResultsWindow();
    repInstallPrintWindow();
    repInstallAreaEditor();
}
