// The chart service on the gathering and the drawing (see install.h).
#include "charts/install.h"

#include "charts/cdform.h"
#include "charts/chartdata.h"
#include "charts/chartdraw.h"
#include "core/partext.h"
#include "dialogs/targets.h"
#include "ui/modal.h"
#include "views/chartservice.h"

namespace {

class Charts final : public ChartService {
public:
    void prepareData(const std::string& def, ChartData& data, VarFrame& vars, const RecordRec& record,
                     int16_t stage) override {
        cdPrepareChartData(def, data, vars, record, stage);
    }
    void drawChart(PicBox& target, const std::string& def, ChartData& data, int32_t widthPx,
                   int32_t heightPx) override {
        cdDrawChartPicture(target, def, data, widthPx, heightPx);
    }
};

// The chart designer as the windows' target: Init on the definition; a
// designer that must name a source and has none after Init answers
// cancelled without showing; else it runs modally and answers what the
// callers read of it.
ChartDesignerAnswer runDesigner(const ChartDesignerRequest& request) {
    ChartDesignerForm& form = cdForm();
    ChartDesignerAnswer answer;
    form.CancelButt.Tag = "1";
    form.Init(request.definition);
    if (request.needSource && ParGet(form.cdParSS, "cd_ds_src0").empty()) {
        answer.definition = form.cdParSS;
        answer.cancelTag = "1";
        return answer;
    }
    uiShowModal(form);
    answer.definition = form.cdParSS;
    const int type = form.cdTypeList.ListIndex();
    answer.typeText = type >= 0 ? form.cdTypeList.List(type) : std::string();
    answer.argumentText = form.cdArgCombo.Text();
    answer.cancelTag = form.CancelButt.Tag;
    return answer;
}

}  // namespace

void cdInstallCharts() {
    static Charts service;
    setChartService(&service);
    dialogTargets().chartDesigner = runDesigner;
}
