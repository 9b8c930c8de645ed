// Special folders made as a user makes them (see specialfolders.h).
#include "specialfolders.h"

#include <QAction>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "designer/tfform.h"
#include "dialogs/selectfield.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "steps.h"
#include "ui/htmlview.h"

namespace acc {

// Only queues the two answers, so it has to run before the menu item that opens the windows is
// triggered. The second answer keeps its own copy of folder, since the caller's string may be a
// temporary that is gone by the time the window opens.
void pickFolderRecords(PathResponder& path, const std::string& folder) {
    path.expect("SelectFieldForm", [](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        for (int i = 0; i < list.lv1.Count(); ++i)
            if (list.lv1.Text(i) == "Records of a folder...") list.lv1.Select(i);
        idle();
        click(list.OkButt);
    });
    path.expect("SelectRootForm", [folder](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        // Nodes count from 1, the list rows above from 0. The first node that starts with the text
        // wins, so "Open" would also take a folder named "Open orders" standing before it.
        for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
            if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with(folder)) {
                chooser.FolderClick(node);
                break;
            }
        idle();
        click(chooser.OkButt);
    });
}


bool selectOrdersFolder(const QString& name) {
    if (!selectFolder(QStringLiteral("Orders"))) return false;
    idle();
    // Without Qt::MatchRecursive the search covers top-level items only.
    for (QTreeWidgetItem* item : mainWindow().MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        item->setExpanded(true);
    idle();
    return selectFolder(name);
}

int32_t makeOrdersCalendar(const std::function<void(OptionsForm&)>& inspect) {
    QAction* item = menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("Calendar")});
    if (!item) return 0;
    PathResponder path;
    pickFolderRecords(path, "Open");
    path.expect("OptionsForm", [&inspect](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        inspect(f);
        click(f.OkButt);
    });
    item->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    // The shown folder's type decides, so a run that ends on a folder of another type gives 0, not
    // that folder's id.
    return ParGet(RootNow.props, "root_content_type") == "3" ? RootNow.id : 0;
}

// Overwrites problems on success too, and unlike makeOrdersCalendar fails no check itself, so the
// caller must test the text.
void makePageFolder(const std::function<void(TFForm&)>& write, std::string& problems) {
    QAction* item = menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("HTML page")});
    if (!item) {
        problems = "Add > Special folder offers no HTML page";
        return;
    }
    PathResponder path;
    path.expect("TFForm", [&write](QWidget& w) {
        auto& f = static_cast<TFForm&>(w);
        idle();
        write(f);
        click(f.OkButt);
    });
    item->trigger();
    idle();
    problems = path.problems();
}

QPoint pageTextPoint(HtmlView& view, const QString& text) {
    QTextCursor c = view.document()->find(text);
    if (c.isNull()) return {};
    // Puts the caret after the first character of the first match (start 11 gives 12) and drops
    // the selection. The caret's rectangle then lies within the text, not on its left edge, where
    // a click could miss a link.
    c.setPosition(c.selectionStart() + 1);
    return view.cursorRect(c).center();
}

}  // namespace acc
