// The main window's review-pause panel: a small floating panel that a
// script's "review_pause" shows while it waits for the user to judge a
// step. Its label shows the step's text; button 0 answers "passed" and
// button 1 "failed" by setting the panel's Tag to "0" or "1"; the panel can
// be dragged with the left mouse button. The waiting itself is the action
// engine's (specialactions.h); this module gives it the panel.
#pragma once

#include <QPointer>

#include <cstdint>
#include <string>

#include "actions/specialactions.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

class QMouseEvent;

// The panel (ReviewPausePic) with its label and its two buttons.
class ReviewPauseBox final : public PicBox {
    Q_OBJECT
public:
    explicit ReviewPauseBox(QWidget* parent);

    Label ReviewPauseLab;
    ControlArray<CommandButton> ReviewPauseButt;
    // Where the mouse button went down on the panel, in whole twips.
    int32_t ReviewPanelDownX = 0;
    int32_t ReviewPanelDownY = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// Panel size and the places of its controls, in twips.
inline constexpr int kReviewPanelWidth = 4800;
inline constexpr int kReviewPanelHeight = 1260;
// The first place: this far from the window's left edge, and this far above
// the window's bottom below the panel.
inline constexpr int kReviewPanelLeft = 100;
inline constexpr int kReviewPanelBottomGap = 900;

// A button of the panel was clicked: item 0 sets the Tag to "0", item 1 to
// "1"; other items do nothing.
void mwReviewPauseButtClick(ReviewPauseBox& panel, int index);
// The mouse went down on the panel at x, y (twips inside the panel): the
// point is kept (nearest whole twips) and the panel comes to the front.
void mwReviewPauseMouseDown(ReviewPauseBox& panel, int button, int shift, double x, double y);
// The mouse moved over the panel: with the left button held (button 1)
// only, the panel moves by the distance from the mouse-down point.
void mwReviewPauseMouseMove(ReviewPauseBox& panel, int button, int shift, double x, double y);

// The review-pause panel of window, made hidden as its child on first use.
ReviewPauseBox& mwReviewPausePanel(QWidget& window);

// The panel of a window as the action engine drives it. Without a window
// (it was closed) every step does nothing and the tag reads "".
class WindowReviewPause final : public ReviewPausePanel {
public:
    explicit WindowReviewPause(QWidget* window = nullptr) : window_(window) {}
    void setWindow(QWidget* window) { window_ = window; }
    QWidget* window() const { return window_.data(); }

    std::string tag() const override;
    void setTag(const std::string& tag) override;
    // Left 100 twips; top at the window's height less the panel's height
    // less 900 twips.
    void placeAtStart() override;
    void showText(const std::string& text) override;
    void hide() override;

private:
    QPointer<QWidget> window_;
};

// Gives the special actions the main window's panel: none while no main
// window exists or once the run is ending, which ends a waiting review
// pause. Called at start-up.
void mwInstallReviewPause();
