// The pointer and the keys on the user-button strips (see toolbarmouse.h).
#include "mainwin/toolbarmouse.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <optional>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "mainwin/debugconsole.h"
#include "mainwin/linkstrip.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "mainwin/toolbarrights.h"
#include "mainwin/toolbars.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "records/queries.h"
#include "sheets/mainsurface.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/subclass.h"
#include "ui/uitext.h"
#include "views/dbcmds.h"
#include "views/names.h"
#include "views/panestate.h"
#include "views/rootopen.h"
#include "views/viewstate.h"

// Turns pointer and key events on the three user-button strips into hover drawing, button actions,
// drop-down menus and toolbar editing. Each strip's filter feeds positions in twips to
// mwToolbarMouseMove, which keeps the hovered button in ToolbarHover; a left release runs that
// button or opens its drop-down. A click in the drop-down only notes the item in
// ToolbarMenuChoice, and mwRunToolbarMenuChoice runs it later. The same menu serves
// mwPopupPickerMenu, so both unload the old items first and the item's data tells whose click it
// was.
std::array<ToolbarHoverRec, 3> ToolbarHover{};
ToolbarMenuChoiceRec ToolbarMenuChoice{};
int16_t AccessWordPosition = 0;

namespace {

// The highest item of ubMenuItem loaded beyond the design item 0.
int gMenuItemsHigh = 0;

bool isToolbarIndex(int16_t t) { return t >= 0 && t <= 2; }

// The index is checked against both the bar's count and kToolbarSlots, as the count alone does not
// bound the buttons array. The pointer leads into UserToolbars and is good only while that bar
// stays unchanged.
const ToolbarButton* toolbarItemAt(int16_t t, int i) {
    if (!isToolbarIndex(t)) return nullptr;
    const ToolbarRec& bar = UserToolbars[static_cast<size_t>(t)];
    if (i < 0 || i >= bar.count || i >= kToolbarSlots) return nullptr;
    return &bar.buttons[static_cast<size_t>(i)];
}

// Returns -1 past the last item, which lets the drop-down loop look ahead without checking the
// bounds itself.
int16_t toolbarKindAt(int16_t t, int i) {
    const ToolbarButton* b = toolbarItemAt(t, i);
    return b ? b->kind : int16_t{-1};
}

// Runs a button's line; a built-in command the user may not run says why
// instead (a greyed button clicked, or its hot key).
void runToolbarLine(const std::string& line) {
    // A line that is no built-in command skips the rights test and goes straight to the action
    // runner.
    if (const std::optional<AccessCmd> cmd = mwToolbarCommand(line); cmd && !mwMayRun(*cmd)) return;
    bbRunActionLine(line, RecordNow, actionHooks().mainHost(), 0);
}

// ubMenuItem 1 and up unloaded, highest first.
void unloadDropDownItems(MainForm& m) {
    // Item 0 belongs to the menu's design and stays loaded; setDropDownItem overwrites it for the
    // next menu.
    for (int k = gMenuItemsHigh; k >= 1; --k) m.ubMenuItem.Unload(k);
    gMenuItemsHigh = 0;
}

// Item k of ubDropDown with its caption and Tag (the item's data).
void setDropDownItem(MainForm& m, int k, const std::string& caption, const std::string& tag) {
    QAction& a = m.ubMenuItem.Item(k);
    // The high mark has to follow every item filled, or unloadDropDownItems would leave the later
    // ones in the next menu.
    if (k > gMenuItemsHigh) gMenuItemsHigh = k;
    a.setSeparator(false);
    m.ubMenuItem.SetCaption(k, glCaptionText(caption));
    a.setData(QString::fromStdString(tag));
}

// The left button wins when both are held. Other buttons count as 0, the same as no button.
int16_t toolbarMouseButton(Qt::MouseButtons buttons) {
    if (buttons & Qt::LeftButton) return 1;
    if (buttons & Qt::RightButton) return 2;
    return 0;
}

// The mouse and keys of one strip.
class ToolbarWatch : public QObject {
public:
    ToolbarWatch(QObject* parent, int16_t strip) : QObject(parent), strip_(strip) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // For a move Qt leaves button() empty, so the held buttons are read instead; a press
            // names its own button.
            const int16_t button = event->type() == QEvent::MouseMove ? toolbarMouseButton(e->buttons())
                                                                      : toolbarMouseButton(e->button());
            mwToolbarMouseMove(strip_, e->position().x() * TwipsPerPixelX, e->position().y() * TwipsPerPixelY,
                               button);
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            const double x = e->position().x() * TwipsPerPixelX, y = e->position().y() * TwipsPerPixelY;
            if (e->button() == Qt::LeftButton) {
                // The move stores the release point in ToolbarHover, because mwToolbarMouseUp
                // takes no position and works from the stored one. Releasing over another button
                // thus clicks that one, and releasing beside the buttons clicks none.
                mwToolbarMouseMove(strip_, x, y, 1);
                mwToolbarMouseUp(strip_, 0);
            } else if (e->button() == Qt::RightButton) {
                mwToolbarRightClick(strip_, x, y);
            }
            return true;
        }
        case QEvent::KeyPress: {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Keys that give no text, such as Shift alone, are swallowed without counting as a
            // wrong key.
            if (text.size() == 1) mwToolbarKeyPress(text.at(0).unicode());
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int16_t strip_;
};

// The tree's web view taking the focus hooks it as browser pane 1.
class TreeWebFocusWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) sysHookBrowserPane(1, static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Left and right edges are excluded: a button at 300 with width 330 is hit above 300 and below 630
// twips. Buttons are tried in order and the first match wins.
int16_t mwToolbarHitTest(int16_t t, double x, double y) {
    if (!isToolbarIndex(t)) return -1;
    const ToolbarRec& bar = UserToolbars[static_cast<size_t>(t)];
    const auto& places = ToolbarButtonPlace[static_cast<size_t>(t)];
    for (int i = 0; i < bar.count && i < kToolbarSlots; ++i) {
        const ToolbarPlace& p = places[static_cast<size_t>(i)];
        if (p.left < x && x < p.left + p.width && y < ToolbarHeight[static_cast<size_t>(t)])
            return static_cast<int16_t>(i);
    }
    return -1;
}

void mwToolbarMouseMove(int16_t t, double x, double y, int16_t button) {
    if (!isToolbarIndex(t)) return;
    ToolbarHoverRec& hover = ToolbarHover[static_cast<size_t>(t)];
    // Marks the pointer as being on the strip; mwToolbarMouseLeave does nothing until this is set.
    hover.active = -1;
    hover.lastX = x;
    hover.lastY = y;
    const int16_t n = mwToolbarHitTest(t, x, y);
    // Moves within one button with the same mouse button change nothing, which spares a redraw and
    // a new tooltip for each pixel.
    if (n == hover.hovered && button == hover.lastButton) return;
    // The old button goes back to its plain state 0 before the new one is drawn, hovered as 1 or
    // pressed as 2. When only the mouse button changed, both calls concern the same toolbar
    // button.
    mwShowToolbarButtonState(t, hover.hovered, 0);
    hover.hovered = n;
    hover.lastButton = button;
    mwShowToolbarButtonState(t, n, button == 0 ? 1 : 2);
    std::string tip;
    if (const ToolbarButton* b = n >= 0 ? toolbarItemAt(t, n) : nullptr) {
        // A greyed button tells why it is greyed.
        const CmdState state = mwToolbarButtonState(*b);
        tip = state.allowed ? b->tip : state.why;
        const std::string key = cmdHotkeyText(b->hotKey);
        if (!key.empty()) tip += "  (" + key + ")";
    }
    mwMainForm().ubPic[t].setToolTip(uiToWidget(tip));
}

void mwToolbarMouseUp(int16_t t, int16_t button) {
    if (!isToolbarIndex(t)) return;
    ToolbarHoverRec& hover = ToolbarHover[static_cast<size_t>(t)];
    mwToolbarMouseMove(t, hover.lastX, hover.lastY, button);
    // Button 0 stands for a finished left click; any other value only refreshes the hover state.
    if (button == 0 && hover.hovered != -1) mwToolbarButtonClick(t, hover.hovered);
}

void mwToolbarButtonClick(int16_t t, int16_t i) {
    const ToolbarButton* b = toolbarItemAt(t, i);
    if (!b) return;
    const ToolbarPlace& place = ToolbarButtonPlace[static_cast<size_t>(t)][static_cast<size_t>(i)];
    if (!place.hasMenu) {
        if (!PleaseWaitShown) runToolbarLine(b->action);
        return;
    }
    // The drop-down: the run of menu items after the button, with the
    // separators that stand between two of them.
    MainForm& m = mwMainForm();
    unloadDropDownItems(m);
    int j = i + 1, k = 0;
    // The first item after the button is taken without a test, so hasMenu must be set only where
    // an item follows. With menu items at 4 and 6 and a separator at 5, a click on button 3
    // collects 4, 5 and 6; a separator with no menu item behind it ends the run.
    do {
        const ToolbarButton& item = *toolbarItemAt(t, j);
        if (neIsForCurrentGroup(item.options, false)) {
            const std::string caption = item.kind == kToolbarSeparator
                                            ? std::string("-")
                                            : item.caption + "\t" + cmdHotkeyText(item.hotKey);
            // The menu position k and the toolbar index j drift apart when the group may not see
            // an item: if 4 is left out, item 5 becomes menu entry 0 with "5" as its data.
            setDropDownItem(m, k, caption, std::to_string(j));
            ++k;
        }
        ++j;
    } while (toolbarKindAt(t, j) == kToolbarMenu || (toolbarKindAt(t, j) == kToolbarSeparator && toolbarKindAt(t, j + 1) == kToolbarMenu));
    if (k == 0) return;  // nothing for this group: no menu
    ToolbarMenuChoice.toolbar = t;
    const PicBox& strip = m.ubPic[t];
    // The strip's position is relative to its parent, so the parent, not the strip, maps the point
    // just below the button to the screen.
    const QPoint at(uiTwipsToPx(strip.Left() + place.left), uiTwipsToPx(strip.Top() + ToolbarHeight[static_cast<size_t>(t)]));
    QWidget* parent = m.ubPic[t].parentWidget();
    uiPopupMenuAt(*m.ubDropDown, parent ? parent->mapToGlobal(at) : at);
}

void mwToolbarMenuItemClick(int index) {
    MainForm& m = mwMainForm();
    if (!m.ubMenuItem.Exists(index)) return;
    const std::string tag = m.ubMenuItem.Item(index).data().toString().toStdString();
    // The picker's entries carry kVarListTag and report their menu index through ubDropDownTag.
    // Toolbar entries carry their toolbar index, which is only noted here and run by
    // mwRunToolbarMenuChoice.
    if (tag == kVarListTag) {
        m.ubDropDownTag = std::to_string(index);
        return;
    }
    ToolbarMenuChoice.item = vbCInt(ccVal(tag));
}

void mwRunToolbarButton(int16_t t, int16_t i) {
    if (i < 0 || PleaseWaitShown) return;
    if (const ToolbarButton* b = toolbarItemAt(t, i)) runToolbarLine(b->action);
}

void mwRunToolbarMenuChoice() {
    // 0 can stand for no choice because a drop-down item always follows its button and so has
    // index 1 or more.
    if (ToolbarMenuChoice.item == 0) return;
    const int16_t item = ToolbarMenuChoice.item;
    // Cleared before the run, so that an action leading back here does not run the same item
    // again.
    ToolbarMenuChoice.item = 0;
    mwRunToolbarButton(ToolbarMenuChoice.toolbar, item);
}

void mwToolbarRightClick(int16_t t, double x, double y) {
    if (!isToolbarIndex(t)) return;
    const int16_t item = mwToolbarHitTest(t, x, y);
    if (t == kUserToolbarMain) {
        cmdEditToolbar(t, item);
    } else if (t == kUserToolbarFolder) {
        // The folder strip can be edited only while the folder's own toolbar is switched on;
        // otherwise the click just beeps.
        if (ParGetNum(RootNow.props, "root_toolbar_show") != 1) {
            formHooks().beep();
            return;
        }
        cmdEditToolbar(t, item);
        // The edited bar is written into the folder's properties before the folder is set again,
        // so that the reopened folder works from the new text.
        ParSet(RootNow.props, "root_toolbar", glToolbarToText(UserToolbars[kUserToolbarFolder]));
        frSetRoot(RootNow.id, 0, 0);
    } else {
        const int32_t queryId = QueryShownIds[1];
        bool missing = false;
        const int16_t index = queryId != 0 ? adQueryIndexById(queryId, missing) : int16_t{0};
        // No query shown, or one that is not found, gives an index of 0 or less, and the click is
        // ignored.
        if (index <= 0 || static_cast<size_t>(index) >= Head.queries.size()) return;
        cmdEditToolbar(t, item);
        ParSet(Head.queries[static_cast<size_t>(index)].props, "rep_toolbar",
               glToolbarToText(UserToolbars[kUserToolbarQuery]));
        adRunQuery(queryId, RecordNow);
    }
}

void mwToolbarMouseLeave(int16_t t) {
    if (!isToolbarIndex(t)) return;
    ToolbarHoverRec& hover = ToolbarHover[static_cast<size_t>(t)];
    // Already left: mwClearToolbarHover may call this repeatedly for the same strip without
    // redrawing it.
    if (!hover.active) return;
    mwShowToolbarButtonState(t, hover.hovered, 0);
    hover.active = 0;
    hover.hovered = -1;
    hover.lastX = -1;
    hover.lastY = -1;
    mwMainForm().ubPic[t].setToolTip(QString());
}

// Takes the hover off each visible strip except the one whose window is hwnd, and off the links
// strip by the same test.
void mwClearToolbarHover(int32_t hwnd) {
    if (!mwMainFormLoaded()) return;
    MainForm& m = mwMainForm();
    for (int16_t k = 0; k <= 2; ++k)
        if (m.ubPic[k].hWnd() != hwnd && !m.ubPic[k].isHidden()) mwToolbarMouseLeave(k);
    if (m.RecLinkPic.hWnd() != hwnd) mwLinksStripLeave();
}

int mwRunToolbarHotkey(int32_t code) {
    if (code == 0 || PleaseWaitActive) return 0;
    int ran = 0;
    for (int16_t t = 0; t <= 2; ++t) {
        // A hidden folder strip ends the whole search, so strips later in the order are not tried
        // either; the query strip's test below works the same way.
        if (t == kUserToolbarFolder && FolderToolbarShown == 0) break;
        if (t == kUserToolbarQuery && QueryToolbarShown == 0) break;
        const ToolbarRec& bar = UserToolbars[static_cast<size_t>(t)];
        for (int i = 0; i < bar.count && i < kToolbarSlots; ++i) {
            const ToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
            // At most one button runs per strip, the first with this key that the group may use.
            // The same key on several strips runs once on each, and the result counts those runs.
            if (b.hotKey != code || b.kind == kToolbarSeparator || !neIsForCurrentGroup(b.options, false)) continue;
            runToolbarLine(b.action);
            ++ran;
            break;
        }
    }
    return ran;
}

void mwToolbarKeyPress(int keyAscii) {
    constexpr int16_t length = sizeof(kAccessWord) - 1;
    if (AccessWordPosition >= 0 && AccessWordPosition < length &&
        keyAscii == static_cast<unsigned char>(kAccessWord[AccessWordPosition])) {
        ++AccessWordPosition;
    } else {
        // A wrong key starts the word over and is not itself tried as its first letter. The
        // finished word switches the debug console on or off.
        AccessWordPosition = 0;
        formHooks().beep();
    }
    if (AccessWordPosition == length) {
        AccessWordPosition = 0;
        mwShowDebugConsole(DebugConsoleState.Shown == 0);
    }
}

bool mwDeleteFileQuiet(const std::string& path) {
    if (path.empty()) return false;
    return QFile::remove(QString::fromStdString(path));
}

int mwPopupPickerMenu(const std::vector<std::string>& captions) {
    if (captions.empty()) return -1;
    MainForm& m = mwMainForm();
    unloadDropDownItems(m);
    for (size_t k = 0; k < captions.size(); ++k) setDropDownItem(m, static_cast<int>(k), captions[k], kVarListTag);
    // Emptied before the menu opens, because an empty Tag afterwards means the menu was closed
    // without a choice. This relies on uiPopupMenuAt returning only once the click has been
    // handled.
    m.ubDropDownTag.clear();
    uiPopupMenuAt(*m.ubDropDown, QCursor::pos());
    if (m.ubDropDownTag.empty()) return -1;
    return static_cast<int>(ccVal(m.ubDropDownTag));
}

void mwAttachToolbars(MainForm& m) {
    for (int16_t t = 0; t <= 2; ++t) {
        PicBox& strip = m.ubPic[t];
        strip.SetBorderStyle(0);
        strip.setMouseTracking(true);
        // A click has to give the strip the focus, or its filter would get no key presses for
        // mwToolbarKeyPress.
        strip.setFocusPolicy(Qt::ClickFocus);
        strip.installEventFilter(new ToolbarWatch(&strip, t));
        m.ubBackPic[t].SetBorderStyle(0);
        m.ubBackPic[t].hide();
    }
    QObject::connect(&m.ubMenuItem, &MenuArray::Click, &m, [](int index) { mwToolbarMenuItemClick(index); });
    m.TreeWB.installEventFilter(new TreeWebFocusWatch(&m.TreeWB));
    mainSurface().mwDrawUserToolbar = [](int16_t bar) { mwDrawUserToolbar(bar); };
    gMenuItemsHigh = 0;
}
