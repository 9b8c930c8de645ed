// The main window's form area (see formarea.h).
#include "mainwin/formarea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "forms/formglobals.h"
#include "forms/rtfbar.h"
#include "mainwin/elforward.h"
#include "mainwin/mainform.h"
#include "mainwin/mainloop.h"
#include "records/recevents.h"
#include "views/drops.h"

namespace {

// The colour of the background's line down its left edge.
constexpr int32_t kBackLineColour = uiRGB(190, 190, 190);

// Key codes of the two shortcuts and the shift state they need.
constexpr int kKeyB = 66;
constexpr int kKeyU = 85;
constexpr int kShiftCtrl = 2;

// The background's right press and drops.
class BackWatch final : public QObject {
public:
    explicit BackWatch(PicBox& back) : QObject(&back), back_(back) {}
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            // A press the page or an element passed on is theirs.
            if (press->button() == Qt::RightButton && !back_.childAt(press->position().toPoint()))
                mwGuarded("BackPic", mwFormAreaRightPress);
            return false;
        }
        case QEvent::DragEnter:
            static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            mwGuarded("BackPic", [drop] { mwFormAreaDrop(drop->mimeData()); });
            drop->acceptProposedAction();
            return true;
        }
        default: return false;
        }
    }

private:
    PicBox& back_;
};

}  // namespace

void mwDrawFormAreaLine(PicBox& back) {
    // Painted over the background at each paint, the inside's whole height:
    // it follows every resize without an image the size of the area.
    back.SetPaintOver([](QPainter& p, const QRect& inside) {
        p.fillRect(QRect(inside.left(), inside.top(), 1, inside.height()), uiColor(kBackLineColour));
    });
    back.update();
}

void mwFormAreaClick() { frSaveRecordNow(-1, -1); }

void mwFormAreaRightPress() {
    if (RecordNow.id >= 0) mwMainForm().PopUpRecordMenu(true, false);
}

void mwFormAreaDrop(const QMimeData* data) {
    if (data) adHandleDrop(data, 0, "");
}

bool mwRichTextShortcut(int keyCode, int shift) {
    if (shift != kShiftCtrl || (keyCode != kKeyB && keyCode != kKeyU)) return false;
    MainForm& m = mwMainForm();
    if (!m.RtfBar) return false;
    const std::string key = keyCode == kKeyB ? "b" : "u";
    Toolbar& bar = m.RtfBar->RTBoxBar;
    bar.SetValue(key, bar.Value(key) == 1 ? 0 : 1);
    rtfBarClick(*m.RtfBar, key);
    return true;
}

void mwAttachFormArea(MainForm& m) {
    m.BackPic.setAcceptDrops(true);
    m.BackPic.installEventFilter(new BackWatch(m.BackPic));
    // A label of the form hands its click to the page.
    mwElementRoutines()["MainPic_Click"] = [](const ElementCall&) { mwFormAreaClick(); };
    mwElementRoutines()["rtfKeyShortcut"] = [](const ElementCall& c) {
        if (c.host == frMainHost()) mwRichTextShortcut(c.key, c.shift);
    };
}
