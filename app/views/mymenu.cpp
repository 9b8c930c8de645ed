// The user's own menu of the main window (see mymenu.h).
#include "views/mymenu.h"

#include <QAction>
#include <QMenu>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/uitext.h"

// Turns a parameter string into the entries of a user-defined menu and runs an entry's action line
// when it is clicked, both reading the same string by entry number.
std::string MyMenuParSS;

void ieBuildMyMenu() {
    MainSurface& s = mainSurface();
    if (!s.mnuMyMenu || !s.mnuMyMenu2) return;
    const int32_t n = ParGetNum(MyMenuParSS, "mymenu_n");
    s.mnuMyMenu->setTitle(uiToWidget(glCaptionText(ParGet(MyMenuParSS, "mymenu_name"))));
    const bool show = ParGetNum(MyMenuParSS, "mymenu_show") == 1;
    s.mnuMyMenu->menuAction()->setVisible(show);
    if (!show) return;
    MenuArray& items = *s.mnuMyMenu2;
    for (int32_t i = 0; i < n; ++i) {
        QAction& item = items.Item(i);
        item.setVisible(true);
        items.SetCaption(i, glCaptionText(ParGet(MyMenuParSS, "mymenu_name" + std::to_string(i))));
    }
    // Hides the entries left over from a longer earlier definition: with five made before and n
    // now 2, entries 2, 3 and 4 go. A negative n starts at 0, so no negative index is asked for.
    for (int32_t i = n < 0 ? 0 : n; items.Exists(i); ++i) items.Item(i).setVisible(false);
}

void ieMyMenuClick(int index) {
    const std::string line = ParGet(MyMenuParSS, "mymenu_script" + std::to_string(index));
    bbRunActionLine(line, RecordNow, actionHooks().mainHost(), -1);
}
