// The menu sweep: every item of every menu of the main window (the menu
// bar with its submenus, the folder tree's and the record list's context
// menus) is chosen once while every dialog is answered with a cancel. Each
// item must open a window (which gets the layout check), show a message,
// change what the screen shows, or be disabled; the program must never end
// or stop answering. The items that do nothing are reported together.
// The sweep runs in shards (KZM_SHARD="k/n"): shard k chooses the
// items of every n-th menu, each menu beginning on the same folder as in a
// whole sweep, so the shards run side by side in their own programs.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "responder.h"
#include "shard.h"
#include "ui/timers.h"

namespace {

using acc::mainWindow;

using acc::idle;

// Items not chosen in the sweep, by their menu path as the menus caption
// them: they end the run or put another database in place of the open one,
// which the checks CleanClose and RecordPath drive on their own. Each must
// be found in the menus, so that a changed caption cannot let the item back
// into the sweep unnoticed.
const std::set<QString> kNotInSweep = {
    QStringLiteral("File > Quit"),
    QStringLiteral("File > Close the database"),
    QStringLiteral("File > Switch user..."),
};

// A leaf of a menu: an item, or a disabled submenu, which is one item to a
// user (what it holds cannot be reached).
struct Leaf {
    QString path;
    QAction* action;
    bool reachable;  // the item and every menu above it enabled
};

void leaves(QMenu& menu, const QString& path, std::vector<Leaf>& out, int depth, bool reachable = true) {
    acc::prepareMenu(menu);
    reachable = reachable && menu.isEnabled() && menu.menuAction()->isEnabled();
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString here = path + QStringLiteral(" > ") + acc::plainCaption(a->text());
        if (a->menu() && reachable && a->isEnabled()) {
            if (depth < 4) leaves(*a->menu(), here, out, depth + 1);
        } else {
            out.push_back({here, a, reachable && a->isEnabled()});
        }
    }
}

// The item of the menu bar at path (each menu prepared as it opens) and
// whether a user can reach it: every menu on the way and the item itself
// visible and enabled. Where a disabled item or submenu stops the way, that
// one is given, unreachable; a path not found or hidden gives none.
Leaf itemAt(const std::vector<QString>& path) {
    QList<QAction*> actions = mainWindow().menuBar()->actions();
    QAction* hit = nullptr;
    for (const QString& caption : path) {
        hit = nullptr;
        for (QAction* a : actions)
            if (!a->isSeparator() && acc::plainCaption(a->text()) == caption) {
                hit = a;
                break;
            }
        if (!hit || !hit->isVisible()) return {};
        if (!hit->isEnabled()) return {{}, hit, false};
        if (QMenu* sub = hit->menu()) {
            acc::prepareMenu(*sub);
            if (!sub->isEnabled()) return {{}, hit, false};
            actions = sub->actions();
        }
    }
    return {{}, hit, hit != nullptr};
}

// The menu that holds a (the first menu it was added to), null for none.
const QMenu* holder(const QAction& a) {
    for (QObject* o : a.associatedObjects())
        if (const auto* menu = qobject_cast<const QMenu*>(o)) return menu;
    return nullptr;
}

// A one-of-many menu: every visible item of it can be ticked and at most
// one is.
bool oneOfMany(const QMenu& menu) {
    int ticked = 0;
    for (const QAction* other : menu.actions()) {
        if (other->isSeparator() || !other->isVisible()) continue;
        if (!other->isCheckable()) return false;
        if (other->isChecked()) ++ticked;
    }
    return ticked <= 1;
}

// Choosing the ticked item of a one-of-many menu picks what is already in
// use (the language in use, the layout shown), which by nature changes
// nothing on screen; the sweep accepts that. Any other item that changes
// nothing is reported.
bool currentChoice(const QAction& a) {
    const QMenu* menu = holder(a);
    return a.isCheckable() && a.isChecked() && menu && oneOfMany(*menu);
}

// How choosing an item went: not chosen (no user can reach it), chosen, or
// chosen while it was the current choice of a one-of-many menu. undo puts
// back what a ticked item changed, so that the items after it are chosen in
// the window as the sweep began: a switch is chosen again, and in a
// one-of-many menu the item ticked before.
enum class How { no, yes, current };
struct Chose {
    How how = How::no;
    QPointer<QAction> undo;
};

// Triggers a, first noting whether it is the current choice of its menu
// and what puts its change back.
Chose trigger(QAction& a) {
    Chose out;
    out.how = currentChoice(a) ? How::current : How::yes;
    const QMenu* menu = holder(a);
    if (a.isCheckable() && out.how == How::yes && menu) {
        if (!oneOfMany(*menu)) {
            out.undo = &a;
        } else {
            for (QAction* other : menu->actions())
                if (other != &a && other->isVisible() && other->isChecked()) out.undo = other;
        }
    }
    // A user's click or key is activity that wakes the program's pollers
    // (ui/timers.h) before the item runs; a trigger() is none. On a loaded
    // machine the pollers fall asleep between two items, and an item that
    // leaves its work to one (Folder > Properties) would wait for ever.
    uiWakePollers();
    a.trigger();
    return out;
}

int differing(const QImage& a, const QImage& b, const QImage& noise) {
    if (a.size() != b.size()) return 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        const auto* pn = reinterpret_cast<const QRgb*>(noise.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x] && pa[x] == pn[x]) ++n;
    }
    return n;
}

std::string fileSafe(const QString& s) {
    std::string out = s.toStdString();
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out.substr(0, 60);
}

struct Sweep {
    std::vector<std::string> nothing;   // items that did nothing
    std::vector<std::string> faults;    // layout faults, ended runs
    std::vector<std::string> untold;    // disabled items without a tooltip
    int chosen = 0;

    // A disabled item must say why with its tooltip (a tooltip that only
    // repeats the caption says nothing), and its menu must show it.
    void disabled(const QString& path, QAction& a) {
        const QString tip = a.toolTip();
        bool shown = false;
        for (QObject* o : a.associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) shown = shown || menu->toolTipsVisible();
        if (tip.isEmpty() || acc::plainCaption(tip) == acc::plainCaption(a.text()) || !shown)
            untold.push_back(path.toStdString());
    }

    // Chooses the leaf: triggers it when a user can reach it, else checks
    // that it says why not.
    Chose choose(const QString& path, const Leaf& leaf) {
        // A submenu that opens is a menu to walk, not an item to choose.
        if (!leaf.action || (leaf.reachable && leaf.action->menu())) return {};
        if (!leaf.reachable) {
            disabled(path, *leaf.action);
            return {};
        }
        return trigger(*leaf.action);
    }

    // Chooses one item through choose() and classifies what followed.
    void item(const QString& path, const std::function<Chose()>& choose) {
        acc::AnswerEverything& answers = acc::AnswerEverything::current();
        MainForm& m = mainWindow();
        m.MainList.setFocus();
        const QImage quiet = acc::grabScreen();
        // On purpose: the pixels that change by themselves over this pause
        // (a blinking caret, the status ticker) are left out below.
        acc::settle(120);
        const QImage before = acc::grabScreen();
        std::set<QWidget*> windowsBefore;
        for (QWidget* w : acc::visibleWindows()) windowsBefore.insert(w);
        answers.clear();
        const Chose chose = choose();
        if (chose.how == How::no) return;  // disabled
        ++chosen;
        idle();
        bool answered = false;
        for (const acc::ModalSeen& s : answers.seen)
            if (!s.menu) answered = true;
        for (const std::string& f : answers.faults) faults.push_back(path.toStdString() + ": " + f);
        for (QWidget* w : acc::visibleWindows()) {
            if (windowsBefore.count(w)) continue;
            answered = true;
            acc::shot("sweep-window-" + fileSafe(path));
            for (const std::string& f : acc::layoutFaults(*w))
                faults.push_back(path.toStdString() + ": " + w->objectName().toStdString() + ": " + f);
            w->close();
            idle();
        }
        if (mwQuitRequested() || !m.isVisible()) {
            faults.push_back(path.toStdString() + ": the program ended");
            return;
        }
        const QImage after = acc::grabScreen();
        // Pixels that changed by themselves (a blinking caret, the status
        // ticker) between the two quiet pictures do not count.
        if (!answered && differing(before, after, quiet) == 0 && chose.how != How::current) {
            nothing.push_back(path.toStdString());
            // The screen before and after, to see what the item left as it was.
            const QString name = acc::runPaths().shots + QStringLiteral("/sweep-nothing-") +
                                 QString::fromStdString(fileSafe(path));
            before.save(name + QStringLiteral("-before.png"), "PNG");
            after.save(name + QStringLiteral("-after.png"), "PNG");
        }
        if (chose.undo && chose.undo->isEnabled()) {
            std::set<QWidget*> open;
            for (QWidget* w : acc::visibleWindows()) open.insert(w);
            uiWakePollers();  // as a user's click would
            chose.undo->trigger();
            idle();
            for (QWidget* w : acc::visibleWindows())
                if (!open.count(w)) w->close();
        }
    }
};

TEST(Accept, MenuSweep) {
    MainForm& m = mainWindow();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    Sweep sweep;
    const auto [shard, shards] = acc::shard();
    // The menus in sweep order (the bar's, then the two context menus);
    // this shard's are every shards-th.
    int menuIndex = 0;
    const auto mine = [&] { return acc::inShard(menuIndex++); };

    // The menu bar, item by item (each menu prepared as it opens).
    std::vector<QString> paths;
    std::vector<QString> allPaths;
    for (QAction* top : m.menuBar()->actions()) {
        // A menu the window greys as a whole (no record to work on) is a
        // state, not an item.
        if (!top->menu() || !top->isVisible() || !top->isEnabled()) continue;
        std::vector<Leaf> items;
        leaves(*top->menu(), acc::plainCaption(top->text()), items, 1);
        const bool chosenHere = mine();
        for (const Leaf& leaf : items) {
            allPaths.push_back(leaf.path);
            if (chosenHere) paths.push_back(leaf.path);
        }
    }
    for (const QString& left : kNotInSweep)
        EXPECT_NE(std::find(allPaths.begin(), allPaths.end(), left), allPaths.end())
            << left.toStdString() << " is kept out of the sweep but no menu item has that path";
    QString menuNow;
    for (const QString& path : paths) {
        if (kNotInSweep.count(path)) continue;
        // Each menu of the bar begins on the same folder, as each item of
        // the context menus does.
        const QString menu = path.section(QStringLiteral(" > "), 0, 0);
        if (menu != menuNow) acc::selectFolder(QStringLiteral("Clients"));
        menuNow = menu;
        QStringList parts = path.split(QStringLiteral(" > "));
        std::vector<QString> steps(parts.begin(), parts.end());
        sweep.item(path, [&] { return sweep.choose(path, itemAt(steps)); });
        if (mwQuitRequested()) break;
    }

    // The context menus: the tree's on the selected folder, the list's on
    // its first record, each item chosen from the popup as it opens.
    struct Context {
        const char* name;
        std::function<void()> open;
    };
    const Context contexts[] = {
        {"Folder popup",
         [&] {
             QTreeWidget& tree = m.MainList;
             const QRect r = tree.visualItemRect(tree.currentItem());
             QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, r.center());
         }},
        {"Record popup",
         [&] {
             Grid& grid = m.MainGrid;
             const int32_t index = grid.Model().HeaderRows();
             grid.SetRowIndex(index);
             QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, grid.CellRect(index, 4).center());
         }},
    };
    for (const Context& c : contexts) {
        if (!mine()) continue;
        if (mwQuitRequested()) break;
        acc::selectFolder(QStringLiteral("Clients"));
        std::vector<QString> found;
        answers.onMenu = [&](QMenu& menu) {
            std::vector<Leaf> items;
            leaves(menu, QString::fromLatin1(c.name), items, 1);
            for (const Leaf& leaf : items) found.push_back(leaf.path);
            menu.hide();
        };
        c.open();
        idle();
        if (found.empty()) sweep.faults.push_back(std::string(c.name) + ": no menu opened");
        for (const QString& path : found) {
            if (mwQuitRequested()) break;
            acc::selectFolder(QStringLiteral("Clients"));
            sweep.item(path, [&] {
                Chose chose;
                answers.onMenu = [&](QMenu& menu) {
                    std::vector<Leaf> items;
                    leaves(menu, QString::fromLatin1(c.name), items, 1);
                    menu.hide();
                    for (const Leaf& leaf : items)
                        if (leaf.path == path) chose = sweep.choose(path, leaf);
                };
                c.open();
                answers.onMenu = nullptr;
                return chose;
            });
        }
        answers.onMenu = nullptr;
    }

    acc::shot("sweep-end-" + std::to_string(shard + 1));
    // The program still answers: a folder can be selected.
    EXPECT_FALSE(mwQuitRequested()) << "the sweep ended the program";
    if (!mwQuitRequested()) {
        EXPECT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    }
    EXPECT_GT(sweep.chosen, 10 / shards);
    std::string nothing;
    for (const std::string& n : sweep.nothing) nothing += "\n  " + n;
    EXPECT_TRUE(sweep.nothing.empty()) << sweep.nothing.size() << " menu item(s) did nothing:" << nothing;
    std::string untold;
    for (const std::string& n : sweep.untold) untold += "\n  " + n;
    EXPECT_TRUE(sweep.untold.empty()) << sweep.untold.size()
                                      << " disabled menu item(s) without a tooltip saying why:" << untold;
    std::string faults;
    for (const std::string& f : sweep.faults) faults += "\n  " + f;
    EXPECT_TRUE(sweep.faults.empty()) << faults;
}

}  // namespace
