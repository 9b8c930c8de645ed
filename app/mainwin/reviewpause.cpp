// The review-pause panel of the main window and its handlers.
#include "mainwin/reviewpause.h"

#include <QMouseEvent>

#include <cmath>

#include "mainwin/guarded.h"
#include "mainwin/mainform.h"
#include "ui/geometry.h"
#include "ui/viewinput.h"

namespace {

// Builds a small draggable panel with two answer buttons and lets the action engine drive it
// through WindowReviewPause. A button click only writes the panel's Tag, and the engine picks the
// answer up through tag(). Each step looks the panel up again by its object name in the window, so
// the steps share one panel and its Tag. Dragging depends on order: the press stores the point
// that later moves are measured from.
constexpr const char* kReviewPanelName = "ReviewPausePic";
// The order is tied to the button indexes: item 0 is "Passed" and gives Tag "0", item 1 is
// "Failed" and gives "1".
constexpr const char* kReviewPanelCaptions[] = {"Passed", "Failed"};
// The label above the two buttons, the buttons side by side below it.
constexpr int kReviewMargin = 120;
constexpr int kReviewLabelHeight = 540;
constexpr int kReviewButtonWidth = 1200;
constexpr int kReviewButtonHeight = 420;

// Twips inside the panel of a mouse event.
double reviewTwipsX(const QMouseEvent& e) { return e.position().x() * TwipsPerPixelX; }
double reviewTwipsY(const QMouseEvent& e) { return e.position().y() * TwipsPerPixelY; }

}  // namespace

ReviewPauseBox::ReviewPauseBox(QWidget* parent)
    : PicBox(parent),
      ReviewPauseLab(this),
      ReviewPauseButt(this, [this](QWidget* p, int index) {
          auto* b = new CommandButton(p);
          // The index is captured by value, so each button reports its own number long after this
          // factory has returned.
          connect(b, &CommandButton::Click, this,
                  [this, index] { mwGuarded("ReviewPauseButt_Click", [&] { mwReviewPauseButtClick(*this, index); }); });
          return b;
      }) {
    // mwReviewPausePanel finds the panel by this name; without it every lookup would make another
    // panel.
    setObjectName(kReviewPanelName);
    Move(0, 0, kReviewPanelWidth, kReviewPanelHeight);
    ReviewPauseLab.setObjectName("ReviewPauseLab");
    ReviewPauseLab.Move(kReviewMargin, kReviewMargin, kReviewPanelWidth - 2 * kReviewMargin, kReviewLabelHeight);
    ReviewPauseLab.SetBackStyle(0);
    // 2 * 120 + 540 = 780; with 420 for the buttons they end at 1200, inside the panel's 1260.
    const int buttonsTop = kReviewMargin * 2 + kReviewLabelHeight;
    for (int i = 0; i < 2; ++i) {
        CommandButton& b = ReviewPauseButt[i];
        b.setObjectName(QStringLiteral("ReviewPauseButt%1").arg(i));
        b.SetCaption(kReviewPanelCaptions[i]);
        // Button 0 starts at 120 and button 1 at 120 + 1320 = 1440.
        b.Move(kReviewMargin + i * (kReviewButtonWidth + kReviewMargin), buttonsTop, kReviewButtonWidth,
               kReviewButtonHeight);
        b.show();
    }
    QWidget::hide();
}

void ReviewPauseBox::mousePressEvent(QMouseEvent* event) {
    const int button = uiMouseButton(event->button());
    const int shift = uiShiftState(event->modifiers());
    mwGuarded("ReviewPausePic_MouseDown",
              [&] { mwReviewPauseMouseDown(*this, button, shift, reviewTwipsX(*event), reviewTwipsY(*event)); });
}

void ReviewPauseBox::mouseMoveEvent(QMouseEvent* event) {
    // A move event's button() names no button, so the set of held buttons is read instead.
    const int buttons = uiMouseButtons(event->buttons());
    const int shift = uiShiftState(event->modifiers());
    mwGuarded("ReviewPausePic_MouseMove",
              [&] { mwReviewPauseMouseMove(*this, buttons, shift, reviewTwipsX(*event), reviewTwipsY(*event)); });
}

void mwReviewPauseButtClick(ReviewPauseBox& panel, int index) {
    if (index == 0) panel.Tag = "0";
    else if (index == 1) panel.Tag = "1";
}

void mwReviewPauseMouseDown(ReviewPauseBox& panel, int, int, double x, double y) {
    panel.ReviewPanelDownX = static_cast<int32_t>(std::lround(x));
    panel.ReviewPanelDownY = static_cast<int32_t>(std::lround(y));
    panel.raise();
}

void mwReviewPauseMouseMove(ReviewPauseBox& panel, int button, int, double x, double y) {
    if (button != 1) return;
    // x is relative to the panel: with Left 100, a press at 500 and the mouse now at 560, the new
    // Left is 160. The pointer is then over point 500 again, so the stored point needs no update.
    panel.Move(static_cast<int>(std::lround(panel.Left() + x - panel.ReviewPanelDownX)),
               static_cast<int>(std::lround(panel.Top() + y - panel.ReviewPanelDownY)));
}

ReviewPauseBox& mwReviewPausePanel(QWidget& window) {
    if (auto* panel = window.findChild<ReviewPauseBox*>(kReviewPanelName, Qt::FindDirectChildrenOnly)) return *panel;
    return *new ReviewPauseBox(&window);  // owned by window
}

// With a window but no panel yet, even this read makes the panel, which stays hidden.
std::string WindowReviewPause::tag() const { return window_ ? mwReviewPausePanel(*window_).Tag : std::string(); }

void WindowReviewPause::setTag(const std::string& tag) {
    if (window_) mwReviewPausePanel(*window_).Tag = tag;
}

void WindowReviewPause::placeAtStart() {
    if (!window_) return;
    ReviewPauseBox& panel = mwReviewPausePanel(*window_);
    // For a window 10000 twips high and a panel of 1260, the top is 10000 - 1260 - 900 = 7840.
    panel.Move(kReviewPanelLeft, uiPxToTwips(window_->height()) - panel.Height() - kReviewPanelBottomGap);
}

void WindowReviewPause::showText(const std::string& text) {
    if (!window_) return;
    ReviewPauseBox& panel = mwReviewPausePanel(*window_);
    panel.ReviewPauseLab.SetCaption(text);
    panel.show();
    panel.raise();
}

void WindowReviewPause::hide() {
    if (window_) mwReviewPausePanel(*window_).QWidget::hide();
}

void mwInstallReviewPause() {
    specialHooks().reviewPausePanel = []() -> ReviewPausePanel* {
        static WindowReviewPause mainPanel;
        // Checked at each call and before mwMainForm() is used, so the engine gets no panel once
        // the run is ending.
        if (!mwMainFormLoaded() || mwQuitRequested()) return nullptr;
        // The one static adapter is pointed at the present main window each time; its QPointer
        // turns null if that window is destroyed.
        mainPanel.setWindow(&mwMainForm());
        return &mainPanel;
    };
}
