// The registrations of the special views (see specialviews.h).
#include "views/specialviews.h"

#include "persist/dbopen.h"
#include "sheets/mainsurface.h"
#include "ui/htmlview.h"
#include "views/rootpage.h"
#include "views/viewhooks.h"

void frInstallSpecialViews() {
    FolderViewHooks& v = folderViewHooks();
    v.viewBuilders[1] = [](VarFrame& vars) { frShowRootHtml(vars); };
    openHooks().showTreeHtml = [](const std::string& html) {
        frShowHtmlPage(dynamic_cast<HtmlView*>(mainSurface().TreeWB), html, VarFrame{});
    };
}
