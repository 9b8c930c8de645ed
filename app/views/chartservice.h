// The chart service the folder views and the main window draw charts
// through: gathering a chart's data in stages and drawing it into a picture
// box. The charts subsystem registers the real one; until then a stand-in
// serves that gathers nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

class PicBox;

// One data set of a chart while it is gathered: where its records come
// from, which of them pass, and the values accumulated per argument key.
struct ChartDataSet {
    int32_t FormI = -1;        // the form's position in FormsTable, -1 none
    int32_t FormID = 0;        // cd_ds_form
    int32_t RecN = 0;          // records of the source
    int16_t OwnerI = 0;        // the data set whose loaded records this one reads
    std::vector<int32_t> RecIDs;
    std::vector<RecordRec> Recs;  // filled in the owning data set only
    std::vector<char> Pass;       // per record: of the form and through the filter
    std::vector<double> Values;   // per argument key (final: per final position)
    std::vector<double> Counts;   // values accumulated per argument key
    bool NoRecs = false;          // the source gave no record
    int16_t Op = 0;               // cd_ds_op: 0 sum, 1 min, 2 max, 3 average
};

// What gathering made of a chart definition: the stages' results that the
// drawing reads. Never stored.
struct ChartData {
    // The last stage completed (0 nothing, 1 init .. 6 finished; -1 gather
    // everything again; 10 while sample data are built).
    int16_t Stage = 0;
    // Sample data stand in; SampleErrText keeps the error that made the
    // gathering fall back to them.
    bool IsSample = false;
    std::string ErrText;
    std::string SampleErrText;
    int32_t DSN = 0;
    int32_t ArgLen = 0;
    int16_t ChartType = 0;
    int32_t MaxVal = 0;
    std::string OtherText;
    std::vector<ChartDataSet> DS;       // slots 0..DSN
    std::vector<std::string> ArgKeys;   // in the order of first appearance
    int32_t ArgN = 0;
    double MaxValue = 0;
    std::string WidestValText;
    std::string LongestLabel;
    VarFrame VarCtx;
    bool IsDateChart = false;
    int16_t DateInterval = 0;
    int32_t DateIntervalN = 0;
    std::vector<int32_t> Order;         // position -> index into ArgKeys
    int32_t FinalN = 0;
    std::vector<ChartDataSet> FinalDS;  // only Values used
    std::vector<std::string> FinalLabels;
    // A date chart over the range the user chooses (cd_date_user 1) with
    // real data.
    bool UseUserRange = false;
    // The chosen range as date texts ("yyyy-mm-dd"); the init stage sets
    // them (30 days before today, today) only while they are empty.
    std::string DateFrom, DateTo;
    std::string DateFormat;
    // A user-range chart in which no interval lies in the range.
    bool RangeEmpty = false;
    // The exact-key index over ArgKeys (key -> slot), kept with it, and the
    // date keys of the argument texts met in this gathering.
    std::unordered_map<std::string, int32_t> ArgIndex;
    std::unordered_map<std::string, std::string> DateKeys;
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
    // sample data, raises IsSample and keeps its error text in
    // SampleErrText.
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
// (only while empty), it gathers nothing and raises RangeEmpty; drawing
// paints nothing.
ChartService& chartService();

// The registered service's prepareData and drawChart.
void cdPrepareData(const std::string& chartDef, ChartData& data, VarFrame& vars, const RecordRec& record,
                   int16_t stage);
void cdDrawChart(PicBox& target, const std::string& chartDef, ChartData& data, int32_t widthPx,
                 int32_t heightPx);
