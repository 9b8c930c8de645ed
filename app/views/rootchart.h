// The chart view of a folder (content type 4): the folder's own properties
// are the chart definition; its data is gathered into RootChartData when
// the folder opens and drawn into the main surface's RootChartPic whenever
// the pane layout places it, with a row of date-range controls on top when
// the user chooses the chart's range.
#pragma once

#include "core/varframe.h"

// The main window's flag: true while the program itself writes the range
// texts, so that their change handler does not react.
extern bool RootChartTextAuto;

// Texts of the view: the error message (lines 2 and 3 around the error)
// and the no-values note (line 0).
inline constexpr int16_t kChartErrorText = 3430;
inline constexpr int16_t kChartNoValuesText = 3435;

// Gathers RootNow's chart from the start (cdPrepareData, stage 0, for
// RecordNow with vars), shows the range row when the data has a user range
// and writes its texts (RootChartTextAuto raised meanwhile), disables the
// update button, and sizes the interval list (2000 twips) and the range
// texts (1500 twips each).
void frSetRootChart(VarFrame& vars);
// Shows or hides the range row (the interval list, the three labels, the
// two range texts and the update button) all together.
void frShowChartRange(bool visible);
// Draws RootChartData into RootChartPic at its current size without
// gathering again. When a stage failed: a white picture with text 3430/2,
// an empty line, the error, an empty line and text 3430/3 centred, its
// first line 400 twips above the middle, and no range row; nothing else.
// Else the chart, a grey line (170, 170, 170) down the left edge as long as
// the main window is high, the range row laid out over a light grey band
// (225, 225, 225) 34 pixels high when the data has a user range, and text
// 3435/0 over a chart without values. Nothing without RootChartPic.
void frDrawRootChart();
