// The input dialog and its launchers.
#include "dialogs/inputdlg.h"
#include "actions/varnames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>

#include "core/codec.h"
#include "core/recorder.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedialogs.h"
#include "dialogs/product.h"
#include "dialogs/targets.h"
#include "persist/dbclose.h"
#include "persist/head.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/storedbox.h"
#include "ui/uitext.h"

// Counts the InputForm objects alive: the constructor adds one and the destructor takes it off,
// whether or not the window is shown.
int16_t InputDialogDepth = 0;

namespace {

// The multi-line box keeps CR LF line ends in the answer.
QString toEditor(const std::string& text) {
    return uiToWidget(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
// CR LF is first folded to LF so that a pair already there does not grow a second CR: "a\r\nb"
// becomes "a\nb" and then "a\r\nb" again.
std::string fromEditor(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\n'), QStringLiteral("\r\n"));
    return uiFromWidget(t);
}

// Window size and the controls' places, twips.
constexpr int kFormW = 6000, kFormH = 2400;
constexpr int kButtonW = 1200, kButtonH = 375;
constexpr int kInputNestStep = 400;
// Extra window height that suAskThreeOptions adds to make room for the third option.
constexpr int kThirdOptionExtra = 360;

}  // namespace

// Builds all controls once and leaves the window in "text" mode. A launcher then sets the mode,
// fills and shows what it needs, runs the window modally and reads the result from Tag or the
// marked option, with LastDialogCancel telling a cancel.
InputForm::InputForm() {
    setObjectName(QStringLiteral("InputForm"));
    ++InputDialogDepth;
    setFixedSize(uiTwipsToPx(kFormW), uiTwipsToPx(kFormH));
    Label1.Move(120, 120, kFormW - 240, 600);
    Text1.Move(120, 780, kFormW - 240, 330);
    MText.setGeometry(uiTwipsToPx(120), uiTwipsToPx(780), uiTwipsToPx(kFormW - 240),
                      uiTwipsToPx(900));
    TValFrame.setGeometry(uiTwipsToPx(120), uiTwipsToPx(720), uiTwipsToPx(kFormW - 240),
                          uiTwipsToPx(1000));
    for (size_t i = 0; i < TValOpt.size(); ++i) {
        TValOpt[i] = new QRadioButton(&TValFrame);  // owned by the frame
        // The options stand at 0, 330 and 660 twips in the frame; the third ends at 960, just
        // inside the frame's height of 1000.
        TValOpt[i]->setGeometry(0, uiTwipsToPx(static_cast<int>(i) * 330),
                                uiTwipsToPx(kFormW - 240), uiTwipsToPx(300));
    }
    GlobVarCheck.Move(120, 1200, 3000, 300);
    // VarButt and FieldButt share this place, so at most one of them may be shown at a time.
    VarButt.Move(kFormW - 120 - kButtonW, 1200, kButtonW, kButtonH);
    FieldButt.Move(kFormW - 120 - kButtonW, 1200, kButtonW, kButtonH);
    BrowseButt.Move(120, kFormH - kButtonH - 100, kButtonW, kButtonH);
    // OK starts at 6000 - 240 - 2400 = 3360 twips and ends at 4560; Cancel starts at 4680, which
    // leaves a gap of 120.
    OkButt.Move(kFormW - 240 - 2 * kButtonW, kFormH - kButtonH - 100, kButtonW, kButtonH);
    CancelButt.Move(kFormW - 120 - kButtonW, kFormH - kButtonH - 100, kButtonW, kButtonH);
    // Enter confirms through the one-line box's own signal; the option
    // modes make OK the default (suSetInputMode).
    for (QPushButton* b : {static_cast<QPushButton*>(&OkButt), static_cast<QPushButton*>(&CancelButt),
                           static_cast<QPushButton*>(&BrowseButt), static_cast<QPushButton*>(&VarButt),
                           static_cast<QPushButton*>(&FieldButt)}) {
        // Push buttons in a QDialog are auto-default from the start, so without this Enter could
        // also click one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    OkButt.SetCaption(txtGetOr(3, 0, "OK"));
    CancelButt.SetCaption(txtGetOr(4, 0, "Cancel"));
    BrowseButt.SetCaption(txtGetOr(597, 0, "Browse"));
    VarButt.SetCaption(txtGetOr(2151, 3, "Variables"));
    GlobVarCheck.SetCaption(txtGetOr(2272, 1, "Global"));
    FieldButt.SetCaption(txtGetOr(597, 1, "Field"));
    // suSetInputMode does not touch VarButt, so it is hidden here and stays hidden until
    // suInputTextFormula shows it.
    VarButt.SetVisible(false);
    FieldButt.SetVisible(false);
    setWindowTitle(uiToWidget(suProductTitle()));
    setWindowIcon(QApplication::windowIcon());
    connect(&OkButt, &CommandButton::Click, this, [this] { confirm(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { cancel(); });
    connect(&BrowseButt, &CommandButton::Click, this, [this] { browse(); });
    connect(&VarButt, &CommandButton::Click, this,
            [this] { dialogTargets().popupFormulaVariables(Text1); });
    connect(&Text1, &QLineEdit::returnPressed, this, [this] { confirm(); });
    // Double-click on an option confirms it.
    for (QRadioButton* opt : TValOpt) opt->installEventFilter(this);
    // Must follow the loop that creates the options, because the mode change uses TValOpt[2].
    suSetInputMode(*this, "text");
    // Centre of the screen, nested dialogs 400 twips further per depth.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // This form is already counted, so the first one is shifted by 400 twips and one opened over
    // it by 800.
    const int offset = uiTwipsToPx(InputDialogDepth * kInputNestStep);
    move(area.left() + (area.width() - width()) / 2 + offset,
         area.top() + (area.height() - height()) / 2 + offset);
}

InputForm::~InputForm() { --InputDialogDepth; }

void InputForm::confirm() {
    // The answer is stored text (a name, a value, a password): a letter the
    // database lacks is refused here, the box keeping what was typed. A
    // file's name (Browse shown) is the system's, in any letters.
    QWidget& box = MText.isHidden() ? static_cast<QWidget&>(Text1) : MText;
    // Only a visible box not marked as a file name goes through the stored-text check. In the
    // option modes both boxes are hidden, so Text1's plain text is taken and OK is not refused.
    const std::optional<std::string> answer =
        box.isVisible() && !uiIsNotStored(box)
            ? uiStoredText(box)
            : std::optional<std::string>(MText.isHidden() ? Text1.Text() : fromEditor(MText.toPlainText()));
    // A refused text leaves the window open, with Tag and the cancel flag untouched.
    if (!answer) return;
    // Stands after the refusal, so a name that was turned down is not made global. The box counts
    // only where the launcher has shown it.
    if (!GlobVarCheck.isHidden() && GlobVarCheck.Value() == 1) bbMakeGlobalVarName(*answer);
    LastDialogCancel.clear();
    // Tag carries the answer to the launcher, so it is set before the window is hidden.
    Tag = *answer;
    hide();
}

// Tag is left alone: the text launchers put their starting text there beforehand, so a cancel
// hands that text back.
void InputForm::cancel() {
    LastDialogCancel.assign(1, '1');  // (not = "1": GCC 12 warns falsely there)
    hide();
}

// Gives the position of the marked option, and 0 when none is marked.
int InputForm::selectedOption() const {
    for (size_t i = 0; i < TValOpt.size(); ++i)
        if (TValOpt[i]->isChecked()) return static_cast<int>(i);
    return 0;
}

void InputForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Drops a cancel left by an earlier dialog, so it is not taken for this one's result.
    LastDialogCancel.clear();
    if (!Text1.isHidden()) {
        suSetFocus(&Text1);
        Text1.selectAll();
    } else if (!MText.isHidden()) {
        suSetFocus(&MText);
        MText.selectAll();
    }
    layoutButtons();
}

void InputForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutButtons();
}

// Keeps the button row 100 twips above the lower edge, whatever the height: 2400 - 375 - 100 =
// 1925, or 2285 once the window is 2760 high, give or take pixel rounding.
void InputForm::layoutButtons() {
    const int top = uiPxToTwips(height()) - OkButt.Height() - 100;
    OkButt.SetTop(top);
    BrowseButt.SetTop(top);
    CancelButt.SetTop(top);
}

void InputForm::closeEvent(QCloseEvent* event) {
    // The close box counts as Cancel; the window stays until its launcher
    // destroys it.
    if (event->spontaneous()) {
        event->ignore();
        cancel();
        return;
    }
    QDialog::closeEvent(event);
}

// QDialog calls this on Escape, so that key also sets the cancel flag instead of just closing the
// window.
void InputForm::reject() { cancel(); }

bool InputForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QRadioButton* opt : TValOpt) {
            if (watched == opt) {
                // The option is marked before confirm(), since the launcher reads the choice from
                // the marked button afterwards.
                opt->setChecked(true);
                confirm();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InputForm::browse() {
    // The button's Tag holds the file filter that inputBox() put there.
    const std::string path = suOpenFileDialog(BrowseButt.Tag, {}, false, {});
    // The chosen file's name as the system has it; OK refuses letters the
    // database lacks, as for a typed text.
    if (path != "cancel" && !path.empty()) Text1.setText(QString::fromStdString(path));
}

// Hides the mode's controls first, then shows only those of the option modes. "text" shows no box
// by itself, so launchers must make theirs visible after this call, not before.
void suSetInputMode(InputForm& form, const std::string& mode) {
    form.TValFrame.setVisible(false);
    form.MText.setVisible(false);
    form.BrowseButt.SetVisible(false);
    form.Text1.SetVisible(false);
    form.TValOpt[2]->setVisible(false);
    form.FieldButt.SetVisible(false);
    form.GlobVarCheck.SetVisible(false);
    form.Text1.setEchoMode(QLineEdit::Normal);
    // A choice between options has no box that takes Enter itself, so OK
    // is the default button there: Return chooses the marked option. In
    // the typing modes the one-line box confirms by its own signal and the
    // multi-line box takes Return as a new line.
    const bool options = mode == "tval" || mode == "3val";
    form.OkButt.setDefault(options);
    if (mode == "tval") {
        form.TValFrame.setVisible(true);
        form.TValFrame.raise();
        form.TValOpt[0]->setChecked(true);
    } else if (mode == "3val") {
        form.TValFrame.setVisible(true);
        form.TValOpt[2]->setVisible(true);
        form.TValOpt[0]->setChecked(true);
    }
    form.OkButt.raise();
    form.CancelButt.raise();
}

std::string DialogInputBox::inputBox(const std::string& prompt, const std::string& defaultText,
                                     bool password, const std::string& browseFilter,
                                     bool multiLine, bool& cancelled) {
    InputForm form;
    form.Label1.SetCaption(prompt);
    suSetInputMode(form, "text");
    form.BrowseButt.SetVisible(false);
    // A filter of one character or none means no Browse button, and the text is then checked as
    // stored text.
    if (browseFilter.size() > 1) {
        form.BrowseButt.Tag = browseFilter;
        form.BrowseButt.SetVisible(true);
        // A file's name, which the system keeps in any letters.
        uiMarkNotStored(form.Text1);
    }
    if (multiLine) {
        form.MText.setPlainText(toEditor(defaultText));
        form.MText.setVisible(true);
        form.Text1.SetVisible(false);
    } else {
        form.Text1.SetText(defaultText);
        form.Text1.setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        form.Text1.SetVisible(true);
    }
    // Preset so that a cancel returns defaultText; callers need the cancelled flag to tell that
    // from an unchanged answer.
    form.Tag = defaultText;
    uiShowModal(form);
    cancelled = LastDialogCancel == "1";
    return form.Tag;
}

std::string DialogInputBox::inputBoxFor(int textPage, const std::string& prompt, const std::string& defaultText,
                                        bool& cancelled) {
    InputForm form;
    form.Label1.SetCaption(prompt);
    suSetInputMode(form, "text");
    form.BrowseButt.SetVisible(false);
    // The box shows, checks and gives the text in the other database's
    // letters (storedbox.h refuses by them at OK).
    uiSetTargetPage(form.Text1, textPage);
    form.Text1.SetText(defaultText);
    form.Text1.SetVisible(true);
    form.Tag = defaultText;
    uiShowModal(form);
    cancelled = LastDialogCancel == "1";
    return form.Tag;
}

namespace {
// Static, so the pointer given to setInputBoxService stays valid for the whole run.
DialogInputBox gInputBox;
}  // namespace

void dlgInstallInputBox() {
    setInputBoxService(&gInputBox);
    dialogTargets().inputBox = [](const std::string& prompt, const std::string& initial,
                                  bool password) -> std::optional<std::string> {
        std::string answer = suInputBox(prompt, initial, password);
        // A cancel becomes nullopt, which keeps it apart from an answer that is empty on purpose.
        if (LastDialogCancel == "1") return std::nullopt;
        return answer;
    };
}

// Returns the text unchanged after a cancel, because Tag starts with it. Showing the Global box is
// what lets confirm() turn the answer into a global variable name when it is checked.
std::string suInputTextFormula(const std::string& text, const std::string& prompt) {
    InputForm form;
    form.Label1.SetCaption(prompt.empty() ? txtGet(2150, 1) : prompt);
    suSetInputMode(form, "text");
    form.GlobVarCheck.SetValue(0);
    form.GlobVarCheck.SetVisible(true);
    form.VarButt.SetVisible(true);
    form.Tag = text;
    form.Text1.SetText(text);
    form.Text1.SetVisible(true);
    form.MText.setVisible(false);
    form.BrowseButt.SetVisible(false);
    uiShowModal(form);
    return form.Tag;
}

int suAskTwoOptions(const std::string& prompt, const std::string& caption1,
                    const std::string& caption2) {
    // During a replay the recorded answer is returned and no window opens.
    if (ieUpdateReplay("tval")) return static_cast<int>(ccVal(ReplayAnswer));
    // Stays -1 on a cancel. That value is recorded as well, so a replay repeats the cancel.
    int result = -1;
    {
        InputForm form;
        form.Label1.SetCaption(prompt);
        suSetInputMode(form, "tval");
        form.TValOpt[0]->setText(uiToWidget(caption1));
        form.TValOpt[1]->setText(uiToWidget(caption2));
        uiShowModal(form);
        if (LastDialogCancel != "1") result = form.selectedOption() == 0 ? 0 : 1;
    }
    ieUpdateRecord("tval", prompt, std::to_string(result));
    return result;
}

// Returns 0, 1 or 2 for the option and -1 for a cancel. Unlike suAskTwoOptions it neither records
// nor replays the answer.
int suAskThreeOptions(const std::string& prompt, const std::string& caption1,
                      const std::string& caption2, const std::string& caption3) {
    InputForm form;
    suSetInputMode(form, "3val");
    form.Label1.SetCaption(prompt);
    form.TValOpt[0]->setText(uiToWidget(caption1));
    form.TValOpt[1]->setText(uiToWidget(caption2));
    form.TValOpt[2]->setText(uiToWidget(caption3));
    form.setFixedHeight(form.height() + uiTwipsToPx(kThirdOptionExtra));
    uiShowModal(form);
    if (LastDialogCancel == "1") return -1;
    return form.selectedOption();
}

std::string suEditTextFormula(const std::string& text, int32_t formId,
                              const std::string& comment) {
    const EditorAnswer a = dialogTargets().editTextFormula({text, formId, comment});
    // Gives "1" on a cancel and an empty text otherwise, the same signal InputForm leaves, so
    // callers can test either editor alike.
    LastDialogCancel.assign(a.cancelled ? 1 : 0, '1');
    return a.cancelled ? text : a.value;
}

namespace {

std::string pick(const IconPickRequest& request) {
    const EditorAnswer a = dialogTargets().pickIcon(request);
    // The picker may have added or deleted icons and pictures.
    if (!NoDatabaseOpen) neSaveHead(Head);
    // A cancel hands back the code that came in, so the caller can store the result either way.
    return a.cancelled ? request.code : a.value;
}

}  // namespace

std::string suPickIcon(const std::string& code, bool allowNoIcon) {
    return pick({code, allowNoIcon, false});
}

// Shares pick() with suPickIcon, but the choice of no icon is always off and the last flag asks
// for pictures.
std::string suPickPicture(const std::string& code) { return pick({code, false, true}); }
