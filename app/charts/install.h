// Start-up registration of the charts: the chart service the folder views
// and the main window gather and draw charts through, and the chart
// designer as the windows' chart-designer target.
#pragma once

// Registers the chart service built on the chart data gathering and the
// chart drawing, and dialogTargets().chartDesigner (the designer window).
void cdInstallCharts();
