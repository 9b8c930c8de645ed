// Chart data gathering: a chart definition (the cd_ keys of a chart
// folder's parameter string) turned into chart data in six stages (init,
// load the records of each data set's source, filter them, collect one
// argument and one value per record, order the arguments, finish values and
// labels), restartable from the last stage still valid. A failed stage
// leaves sample data in place of the real data, with the failure's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/varframe.h"
#include "persist/model.h"
#include "views/chartservice.h"

// Texts of the gathering's refusals.
inline constexpr int16_t kChartDataErrors = 3420;

// The gathering behind the registered chart service's cdPrepareData: runs
// stage k (1..6) when stage is below k or data.Stage is below k;
// sample data restart from nothing. A stage that leaves ErrText makes
// sample data take the data's place (IsSample, the text in SampleErrText).
void cdPrepareChartData(const std::string& def, ChartData& data, const VarFrame& frame, const RecordRec& record,
                   int16_t stage);

// The stages, each on the definition and the data.
void cdInitData(const std::string& def, ChartData& data, const VarFrame& frame);
void cdLoadRecords(const std::string& def, ChartData& data, const RecordRec& record);
void cdFilterRecords(const std::string& def, ChartData& data, const RecordRec& record);
void cdFillValues(const std::string& def, ChartData& data);
void cdOrderArguments(const std::string& def, ChartData& data);
void cdFinishData(const std::string& def, ChartData& data);
// Sample data for the definition: made-up values over four names or over
// the most recent dates.
void cdDemoData(const std::string& def, ChartData& data);

// Resets the argument table and reads what stage 4 needs of the definition.
void cdReadDataParams(const std::string& def, ChartData& data);
// Accumulates one value of data set ds under the argument text (in a date
// chart the text becomes its date key; a text that is no date is dropped).
void cdAddValue(ChartData& data, int32_t ds, std::string_view text, double value);
// cd_date is 1 and cd_type is neither 4 (pie) nor 1 (horizontal bars).
bool cdIsDateChart(const std::string& def);
