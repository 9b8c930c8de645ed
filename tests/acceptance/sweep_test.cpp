// The menu sweep: every item of every menu of the main window (the menu
// bar with its submenus, the folder tree's and the record list's context
// menus) is chosen once while every dialog is answered with a cancel. Each
// item must open a window (which gets the layout check), show a message,
// change what the screen shows, or be disabled with a tooltip saying why
// (shown by its menu); the program must never end
// or stop answering. The items that do nothing are reported together.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "responder.h"

namespace {

using acc::mainWindow;
using acc::settle;

// Items not chosen in the sweep, by their menu path as the menus caption
// them: they end the run, close the open database or open it again, which
// the checks CleanClose and RecordPath and the main window's menu tests
// drive on their own.
const std::set<QString> kNotInSweep = {
    QStringLiteral("File > Quit"),
    QStringLiteral("File > Close the database"),
    QStringLiteral("File > Switch user..."),
};

struct Leaf {
    QString path;
    QAction* action;
};

void leaves(QMenu& menu, const QString& path, std::vector<Leaf>& out, int depth) {
    acc::prepareMenu(menu);
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString here = path + QStringLiteral(" > ") + acc::plainCaption(a->text());
        // A disabled submenu is one item: a user cannot reach what it holds.
        if (a->menu() && a->isEnabled()) {
            if (depth < 4) leaves(*a->menu(), here, out, depth + 1);
        } else {
            out.push_back({here, a});
        }
    }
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
    std::vector<std::string> untold;    // disabled items without a tooltip
    std::vector<std::string> faults;    // layout faults, ended runs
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

    // Chooses one item through choose() and classifies what followed.
    void item(const QString& path, const std::function<bool()>& choose) {
        acc::AnswerEverything& answers = acc::AnswerEverything::current();
        MainForm& m = mainWindow();
        m.MainList.setFocus();
        const QImage quiet = acc::grabScreen();
        settle(120);
        const QImage before = acc::grabScreen();
        std::set<QWidget*> windowsBefore;
        for (QWidget* w : acc::visibleWindows()) windowsBefore.insert(w);
        answers.clear();
        if (!choose()) return;  // disabled (with its tooltip, see disabled())
        ++chosen;
        settle(300);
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
            settle(100);
        }
        if (mwQuitRequested() || !m.isVisible()) {
            faults.push_back(path.toStdString() + ": the program ended");
            return;
        }
        const QImage after = acc::grabScreen();
        // Pixels that changed by themselves (a blinking caret, the status
        // ticker) between the two quiet pictures do not count.
        if (!answered && differing(before, after, quiet) == 0)
            nothing.push_back(path.toStdString());
    }
};

TEST(Accept, MenuSweep) {
    MainForm& m = mainWindow();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    Sweep sweep;

    // The menu bar, item by item (each menu prepared as it opens).
    std::vector<QString> paths;
    for (QAction* top : m.menuBar()->actions()) {
        if (!top->menu() || !top->isVisible()) continue;
        std::vector<Leaf> items;
        leaves(*top->menu(), acc::plainCaption(top->text()), items, 1);
        for (const Leaf& leaf : items) paths.push_back(leaf.path);
    }
    for (const QString& path : paths) {
        if (kNotInSweep.count(path)) continue;
        QStringList parts = path.split(QStringLiteral(" > "));
        std::vector<QString> steps(parts.begin(), parts.end());
        sweep.item(path, [&] {
            QAction* a = acc::menuItem(steps);
            if (!a || !a->isVisible()) return false;
            if (!a->isEnabled()) {
                sweep.disabled(path, *a);
                return false;
            }
            a->trigger();
            return true;
        });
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
        settle(200);
        if (found.empty()) sweep.faults.push_back(std::string(c.name) + ": no menu opened");
        for (const QString& path : found) {
            if (mwQuitRequested()) break;
            acc::selectFolder(QStringLiteral("Clients"));
            sweep.item(path, [&] {
                bool chose = false;
                answers.onMenu = [&](QMenu& menu) {
                    std::vector<Leaf> items;
                    leaves(menu, QString::fromLatin1(c.name), items, 1);
                    menu.hide();
                    for (const Leaf& leaf : items) {
                        if (leaf.path != path) continue;
                        if (!leaf.action->isEnabled()) {
                            sweep.disabled(path, *leaf.action);
                            continue;
                        }
                        leaf.action->trigger();
                        chose = true;
                    }
                };
                c.open();
                answers.onMenu = nullptr;
                return chose;
            });
        }
        answers.onMenu = nullptr;
    }

    acc::shot("sweep-end");
    // The program still answers: a folder can be selected.
    EXPECT_FALSE(mwQuitRequested()) << "the sweep ended the program";
    if (!mwQuitRequested()) EXPECT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    EXPECT_GT(sweep.chosen, 10);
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
