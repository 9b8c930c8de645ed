// The registrations of the folder page's special views: the HTML page, the
// calendar and the chart.
#pragma once

// Registers the view builders of content types 1 (frShowRootHtml), 3
// (frSetRootCalendar) and 4 (frSetRootChart) in folderViewHooks(), the
// chart's redraw as viewsPaneHooks().drawRootChart, the folder tree's page
// as openHooks().showTreeHtml (rendered into the main surface's TreeWB),
// and, chained after what was registered, dbSessionHooks().resetEngines
// clearing xCalDefViewSet. The program calls it once at start-up, after
// frInstallPaneWiring.
void frInstallSpecialViews();
