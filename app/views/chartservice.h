// The chart service the folder views and the main window draw charts
// through: gathering a chart's data in stages and drawing it into a picture
// box. The charts subsystem registers the real one; until then a stand-in
// serves that gathers nothing.
#pragma once

#include <cstdint>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"

class PicBox;

// What gathering made of a chart definition. Flags are -1 for true, 0 for
// false.
struct ChartData {
    // A stage failed and sample data replaced the real data; its error text.
    int16_t sampleData = 0;
    std::string errorText;
    // The chart is a date chart whose range the user chooses (cd_date_user
    // 1) and real data was gathered.
    int16_t userRange = 0;
    // The chosen range as date texts ("yyyy-mm-dd"); the init stage sets
    // them (30 days before today, today) only while they are empty.
    std::string rangeStart, rangeEnd;
    // Gathering produced no values.
    int16_t noValues = 0;
    // The last stage reached (0 none, 1 init .. 6 finish).
    int16_t stage = 0;
};

// The chart data of the chart view of a folder; lives for the whole run, so
// a range the user chose carries over to the next chart folder.
extern ChartData RootChartData;

// Stages of gathering.
inline constexpr int16_t kChartStageInit = 1;
inline constexpr int16_t kChartStageFinish = 6;

class ChartService {
public:
    virtual ~ChartService() = default;
    // Runs every stage (1 init, 2 load records, 3 filter, 4 values, 5 order,
    // 6 finish) above stage, and the earlier ones data has not reached yet,
    // for the chart definition (a parameter string) with record as the
    // current record and vars as the variables. A failing stage fills
    // sample data, raises sampleData and keeps its error text.
    virtual void prepareData(const std::string& chartDef, ChartData& data, VarFrame& vars,
                             const RecordRec& record, int16_t stage) = 0;
    // Draws the chart into target, widthPx by heightPx pixels.
    virtual void drawChart(PicBox& target, const std::string& chartDef, ChartData& data, int32_t widthPx,
                           int32_t heightPx) = 0;
};

// Registers the chart service (nullptr: the stand-in). Registration does
// not transfer ownership.
void setChartService(ChartService* service);
// The registered service, else the stand-in: its init stage sets the range
// (only while empty), it gathers nothing and raises noValues; drawing
// paints nothing.
ChartService& chartService();

// The registered service's prepareData and drawChart.
void cdPrepareData(const std::string& chartDef, ChartData& data, VarFrame& vars, const RecordRec& record,
                   int16_t stage);
void cdDrawChart(PicBox& target, const std::string& chartDef, ChartData& data, int32_t widthPx,
                 int32_t heightPx);
