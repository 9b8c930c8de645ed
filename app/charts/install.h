// Start-up registration of the charts: the chart service the folder views
// and the main window gather and draw charts through.
#pragma once

// Registers the chart service built on the chart data gathering and the
// chart drawing.
void cdInstallCharts();
