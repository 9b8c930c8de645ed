// The record window: a modal window that shows one record in its designed
// form outside the main window. It opens in one of three modes: on a list of
// existing records with navigation between them (mode 2), on a record just
// created (mode 1), and on an input record that a script fills in (mode 3,
// nothing is stored). It is a form host like the main window: the form
// runtime places the form's element controls on it and fills them, and the
// window forwards every event of an element control to the element routine
// of its kind (recformevents.cpp).
//
// Every form slot has one reusable window (IsStatic) that the launchers
// hand out unless it is on screen (dialogs/recwindows.h); it stays loaded
// and hidden with its form's controls built, so that a later opening on the
// same form skips placing the form and the window. The window holds at most
// one record registered in EditedRecords at a time; leaving a record either
// asks whether to keep the changes (when Cancel is offered) or stores them.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actions/actionhooks.h"
#include "dialogs/recwindows.h"
#include "forms/elroute.h"
#include "forms/hostform.h"
#include "persist/model.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/timers.h"

class QMenuBar;
class RichTextToolbar;

// The id of the input record (a record that is never stored).
inline constexpr int32_t kInputRecordId = -88;
// The input mode's record is InputRecord (dialogs/recwindows.h).
// -1 when a new-record window was cancelled: the caller then deletes the
// new record.
extern int16_t RecordWindowCancelled;

// The last place of a record window of a form, whole twips, by form index
// (0..256); kept while the program runs.
struct RecordWindowPlaceRec {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
extern std::array<RecordWindowPlaceRec, kRecordWindowSlots> RecordWindowPlace;
// Per form slot (form index + 1, 1..257): not 0 while that slot's reusable
// window is on screen (the launchers' RecordWindowShowing).
inline auto& RecordWindowInUse = RecordWindowShowing;

// What the record window needs of the layers above the form runtime. Each
// default does what the window can do alone.
struct RecordWindowHooks {
    // Fills the user-operation items for the record's form and shows or
    // hides their menu (the folder views' user-operation menu routine).
    // Default: the menu hidden.
    std::function<void(MenuArray& items, QAction* menu, const RecordRec& record)> setUserOpMenu;
    // The page tabs under the mouse at (x, y) twips on the strip, pressed
    // or only hovered (the main window's page-tab routine). Default:
    // nothing.
    std::function<void(HostForm& host, RecordRec& record, double x, double y, bool pressed)> formsSwitchMouse;
    // True while an action runs or the please-wait panel shows (a scripted
    // close then waits). Default: false.
    std::function<bool()> busy;
    // The screen's width and height in twips. Default: the primary screen.
    std::function<std::pair<int32_t, int32_t>()> screenSize;
};
RecordWindowHooks& recordWindowHooks();
void recordWindowHooksReset();

// Where a record window goes when its form is placed on it: 500 twips right
// of and below the form's remembered place with the remembered size when
// that place has a top above 0; otherwise the design size plus 1000 wide and
// plus the page tabs and 2000 high, each clamped to 1000 .. screen - 2000,
// centred on the screen.
RecordWindowPlaceRec rfWindowPlace(const RecordWindowPlaceRec& remembered, int32_t designWidth,
                                   int32_t designHeight, int32_t tabsHeight, int32_t screenWidth,
                                   int32_t screenHeight);

// The client area of the record window, below its menu bar; made before
// the form host whose controls live on it.
class RecordFormClient {
protected:
    explicit RecordFormClient(QWidget& window);
    QWidget* client_;  // a child of the window (Qt owns it)
};

class RecordForm : public QDialog,
                   protected RecordFormClient,
                   public HostForm,
                   public RecordWindowApi,
                   public ActionHost {
    Q_OBJECT
public:
    RecordForm();
    ~RecordForm() override;

    // ---- Fixed controls (lengths in twips).
    PicBox ButtonsPic;               // the button bar at the bottom, 615 high
    PicBox NavPic;                   // the navigation group on the bar
    ControlArray<CommandButton> NavButt;  // 0 "<<", 1 "<", 2 ">", 3 ">>"
    Label RecLab;                    // "n/N"
    CommandButton OkButt;
    CommandButton CancelButt;
    PicBox NoRecPic;                 // shown instead of the form
    Label NoRecLab;
    std::unique_ptr<RichTextToolbar> RtfBar;
    // Menus: the attachments and links menus are the host's record menus
    // (recordMenus) with their add items; the user-operation menu.
    QMenuBar* MenuBar = nullptr;
    QAction* mnuAddFiles = nullptr;
    QAction* mnuAddLink = nullptr;
    QMenu mnuRecUserOpList;
    QAction* mnuRecUserOpMenu = nullptr;
    MenuArray mnuRecUserOp;
    TimerCtl CloseTimer;             // 20 ms
    TimerCtl CheckDBTimer;           // 100 ms

    // ---- Public properties.
    // "ok" or "cancel" set by a script to close the window (close timer).
    std::string CloseMeByScript;
    // -1: the record's on-select action is due when the window shows.
    int16_t ExecuteOnRecordSelectAction = 0;
    // 0 until the window has shown a form (and again after a database
    // opened): the next record then places its form.
    int16_t FormInited = 0;
    // -1 for a form slot's reusable window.
    int16_t IsStatic = 0;
    // -1 when the window was left with Cancel.
    int16_t CancelButtPressed = 0;

    // ---- Public methods.
    // List mode on the first count ids, showing defId first (the first
    // record when defId is not listed). False for count 0, when the first
    // record may not be read (no message), or when no record of the list
    // can be shown (text 2995 line 1 for one record, line 2 for several).
    bool InitRecsEdit(const std::vector<int32_t>& ids, int32_t count, int32_t defId) override;
    // Input mode on InputRecord with the caption title. Always true.
    bool InitFormInput(const std::string& title) override;
    // New-record mode on the record just created: its field -300000 gets
    // the current user's id. Always true.
    bool InitNewRec(int32_t recordId) override;
    // Leaves the shown record as navigation does, then shows it again.
    void UpdateFormRecord() override;
    // The form area (false) or the no-record panel (true); the attachments
    // and links menus enabled with the form area.
    void SetNoRecord(bool isNoRec);
    // SaveRec, then hides the window whatever SaveRec answered.
    void CloseWindow() override { CloseWindow(false); }
    void CloseWindow(bool skipRecordSave);
    // Navigation buttons: 0 first, 1 previous, 2 next, 3 last record.
    void frNavRecords(int16_t button);
    // Ends editing of the shown record: true when there is nothing to keep
    // or the user chose; with changes, text 5410 asks Yes (validate and
    // store), No (the values shown when the record was opened are put back
    // and nothing is stored) or Cancel (false, the record stays).
    bool RecordEditEnd();
    // Whether a field of the shown record differs from what it held when it
    // was shown (a new record's stamp, set at the opening, aside).
    bool changedSinceShown();
    // Leaving a new record by Cancel, Close or Escape: nothing typed, or No
    // to text 5410, takes the new record away (true, RecordWindowCancelled
    // set); Yes keeps it as OK does (true when it was stored); Cancel keeps
    // the window (false).
    bool LeaveNewRecord();
    // The form's confirm script with isOk ("1" or "0"), then SaveRec and
    // rfClose when both allow.
    void CloseOk(const std::string& isOk);
    // Hides the window; a reusable window is no longer in use.
    void rfClose();
    // Takes over pending text edits and validates (false: the validation
    // told the user); input mode copies the record to InputRecord and
    // stores nothing, the other modes release the record storing it unless
    // skipRecordSave.
    bool SaveRec(bool skipRecordSave);

    // ---- RecordWindowApi.
    void SetFormInited(bool inited) override { FormInited = inited ? -1 : 0; }
    void SetIsStatic(bool isStatic) override { IsStatic = isStatic ? -1 : 0; }
    void SetWidth(int32_t twips) override;
    void SetHeight(int32_t twips) override;
    void ShowModal() override;
    HostForm* Host() override { return this; }
    void SetExecuteOnRecordSelectAction(bool on) override { ExecuteOnRecordSelectAction = on ? -1 : 0; }
    bool LeftWithCancel() const override { return CancelButtPressed != 0; }
    // SomeMR2 of the element when it is a multi-relational grid of the form.
    Grid* RelationGrid(int32_t elementIndex) override;
    RecordHost* ScriptHost() override { return this; }
    // The caption is the dialog's (the form host lives on its client area).
    void SetCaption(const std::string& caption) override;
    // The client area in twips (the form host's window).
    QWidget& Client() const { return *client_; }

    // ---- Event handlers, also reached by scripts and tests.
    void OkButt_Click();
    void CancelButt_Click();
    void Form_Activate();
    void Form_Load();
    void Form_Resize();
    void CloseTimer_Timer();
    void CheckDBTimer_Timer();
    // A mouse button released on the page (twips): the right button pops
    // up the user-operation menu when that menu is shown.
    void MainPic_MouseUp(int button, int shift, double x, double y);
    // Forwards one event of an element control through the routing table.
    void ForwardElementEvent(int16_t kind, int index, ElForwardEvent event, ElementCall args);
    // Remembers the window's place for its form.
    void SaveWindowPlace();

    // ---- State for the launchers and the tests.
    int16_t Mode() const { return mode_; }
    int16_t CurrentIndex() const { return current_; }
    int16_t RecordCount() const { return recN_; }
    // The record shown (id 0 before the first, -1 when none could be shown).
    RecordRec& ShownRecord() { return rec_; }
    // The chosen user operation waiting for the close timer, -1 none.
    int32_t PendingUserOp() const { return pendingUserOp_; }
    void SetPendingUserOp(int32_t n) { pendingUserOp_ = n; }

    void ElementEventRouted(const ElementEvent& event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRecN(int16_t n);
    // Lets go, unstored, of a record still held from an earlier showing
    // whose save was refused while the window closed.
    void dropHeldRecord();
    void commonStart();
    void placeWindow();
    void showNoRecord(const std::string& text);
    // Unloads the window after the database closed.
    void unloadClosed();
    // Connects the element controls made since the last call.
    void wireElements();
    void buildMenus();

    std::vector<int32_t> recIds_;
    int16_t recN_ = 0;
    int16_t current_ = 0;
    int16_t mode_ = 0;
    RecordRec rec_;
    RecordRec snapshot_;
    int32_t pendingUserOp_ = -1;
    // The RecordWindowInUse entry this window set (0 none).
    size_t inUseEntry_ = 0;
    // Sets that entry for a form's reusable window (on screen), and clears
    // it (no longer on screen).
    void markInUse();
    void releaseInUse();

    // ---- The window as the host of the actions it runs.
public:
    std::string windowName() const override { return "RecordForm"; }
    // The window's handle (uiHwnd). Hides QWidget's handle of the same name.
    int64_t windowHandle() const override;
    int32_t formFormPart() const override { return FormFormPart; }
    void setFormFormPart(int32_t page) override { FormFormPart = static_cast<int16_t>(page); }
    // Sets CloseMeByScript: the close timer presses OK ("ok") or Cancel
    // ("cancel") once no action runs.
    void setCloseMeByScript(const std::string& how) override { CloseMeByScript = how; }
    // What the OK button does: the confirm script, then save and close.
    void closeOk() override { OkButt_Click(); }
    // The navigation buttons' steps (0 first .. 3 last).
    void frNavRecords(int32_t step) override { frNavRecords(static_cast<int16_t>(step)); }
    RecordHost* recordHost() override { return this; }
};

// Registers the record window: dialogTargets().createRecordWindow makes a
// RecordForm, and the launchers' current host is the form runtime's
// HostNow. The program calls it once at start-up.
void frInstallRecordWindow();
