// The main window's attachments and links menu items (see attmenus.h).
#include "mainwin/attmenus.h"

#include "forms/attlinks.h"
#include "forms/elroute.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"

void mwAttachRecordMenus(MainForm& m) {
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
    QObject::connect(&m.mnuRecLinks2, &MenuArray::Click, &m, [&m](int index) {
        frGuarded("elOpenLinkedRecord", [&m, index] {
            if (m.mnuRecLinks2.Exists(index))
                elOpenLinkedRecord(m.mnuRecLinks2.Item(index).data().toString().toStdString());
        });
    });
}
