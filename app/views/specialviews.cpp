// The registrations of the special views (see specialviews.h).
#include "views/specialviews.h"

#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "sheets/mainsurface.h"
#include "ui/htmlview.h"
#include "views/panestate.h"
#include "views/rootcalendar.h"
#include "views/rootchart.h"
#include "views/rootpage.h"
#include "views/viewhooks.h"

// Plugs the HTML, calendar and chart views into hook tables, so the code that opens folders and
// databases reaches them through those tables. The numbered builders are plain assignments that
// replace an earlier entry, while the session reset wraps the routine it finds.
void frInstallSpecialViews() {
    FolderViewHooks& v = folderViewHooks();
    v.viewBuilders[1] = [](VarFrame& vars) { frShowRootHtml(vars); };
    v.viewBuilders[3] = [](VarFrame& vars) { frSetRootCalendar(vars); };
    v.viewBuilders[4] = [](VarFrame& vars) { frSetRootChart(vars); };
    viewsPaneHooks().drawRootChart = [] { frDrawRootChart(); };
    DbSessionHooks& session = dbSessionHooks();
    session.resetEngines = [previous = session.resetEngines] {
        // The captured earlier routine may be empty, and calling an empty std::function throws.
        if (previous) previous();
        xCalDefViewSet = false;
    };
    openHooks().showTreeHtml = [](const std::string& html) {
        frShowHtmlPage(dynamic_cast<HtmlView*>(mainSurface().TreeWB), html, VarFrame{});
    };
}
