// The wizard window (see wizform.h).
#include "wizards/wizform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QScreen>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "core/pictures.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/help.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "ui/modal.h"
#include "ui/storedbox.h"
#include "ui/reptext.h"
#include "ui/separator.h"

namespace {

// Layout (twips): the client area, the picture, the page area, the step
// display and the button row.
constexpr int kTwipsPerPx = 15;
// In pixels the client area is 503 by 295, and the page area is 353 by 249 at (144, 8). Both
// constants feed later sums: the difference of the two widths, 2250 twips or 150 pixels, is what
// the window needs beside its pages.
constexpr int kClientWidth = 7545;
constexpr int kClientHeight = 4425;
constexpr int kPageLeft = 2160;
constexpr int kPageTop = 120;
constexpr int kPageWidth = 5295;
constexpr int kPageHeight = 3735;
constexpr int kButtonTop = 3960;
constexpr int kButtonHeight = 375;
// Room kept free beside a widened window on the screen (pixels).
constexpr int kScreenRoomPx = 40;

// The light grey of the step display's shadow.
constexpr int32_t kStepShadow = 200 + 200 * 256 + 200 * 65536;

// Hands out the pointer itself by reference, so that wzShowWizard can fill it and wzUnloadForms
// can empty it. It is null until the first opening that does not need a window of its own.
std::unique_ptr<WizardForm>& shared() {
    static std::unique_ptr<WizardForm> form;
    return form;
}

// A picture of the program folder at its own size (-1 asks for it; a size
// below 1 would load nothing).
QImage loadPicture(const QString& relative) {
    int32_t w = -1, h = -1;
    return txtGdipLoadPicture(suProgramFolder() + relative, w, h, 0xFFFFFF, true);
}

}  // namespace

WizardForm::WizardForm(QWidget* parent)
    : QDialog(parent),
      UseWizOpt{&UseWizFrame, [this](QWidget* p, int index) {
                    auto* o = new OptionButton(p);
                    o->setObjectName(QStringLiteral("UseWizOpt%1").arg(index));
                    connect(o, &OptionButton::Click, this, [this] {
                        SetUseWizPic();
                        if (page_) page_->choiceClicked();
                    });
                    connect(o, &OptionButton::DblClick, this, [this] { NextButt.Press(); });
                    connect(o, &OptionButton::KeyPress, this, [this](int key) {
                        if (key == 13) NextButt.Press();
                    });
                    return o;
                }} {
    setObjectName(QString::fromLatin1(kWizardObjectName));
    setModal(true);
    resize(kClientWidth / kTwipsPerPx, kClientHeight / kTwipsPerPx);
    setFixedSize(size());
    setWindowIcon(QApplication::windowIcon());
    layoutControls();
    loadTexts();

    // Open starts a set-up by writing this hidden box; the text itself is not read, the wizard
    // type travels in the box's Tag.
    connect(&actText, &TextBox::Change, this, [this] { wzSetupPage(); });
    connect(&NextButt, &CommandButton::Click, this, [this] { wzNext(); });
    connect(&BackButt, &CommandButton::Click, this, [this] { wzBack(); });
    connect(&FinButt, &CommandButton::Click, this, [this] { wzFinish(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { wzCancel(); });
    connect(&GetHelpButt, &CommandButton::Click, this, [this] {
        if (page_ && !page_->helpTopic().empty()) suShowHelp(page_->helpTopic());
    });
    hide();
}

// Members go in reverse order of declaration, so pages_ goes before PageArea. That order matters:
// wzShowStep makes a page's frames children of PageArea, and a frame that is a plain member of its
// page must have left its Qt parent before the parent deletes its children.
WizardForm::~WizardForm() = default;

void WizardForm::layoutControls() {
    WizPic.setObjectName(QStringLiteral("WizPic"));
    WizPic.SetBorderStyle(0);
    WizPic.Move(0, 0, 2055, 4455);
    WizPic.SetPicture(loadPicture(QStringLiteral("KZM_VN/wiz.gif")));
    WizPic.Cls();
    WizPic.SetVisible(true);

    PageArea.setObjectName(QStringLiteral("PageArea"));
    PageArea.setGeometry(kPageLeft / kTwipsPerPx, kPageTop / kTwipsPerPx, kPageWidth / kTwipsPerPx,
                         kPageHeight / kTwipsPerPx);
    PageArea.show();

    // The choice page fills the page area like every other frame.
    UseWizFrame.setObjectName(QStringLiteral("UseWizFrame"));
    UseWizFrame.Move(0, 0, kPageWidth, kPageHeight);
    UseWizFrame.SetBorderStyle(0);
    SetSeparator(UseWizFrame, "", false, true, true, "arsel", 0);
    IsWizPic.setObjectName(QStringLiteral("IsWizPic"));
    IsWizPic.SetBorderStyle(0);
    IsWizPic.SetBackColor(0xFFFFFF);
    IsWizPic.Move(240, 480, 2400, 2400);
    IsWizPic.SetVisible(true);
    // Matches neither "0" nor "1", so the first SetUseWizPic that finds the frame visible loads a
    // picture.
    IsWizPic.Tag = "-1";
    for (int i : {1, 0}) {
        OptionButton& o = UseWizOpt[i];
        o.Move(2880, i == 1 ? 1080 : 1680, 2280, 480);
        o.SetVisible(true);
    }
    UseWizFrame.SetVisible(false);

    StepPic.setObjectName(QStringLiteral("StepPic"));
    StepPic.SetBorderStyle(0);
    StepPic.Move(2280, 120, 1695, 255);
    StepLab.setObjectName(QStringLiteral("StepLab"));
    // Stays hidden: wzStepHeader keeps the caption and font here and draws the visible text on
    // StepPic.
    StepLab.SetVisible(false);
    actText.setObjectName(QStringLiteral("actText"));
    actText.SetVisible(false);

    // Help shares its place with Back and Next: it spans 3720 to 5895, the left edge of Back to
    // the right edge of Next (4800 + 1095). It starts hidden, and wzShowStep brings it up for a
    // page with a help topic.
    const struct {
        CommandButton* button;
        const char* name;
        int left;
        int width;
    } row[] = {{&CancelButt, "CancelButt", 2160, 1455},
               {&BackButt, "BackButt", 3720, 1095},
               {&NextButt, "NextButt", 4800, 1095},
               {&FinButt, "FinButt", 6000, 1455},
               {&GetHelpButt, "GetHelpButt", 3720, 2175}};
    for (const auto& b : row) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->Move(b.left, kButtonTop, b.width, kButtonHeight);
        b.button->SetVisible(b.button != &GetHelpButt);
    }
    // Enter belongs to the pages' controls (the choice page's options press
    // Next themselves), not to a default button.
    NextButt.setAutoDefault(false);
    FinButt.setAutoDefault(false);
}

// Runs once per window, from the constructor, so the shared window keeps these captions until
// wzUnloadForms drops it.
void WizardForm::loadTexts() {
    GetHelpButt.SetCaption(txtGet(5, 1));
    CancelButt.SetCaption(txtGet(4, 0));
    FinButt.SetCaption(txtGet(1905, 0));
    BackButt.SetCaption(txtGet(1905, 1));
    NextButt.SetCaption(txtGet(1905, 2));
}

bool WizardForm::Open(const WizardRequest& request) {
    const WizardPageFactory* factory = wizardPageFactory(request.type);
    if (factory == nullptr) return false;
    // Stored before the factory runs, because a page gets this window as its host and may ask for
    // request() while it is being built.
    request_ = request;
    auto it = pages_.find(request.type);
    // A page is built once per window and type and then reused, so its setUp has to clear what an
    // earlier opening left. A null page is kept as well: later openings of that type fail without
    // asking the factory again.
    if (it == pages_.end()) it = pages_.emplace(request.type, (*factory)(*this)).first;
    page_ = it->second.get();
    if (page_ == nullptr) return false;
    move(static_cast<int>(std::lround(request.left / double(kTwipsPerPx))),
         static_cast<int>(std::lround(request.top / double(kTwipsPerPx))));
    // The type in the box's tag; a new text starts the set-up.
    actText.Tag = std::to_string(request.type);
    // Time and a random number together make the text differ from the previous one, even for two
    // openings of the same type within a millisecond.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch()) +
                          QString::number(QRandomGenerator::global()->generate());
    actText.SetText(stamp.toStdString());
    // A page that widened the window keeps it centred where the launcher
    // placed the standard one.
    move(x() - (width() - kClientWidth / kTwipsPerPx) / 2, y());
    return true;
}

void WizardForm::widenPageArea(int widthPx) {
    const int standard = kPageWidth / kTwipsPerPx;
    // A request below the present width does not narrow the area. The screen then caps it: 150
    // pixels of window beside the page plus 40 of free room leave 1090 on a screen 1280 wide. The
    // standard width is applied last and so wins over a very small screen.
    int width = std::max(widthPx, PageArea.width());
    if (const QScreen* shown = screen()) {
        const int around = (kClientWidth - kPageWidth) / kTwipsPerPx + kScreenRoomPx;
        width = std::min(width, shown->availableGeometry().width() - around);
    }
    setPageWidth(std::max(width, standard));
}

void WizardForm::setPageWidth(int widthPx) {
    const int dx = widthPx - PageArea.width();
    if (dx == 0) return;
    PageArea.resize(widthPx, PageArea.height());
    // Only the frame on show is resized; the others get their size from wzShowStep. The test is
    // isHidden, not isVisible, because during a set-up the window itself is not shown and
    // isVisible would be false for its frames too.
    for (QObject* child : PageArea.children())
        if (auto* frame = qobject_cast<QWidget*>(child); frame && !frame->isHidden()) frame->resize(PageArea.size());
    for (CommandButton* b : {&BackButt, &NextButt, &FinButt, &GetHelpButt}) b->move(b->x() + dx, b->y());
    setFixedSize(width() + dx, height());
    // A hidden window is centred by Open instead; moving it here as well would shift it twice.
    if (isVisible()) move(x() - dx / 2, y());
}

void WizardForm::wzSetupPage() {
    // Width, flags and step are reset before the page's setUp, which may widen the area or set the
    // flags again through the host. Resetting them later would undo the page's wishes.
    setPageWidth(kPageWidth / kTwipsPerPx);
    // A "1" left from an earlier opening would make wzShowWizard report this one as cancelled.
    CancelButt.Tag.clear();
    FinishOnActivate = false;
    NoTemplates = false;
    NoTemplatesFormId = 0;
    WizTypeI = static_cast<int16_t>(std::lround(ccVal(actText.Tag)));
    WizStepI = 0;
    setEnabled(true);
    setWindowTitle(QString::fromStdString(txtGet(1910, WizTypeI)));
    CancelButt.SetEnabled(true);
    if (page_) page_->setUp();
    // Comes after setUp, so an opening starts with "use the wizard" whatever the page or the last
    // opening had chosen.
    UseWizOpt[1].SetValue(true);
    SetUseWizPic();
    wzShowStep();
}

void WizardForm::wzShowStep() {
    for (QObject* child : PageArea.children())
        if (auto* w = qobject_cast<QWidget*>(child)) w->hide();
    GetHelpButt.SetVisible(false);
    WizStepN = 1;
    if (page_) {
        // Asked anew at each step shown, so a page may change its number of steps as the user
        // chooses; below 1 counts as 1.
        WizStepN = std::max<int16_t>(1, page_->stepCount());
        QWidget* frame = page_->frameAt(WizStepI);
        // The choice page stands in only at step 0, and only when the page has no frame of its own
        // there.
        if (frame == nullptr && WizStepI == 0 && page_->usesChoicePage()) frame = &UseWizFrame;
        if (frame) {
            // A frame may have been built under another parent. Changing the parent hides a widget
            // in Qt, so show() has to follow.
            frame->setParent(&PageArea);
            frame->setGeometry(0, 0, PageArea.width(), PageArea.height());
            frame->show();
        }
        page_->stepShown(WizStepI);
        GetHelpButt.SetVisible(!page_->helpTopic().empty());
    }
    wzStepHeader();
}

void WizardForm::wzStepHeader() {
    // Steps count from 0: with WizStepN 3 the last one is WizStepI 2. Finish follows this too,
    // unless the page manages the button itself.
    const bool last = WizStepN == WizStepI + 1;
    NextButt.SetEnabled(!last);
    if (!page_ || !page_->managesFinish()) FinButt.SetEnabled(last);
    BackButt.SetEnabled(WizStepI > 0);
    std::string label;
    // Type 0 shows a fixed text and the program's title, a wizard of one step its window title,
    // and the others their position: WizStepI 1 of WizStepN 3 is shown with the numbers 2 and 3.
    if (WizTypeI == 0) {
        label = txtGet(1940, 0);
        setWindowTitle(QString::fromStdString(AppTitle));
    } else if (WizStepN == 1) {
        label = windowTitle().toStdString();
    } else {
        label = txtGet(1900, 1) + " " + std::to_string(WizStepI + 1) + " " + txtGet(1900, 2) + " " +
                std::to_string(WizStepN);
    }
    StepLab.SetCaption(label);
    StepPic.SetFont(StepLab.Font());
    StepPic.Cls();
    // The font has to be set before the text is measured. The four extra pixels leave room for the
    // shadow, which lies one pixel to the right and below.
    StepPic.SetWidth(static_cast<int>(StepPic.TextWidth(label)) + 4 * kTwipsPerPx);
    StepPic.Cls();
    // The shadow goes first so that the black text covers it.
    repDrawText(StepPic, kTwipsPerPx, kTwipsPerPx, label, "", kStepShadow, 0);
    repDrawText(StepPic, 0, 0, label, "", 0, 0);
    StepPic.SetVisible(!label.empty());
    // StepPic lies over the top left of the page area, which was created later and would otherwise
    // cover it.
    StepPic.raise();
    CommandButton& focus = (last || WizStepN == 1) ? FinButt : NextButt;
    if (focus.isEnabled() && !focus.isHidden()) focus.setFocus();
}

void WizardForm::wzNext() {
    // A step's names and texts are stored when the wizard finishes: one
    // with a letter the database lacks is refused before the step is left,
    // its box keeping what was typed.
    if (uiRefuseUnfitIn(PageArea)) return;
    const int16_t old = WizStepI;
    // The step advances before nextChecks, so the page can correct it through setStep: leaving
    // step 1 gives 2, and a page that sets 1 again keeps the user there. wzShowStep shows whatever
    // number remains.
    ++WizStepI;
    if (page_) page_->nextChecks(old);
    wzShowStep();
}

void WizardForm::wzBack() {
    --WizStepI;
    if (page_) page_->backChecks();
    // Checked after backChecks, since the page may have lowered the step further.
    if (WizStepI < 0) WizStepI = 0;
    wzShowStep();
}

void WizardForm::wzFinish() {
    if (uiRefuseUnfitIn(PageArea)) return;
    // Disabled while the page works, so that clicks and keys cannot start a second Finish or a
    // Cancel in between. When finish() answers false the window stays for another try.
    setEnabled(false);
    const bool done = page_ ? page_->finish() : false;
    setEnabled(true);
    if (done) hide();
}

bool WizardForm::handOver(const std::function<bool()>& work) {
    // Set before hiding: an opening made by the work no longer finds this window visible, and
    // without the flag wzShowWizard would set up this same window again and lose its state.
    handingOver_ = true;
    hide();
    const bool done = work();
    handingOver_ = false;
    // Nothing came of it: this window's step is shown again (the launcher
    // runs it on as long as it is shown).
    if (!done) show();
    return done;
}

void WizardForm::wzCancel() {
    CancelButt.Tag = "1";
    if (page_) page_->cancelled();
    hide();
}

bool WizardForm::useWizard() const {
    const OptionButton* use = UseWizOpt.find(1);
    return use != nullptr && use->Value();
}

void WizardForm::setChoiceCaptions(const std::string& empty, const std::string& use) {
    UseWizOpt[0].SetCaption(empty);
    UseWizOpt[1].SetCaption(use);
}

void WizardForm::setNoTemplates(int32_t formId) {
    NoTemplates = true;
    NoTemplatesFormId = formId;
}

void WizardForm::SetUseWizPic() {
    const int n = useWizard() ? 1 : 0;
    // The tag names the picture already loaded, which saves reading the file again. While the
    // window is hidden nothing is loaded; activate() calls again once it is shown.
    if (std::to_string(n) == IsWizPic.Tag || !UseWizFrame.isVisible()) return;
    IsWizPic.SetPicture(loadPicture(QStringLiteral("icons/wiz%1.gif").arg(n)));
    IsWizPic.Cls();
    IsWizPic.Tag = std::to_string(n);
}

void WizardForm::activate() {
    if (page_) page_->activated();
    if (FinishOnActivate) {
        // Cleared before the press: if Finish leaves the window open, or handOver shows it again,
        // the next activation must not finish by itself once more.
        FinishOnActivate = false;
        FinButt.Press();
    }
    SetUseWizPic();
}

void WizardForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Queued, so the page's work runs from the event loop after the window is shown, not inside
    // the show event. By then the window may be hidden again, hence the test.
    QMetaObject::invokeMethod(this, [this] { if (isVisible()) activate(); }, Qt::QueuedConnection);
}

void WizardForm::closeEvent(QCloseEvent* event) {
    // Only a close by the program while the application is closing down passes through; other
    // closes are turned into a cancel.
    if (event->spontaneous() || !QCoreApplication::closingDown()) {
        event->ignore();
        if (!CancelButt.Enabled()) {
            suMsgBox(txtGet(3985, 0), vbInformation);
            return;
        }
        wzCancel();
        return;
    }
    QDialog::closeEvent(event);
}

// Qt calls this for Escape. It goes through wzCancel so that the tag is set and the page is told;
// with Cancel disabled it does nothing, without the message closeEvent gives.
void WizardForm::reject() {
    if (!CancelButt.Enabled()) return;
    wzCancel();
}

std::pair<int32_t, int32_t> wzWindowSize() {
    // The client area and a frame of about the window manager's size.
    return {kClientWidth + 8 * kTwipsPerPx, kClientHeight + 30 * kTwipsPerPx};
}

WizardAnswer wzShowWizard(const WizardRequest& request) {
    WizardAnswer answer;
    if (wizardPageFactory(request.type) == nullptr) return answer;
    std::unique_ptr<WizardForm> own;
    WizardForm* form = nullptr;
    // The shared window is taken only when it is idle. One that is visible or handing over keeps
    // its step, and the opening gets a window that lives until this function returns.
    if (request.nested || (shared() && (shared()->isVisible() || shared()->HandingOver()))) {
        own = std::make_unique<WizardForm>();
        form = own.get();
    } else {
        if (!shared()) shared() = std::make_unique<WizardForm>();
        form = shared().get();
    }
    if (!form->Open(request)) return answer;
    // Filled during the page's setUp, so it is known before anything is shown.
    if (form->NoTemplates) {
        answer.noTemplates = true;
        answer.exportFormId = form->NoTemplatesFormId;
        return answer;
    }
    // A window shown again after handing its step over runs on.
    do uiShowModal(*form);
    while (form->isVisible());
    answer.cancelled = form->CancelButt.Tag == "1";
    return answer;
}

WizardForm* wzSharedForm() { return shared().get(); }

// The next opening builds the window and its pages afresh.
void wzUnloadForms() { shared().reset(); }
