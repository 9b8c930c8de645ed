// The menu items whose windows this version does not have yet (see
// unbuilt.h).
#include "mainwin/unbuilt.h"

#include <QAction>
#include <QMenu>

#include <set>

#include "core/textable.h"
#include "mainwin/mainform.h"
#include "core/codec.h"

namespace {

// Every window the menus open is built: no row is in force.
std::vector<UnbuiltItem> defaultRows() { return {}; }

std::vector<UnbuiltItem>& rows() {
    static std::vector<UnbuiltItem> table = defaultRows();
    return table;
}

// Every line of kUnbuiltText: a tooltip of the table's is one of these.
bool isUnbuiltTip(const QString& tip) {
    if (tip.isEmpty()) return false;
    for (const UnbuiltItem& row : rows())
        if (tip == codecToQString(txtGet(kUnbuiltText, row.textLine))) return true;
    return false;
}

std::set<QMenu*> menusOf(QAction& item) {
    std::set<QMenu*> out;
    for (QObject* o : item.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) out.insert(menu);
    return out;
}

}  // namespace

std::vector<UnbuiltItem>& mwUnbuiltItems() { return rows(); }

void mwUnbuiltItemsReset() { rows() = defaultRows(); }

void mwDisableUnbuiltItems(MainForm& m) {
    for (const UnbuiltItem& row : rows()) {
        QAction& item = row.item(m);
        if (row.applies && !row.applies(m)) {
            // Its enabling is the menu rights' alone.
            if (isUnbuiltTip(item.toolTip())) item.setToolTip(QString());
            continue;
        }
        item.setEnabled(false);
        item.setToolTip(codecToQString(txtGet(kUnbuiltText, row.textLine)));
        for (QMenu* menu : menusOf(item)) menu->setToolTipsVisible(true);
    }
}

void mwAttachUnbuiltItems(MainForm& m) {
    mwDisableUnbuiltItems(m);
    std::set<QMenu*> menus;
    for (const UnbuiltItem& row : rows())
        for (QMenu* menu : menusOf(row.item(m))) menus.insert(menu);
    for (QMenu* menu : menus)
        QObject::connect(menu, &QMenu::aboutToShow, &m, [&m] { mwDisableUnbuiltItems(m); });
}
