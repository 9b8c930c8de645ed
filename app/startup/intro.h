// The splash window and About box: one window, IntroForm, in mode 5 (start-
// up splash, shown without waiting, "Loading...") or 2 (About, modal, with
// its OK button). The background picture (KZM_VN/logo.gif, or .png) is
// stretched over the window and the application title drawn on it in black
// or white, whichever contrasts with the picture near the top right corner.
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>

#include "ui/controls.h"

// The window's mode: 5 splash, 2 About.
extern int16_t IntroMode;

class IntroForm : public QDialog {
    Q_OBJECT
public:
    IntroForm();

    QImage BackPic;            // the background picture (null: back colour only)
    Frame AboutFrame{this};
    Label Label3{&AboutFrame}; // product title
    Label Label4{&AboutFrame}; // second title line
    Label BuildLab{this};
    Label LoadingLab{this};
    CommandButton OkButt{this};
    CommandButton EngineInfoButt{this};
    ImageCtl Image1{this};
    TextBox actText{this};     // hidden; its change lays the window out

    // What is painted: the stretched picture with the title on it.
    const QImage& Canvas() const { return canvas_; }
    // The colour (model RGB) the title was drawn in.
    int32_t TitleColour() const { return titleColour_; }
    int ActivationCount() const { return activations_; }

    void layoutForMode();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage canvas_;
    int32_t titleColour_ = 0;
    int activations_ = 0;
};

// The window, made on first use; unloaded by suUnloadIntro (tests).
IntroForm& suIntroForm();
void suUnloadIntro();
// Starts reading the window's picture and drawing its icon on a worker
// thread (the program and edition folders must be known), so that the
// window made next takes them ready. Does nothing once the window exists.
void suPrepareIntro();

// Lays the window out for mode and shows it: without waiting when
// modeless, otherwise modally (returns when it is hidden).
void suShowIntro(int16_t mode, bool modeless);
// The layout of the current mode (run on every suShowIntro).
void suShowAbout();

// Clears the main window's status-line message and restarts its ticker
// (through the status-line routine the main window registers).
void suSetStatusMessage(int16_t n);
