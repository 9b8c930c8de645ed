// The layout check (layout.h).
#include "layout.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

#include <set>
#include <utility>

#include "harness.h"
#include "mainwin/mainform.h"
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
    // The table-sheet editor's pages lie inside its tab strip's frame.
    {"tsForm", "TsPage", "MainTab"},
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

QString nameOf(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

bool onPurpose(const QWidget& window, const QWidget* a, const QWidget* b) {
    const QString wn = window.objectName();
    for (const OnPurpose& p : kOverOnPurpose) {
        if (wn != QLatin1String(p.window)) continue;
        for (auto [u, l] : {std::pair{a, b}, std::pair{b, a}})
            if (u->objectName() == QLatin1String(p.upper) &&
                (std::string(p.lower) == "*" || l->objectName() == QLatin1String(p.lower)))
                return true;
    }
    return false;
}

// Widgets drawn whole by Qt: their own children are their parts.
bool composite(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractButton*>(w);
}

std::vector<QWidget*> shownChildren(const QWidget* w) {
    std::vector<QWidget*> out;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisible() || c->width() <= 0 || c->height() <= 0) continue;
        if (c->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QSizeGrip*>(c)) continue;
        out.push_back(c);
    }
    return out;
}

std::string rectText(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

void captions(const QWidget* w, std::vector<std::string>& faults) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const bool picture = !l->pixmap().isNull() || l->movie() || !l->picture().isNull();
        if (l->text().trimmed().isEmpty() && !picture)
            faults.push_back("label without a caption: " + nameOf(w).toStdString());
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        if (b->text().trimmed().isEmpty() && b->icon().isNull())
            faults.push_back("button without a caption or picture: " + nameOf(w).toStdString());
}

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

void walk(QWidget& window, QWidget* w, bool clipped, std::vector<std::string>& faults) {
    const std::vector<QWidget*> kids = shownChildren(w);
    const QRect inner = w->rect();
    for (QWidget* c : kids) {
        captions(c, faults);
        const bool inParent = inner.contains(c->geometry());
        if (!clipped && !inParent) {
            const QRect inWindow(c->mapTo(&window, QPoint(0, 0)), c->size());
            if (!window.rect().contains(inWindow))
                faults.push_back("outside the window: " + nameOf(c).toStdString() + " " + rectText(inWindow) +
                                 " in " + rectText(window.rect()));
        }
    }
    if (!kDesignedSurfaces.count(w->objectName())) {
        for (size_t i = 0; i < kids.size(); ++i)
            for (size_t j = i + 1; j < kids.size(); ++j) {
                const QRect both = kids[i]->geometry() & kids[j]->geometry();
                if (both.isEmpty() || onPurpose(window, kids[i], kids[j])) continue;
                faults.push_back("overlap: " + nameOf(kids[i]).toStdString() + " " +
                                 rectText(kids[i]->geometry()) + " and " + nameOf(kids[j]).toStdString() + " " +
                                 rectText(kids[j]->geometry()) + " in " + nameOf(w).toStdString());
            }
    }
    for (QWidget* c : kids) {
        if (composite(c)) {
            if (auto* area = qobject_cast<QScrollArea*>(c); area && area->widget())
                walk(window, area->widget(), true, faults);
            continue;
        }
        walk(window, c, clipped || !inner.contains(c->geometry()), faults);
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
    std::vector<std::string> faults;
    walk(window, &window, false, faults);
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
