// The record window's fixed controls, layout, menus and event routing (see
// recform.h and recformlayout.h).
#include <QCursor>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/fonts.h"
#include "dialogs/options.h"
#include "forms/attlinks.h"
#include "forms/layout.h"
#include "forms/pages.h"
#include "forms/recform.h"
#include "forms/recformlayout.h"
#include "forms/rtfbar.h"
#include "persist/editedrecs.h"
#include "ui/geometry.h"
#include "ui/helpkey.h"
#include "ui/menubar.h"
#include "ui/modal.h"
#include "ui/viewinput.h"

namespace {

using Ev = ElForwardEvent;

// The marks the form host puts on every element control.
constexpr char kRecWinKindProp[] = "kzm_el_kind";
constexpr char kRecWinIndexProp[] = "kzm_el_index";
// Set on a control once the window watches it.
constexpr char kRecWinWiredProp[] = "kzm_recwin_wired";

// The system colours of the button bar's top edge.
constexpr auto kRecWinButtonShadow = static_cast<int32_t>(0x80000010u);
constexpr auto kRecWinDarkShadow = static_cast<int32_t>(0x80000015u);

// Keeps the form area's width and height within kRecAreaMin..kRecAreaMax. A window lower than its
// button bar and top margin together would otherwise give a negative height.
int32_t recWinClampArea(int32_t v) { return std::clamp(v, kRecAreaMin, kRecAreaMax); }
// Used for scroll bar lengths, where taking off the other bar's thickness from a very small area
// could go below 0.
int32_t recWinNotNegative(int32_t v) { return std::max(v, int32_t{0}); }

}  // namespace

// Pure arithmetic in twips that touches no control, so Form_Resize measures first, calls this,
// then moves the controls. With a client of 10000 x 8000, pixels of 15, a bar of 615 and no top
// margin, the form area is 9985 x 7370 (inside the clamp limits) and the bar starts at 7385, one
// pixel below it. A top margin of 400 moves the area's top to 400 and cuts its height to 6970, so
// its lower edge stays at 7370.
RecordLayoutOut rfLayout(const RecordLayoutIn& in) {
    RecordLayoutOut out;
    const int32_t W = in.clientWidth, H = in.clientHeight;
    out.back = {0, in.topMargin, recWinClampArea(W - 0 - in.pixelX),
                recWinClampArea((H - in.pixelY - in.buttonsHeight) - in.topMargin)};
    // The no-record panel takes the whole client area, the strip of the button bar included. Its
    // label spans the width and is centred in height: 600 high in 8000 starts at 3700.
    out.noRec = {0, 0, W, H};
    out.noRecLab = {0, (H - in.noRecLabHeight) / 2, W, in.noRecLabHeight};
    out.buttons = {0, H - in.buttonsHeight, W, in.buttonsHeight};
    out.cancelLeft = W - in.cancelWidth - kRecRightMargin;
    // OK stands left of Cancel, or takes Cancel's place when Cancel is hidden. With W 10000, both
    // widths 1200 and a margin of 100, Cancel is at 8700 and OK at 7400, or at 8700 when alone.
    out.okLeft = in.cancelVisible ? out.cancelLeft - in.okWidth - kRecRightMargin : out.cancelLeft;
    // The scroll bars lie inside the form area, along its lower and right edges. Each is shortened
    // by the other's thickness when that other one is visible, which leaves the corner free. Both
    // rectangles are worked out even for a hidden bar.
    out.hBar = {out.back.left, out.back.top + out.back.height - in.hBarHeight,
                recWinNotNegative(in.vBarVisible ? out.back.width - in.vBarWidth : out.back.width), in.hBarHeight};
    out.vBar = {out.back.left + out.back.width - in.vBarWidth, out.back.top, in.vBarWidth,
                recWinNotNegative(in.hBarVisible ? out.back.height - in.hBarHeight : out.back.height)};
    return out;
}

const std::vector<ElForwardRow>& rfElementRouteTable() {
    // The shared rows, and the cell editing of the record window's grids.
    static const std::vector<ElForwardRow> table = [] {
        // Works on a copy of the shared rows, so the grid rows added below stay out of the table
        // that frElementRouteRows gives to others. The copy is built on the first call and kept,
        // so the returned reference stays valid.
        std::vector<ElForwardRow> rows = frElementRouteRows();
        rows.insert(rows.end(), {
            {kElGrid, Ev::BeforeEdit, "grBeforeEdit", nullptr, kFwdCell},
            {kElGrid, Ev::AfterEdit, "grAfterCellEdit", nullptr, kFwdCell},
            {kElGrid, Ev::CellButton, "grCellAction", nullptr, kFwdCell},
            {kElGrid, Ev::LostFocus, "grOnLostFocus", nullptr, kFwdNone},
            {kElGrid, Ev::Validate, "grOnValidate", nullptr, kFwdCell},
        });
        return rows;
    }();
    return table;
}

// ---- Construction and loading -----------------------------------------------

RecordFormClient::RecordFormClient(QWidget& window) : client_(new QWidget(&window)) {
    client_->setObjectName(QStringLiteral("RecordFormClient"));
}

// The base order matters: RecordFormClient comes before HostForm so that client_ exists when the
// host form receives it. In the same way ButtonsPic is declared before NavPic and the buttons, and
// mnuRecUserOpList before mnuRecUserOp, since the later members take the earlier ones as parents.
// Reordering the declarations in the header would hand out objects not yet constructed.
RecordForm::RecordForm()
    : QDialog(nullptr),
      RecordFormClient(static_cast<QWidget&>(*this)),
      HostForm(*client_, HostKind::Record),
      ButtonsPic(client_),
      NavPic(&ButtonsPic),
      NavButt(&NavPic),
      RecLab(&NavPic),
      OkButt(&ButtonsPic),
      CancelButt(&ButtonsPic),
      NoRecPic(client_),
      NoRecLab(&NoRecPic),
      mnuRecUserOp(mnuRecUserOpList),
      CloseTimer(this),
      CheckDBTimer(this) {
    setObjectName(QStringLiteral("RecordForm"));
    // F1: the page on working with a record.
    uiSetHelpTopic(*this, "folders.htm#record");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Hidden while all its menus are (a new record's window offers none).
    MenuBar = new ShownMenuBar(this);
    box->setMenuBar(MenuBar);
    box->addWidget(client_, 1);
    // The layout follows the client area's size, not the window's, because the menu bar takes its
    // height from the window. The client also changes size when the menu bar appears or
    // disappears.
    client_->installEventFilter(this);

    RtfBar = std::make_unique<RichTextToolbar>(*client_, RtfWindowKind::Other, this);

    // The design geometry of the fixed controls.
    ButtonsPic.SetBorderStyle(0);
    NavPic.SetBorderStyle(0);
    NoRecPic.SetBorderStyle(0);
    ButtonsPic.Move(0, 0, 8000, kRecButtonsHeight);
    NavPic.Move(0, kRecButtonTop, 3495, kRecButtonHeight);
    static constexpr const char* kNavCaptions[] = {"<<", "<", ">", ">>"};
    // The gap in the middle holds the record counter: button 1 ends at 600 + 495 = 1095 and button
    // 2 starts at 2280. The last one ends at 3255, inside the group's 3495.
    static constexpr int kNavLefts[] = {120, 600, 2280, 2760};
    for (int i = 0; i < 4; ++i) {
        CommandButton& b = NavButt[i];
        b.SetCaption(kNavCaptions[i]);
        b.Move(kNavLefts[i], 0, 495, kRecButtonHeight);
        b.SetVisible(true);
        // The button's index is the navigation step itself, 0 first to 3 last. The cast picks the
        // int16_t overload of frNavRecords directly; a plain int would go through the action
        // host's overload, which forwards to the same one.
        connect(&b, &CommandButton::Click, this, [this, i] {
            frGuarded("NavButt_Click", [this, i] { frNavRecords(static_cast<int16_t>(i)); });
        });
    }
    RecLab.Move(1080, 30, kRecButtonWidth, kRecButtonHeight);
    RecLab.SetAlignment(2);
    OkButt.Move(0, kRecButtonTop, kRecButtonWidth, kRecButtonHeight);
    CancelButt.Move(kRecButtonWidth + kRecRightMargin, kRecButtonTop, kRecButtonWidth, kRecButtonHeight);
    NoRecLab.SetAlignment(2);
    NoRecLab.setWordWrap(true);
    NoRecPic.hide();
    connect(&OkButt, &CommandButton::Click, this, [this] { frGuarded("OkButt_Click", [this] { OkButt_Click(); }); });
    connect(&CancelButt, &CommandButton::Click, this,
            [this] { frGuarded("CancelButt_Click", [this] { CancelButt_Click(); }); });

    CloseTimer.SetInterval(20);
    CheckDBTimer.SetInterval(100);
    // Both poll for work that events make: they sleep while nothing happens.
    CloseTimer.SetPolling([this] { return pendingUserOp_ >= 0 || !CloseMeByScript.empty(); });
    CheckDBTimer.SetPolling();
    connect(&CloseTimer, &TimerCtl::Timer, this, [this] { CloseTimer_Timer(); });
    connect(&CheckDBTimer, &TimerCtl::Timer, this, [this] { CheckDBTimer_Timer(); });

    // Through this filter the page reports mouse releases and newly polished element controls to
    // eventFilter.
    MainPic.installEventFilter(this);
    FormsSwitch.installEventFilter(this);
    // Qt sends mouse moves without a pressed button only when tracking is on, and the page tabs
    // need them for hovering.
    FormsSwitch.setMouseTracking(true);
    for (ScrollBar* bar : {&HScroll1, &VScroll1})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            frGuarded("Scroll_Change", [this] { frLayoutArea(*this, 0); });
        });
    // Must run before Form_Load, which sets the texts of the actions created here.
    buildMenus();
    wireElements();
    Form_Load();
}

RecordForm::~RecordForm() {
    // A record still held (a save refused while the window closed) lets go
    // of this window unstored, so that no edit slot points at it after.
    dropHeldRecord();
    // HostNow is a plain pointer to the current host; leaving it set would let later code reach a
    // destroyed window.
    if (HostNow == this) HostNow = nullptr;
    releaseInUse();
    // client_ is a child widget that Qt deletes in the QWidget destructor, after this class's
    // members are gone. Its last events must not reach eventFilter then.
    client_->removeEventFilter(this);
}

void RecordForm::buildMenus() {
    // The two menus belong to the host form and already hold their manage and delete items; the
    // add items are inserted in front of those. The new actions have no text until Form_Load.
    HostForm::RecordMenus& m = *recordMenus;
    mnuAddFiles = new QAction(&m.mnuAtts);
    m.mnuAtts.insertAction(m.mnuAttMan, mnuAddFiles);
    mnuAddLink = new QAction(&m.mnuRecLinks);
    m.mnuRecLinks.insertAction(m.mnuRecLinkDel, mnuAddLink);
    MenuBar->addMenu(&m.mnuAtts);
    MenuBar->addMenu(&m.mnuRecLinks);
    mnuRecUserOpMenu = MenuBar->addMenu(&mnuRecUserOpList);
    // Hidden until the user-operation hook shows it. MainPic_MouseUp reads this visibility to
    // decide whether a right click pops the menu up.
    mnuRecUserOpMenu->setVisible(false);

    // Connects an action to an element routine. The routine gets rec_ by reference when the action
    // is chosen, so one connection serves whichever record is then shown.
    auto on = [this](QAction* action, const char* name, void (*routine)(HostForm&, RecordRec&)) {
        connect(action, &QAction::triggered, this, [this, name, routine] {
            frGuarded(name, [this, routine] { routine(*this, rec_); });
        });
    };
    on(mnuAddFiles, "elAddAttachments", &elAddAttachments);
    on(m.mnuAttMan, "elAttachmentManager", &elAttachmentManager);
    on(mnuAddLink, "elAddRecLink", &elAddRecLink);
    on(m.mnuRecLinkDel, "elDeleteRecLink", &elDeleteRecLink);
    connect(&m.mnuAtt2, &MenuArray::Click, this, [this](int index) {
        frGuarded("elOpenAttachment", [this, index] { elOpenAttachment(rec_, static_cast<int16_t>(index)); });
    });
    connect(&m.mnuRecLinks2, &MenuArray::Click, this, [this](int index) {
        frGuarded("elOpenLinkedRecord", [this, index] {
            const HostForm::RecordMenus& menus = *recordMenus;
            // The link to open is stored in the menu item's data, not in its text. An index
            // without an item does nothing.
            if (menus.mnuRecLinks2.Exists(index))
                elOpenLinkedRecord(
                    const_cast<MenuArray&>(menus.mnuRecLinks2).Item(index).data().toString().toStdString());
        });
    });
    // Choosing a user operation only notes it: the close timer runs its
    // script once the menu's own event is over.
    connect(&mnuRecUserOp, &MenuArray::Click, this, [this](int index) { pendingUserOp_ = index; });
}

// Clears both things the close timer polls for, so an operation or a scripted close left from
// before is not carried out. Captions and the tab font are read anew at each call.
void RecordForm::Form_Load() {
    pendingUserOp_ = -1;
    CloseMeByScript.clear();
    const int32_t screenWidth = recordWindowHooks().screenSize().first;
    // The bar is made as wide as the screen for drawing its two edge lines. Form_Resize later sets
    // it to the client's width and does not draw them again.
    ButtonsPic.SetWidth(screenWidth);
    FormsSwitch.SetWidth(screenWidth);
    suApplyFont(ProgramOptions.font5, FormsSwitch);
    ButtonsPic.SetAutoRedraw(true);
    ButtonsPic.Cls();
    ButtonsPic.Line(0, TwipsPerPixelY, screenWidth, TwipsPerPixelY, kRecWinButtonShadow);
    ButtonsPic.Line(0, 0, screenWidth, 0, kRecWinDarkShadow);
    mnuAddFiles->setText(QString::fromStdString(txtGet(1100)));
    recordMenus->mnuAttMan->setText(QString::fromStdString(txtGet(1110) + "..."));
    recordMenus->mnuRecLinkDel->setText(QString::fromStdString(txtGet(1182, 1)));
    mnuAddLink->setText(QString::fromStdString(txtGet(1182, 0)));
    CancelButt.SetCaption(txtGet(8));
    if (RtfBar) rtfFillFontList(*RtfBar);
}

void RecordForm::SetCaption(const std::string& caption) {
    // Comes first because the host form puts the caption on client_, from where the next line
    // reads it back for the dialog.
    HostForm::SetCaption(caption);
    setWindowTitle(client_->windowTitle());
}

// ---- Layout -----------------------------------------------------------------

void RecordForm::Form_Resize() {
    RecordLayoutIn in;
    in.clientWidth = uiPxToTwips(client_->width());
    in.clientHeight = uiPxToTwips(client_->height());
    in.pixelX = TwipsPerPixelX;
    in.pixelY = TwipsPerPixelY;
    // Room above the form is kept for the rich text toolbar only when the form's rtfbox_pos
    // property is 1; otherwise the form area starts at the top.
    in.topMargin = RtfBar && ParGetNum(Head.props, "rtfbox_pos") == 1 ? RtfBar->RTBox.Height() : 0;
    in.buttonsHeight = ButtonsPic.Height();
    in.noRecLabHeight = NoRecLab.Height();
    in.okWidth = OkButt.Width();
    in.cancelWidth = CancelButt.Width();
    in.cancelVisible = CancelButt.Visible();
    in.hBarHeight = HScroll1.Height();
    in.vBarWidth = VScroll1.Width();
    // Both visibilities are those at the start of the call, before frLayoutArea runs below.
    in.hBarVisible = HScroll1.Visible();
    in.vBarVisible = VScroll1.Visible();
    const RecordLayoutOut out = rfLayout(in);
    auto place = [](Control& c, const TwipsRect& r) { c.Move(r.left, r.top, r.width, r.height); };
    place(BackPic, out.back);
    place(NoRecPic, out.noRec);
    place(NoRecLab, out.noRecLab);
    place(ButtonsPic, out.buttons);
    CancelButt.SetLeft(out.cancelLeft);
    OkButt.SetLeft(out.okLeft);
    place(HScroll1, out.hBar);
    place(VScroll1, out.vBar);
    frLayoutArea(*this, 0);
    // Every resize records the place, so the next window of this form can open with the size the
    // user left.
    SaveWindowPlace();
    drawFormsSwitch(rec_);
}

// Does no layout of its own: eventFilter calls Form_Resize when client_ changes size.
void RecordForm::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

void RecordForm::showEvent(QShowEvent* event) {
    // Activation comes before the focus step, so the test on rec_.id sees its result. An id of -1
    // means no record could be shown, and there is no field to focus.
    QDialog::showEvent(event);
    frGuarded("Form_Activate", [this] { Form_Activate(); });
    // Typing goes into the first field of the tab order at once (a reused
    // window would otherwise keep the control last used).
    if (rec_.id != -1) frGuarded("frFocusFirstEl", [this] { frFocusFirstEl(*this); });
}

// ---- Events -----------------------------------------------------------------

void RecordForm::MainPic_MouseUp(int button, int shift, double x, double y) {
    (void)shift, (void)x, (void)y;
    // Button 2 is the right button. The menu opens at the cursor's screen position, so the
    // coordinates passed in play no part.
    if (button != 2 || !mnuRecUserOpMenu->isVisible()) return;
    uiPopupMenuAt(mnuRecUserOpList, QCursor::pos());
}

void RecordForm::ElementEventRouted(const ElementEvent& event) {
    Ev e;
    ElementCall args;
    // e has no value until frForwardEventOf answers true, so it is used only then; an event
    // without a forward is dropped.
    if (frForwardEventOf(*this, event, e, args)) ForwardElementEvent(event.kind, event.controlIndex, e, args);
}

void RecordForm::ForwardElementEvent(int16_t kind, int index, ElForwardEvent event, ElementCall args) {
    // Labels do not reach the routing table: a click moves the focus to the page, a release counts
    // as one on the page, and other label events end here.
    if (kind == kElLabel) {
        // A label hands its click and its release to the page.
        if (event == Ev::Click) {
            suSetFocus(&MainPic);
        } else if (event == Ev::MouseUp) {
            double dx = 0, dy = 0;
            // The release is measured from the label's corner, while the page expects its own
            // coordinates. A label at (1200, 600) released at (30, 45) gives (1230, 645). If the
            // label is not found, the offset stays 0.
            if (Label* label = SomeLabel.find(index)) {
                dx = label->Left();
                dy = label->Top();
            }
            frGuarded("MainPic_MouseUp",
                      [&] { MainPic_MouseUp(args.button, args.shift, args.x + dx, args.y + dy); });
        }
        return;
    }
    frRouteElementEvent(rfElementRouteTable(), *this, rec_, kind, index, event, args);
}

void RecordForm::wireElements() {
    // May be called repeatedly: the wired mark makes a control connect once, and without it every
    // further call would add another connection and send events twice. Only direct children of the
    // page carrying the host's kind mark are taken.
    for (QObject* child : MainPic.children()) {
        if (!child->isWidgetType() || !child->property(kRecWinKindProp).isValid()) continue;
        if (child->property(kRecWinWiredProp).isValid()) continue;
        child->setProperty(kRecWinWiredProp, true);
        const int index = child->property(kRecWinIndexProp).toInt();
        if (auto* grid = qobject_cast<Grid*>(child)) {
            // Grids report through this callback, and the continue below keeps them from also
            // getting the event filter.
            frWireGridEvents(*grid, *this, true, [this, index](Ev e, const ElementCall& c) {
                ForwardElementEvent(kElGrid, index, e, c);
            });
            continue;
        }
        if (auto* rtf = qobject_cast<RichTextBox*>(child)) {
            // A change of selection is a signal and not a Qt event, so the filter installed below
            // cannot see it and it needs its own connection.
            connect(rtf, &RichTextBox::SelChange, this, [this, rtf, index] {
                ElementCall c;
                c.control = rtf;
                ForwardElementEvent(kElRichText, index, Ev::SelChange, c);
            });
        }
        child->installEventFilter(this);
    }
}

// Sorts events by the watched object. The client area, the page and the tab strip always get
// false, so they still handle the event themselves; for an element control frForwardInputEvent
// decides, and anything unmarked goes to the base class.
bool RecordForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_) {
        if (event->type() == QEvent::Resize) frGuarded("Form_Resize", [this] { Form_Resize(); });
        return false;
    }
    if (watched == &MainPic) {
        // Element controls made after the record was shown (another page)
        // are watched once they are first shown.
        if (event->type() == QEvent::ChildPolished) wireElements();
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            // A release an element control left unhandled is its own.
            if (MainPic.childAt(e->position().toPoint())) return false;
            const int button = uiMouseButton(e->button()), shift = uiShiftState(e->modifiers());
            const double x = uiPxToTwips(e->position().toPoint().x()), y = uiPxToTwips(e->position().toPoint().y());
            frGuarded("MainPic_MouseUp", [&] { MainPic_MouseUp(button, shift, x, y); });
        }
        return false;
    }
    if (watched == &FormsSwitch) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            const bool pressed = event->type() == QEvent::MouseButtonPress;
            // Only a left press switches pages. Moves pass with pressed false, even while a button
            // is held.
            if (pressed && e->button() != Qt::LeftButton) return false;
            const double x = uiPxToTwips(e->position().toPoint().x()), y = uiPxToTwips(e->position().toPoint().y());
            frGuarded("FormsSwitch_Mouse",
                      [&] { recordWindowHooks().formsSwitchMouse(*this, rec_, x, y, pressed); });
        }
        return false;
    }
    const QVariant kind = watched->property(kRecWinKindProp);
    if (!kind.isValid()) return QDialog::eventFilter(watched, event);
    ElementCall c;
    c.control = qobject_cast<QWidget*>(watched);
    const auto k = static_cast<int16_t>(kind.toInt());
    // Kind and index are read from the control's marks at each event, so one filter serves all the
    // element controls it watches.
    const int index = watched->property(kRecWinIndexProp).toInt();
    return frForwardInputEvent(*event, c,
                               [this, k, index](Ev e, const ElementCall& call) { ForwardElementEvent(k, index, e, call); });
}
