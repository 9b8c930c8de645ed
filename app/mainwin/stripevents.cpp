// The folder strip, record strip and Reports button events (see
// stripevents.h).
#include "mainwin/stripevents.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>

#include "mainwin/formarea.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/viewinput.h"
#include "views/foldercmds.h"
#include "views/panestate.h"
#include "views/viewstate.h"

namespace {

// The zone limits, in pixels.
constexpr double kInfoLinePixels = 20;
constexpr double kIconPixels = 20;
// With an empty name the name zone is still 5 pixels wide, from 20 up to 25, so there is something
// to double-click for renaming.
constexpr double kNameGapPixels = 25;

// The folder strip's releases and double clicks.
class FolderStripWatch final : public QObject {
public:
    using QObject::QObject;
    // Qt delivers press, release, double click: the first click's release has already stored the
    // zone in the Tag by the time the double click reads it. Releases are passed on to the strip,
    // double clicks end here.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            const int button = uiMouseButton(e->button());
            const QPointF p = e->position();
            mwGuarded("RootInfPic_MouseUp", [&] {
                mwFolderStripMouseUp(button, p.x() * TwipsPerPixelX, p.y() * TwipsPerPixelY);
            });
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            mwGuarded("RootInfPic_DblClick", mwFolderStripDblClick);
            return true;
        }
        return false;
    }
};

// A press of any button on the record's title commits the current record,
// as a click beside the elements does.
class RecordTitleWatch final : public QObject {
public:
    using QObject::QObject;
    // Returns false even for the press it handles, so the label still gets its own mouse handling.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) mwGuarded("RecInfoLab_MouseDown", mwFormAreaClick);
        return false;
    }
};

// Drops on the record bar and the record's title go to the current
// record's drop handling, as drops on the form area do.
class RecordDropWatch final : public QObject {
public:
    using QObject::QObject;
    // Drag enters are accepted whatever they carry, since Qt sends no Drop to a widget that
    // refused the enter; sorting the data is left to mwFormAreaDrop.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
            static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            mwGuarded("RecordBarPic_OLEDragDrop", [drop] { mwFormAreaDrop(drop->mimeData()); });
            drop->acceptProposedAction();
            return true;
        }
        default: return false;
        }
    }
};

}  // namespace

// The order of the tests matters: the description line wins over any x. At 15 twips a pixel and a
// name 1500 twips wide, the first line is "ico" below 300, "name" from 300 and "col" from 1875
// (375 + 1500).
std::string mwFolderStripZone(double x, double y, double nameWidth) {
    if (y >= kInfoLinePixels * TwipsPerPixelY) return "info";
    if (x < kIconPixels * TwipsPerPixelX) return "ico";
    if (x >= kNameGapPixels * TwipsPerPixelX + nameWidth) return "col";
    return "name";
}

// Every button's release stores the zone, and it does so before the menu opens, so the Tag is
// current while the menu is up.
void mwFolderStripMouseUp(int button, double x, double y) {
    MainForm& m = mwMainForm();
    m.RootInfPic.Tag = mwFolderStripZone(x, y, InfoTitleWidth);
    if (button == 2) m.PopUpMnuFolder();
}

void mwFolderStripDblClick() {
    if (GroupMayEditFolders == 0) return;
    // A Tag that matches none of the four zones edits nothing.
    const std::string& zone = mwMainForm().RootInfPic.Tag;
    if (zone == "ico") {
        cmdChangeFolderIcon();
    } else if (zone == "name") {
        cmdRenameFolder();
    } else if (zone == "col") {
        cmdChangeFolderColour();
    } else if (zone == "info") {
        cmdEditFolderDescription();
    }
}

void mwReportPicClick() {
    MainForm& m = mwMainForm();
    if (m.mnuREp->menuAction()->isVisible()) uiPopupMenuAt(*m.mnuREp, QCursor::pos());
}

// Each filter is a child of the widget it watches and is deleted with it. Call this once per
// window, as a second call would install a second set and handle each event twice.
void mwAttachStripEvents(MainForm& m) {
    m.RootInfPic.installEventFilter(new FolderStripWatch(&m.RootInfPic));
    m.RecInfoLab.installEventFilter(new RecordTitleWatch(&m.RecInfoLab));
    // The title carries two filters. Qt asks the one installed last first, so the drop filter must
    // let presses through for the title filter to see them.
    for (QWidget* w : {static_cast<QWidget*>(&m.RecInfoLab), static_cast<QWidget*>(&m.RecordBarPic)}) {
        w->setAcceptDrops(true);
        w->installEventFilter(new RecordDropWatch(w));
    }
    QObject::connect(&m.ReportPic, &PicBox::Click, &m, [] { mwGuarded("ReportPic_Click", mwReportPicClick); });
}
