// The layout check (layout.h).
#include "layout.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>
#include <set>

#include "harness.h"
#include "mainwin/mainform.h"
#include "placement.h"
#include "ui/geometry.h"

namespace acc {
namespace {

// Controls a window places over others on purpose: (window, upper, lower)
// by object name; "*" as the lower one: over any sibling.
struct OnPurpose {
    const char* window;
    const char* upper;
    const char* lower;
};
constexpr OnPurpose kOverOnPurpose[] = {
    // The please-wait panel covers the window while work runs.
    {"MainForm", "PleaseWaitPic", "*"},
    // The developers' console floats over the client.
    {"MainForm", "DebugFrame", "*"},
    // The notification panel shows in front of the panes at the bottom right.
    {"MainForm", "NotifyPic", "*"},
    // The form area's scroll bars and their corner stand over the right and
    // bottom edges of the area they scroll.
    {"MainForm", "VScroll1", "BackPic"},
    {"MainForm", "HScroll1", "BackPic"},
    {"MainForm", "CornerPic", "BackPic"},
    // The wizard window's step display stands over its page area; the help
    // button of the rule and chart wizards covers Back and Next; Next's left
    // edge lies one pixel over Back's right edge (the button row's fixed
    // places).
    {"WizardForm", "StepPic", "PageArea"},
    {"WizardForm", "GetHelpButt", "*"},
    {"WizardForm", "NextButt", "BackButt"},
    // The table-sheet editor's pages lie inside its tab strip's frame.
    {"tsForm", "TsPage", "MainTab"},
    // The parser editor's pages lie over its tab strip.
    {"ParserForm", "SepPic2", "MainTab"},
    {"ParserForm", "SepPic3", "MainTab"},
    {"ParserForm", "SepPic4", "MainTab"},
    {"ParserForm", "SepPic5", "MainTab"},
    {"ParserForm", "SepPic6", "MainTab"},
    {"ParserForm", "SepPic7", "MainTab"},
    // The script editor's trees and their frame lie inside its tab strip,
    // whose close button sits on the strip's edge; the note of an empty
    // script lies over the line list; the pane divider runs down beside
    // the tool bar.
    {"ScriptForm", "TreeFrame", "TreeStrip"},
    {"ScriptForm", "BrowseTree", "*"},
    {"ScriptForm", "ScriptTree", "*"},
    {"ScriptForm", "ScriptUFTree", "*"},
    {"ScriptForm", "TreeCloseButt", "TreeStrip"},
    {"ScriptForm", "EmptyScriptPic", "sLineList"},
    {"ScriptForm", "VSepPic", "ruleBar"},
    // The properties dialog's pages lie over its tab strip; the rule-set,
    // colour-rules and reconnect pages cover it whole.
    {"OptionsForm", "OptPage", "MainTab"},
    {"OptionsForm", "OwnPage", "MainTab"},
    // The form designer's handles stand around the canvas, its scroll bars
    // along the canvas area's edges.
    {"DesignerForm", "SelPic", "*"},
    {"DesignerForm", "VScroll1", "BackPic"},
    {"DesignerForm", "HScroll1", "BackPic"},
    // The property panel's name row stands over the special page's frame.
    {"DesignerForm", "NameLab", "*"},
    {"DesignerForm", "NameTxt", "*"},
    // The print window: the progress panel covers the window while a run
    // is busy; the preview's scroll bars stand over the page, whose drop
    // shadows lie under its edges and meet at its corner; neighbouring
    // paging buttons share a pixel, the page label the edges of the
    // buttons beside it.
    {"PrinterForm", "PWPic", "*"},
    {"PrinterForm", "VScroll1", "*"},
    {"PrinterForm", "HScroll1", "*"},
    {"PrinterForm", "PageImage", "ShadowX"},
    {"PrinterForm", "PageImage", "ShadowY"},
    {"PrinterForm", "ShadowX", "ShadowY"},
    {"PrinterForm", "PageButt2", "PageButt1"},
    {"PrinterForm", "PageButt4", "PageButt3"},
    {"PrinterForm", "PageLab", "*"},
    // The area editor's viewport: the band pictures stack around and behind
    // the canvas, the rulers' corner, the scroll bars and the width grip
    // stand over what they scroll.
    {"AreaForm", "ViewPicB", "*"},
    {"AreaForm", "CorPic", "*"},
    {"AreaForm", "VScroll1", "*"},
    {"AreaForm", "HScroll1", "*"},
    {"AreaForm", "ViewPicScroll", "*"},
    {"AreaForm", "XBorderLab", "*"},
    {"AreaForm", "GridYPic", "*"},
    {"AreaForm", "GridXPic", "*"},
    // Back and Next share a pixel in the button row, whichever is raised.
    {"WizardForm", "BackButt", "NextButt"},
};

// Surfaces whose children a user designs (the form page): their controls
// are placed by the database's form, not by the window.
const std::set<QString> kDesignedSurfaces = {QStringLiteral("MainPic")};

// The main window's panes and their smallest sizes in twips (width, height):
// the folder column and the two stacked panes of the right-hand side.
struct PaneMin {
    const char* name;
    int width;
    int height;
};
constexpr PaneMin kPaneMins[] = {
    {"MainList", 500, 1000},
    {"MainGrid", 1000, 1000},
    {"BackPic", 1000, 1000},
};

void menuCaptions(QMenu& menu, const QString& path, std::vector<std::string>& faults, int depth) {
    prepareMenu(menu);
    for (QAction* a : menu.actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        const QString here = path + QStringLiteral(" > ") + plainCaption(a->text());
        if (plainCaption(a->text()).isEmpty() && a->icon().isNull())
            faults.push_back("menu item without a caption: " + here.toStdString());
        // A disabled submenu does not open: what it holds is not shown.
        if (a->menu() && a->isEnabled() && depth < 4) menuCaptions(*a->menu(), here, faults, depth + 1);
    }
}

void panes(MainForm& m, std::vector<std::string>& faults) {
    for (const PaneMin& p : kPaneMins) {
        auto* w = m.findChild<QWidget*>(QLatin1String(p.name));
        if (!w || !w->isVisible()) continue;
        if (w->width() * TwipsPerPixelX < p.width || w->height() * TwipsPerPixelY < p.height)
            faults.push_back(std::string("pane below its minimum: ") + p.name + " " +
                             std::to_string(w->width()) + "x" + std::to_string(w->height()) + " pixels");
    }
    // The folder names of the first two levels can be read whole.
    QTreeWidget& tree = m.MainList;
    if (tree.isVisible()) {
        const QFontMetrics fm(tree.font());
        const int room = tree.viewport()->width();
        std::function<void(QTreeWidgetItem*, int)> fits = [&](QTreeWidgetItem* item, int depth) {
            const QRect r = tree.visualItemRect(item);
            if (!r.isEmpty() && !item->isHidden()) {
                const int right = r.left() + tree.iconSize().width() + 4 + fm.horizontalAdvance(item->text(0));
                if (right > room)
                    faults.push_back("folder name cut off in the tree: \"" + item->text(0).toStdString() +
                                     "\" needs " + std::to_string(right) + " pixels, the tree shows " +
                                     std::to_string(room));
            }
            if (depth < 1 && item->isExpanded())
                for (int i = 0; i < item->childCount(); ++i) fits(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i) fits(tree.topLevelItem(i), 0);
    }
    // The form shows whole: a page larger than its pane has scroll bars.
    if (m.BackPic.isVisible() && m.MainPic.isVisible()) {
        if (m.MainPic.height() > m.BackPic.height() && !m.VScroll1.isVisible())
            faults.push_back("the form is taller than its pane and has no vertical scroll bar");
        if (m.MainPic.width() > m.BackPic.width() && !m.HScroll1.isVisible())
            faults.push_back("the form is wider than its pane and has no horizontal scroll bar");
    }
}

}  // namespace

std::vector<std::string> layoutFaults(QWidget& window) {
    // The window's own rules: what it lays over what on purpose, and the
    // form page a user designs.
    kzmtest::PlacementRules rules;
    for (const OnPurpose& p : kOverOnPurpose)
        if (window.objectName() == QLatin1String(p.window))
            rules.overOnPurpose.emplace_back(QLatin1String(p.upper), QLatin1String(p.lower));
    rules.designedSurfaces.assign(kDesignedSurfaces.begin(), kDesignedSurfaces.end());
    std::vector<std::string> faults = kzmtest::windowFaults(window, rules, true, true);
    if (auto* m = qobject_cast<QMainWindow*>(&window)) {
        if (QMenuBar* bar = m->menuBar()) {
            for (QAction* a : bar->actions()) {
                if (!a->isVisible() || a->isSeparator()) continue;
                if (plainCaption(a->text()).isEmpty())
                    faults.push_back("menu without a caption in the menu bar");
                else if (a->menu() && a->isEnabled())
                    menuCaptions(*a->menu(), plainCaption(a->text()), faults, 1);
            }
        }
    }
    if (mwMainFormLoaded() && &window == &mwMainForm()) panes(mwMainForm(), faults);
    return faults;
}

std::string describeFaults(const std::string& where, const std::vector<std::string>& faults) {
    std::string out = where + ": " + std::to_string(faults.size()) + " layout fault(s)";
    for (const std::string& f : faults) out += "\n  " + f;
    return out;
}

}  // namespace acc
