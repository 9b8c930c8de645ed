// The record grid the user worked in last (see gridfocus.h).
#include "mainwin/gridfocus.h"

#include <QApplication>
#include <QPointer>

#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "views/cmdhooks.h"

namespace {

QPointer<Grid> lastGrid;
QPointer<Grid> mainGrid;

}  // namespace

Grid* mwLastRecordGrid() { return lastGrid.data(); }

bool mwLastGridIsMain() {
    const Grid* g = lastGrid.data();
    return g == nullptr || g == mainGrid.data();
}

void mwAttachGridFocus(MainForm& m) {
    lastGrid = nullptr;
    mainGrid = &m.MainGrid;
    Grid* grids[] = {&m.MainGrid, &m.ReportList, &m.MReportList};
    QObject::connect(qApp, &QApplication::focusChanged, &m, [grids](QWidget*, QWidget* now) {
        // The grid, or a control inside it, took the focus; elsewhere the
        // last grid is kept.
        for (QWidget* w = now; w != nullptr; w = w->parentWidget())
            for (Grid* g : grids)
                if (w == g) {
                    lastGrid = g;
                    return;
                }
    });
    commandHooks().lastRecordGrid = [] { return mwLastRecordGrid(); };
}

void mwDetachGridFocus() {
    lastGrid = nullptr;
    mainGrid = nullptr;
    commandHooks().lastRecordGrid = nullptr;
}
