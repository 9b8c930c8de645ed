// The main window's page tabs and form area (see tabevents.h).
#include "mainwin/tabevents.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "forms/formglobals.h"
#include "mainwin/formarea.h"
#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "views/drops.h"

namespace {

// Drops on the tabs and the form area; the tabs' right-button release.
class FormAreaFilter final : public QObject {
public:
    // The parent owns the filter; m_ is a plain reference, so the form has to outlive it.
    FormAreaFilter(MainForm& m, QObject* parent) : QObject(parent), m_(m) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases. Data
            // with neither URLs nor text is refused here, which keeps its drop from arriving.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QMimeData* data = drag->mimeData();
            if (data->hasUrls() || data->hasText()) drag->acceptProposedAction();
            else drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            mwGuarded("FormArea_OLEDragDrop", [&] { mwFormAreaDrop(drop->mimeData()); });
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The filter also sits on MainPic, whose releases must not open the tabs' record menu.
            // The release is passed on either way.
            if (watched == &m_.FormsSwitch) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::RightButton)
                    mwGuarded("FormsSwitch_MouseUp", [&] { mwFormsSwitchMouseUp(m_, 2); });
            }
            return false;
        default:
            return false;
        }
    }

private:
    MainForm& m_;
};

}  // namespace

void mwFormsSwitchMouseUp(MainForm& m, int button) {
    // A negative RecordNow.id means no record is shown, so there is nothing for the menu to act
    // on.
    if (button != 2 || RecordNow.id < 0) return;
    m.PopUpRecordMenu(true, false);
}

void mwAttachFormAreaEvents(MainForm& m) {
    // One filter serves both widgets and belongs to the window, which is why eventFilter has to
    // compare the watched object.
    auto* filter = new FormAreaFilter(m, &m);
    for (QWidget* w : {static_cast<QWidget*>(&m.FormsSwitch), static_cast<QWidget*>(&m.MainPic)}) {
        w->setAcceptDrops(true);
        w->installEventFilter(filter);
    }
}
