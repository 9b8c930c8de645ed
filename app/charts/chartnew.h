// The settings a new chart starts with: the keys the chart designer writes
// into a definition it opens without a 3-D level, and the test of that.
#pragma once

#include <string>

// A definition without a 3-D level (cd_3dval absent or empty) is a new chart.
bool cdIsNewChart(const std::string& def);
// Writes the new-chart settings into def, in their fixed order (a bar chart
// with one data set, 3-D level 10, legend, plot, axis, label and pie looks).
void cdWriteNewChartDefaults(std::string& def);
