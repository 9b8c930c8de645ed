// The action dialog's window: loading the rows, Init, OK, Cancel, the close
// box, Help, the one instance of the run and its registration with the
// shared dialogs (selectact.h). The rows are set up and shown in
// selactrows.cpp and edited in selactedit.cpp.
#include "selectact.h"

#include <QCloseEvent>
#include <QEvent>

#include <algorithm>
#include <memory>

#include "actions/catalog.h"
#include "actions/ftpcreds.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/dlgutil.h"
#include "dialogs/help.h"
#include "dialogs/targets.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Both hooks get a callable default, so the dialog can call them without testing for an empty
// function. Until they are replaced there is no result row and no element icon.
SelectActHooks makeSelectActDefaults() {
    SelectActHooks h;
    h.scriptFormVisible = [] { return false; };
    h.editorImages = []() -> ImageList* { return nullptr; };
    return h;
}

// Owns the single dialog. It returns the pointer by reference, so that selectActForm can fill it
// and suUnloadSelectActForm can empty it.
std::unique_ptr<SelectActForm>& selectActInstance() {
    static std::unique_ptr<SelectActForm> form;
    return form;
}

}  // namespace

// Returns the shared hooks for writing, so assigning to a member takes effect at the dialog's next
// set-up or redraw.
SelectActHooks& selectActHooks() {
    static SelectActHooks hooks = makeSelectActDefaults();
    return hooks;
}

void selectActHooksReset() { selectActHooks() = makeSelectActDefaults(); }

// Places row 0 and the strips, records the design positions, then lets loadRows derive the other
// rows. Their contents come later, with Init.
SelectActForm::SelectActForm()
    : ParPic(this), ParLab(this), ParLab2(this), ParText(this), ParTextM(this), ParCombo(this),
      VarPText(this), parButt(this), parButtX(this) {
    setObjectName(QStringLiteral("SelectActForm"));
    setModal(true);
    setFixedSize(uiTwipsToPx(kActDesignWidth), uiTwipsToPx(kActDesignHeight));
    Surface.SetScaleMode(PicBox::Scale::Pixels);
    Surface.SetBorderStyle(0);
    // Sized once for the tallest layout, five rows and the result row: 3600 + 2 * 750 + 500 = 5600
    // twips, so SetParRows need not resize it.
    Surface.Move(0, 0, kActDesignWidth, kActDesignHeight + 2 * kActRowStep + kActResultRowExtra);
    // Kept at the bottom, since the labels and editors lie over what is drawn on it.
    Surface.lower();

    // Row 0 as designed.
    ParPic[0].Move(120, 120, 6375, 220);
    ParLab[0].Move(360, 390, 4575, 255);
    ParLab2[0].Move(3120, 360, 3255, 255);
    ParText[0].Move(285, 360, 5175, 320);
    ParTextM[0].Move(285, 360, 5175, 495);
    ParCombo[0].Move(280, 360, 5175);
    VarPText[0].Move(285, 360, 5175, 320);
    parButt[0].Move(5520, 360, 495, 300);
    parButtX[0].Move(6120, 360, 375, 300);
    NoParLab.Move(120, 1080, 5895, 255);
    // The result row is a plain strip under its separator line: no border
    // of its own (the bottom frame covered all of it but its left edge).
    VarPic.SetBorderStyle(0);
    VarPic.Move(120, 2160, 6375, 615);
    // Controls inside a strip are placed relative to that strip, so they move along when
    // placeResultRow or SetParRows shifts it.
    VarPic2.Move(0, 0, 6375, 255);
    VarLab.Move(240, 240, 3975, 255);
    VarText.Move(3960, 240, 1335, 285);
    VarButt.Move(5400, 240, 975, 300);
    // The button strip, as the result row: no border of its own, as wide
    // as the rows' strips (its frame's top edge showed as a stub right of
    // the separator line, and its right edge lay past the window).
    DownFramePic.SetBorderStyle(0);
    DownFramePic.Move(120, 2880, 6375, 615);
    DownPic.Move(0, 0, 6375, 255);
    HelpButt.Move(0, 240, 1215, 375);
    OkButt.Move(3840, 240, 1215, 375);
    CancelButt.Move(5160, 240, 1215, 375);

    // Captions.
    HelpButt.SetCaption(txtGet(5, 0));
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    NoParLab.SetCaption(txtGet(1356, 0));
    VarLab.SetCaption(txtGet(2276, 0));
    VarButt.SetCaption("...");
    OkButt.setDefault(true);

    designHeight_ = kActDesignHeight;
    // Read before any set-up moves the frame; SetParRows starts from this value each time.
    designFrameTop_ = DownFramePic.Top();
    height_ = designHeight_;
    // Row 0's element label was placed at 360 and goes down to the value label's 390, so both
    // texts stand on one line as in the rows below.
    ParLab2[0].SetTop(ParLab[0].Top());
    // Must follow the placing of row 0, whose positions and sizes it copies.
    loadRows();
    SetSeparator(DownPic, "", false, true, false, "", -1);
    SetSeparator(VarPic2, "", false, true, false, "", -1);

    connect(&OkButt, &CommandButton::Click, this, [this] { okClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { cancelClick(); });
    connect(&HelpButt, &CommandButton::Click, this, [this] { helpClick(); });
    connect(&VarButt, &CommandButton::Click, this, [this] { varButtClick(); });
}

SelectActForm::~SelectActForm() = default;

int SelectActForm::formHeight() const { return height_; }

const std::string& SelectActForm::choiceItem(int row, int item) const {
    // The function returns a reference, so the empty answer has to be an object that outlives the
    // call.
    static const std::string none;
    if (row < 0 || row >= kActRows || item < 0 || item >= kActChoiceItems) return none;
    return choices_[static_cast<size_t>(row)][static_cast<size_t>(item)];
}

// Makes rows 1 to 4 below row 0 and connects every row's events.
void SelectActForm::loadRows() {
    const int px = TwipsPerPixel;
    const int labTop = ParLab[0].Top();
    for (int i = 0; i < kActRows; ++i) {
        // Rows are spaced from row 0: row 2 lies 1500 twips lower, which puts its value label at
        // 390 + 1500 = 1890.
        const int step = kActRowStep * i;
        if (i > 0) {
            ParPic[i].Move(ParPic[0].Left(), ParPic[0].Top() + step, ParPic[0].Width(), ParPic[0].Height());
            // The bar goes to the bottom and Surface then goes below it. The other way round,
            // Surface would cover the bar.
            ParPic[i].lower();
            Surface.lower();
            parButt[i].Move(parButt[0].Left(), parButt[0].Top() + step, parButt[0].Width(), parButt[0].Height());
            parButtX[i].Move(parButtX[0].Left(), parButtX[0].Top() + step, parButtX[0].Width(),
                             parButtX[0].Height());
            parButtX[i].raise();
            ParLab[i].Move(ParLab[0].Left(), labTop + step, ParLab[0].Width(), ParLab[0].Height());
            ParLab2[i].Move(ParLab2[0].Left(), labTop + step, ParLab2[0].Width(), ParLab2[0].Height());
            // The editors start slightly above and to the left of the value label, so that they
            // cover it.
            ParCombo[i].Move(ParLab[i].Left() - 6 * px, labTop + step - 2 * px, ParCombo[0].Width());
            ParText[i].Move(ParText[0].Left(), labTop + step - 3 * px, ParText[0].Width(), ParText[0].Height());
            VarPText[i].Move(VarPText[0].Left(), labTop + step - 3 * px, VarPText[0].Width(),
                             VarPText[0].Height());
            ParTextM[i].Move(ParTextM[0].Left(), labTop + step - 3 * px, ParTextM[0].Width(),
                             ParTextM[0].Height());
        }
        parButt[i].SetCaption("...");
        parButtX[i].SetCaption("D");
        parButtX[i].widget().setToolTip(uiToWidget(txtGet(1356, 1)));
        ParLab[i].setCursor(Qt::PointingHandCursor);
        ParLab2[i].setCursor(Qt::PointingHandCursor);
        // With back style 0 the labels are transparent, so the value box and icons drawn on
        // Surface show through.
        ParLab2[i].SetBackStyle(0);
        ParLab[i].SetBackStyle(0);
        // Sends the editors' focus changes through eventFilter, which clears and restores the
        // row's hint.
        ParText[i].installEventFilter(this);
        ParTextM[i].installEventFilter(this);

        // The row number is captured by value, because the loop variable is gone by the time a
        // click arrives.
        connect(&parButt[i], &CommandButton::Click, this, [this, i] { parButtClick(i); });
        connect(&parButtX[i], &CommandButton::Click, this, [this, i] { parButtXClick(i); });
        connect(&ParLab[i], &Label::Click, this, [this, i] { parButtClick(i); });
        connect(&ParLab2[i], &Label::Click, this, [this, i] { parLab2Click(i); });
        connect(&ParCombo[i], &ComboBox::Click, this, [this, i] {
            // Nothing is stored while no item is selected. Otherwise the full item with its code
            // is kept, not the shorter text the list shows.
            const int item = ParCombo[i].ListIndex();
            if (item >= 0 && item < kActChoiceItems)
                work_.p[static_cast<size_t>(i)] = choices_[static_cast<size_t>(i)][static_cast<size_t>(item)];
        });
        connect(&ParText[i], &TextBox::Change, this, [this, i] { storeTyped(i, ParText[i], ParText[i].Text()); });
        connect(&ParTextM[i], &TextBoxM::Change, this,
                [this, i] { storeTyped(i, ParTextM[i], ParTextM[i].Text()); });
        connect(&VarPText[i], &TextBox::Change, this, [this, i] { storeTyped(i, VarPText[i], VarPText[i].Text()); });
    }
}

void SelectActForm::Init(const std::string& moreSS) {
    // The one instance is used again and again, so a "1" from an earlier cancel would make the
    // caller discard this edit.
    CancelButt.Tag.clear();
    // Stays on until the rows are set up, so that filling the editors is not taken for typing.
    setupGuard_ = true;
    moreSS_ = moreSS;
    // This changes CurrentAction and not the copy, so the new form remains even after a cancel.
    // p[2] is filled before p[1] is emptied, and "var_mathn" becomes "var_math".
    if (CurrentAction.key == "var_mathn" || CurrentAction.key == "var_strn") {
        CurrentAction.key.pop_back();
        CurrentAction.p[2] = CurrentAction.p[1];
        CurrentAction.p[1].clear();
    }
    // Copied after the change above, so the rows see the new key. From here on edits go to work_
    // alone, and CurrentAction waits for OK.
    work_ = CurrentAction;
    if (work_.key.empty()) work_.key = "show";
    SetParRows();
    setupGuard_ = false;
}

std::string SelectActForm::GetBeutyActType(const std::string& code) {
    struct Word {
        const char* code;
        const char* word;
    };
    // Several codes share the word "Database", so a code cannot be recovered from its word.
    static constexpr Word kWords[] = {
        {"FLD", "Field"},    {"FOR", "ForEach"},  {"FOL", "Folder"},   {"COM", "Operation"},
        {"REC", "Record"},   {"DES", "Design"},   {"NAV", "Browse"},   {"FST", "Files"},
        {"DBS", "Database"}, {"DBI", "Database"}, {"DBX", "Database"}, {"DBO", "Database"},
        {"NET", "Network"},  {"VAR", "Variable"}, {"SCR", "Script"},   {"ATT", "Attachments"},
    };
    for (const Word& w : kWords)
        if (code == w.code) return w.word;
    return {};
}

// Works in a fixed order: variable names are stripped, the rows redrawn, empty values asked about,
// and only then is anything written to CurrentAction. A return on the way leaves the dialog open
// with the edits kept.
void SelectActForm::okClick() {
    const ActionDef* def = actionDef();
    const int count = def ? std::min<int>(def->paramCount, kActRows) : 0;
    for (int i = 0; i < count; ++i) {
        if (def->paramKind[static_cast<size_t>(i)] != kParVarName) continue;
        std::string& v = work_.p[static_cast<size_t>(i)];
        // The order matters: "[$total]" becomes "total]" and then "total", whereas removing "["
        // first would leave the "$". A bare "[$]" ends up empty and so counts as such in the check
        // below.
        glReplace(v, "[$", "");
        glReplace(v, "]", "");
        glReplace(v, "[", "");
    }
    // If the user stays in the dialog, the rows already show the stripped names.
    ShowParValues();
    const std::string ask = "\r\n\r\n" + txtGet(4810, 0);
    for (int i = 0; i < count; ++i) {
        const auto ui = static_cast<size_t>(i);
        if (def->paramRequired[ui] == 0 || !work_.p[ui].empty()) continue;
        const std::string text = glMsgArg(txtGet(4800, 0), def->paramCaption[ui]) + ask;
        // No and Cancel both return to the dialog. Yes goes on to the next empty value, so several
        // of them mean several questions.
        if (suMsgBox(text, vbYesNoCancel + vbExclamation, "") != vbYes) return;
    }
    // The result's name is not part of the action record; it is read from the text box, where the
    // caller also picks it up.
    if (def && VarText.Text().empty() && def->resultRequired != 0) {
        const std::string text = glMsgArg(txtGet(4800, 1), def->resultDescription) + ask;
        if (suMsgBox(text, vbYesNoCancel + vbExclamation, "") != vbYes) {
            suSetFocus(&VarText);
            return;
        }
    }
    // An FTP password typed into the login ("login:password") is kept for
    // this user, never in the action line.
    bbMoveActionSecrets(work_, CurrentAction.p[1]);
    // The copy comes after the call above, which still needs the old p[1] and takes the password
    // out of work_ first.
    CurrentAction = work_;
    hide();
}

void SelectActForm::cancelClick() {
    // Set before hiding, because the caller reads the tag once the window has gone.
    CancelButt.Tag = "1";
    hide();
}

void SelectActForm::helpClick() {
    const ActionDef* def = actionDef();
    suShowHelp((def ? def->helpTopic : std::string()) + ".htm");
}

void SelectActForm::closeEvent(QCloseEvent* event) {
    // Closing the shown window (the title bar's close box) cancels and
    // hides it; it stays loaded for the caller to read. Unloading deletes
    // the window instead.
    if (isVisible()) {
        // Qt must not go on closing by itself; cancelClick does the hiding and also sets the tag
        // that tells the caller of the cancel.
        event->ignore();
        cancelClick();
        return;
    }
    QDialog::closeEvent(event);
}

bool SelectActForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The watched object has to be both a widget and a Control: the first is needed for the
        // hint calls, the second for the row number. A negative index means there is no row, and
        // nothing is done.
        auto* edit = qobject_cast<QWidget*>(watched);
        const auto* control = dynamic_cast<const Control*>(watched);
        if (edit && control && control->Index() >= 0) {
            if (event->type() == QEvent::FocusIn)
                ParHintClear(*edit, control->Index());
            else
                ParHintRestore(*edit, control->Index());
        }
    }
    // The event is passed on after the hint is handled, so the editor still gets its focus change.
    return QDialog::eventFilter(watched, event);
}

// Builds the dialog at first use and again after an unload, so a reference kept across
// suUnloadSelectActForm is no longer valid.
SelectActForm& selectActForm() {
    auto& form = selectActInstance();
    if (!form) form = std::make_unique<SelectActForm>();
    return *form;
}

// Looks at the pointer only, so asking does not create the dialog.
bool selectActFormLoaded() { return selectActInstance() != nullptr; }

void suUnloadSelectActForm() { selectActInstance().reset(); }

void scwInstallSelectAct() {
    DialogTargets& t = dialogTargets();
    t.editActionDialog = [](const std::string& varName) {
        SelectActForm& form = selectActForm();
        // Must come before Init, which empties VarText when the action has no result row to show.
        form.VarText.SetText(varName);
        form.Init({});
        uiShowModal(form);
        // Read after the modal run; the window is only hidden, so its controls still hold their
        // values.
        return ActionDialogAnswer{form.CancelButt.Tag, form.VarText.Text()};
    };
    // The handler installed before is kept by value and asked about the other windows, so several
    // dialogs can register one after another.
    auto previous = t.windowShown;
    t.windowShown = [previous](const std::string& window) {
        // The loaded test comes first, since selectActForm would otherwise create the dialog just
        // to answer.
        if (window == "SelectActForm") return selectActFormLoaded() && selectActForm().isVisible();
        return previous ? previous(window) : false;
    };
}
