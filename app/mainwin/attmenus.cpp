// The main window's attachments and links menu items (see attmenus.h).
#include "mainwin/attmenus.h"

#include <QAction>
#include <QMenu>

#include "core/codec.h"
#include "core/textable.h"
#include "forms/attlinks.h"
#include "forms/elroute.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"

namespace {

// Copies the items of from into to, index by index; to's surplus items are
// hidden.
void copyItems(MenuArray& from, MenuArray& to) {
    // The index runs on into the second loop: with 2 items in from and 5 in to, items 0 and 1 are
    // copied and 2 to 4 hidden. Both loops stop at the first index that does not exist, so the
    // items must be numbered without gaps.
    int i = 0;
    for (; from.Exists(i); ++i) {
        const QAction& source = from.Item(i);
        QAction& item = to.Item(i);
        item.setText(source.text());
        // For a link item the data is the id text that the click handler in mwAttachRecordMenus
        // reads back.
        item.setData(source.data());
        item.setVisible(source.isVisible());
        item.setEnabled(source.isEnabled());
    }
    for (; to.Exists(i); ++i) to.Item(i).setVisible(false);
}

}  // namespace

void mwSyncRecordMenus(MainForm& m) {
    // Null means there are no filled menus to copy from; the window's own menus then stay as they
    // are.
    HostForm::RecordMenus* filled = m.recordMenus.get();
    if (!filled) return;
    m.mnuAtts->setEnabled(filled->mnuAtts.isEnabled());
    m.mnuRecLinks->setEnabled(filled->mnuRecLinks.isEnabled());
    // A disabled submenu says why (the record has none).
    int16_t line = 0;
    // The order of this list must match the lines of the text, since line counts along with it.
    for (QMenu* sub : {m.mnuAtts, m.mnuRecLinks}) {
        // An enabled menu gets an empty tooltip, so the reason from an earlier record does not
        // linger.
        sub->menuAction()->setToolTip(sub->isEnabled() ? QString() : codecToQString(txtGet(kEmptyRecordMenusText, line)));
        ++line;
    }
    // Qt shows the tooltips of a menu's entries only when this is switched on for the menu that
    // holds them.
    m.mnuRecord->setToolTipsVisible(true);
    if (m.mnuLine34555) m.mnuLine34555->setVisible(filled->mnuLine34555->isVisible());
    if (m.mnuLine345) m.mnuLine345->setVisible(filled->mnuLine345->isVisible());
    copyItems(filled->mnuAtt2, m.mnuAtt2);
    copyItems(filled->mnuRecLinks2, m.mnuRecLinks2);
}

void mwAttachRecordMenus(MainForm& m) {
    // The lambda keeps name as a bare pointer until the action fires, so pass string literals.
    // RecordNow is looked up when the action fires, so the routine works on the record current at
    // that moment.
    auto on = [&m](QAction* action, const char* name, void (*routine)(HostForm&, RecordRec&)) {
        if (!action) return;
        QObject::connect(action, &QAction::triggered, &m, [&m, name, routine] {
            frGuarded(name, [&m, routine] { routine(m, RecordNow); });
        });
    };
    on(m.mnuAddFiles, "elAddAttachments", &elAddAttachments);
    on(m.mnuAttMan, "elAttachmentManager", &elAttachmentManager);
    on(m.mnuAddLink, "elAddRecLink", &elAddRecLink);
    on(m.mnuRecLinkDel, "elDeleteRecLink", &elDeleteRecLink);
    QObject::connect(&m.mnuAtt2, &MenuArray::Click, &m, [](int index) {
        frGuarded("elOpenAttachment", [index] { elOpenAttachment(RecordNow, static_cast<int16_t>(index)); });
    });
    // The linked record opens from the deferred work, once the menu is
    // closed.
    QObject::connect(&m.mnuRecLinks2, &MenuArray::Click, &m, [&m](int index) {
        if (m.mnuRecLinks2.Exists(index))
            m.PendingRecordLink = m.mnuRecLinks2.Item(index).data().toString().toStdString();
    });
    // The record menu is in the list as well because a disabled submenu does not open: its state
    // and tooltip have to be right before the user reaches it.
    for (QMenu* menu : {m.mnuRecord, m.mnuAtts, m.mnuRecLinks})
        QObject::connect(menu, &QMenu::aboutToShow, &m, [&m] { mwSyncRecordMenus(m); });
}
