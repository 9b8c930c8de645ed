// The main window's element event forwarding (see elforward.h).
#include "mainwin/elforward.h"
#include "ui/viewinput.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "dialogs/dlgutil.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "ui/geometry.h"
#include "ui/keys.h"

namespace {

constexpr char kKindProperty[] = "kzm_el_kind";
constexpr char kIndexProperty[] = "kzm_el_index";
constexpr char kGridWiredProperty[] = "kzm_mw_grid_wired";

using E = ElForwardEvent;

void callRoutine(const char* name, const ElementCall& call) { frCallElementRoutine(name, call); }

// The key and mouse events of one element control.
class ElementWatch final : public QObject {
public:
    ElementWatch(HostForm& host, QObject* parent) : QObject(parent), host_(host) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QVariant kind = watched->property(kKindProperty);
        if (!kind.isValid()) return false;
        ElementCall c;
        c.control = qobject_cast<QWidget*>(watched);
        const auto k = static_cast<int16_t>(kind.toInt());
        // The grids raise their own events (wireGrid).
        if (k == kElGrid) return false;
        const int index = watched->property(kIndexProperty).toInt();
        switch (event->type()) {
        case QEvent::KeyPress: {
            // The routines expect the stored key numbers (13 return, 32
            // space, 65..90 letters) and the typed character's code.
            auto* e = static_cast<QKeyEvent*>(event);
            c.shift = uiShiftState(e->modifiers());
            c.key = uiVkFromQtKey(e->key());
            mwForwardElementEvent(host_, k, index, E::KeyDown, c);
            if (const int ascii = uiKeyAscii(*e); ascii != 0) {
                c.key = ascii;
                mwForwardElementEvent(host_, k, index, E::KeyPress, c);
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            c.shift = uiShiftState(e->modifiers());
            c.key = uiVkFromQtKey(e->key());
            mwForwardElementEvent(host_, k, index, E::KeyUp, c);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            c.button = uiMouseButton(e->button());
            c.shift = uiShiftState(e->modifiers());
            c.x = uiPxToTwips(e->position().toPoint().x());
            c.y = uiPxToTwips(e->position().toPoint().y());
            const E ev = event->type() == QEvent::MouseButtonPress     ? E::MouseDown
                         : event->type() == QEvent::MouseButtonRelease ? E::MouseUp
                                                                       : E::DblClick;
            mwForwardElementEvent(host_, k, index, ev, c);
            break;
        }
        default: break;
        }
        return false;
    }

private:
    HostForm& host_;
};

// Hands the events a multi-relational grid raises to the routines (once
// per grid): its keys come already as key numbers, its mouse point in twips.
void wireGrid(HostForm& host, QObject* child) {
    auto* grid = qobject_cast<Grid*>(child);
    if (!grid || !grid->property(kKindProperty).isValid() || grid->property(kGridWiredProperty).isValid()) return;
    grid->setProperty(kGridWiredProperty, true);
    const int index = grid->property(kIndexProperty).toInt();
    auto fire = [&host, grid, index](E e, ElementCall c) {
        c.control = grid;
        mwForwardElementEvent(host, kElGrid, index, e, c);
    };
    QObject::connect(grid, &Grid::DblClick, grid, [fire] { fire(E::DblClick, {}); });
    QObject::connect(grid, &Grid::KeyPress, grid, [fire](int& key) {
        ElementCall c;
        c.key = key;
        fire(E::KeyPress, c);
    });
    QObject::connect(grid, &Grid::KeyDown, grid, [fire](int& key, int shift) {
        ElementCall c;
        c.key = key;
        c.shift = shift;
        fire(E::KeyDown, c);
    });
    QObject::connect(grid, &Grid::RowChanged, grid, [fire] { fire(E::RowChange, {}); });
    QObject::connect(grid, &Grid::MouseUp, grid, [fire](int button, int shift, int x, int y) {
        ElementCall c;
        c.button = button;
        c.shift = shift;
        c.x = x;
        c.y = y;
        fire(E::MouseUp, c);
    });
    QObject::connect(grid, &Grid::VisibleRowsChanged, grid, [fire](int32_t, int32_t) { fire(E::RowsShown, {}); });
}

// Watches every control that joins the form area, and the right press on
// the area itself.
class AreaWatch final : public QObject {
public:
    AreaWatch(HostForm& host, QObject* parent) : QObject(parent), host_(host), elements_(host, this) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &host_.MainPic) {
            // A grid made after the window is wired once it is first shown.
            if (event->type() == QEvent::ChildPolished) wireGrid(host_, static_cast<QChildEvent*>(event)->child());
            if (event->type() == QEvent::ChildAdded) {
                QObject* child = static_cast<QChildEvent*>(event)->child();
                if (child->isWidgetType()) child->installEventFilter(&elements_);
            } else if (event->type() == QEvent::MouseButtonPress && &host_ == frMainHost()) {
                auto* e = static_cast<QMouseEvent*>(event);
                // A press an element control left unhandled is its own.
                if (host_.MainPic.childAt(e->position().toPoint())) return false;
                mwMainPicMouseDown(uiMouseButton(e->button()), uiShiftState(e->modifiers()),
                                   uiPxToTwips(e->position().toPoint().x()),
                                   uiPxToTwips(e->position().toPoint().y()));
            }
        }
        return false;
    }
    void watch(QObject* child) { child->installEventFilter(&elements_); }

private:
    HostForm& host_;
    ElementWatch elements_;
};

}  // namespace

std::map<std::string, ElementRoutine>& mwElementRoutines() { return frElementRoutines(); }

const std::vector<ElForwardRow>& mwElementForwardTable() {
    static const std::vector<ElForwardRow> table = {
        {kElText, E::Change, "elTextChange", nullptr, kFwdFormIndex},
        {kElText, E::DblClick, "elTextDblClick", nullptr, kFwdFormIndex},
        {kElText, E::GotFocus, "elTextGotFocus", nullptr, kFwdFormIndex},
        {kElText, E::LostFocus, "elTextLostFocus", nullptr, kFwdFormIndex},
        {kElText, E::KeyPress, "elTextKeyPress", nullptr, kFwdKey},
        {kElMultiText, E::Change, "elMultiTextChange", nullptr, kFwdNone},
        {kElMultiText, E::LostFocus, "elMultiTextLostFocus", nullptr, kFwdFormIndex},
        {kElRichText, E::Change, "elRTFChange", nullptr, kFwdNone},
        {kElRichText, E::LostFocus, "elRTFLostFocus", nullptr, kFwdFormIndex},
        {kElRichText, E::GotFocus, "rtfSetActiveBox", nullptr, kFwdNone},
        {kElRichText, E::SelChange, "rtfSetActiveBox", "rtfShowSelFormat", kFwdNone},
        {kElCombo, E::Click, "elComboClick", nullptr, kFwdNone},
        {kElCombo, E::KeyPress, "elComboKeyPress", nullptr, kFwdKey},
        {kElFlag, E::Click, "elFlagClick", nullptr, kFwdNone},
        {kElList, E::KeyPress, "elListChange", nullptr, kFwdNone},
        {kElList, E::MouseUp, "elListChange", nullptr, kFwdNone},
        {kElActionText, E::KeyPress, "elActionTextEnter", nullptr, kFwdKey},
        {kElButton, E::Click, "elButtonClick", nullptr, kFwdNone},
        {kElLink, E::Click, "elLinkFieldClick", nullptr, kFwdNone},
        {kElLink, E::GotFocus, "elLinkFieldGotFocus", nullptr, kFwdNone},
        {kElLink, E::LostFocus, "elLinkFieldLostFocus", nullptr, kFwdNone},
        {kElLink, E::KeyDown, "elLinkFieldKeyDown", nullptr, kFwdKey | kFwdShift},
        {kElLink, E::KeyUp, "elLinkFieldKeyUp", nullptr, kFwdKey | kFwdShift},
        {kElLink, E::MouseDown, "elLinkFieldMouseDown", nullptr, kFwdMouse},
        {kElImage, E::DblClick, "elImageDblClick", nullptr, kFwdNone},
        {kElImage, E::KeyPress, "elImageKeyPress", nullptr, kFwdKey},
        {kElImage, E::MouseUp, "elImageMouseUp", nullptr, kFwdMouse},
        {kElGrid, E::DblClick, "elMRGridDblClick", nullptr, kFwdNone},
        {kElGrid, E::KeyPress, "elMRGridKeyPress", nullptr, kFwdKey},
        {kElGrid, E::KeyDown, "elMRGridKeyDown", nullptr, kFwdKey | kFwdShift},
        {kElGrid, E::RowChange, "elMRGridRowChange", nullptr, kFwdNone},
        {kElGrid, E::MouseUp, "elMRGridMouse", nullptr, kFwdMouse},
        // Every change of the rows in view: what is not filled yet is filled.
        {kElGrid, E::RowsShown, "grFillVisible", nullptr, kFwdNone},
    };
    return table;
}

void mwMainPicMouseDown(int button, int shift, double x, double y) {
    if (button == 2) mwMainForm().PopUpRecordMenu(true, false);
    ElementCall c;
    c.host = &mwMainForm();
    c.record = &RecordNow;
    c.button = button;
    c.shift = shift;
    c.x = x;
    c.y = y;
    callRoutine("MainPic_MouseDown", c);
}

void mwForwardElementEvent(HostForm& host, int16_t kind, int index, ElForwardEvent event, ElementCall args) {
    if (kind == kElLabel) {
        // Labels hand their clicks and presses to the form area.
        if (event != E::Click && event != E::MouseDown) return;
        suSetFocus(&host.MainPic);
        if (event == E::Click) {
            ElementCall c;
            c.host = &host;
            c.record = &RecordNow;
            callRoutine("MainPic_Click", c);
            return;
        }
        double dx = 0, dy = 0;
        if (Label* label = host.SomeLabel.find(index)) {
            dx = label->Left();
            dy = label->Top();
        }
        mwMainPicMouseDown(args.button, args.shift, args.x + dx, args.y + dy);
        return;
    }
    for (const ElForwardRow& row : mwElementForwardTable()) {
        if (row.kind != kind || row.event != event) continue;
        ElementCall c;
        c.host = &host;
        c.record = &RecordNow;
        c.control = args.control;
        c.index = index;
        if (row.args & kFwdFormIndex) c.formIndex = host.FormFormI;
        if (row.args & kFwdKey) c.key = args.key;
        if (row.args & kFwdShift) c.shift = args.shift;
        if (row.args & kFwdMouse) {
            c.button = args.button;
            c.shift = args.shift;
            c.x = args.x;
            c.y = args.y;
        }
        callRoutine(row.routine, c);
        if (row.then) callRoutine(row.then, ElementCall{});
        return;
    }
}

void mwAttachElementEvents(HostForm& host) {
    auto* watch = new AreaWatch(host, &host.MainPic);
    host.MainPic.installEventFilter(watch);
    // The items made with the window.
    for (QObject* child : host.MainPic.children()) {
        if (!child->isWidgetType()) continue;
        watch->watch(child);
        wireGrid(host, child);
    }
}
