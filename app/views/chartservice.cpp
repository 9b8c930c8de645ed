// The chart service and its stand-in (see chartservice.h).
#include "views/chartservice.h"

#include <QDate>

#include "core/datetext.h"

// Routes chart calls through one replaceable service pointer: the free functions ask
// chartService() on each call, which falls back to a built-in object that only settles the date
// range and marks the data finished.
ChartData RootChartData;

namespace {

std::string dateText(const QDate& d) { return ieDateText(d.year(), d.month(), d.day()); }

class StandInCharts final : public ChartService {
public:
    void prepareData(const std::string&, ChartData& data, VarFrame&, const RecordRec&, int16_t stage) override {
        // Data at Stage 0 or -1 gets its range even when stage is 1; with stage 1 and data already
        // at 6, emptied dates stay empty.
        if (stage < kChartStageInit || data.Stage < kChartStageInit) {
            const QDate today = QDate::currentDate();
            if (data.DateFrom.empty()) data.DateFrom = dateText(today.addDays(-30));
            if (data.DateTo.empty()) data.DateTo = dateText(today);
        }
        data.IsSample = false;
        data.SampleErrText.clear();
        data.ErrText.clear();
        data.UseUserRange = false;
        data.RangeEmpty = true;
        data.Stage = kChartStageFinish;
    }
    void drawChart(PicBox&, const std::string&, ChartData&, int32_t, int32_t) override {}
};

StandInCharts gStandIn;
ChartService* gService = nullptr;

}  // namespace

// The bare pointer is kept, so a service must be replaced or reset with nullptr before it is
// destroyed.
void setChartService(ChartService* service) { gService = service; }

ChartService& chartService() { return gService ? *gService : gStandIn; }

void cdPrepareData(const std::string& chartDef, ChartData& data, VarFrame& vars, const RecordRec& record,
                   int16_t stage) {
    chartService().prepareData(chartDef, data, vars, record, stage);
}

void cdDrawChart(PicBox& target, const std::string& chartDef, ChartData& data, int32_t widthPx,
                 int32_t heightPx) {
    chartService().drawChart(target, chartDef, data, widthPx, heightPx);
}
