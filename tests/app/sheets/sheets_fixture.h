// The model of the sheet tests: persistence and the records layer reset,
// lookups answering as for an open database, the standard font Arial 10 and
// the texts the sheet routines show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"

namespace kzmtest {

inline constexpr const char* kStandardFontText = "False\rFalse\rArial\r10";

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The column ids of a sheet in column order (ts_col_n entries).
std::vector<int32_t> sheetColumns(const std::string& sheet);

// A sheet text from (key, value) pairs.
std::string sheetOf(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace kzmtest
