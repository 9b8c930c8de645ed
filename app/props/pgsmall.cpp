// Two pages without logic of their own: the user-function page (13), whose
// boxes the launcher fills and reads (name, three parameter rows, the
// returned value), and the update-package page (17), whose title and
// version boxes the package writer reads after OK.
#include "core/textable.h"
#include "props/optionsform.h"
#include "core/partext.h"
#include "ui/panels.h"
#include "ui/uitext.h"

// ---- User function (page 13) ----------------------------------------------

void OptionsForm::buildSmallPages() {
    for (size_t i = 0; i < ufLab.size(); ++i) ufLab[i] = new Label(&UFFrame);
    // ufLab needs at least four entries, as indexes 0 to 3 are placed below.
    ufLab[0]->Move(120, 180, 1500, 300);
    ufNameText.Move(1700, 150, 4500, 315);
    // Column headings: their left edges, 1000 and 3100, must match those of the parameter boxes in
    // the loop.
    ufLab[1]->Move(1000, 660, 2000, 300);
    ufLab[2]->Move(3100, 660, 3100, 300);
    for (size_t i = 0; i < 3; ++i) {
        // Tops are 960, 1380 and 1800; the last row ends at 2115, clear of the return-value line
        // at 2310.
        const int top = 960 + static_cast<int>(i) * 420;
        ufParLab[i] = new Label(&UFFrame);
        ufParLab[i]->Move(120, top + 30, 850, 300);
        ufParText[i] = new TextBox(&UFFrame);
        ufParText[i]->Move(1000, top, 2000, 315);
        ufParDescText[i] = new TextBox(&UFFrame);
        ufParDescText[i]->Move(3100, top, 3100, 315);
    }
    ufRetCheck.Move(120, 2340, 3200, 300);
    ufRetText.Move(3400, 2310, 2800, 315);
    ufLab[3]->Move(120, 2760, 6100, 300);

    // ---- Update package (page 17).
    for (size_t i = 0; i < UpdateFrame.size(); ++i) UpdateFrame[i] = new PicBox(this);
    // Each label goes on the frame with its own index, so UpdLab must not have more entries than
    // UpdateFrame.
    for (size_t i = 0; i < UpdLab.size(); ++i) UpdLab[i] = new Label(UpdateFrame[i]);
    // Box 0 is the title; boxes 1 and 2 belong to check boxes 0 and 1. That shift by one recurs in
    // the layout, the click handler and the reset.
    for (size_t i = 0; i < UpdText.size(); ++i) UpdText[i] = new TextBox(UpdateFrame[0]);
    UpdLab[0]->Move(120, 180, 6000, 300);
    UpdText[0]->Move(120, 480, 6100, 315);
    for (size_t i = 0; i < UpdCheck.size(); ++i) {
        // The check boxes sit at 1020 and 1860, with their version boxes 330 lower at 1350 and
        // 2190.
        const int top = 1020 + static_cast<int>(i) * 840;
        UpdCheck[i] = new CheckBox(UpdateFrame[0]);
        UpdCheck[i]->SetIndex(static_cast<int>(i));
        UpdCheck[i]->Move(120, top, 6100, 300);
        UpdText[i + 1]->Move(420, top + 330, 2400, 315);
        const int index = static_cast<int>(i);
        connect(UpdCheck[i], &CheckBox::Click, this, [this, index] { UpdCheckClick(index); });
    }
    UpdLab[1]->Move(120, 180, 6000, 300);
    UpdContentText = new TextBoxM(UpdateFrame[1]);
    UpdContentText->Move(120, 480, 6100, 2400);
    // The source and the recorded steps of the package, read-only.
    UpdContentText->SetLocked(true);
}

// Copies the launcher's values into the boxes; applyUserFunction makes the same trip back, so a
// field added to one belongs in the other too.
void OptionsForm::initUserFunction() {
    setWindowTitle(uiToWidget(txtGet(2210, 0)));
    MainTab.AddTab("ufprops", txtGet(2210, 1));
    ApplyButt.SetEnabled(false);
    ufNameText.SetText(data.ufNameText);
    // Any nonzero code counts as ticked and comes back from applyUserFunction as 1.
    ufRetCheck.SetValue(data.ufRetCheck != 0 ? 1 : 0);
    ufRetText.SetText(data.ufRetText);
    for (size_t i = 0; i < 3; ++i) {
        ufParText[i]->SetText(data.ufParText[i]);
        ufParDescText[i]->SetText(data.ufParDescText[i]);
    }
}

void OptionsForm::applyUserFunction() {
    data.ufNameText = ufNameText.Text();
    data.ufRetCheck = static_cast<int16_t>(ufRetCheck.Value() == 1 ? 1 : 0);
    data.ufRetText = ufRetText.Text();
    for (size_t i = 0; i < 3; ++i) {
        data.ufParText[i] = ufParText[i]->Text();
        data.ufParDescText[i] = ufParDescText[i]->Text();
    }
}

// ---- Update package (page 17) ---------------------------------------------

void OptionsForm::initUpdatePackage() {
    setWindowTitle(uiToWidget(txtGet(2850, 0)));
    // Replaces the caption of the dialog's shared OK button for this page.
    OkButt.SetCaption(txtGet(2862, 3));
    MainTab.AddTab("update0", txtGet(2850, 1));
    MainTab.AddTab("update1", txtGet(2850, 2));
    UpdText[0]->SetText(txtGet(2855, 0));
    for (size_t i = 0; i < 2; ++i) {
        UpdCheck[i]->SetValue(0);
        // Called directly so that the version box is greyed even when the check box was already 0
        // and setting it raised no click.
        UpdCheckClick(static_cast<int>(i));
        UpdText[i + 1]->SetText("");
    }
    // One way only: applyUpdatePackage does not read this text back.
    UpdContentText->SetText(data.updContent);
    ApplyButt.SetEnabled(false);
    HelpButt.SetVisible(false);
}

void OptionsForm::UpdCheckClick(int index) {
    // Keeps index + 1 within the version boxes, 1 and 2; other numbers are ignored.
    if (index < 0 || index > 1) return;
    const auto at = static_cast<size_t>(index);
    // Greys the box without clearing it, so unticking and ticking again brings the typed version
    // back.
    UpdText[at + 1]->SetEnabled(UpdCheck[at]->Value() > 0);
}

// Hands the boxes to data for the package writer.
void OptionsForm::applyUpdatePackage() {
    data.updTitle = UpdText[0]->Text();
    data.updFromVerCheck = static_cast<int16_t>(UpdCheck[0]->Value() > 0 ? 1 : 0);
    // Taken over even when the check box is off; a reader must look at updFromVerCheck before
    // using it, and likewise at updToVerCheck for updToVer.
    data.updFromVer = UpdText[1]->Text();
    data.updToVerCheck = static_cast<int16_t>(UpdCheck[1]->Value() > 0 ? 1 : 0);
    data.updToVer = UpdText[2]->Text();
}
