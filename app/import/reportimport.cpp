// Importing report styles and the whole report model from a source
// database (see reportimport.h).
#include "import/reportimport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/inputdlg.h"
#include "dialogs/pickers.h"
#include "import/carried.h"
#include "import/source.h"
#include "import/storemove.h"
#include "persist/dbclose.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/textstore.h"
#include "reports/repmodel.h"

namespace {

constexpr int16_t kAllPrintingQuestion = 338;  // line 0
constexpr int16_t kStyleNotMapped = 1830;      // line 0
constexpr int16_t kStyleSameId = 1844;         // 0 prompt, 1 add, 2 replace
constexpr int16_t kStylePickCaption = 7042;        // 0 report styles

// One style as copied from the source: the report and, per slot, the area
// its id names (none when the id names no area there).
struct CopiedStyle {
    ReportTemplate report;
    std::array<std::optional<ReportArea>, kRepSlotCount> areas;
};

int32_t usedItems(const ReportArea& area) {
    return std::clamp<int32_t>(area.itemCount, 0, static_cast<int32_t>(area.items.size()));
}

// The report model's live entries: count clamped to what the table holds.
template <typename T, typename C>
int32_t liveCount(const HeadTable<T, C>& t) {
    return std::clamp<int32_t>(static_cast<int32_t>(t.count), 0, static_cast<int32_t>(t.items.size()));
}

// The same style: a report of the copied id whose slots name the copied
// areas' ids, every slot alike. Its position, or -1.
int32_t sameStyleIndex(const CopiedStyle& style) {
    const int32_t at = repReportIndex(style.report.id, true);
    if (at < 0) return -1;
    const ReportTemplate& existing = ReportTemplateList.items[static_cast<size_t>(at)];
    for (int slot = 0; slot < kRepSlotCount; ++slot) {
        const auto& copied = style.areas[static_cast<size_t>(slot)];
        if (!copied || existing.areaIds[static_cast<size_t>(slot)] != copied->id) return -1;
    }
    return at;
}

void replaceStyle(int32_t at, const CopiedStyle& style) {
    ReportTemplate& existing = ReportTemplateList.items[static_cast<size_t>(at)];
    for (int slot = 0; slot < kRepSlotCount; ++slot) {
        const auto areaAt = repAreaIndex(existing.areaIds[static_cast<size_t>(slot)]);
        if (areaAt) ReportAreaList.items[static_cast<size_t>(*areaAt)] = *style.areas[static_cast<size_t>(slot)];
    }
    existing = style.report;
}

void addStyle(const CopiedStyle& style, int32_t formId) {
    const int32_t r = repNewFormReport(formId, style.report.name);
    ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(r)];
    const int32_t newId = report.id;
    report = style.report;
    report.id = newId;
    ParSet(report.props, "formid", std::to_string(formId));
    const int32_t firstArea = ReportAreaList.count - kRepSlotCount;
    for (int slot = 0; slot < kRepSlotCount; ++slot) {
        ReportArea& area = ReportAreaList.items[static_cast<size_t>(firstArea + slot)];
        report.areaIds[static_cast<size_t>(slot)] = area.id;
        // A slot whose id named no area in the source keeps the new empty
        // area made for it.
        if (const auto& copied = style.areas[static_cast<size_t>(slot)]) {
            const int32_t areaId = area.id;
            area = *copied;
            area.id = areaId;
        }
        area.formId = formId;
        for (int32_t i = 0; i < usedItems(area); ++i) {
            ReportItem& item = area.items[static_cast<size_t>(i)];
            const int32_t old = vbCLng(ccVal(ParGet(item.props, "ts_form_id")));
            if (old <= 0) continue;
            const int32_t mapped = txtIdMapGet(ImportIdMaps.FormIdMap, old);
            if (mapped != -1) ParSet(item.props, "ts_form_id", std::to_string(mapped));
        }
    }
}

}  // namespace

void ieCarryAreaPictures(const ReportArea& area) {
    for (int32_t i = 0; i < usedItems(area); ++i) {
        const ReportItem& item = area.items[static_cast<size_t>(i)];
        ieCarryPicture(ParGet(item.props, "pic"));
        ieCarryPicture(ParGet(item.props, "static_image"));
    }
}

bool ieImportReportStyles(const std::string& sourcePath, int32_t reportId, bool skipFormCheck, bool silent) {
    // 1-3: the style and its areas, from the source.
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return false;
    if (reportId == -1) reportId = suPickReport(-1, txtGet(kStylePickCaption, 0), "");
    const int32_t at = reportId == -1 ? -1 : repReportIndex(reportId, true);
    if (at < 0) {
        ieCloseSource();
        return false;
    }
    CopiedStyle style;
    style.report = ReportTemplateList.items[static_cast<size_t>(at)];
    for (int slot = 0; slot < kRepSlotCount; ++slot) {
        const auto areaAt = repAreaIndex(style.report.areaIds[static_cast<size_t>(slot)]);
        if (!areaAt) continue;
        style.areas[static_cast<size_t>(slot)] = ReportAreaList.items[static_cast<size_t>(*areaAt)];
        ieCarryAreaPictures(*style.areas[static_cast<size_t>(slot)]);
    }
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    // The style's names and texts in this database's letters, or refused.
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), style.report, style.areas)) {
        ieClearCarried();
        return false;
    }

    // 4: the style's form, that of its record area.
    int32_t formId = 0;
    if (!skipFormCheck) {
        const auto& record = style.areas[kRepSlotRecord];
        const int32_t sourceForm = record ? record->formId : vbCLng(ccVal(ParGet(style.report.props, "formid")));
        formId = txtIdMapGet(ImportIdMaps.FormIdMap, sourceForm);
        if (formId == -1) {
            ieClearCarried();
            suMsgBox(txtGet(kStyleNotMapped, 0), vbOKOnly | vbExclamation);
            return false;
        }
    }
    // 5, 6: the same style may be replaced in place.
    const int32_t same = sameStyleIndex(style);
    if (same >= 0 && !silent) {
        const std::string& existingName = ReportTemplateList.items[static_cast<size_t>(same)].name;
        const int option =
            suAskTwoOptions(glMsgArg(txtGet(kStyleSameId, 0), existingName),
                            glMsgArg(txtGet(kStyleSameId, 1), style.report.name),
                            glMsgArg(txtGet(kStyleSameId, 2), style.report.name));
        if (option == 1) {
            replaceStyle(same, style);
            ieAddCarriedPictures();
            return true;
        }
    }
    // 7: added as a new style of the form.
    addStyle(style, formId);
    ieAddCarriedPictures();
    return true;
}

void ieImportAllPrinting(const std::string& sourcePath, bool silent) {
    if (!silent && suMsgBox(txtGet(kAllPrintingQuestion, 0), vbYesNo | vbQuestion) != vbYes) return;
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return;
    txtDbLog("Importing All Printing", "debug", true);
    auto areas = ReportAreaList;
    auto reports = ReportTemplateList;
    areas.items.resize(static_cast<size_t>(liveCount(areas)));
    reports.items.resize(static_cast<size_t>(liveCount(reports)));
    areas.count = static_cast<decltype(areas.count)>(areas.items.size());
    reports.count = static_cast<decltype(reports.count)>(reports.items.size());
    std::vector<int32_t> widths(AreaWidthList.begin(),
                                AreaWidthList.begin() + std::min(AreaWidthList.size(), areas.items.size()));
    widths.resize(areas.items.size(), 0);
    for (const ReportArea& area : areas.items) ieCarryAreaPictures(area);
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    // Every area and style in this database's letters, or none taken.
    if (!ieIntoThisStore(sourcePage, neTextStorePage(), areas.items, reports.items)) {
        ieClearCarried();
        return;
    }

    ReportAreaList = std::move(areas);
    ReportTemplateList = std::move(reports);
    AreaWidthList = std::move(widths);
    for (int32_t r = ReportTemplateList.count - 1; r >= 0; --r) {
        const ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(r)];
        if (!neFormExists(vbCLng(ccVal(ParGet(report.props, "formid"))))) repDeleteReport(r);
    }
    ieAddCarriedPictures();
    neSaveAll();
}
