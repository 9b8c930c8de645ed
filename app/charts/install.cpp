// The chart service on the gathering and the drawing (see install.h).
#include "charts/install.h"

#include "charts/chartdata.h"
#include "charts/chartdraw.h"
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

}  // namespace

void cdInstallCharts() {
    static Charts service;
    setChartService(&service);
}
