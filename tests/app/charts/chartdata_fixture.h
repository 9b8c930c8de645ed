// A chart test database: the records layer's test database with a form of
// sales and two folders of them, and a chart definition builder.
//
//   form 3 "Sale": 1 Region (text), 2 Amount (number), 3 Day (date)
//   folder 5 "North": records 30..35 (Sale)
//   folder 6 "South": records 36..41 (Sale) and 42 (a Person)
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../records/records_db.h"
#include "views/chartservice.h"

namespace kzmtest {

class ChartDbTest : public RecordsDbTest {
protected:
    static constexpr int32_t kSale = 3, kNorth = 5, kSouth = 6;
    static constexpr int32_t kRegion = 1, kAmount = 2, kDay = 3;

    void SetUp() override;
    void TearDown() override;

    // A definition of data sets over the sale form, one per source folder,
    // with the argument and value fields and operation given; extra pairs
    // are set after them.
    struct DataSetSpec {
        int32_t folder = 0;
        int32_t arg = kRegion;
        int32_t val = kAmount;
        int32_t op = 0;
        int32_t form = kSale;
    };
    static std::string chartDef(const std::vector<DataSetSpec>& sets,
                                const std::vector<std::pair<std::string, std::string>>& extra = {});
    // Gathers def from stage 0 into a fresh chart data.
    ChartData gather(const std::string& def, int16_t stage = 0);
    // The final labels, and data set k's final values.
    static std::vector<std::string> labels(const ChartData& d);
    static std::vector<double> values(const ChartData& d, size_t k);
};

}  // namespace kzmtest
