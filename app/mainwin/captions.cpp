// The main window's captions from the text table, so that the window follows
// the chosen language, and the texts of the date and colour pickers.
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "core/textable.h"
#include "mainwin/mainform.h"
#include "mainwin/barkeys.h"
#include "mainwin/recmenu.h"
#include "ui/uitext.h"

namespace {

void setMenuTitle(QMenu* menu, const std::string& text) { menu->setTitle(uiToWidget(text)); }
void setText(QAction* action, const std::string& text) { action->setText(uiToWidget(text)); }
// The three dots are added here, so the table line must hold the bare caption.
std::string dots(int16_t id, int16_t line) { return txtGet(id, line) + "..."; }

// Lines first..last of a text joined by CR LF (empty lines kept).
std::string lines(int16_t id, int16_t first, int16_t last) {
    // A break goes before each line but the first, so lines(110, 0, 6) gives seven lines with six
    // breaks and none at the end. When first is greater than last the result is empty.
    std::string out;
    for (int16_t i = first; i <= last; ++i) {
        if (i > first) out += "\r\n";
        out += txtGet(id, i);
    }
    return out;
}

}  // namespace

// Each call reads the texts afresh and overwrites the captions, so calling it again after a change
// of language is enough to switch the window. Steps that depend on finished captions, the Refresh
// button's width and the menu bar's keys, come after them and must stay there.
void mwSetCaptions() {
    MainForm& m = mwMainForm();
    setMenuTitle(m.mnuFile, txtGet(20, 0));
    m.mnuFile2.SetCaption(0, txtGet(20, 4));
    setText(m.mnuNewDbWizard, txtGet(7021, 0));
    m.mnuFile2.SetCaption(1, dots(20, 2));
    m.mnuFile2.SetCaption(2, txtGet(1852, 0));
    m.mnuFile2.SetCaption(3, txtGet(20, 8));
    m.mnuFile2.SetCaption(4, txtGet(1850, 0));
    m.mnuFile2.SetCaption(6, txtGet(20, 5));
    m.mnuFile2.SetCaption(7, txtGet(1910, 0));
    m.mnuImEx.SetCaption(0, txtGet(330, 0));
    m.mnuIm2.SetCaption(0, txtGet(335, 0));
    m.mnuIm2.SetCaption(1, txtGet(330, 1));
    m.mnuIm2.SetCaption(7, txtGet(7180, 0));
    m.mnuImEx.SetCaption(1, txtGet(330, 4));
    m.mnuEx2.SetCaption(0, txtGet(330, 2));
    for (int16_t k = 0; k <= 4; ++k) {
        m.mnuDesigner2.SetCaption(k, dots(3650, k));
        m.mnuEx2.SetCaption(k + 2, dots(3650, k));
    }
    for (int16_t k = 0; k <= 4; ++k) {
        m.mnuDesigner3.SetCaption(k, dots(3700, static_cast<int16_t>(k + 1)));
        // Only the first four go to mnuIm2, as items 3 to 6, each with text 3703 in front. With k
        // = 4 the index would be 7 and overwrite the caption from text 7180 set above.
        if (k <= 3)
            m.mnuIm2.SetCaption(k + 3, txtGet(3703, 0) + " " + dots(3700, static_cast<int16_t>(k + 1)));
    }
    setText(m.mnuPrint, txtGet(20, 7));
    setText(m.mnuUpdate, txtGet(2857, 1));
    m.mnuDBOpt.SetCaption(1, txtGet(2560, 1));
    m.mnuDBOpt.SetCaption(2, txtGet(2120, 1));
    m.mnuQuit.SetCaption(0, txtGet(20, 9));
    // This is the same table line as item 3 of mnuFile2, so a changed text shows in both places.
    m.mnuQuit.SetCaption(1, txtGet(20, 8));
    m.mnuQuit.SetCaption(3, txtGet(20, 1));

    setMenuTitle(m.mnuMod, txtGet(22, 0));
    m.mnuDesigner.SetCaption(0, txtGet(22, 1));
    m.mnuDesigner.SetCaption(1, txtGet(1403, 0));
    m.mnuDesigner.SetCaption(2, txtGet(2350, 0));
    m.mnuDesigner.SetCaption(4, txtGet(1510, 0));
    m.mnuDesigner.SetCaption(5, txtGet(1750, 3));
    m.mnuDesigner.SetCaption(6, txtGet(2050, 1));
    m.mnuDesigner.SetCaption(7, txtGet(2170, 1));
    m.mnuDesigner.SetCaption(9, txtGet(24, 0));
    m.mnuDesigner.SetCaption(11, txtGet(24, 1));
    m.mnuDesigner.SetCaption(10, txtGet(24, 2));

    setMenuTitle(m.mnuAdd, txtGet(80, 0));
    m.mnuAddFolder.SetCaption(0, txtGet(60, 5));
    m.mnuAddFolder.SetCaption(1, txtGet(61, 0));
    m.mnuAddFolder.SetCaption(2, txtGet(7020, 0));
    for (int16_t k = 0; k <= 3; ++k) m.mnuSpecFolder.SetCaption(k, txtGet(3155, static_cast<int16_t>(k + 1)));

    setMenuTitle(m.mnuRecord, txtGet(220, 0));
    setText(m.mnuRecSave, txtGet(kRecordSaveTexts, 0));
    setMenuTitle(m.mnuMainField, txtGet(220, 2));
    setText(m.mnuAddFiles, txtGet(1100, 0));
    setMenuTitle(m.mnuAtts, txtGet(1100, 2));
    setText(m.mnuAttMan, dots(1110, 0));
    setText(m.mnuAddLink, txtGet(1182, 0));
    setMenuTitle(m.mnuRecLinks, txtGet(1180, 1));
    setText(m.mnuRecLinkDel, txtGet(1182, 1));
    m.mnuRecOp.SetCaption(6, txtGet(63, 5));

    setMenuTitle(m.mnuFolder, txtGet(220, 3));
    setMenuTitle(m.mnuListView1, txtGet(1058, 0));
    m.mnuTS_Conf.SetCaption(1, txtGet(1059, 3));
    m.mnuTS_Conf.SetCaption(3, txtGet(1059, 1));
    m.mnuTS_Conf.SetCaption(4, txtGet(1059, 2));
    setMenuTitle(m.mnuFolderLayout, txtGet(2955, 0));
    for (int16_t k = 0; k <= 2; ++k) m.mnuFolderLayout2.SetCaption(k, txtGet(2821, 0) + ": " + txtGet(2823, k));
    m.mnuFolderLayout2.SetCaption(4, txtGet(2821, 1));
    m.mnuFolderLayout2.SetCaption(5, txtGet(2821, 2));
    setText(m.mnuSort, txtGet(490, 0));
    setText(m.mnuFind, txtGet(450, 0));
    m.mnuSubRoot.SetCaption(1, txtGet(493, 0));
    for (int16_t k = 0; k <= 1; ++k) m.mnuSubRootSort.SetCaption(k, txtGet(491, k));
    m.mnuRootAct.SetCaption(1, txtGet(25, 0));
    m.mnuRootAct.SetCaption(2, txtGet(26, 0));
    m.mnuRootAct.SetCaption(4, txtGet(25, 4));
    m.mnuRootAct.SetCaption(6, txtGet(3950, 1));
    m.mnuRootAct.SetCaption(7, txtGet(62, 1));
    m.mnuRootAct.SetCaption(8, txtGet(25, 3));

    setMenuTitle(m.mnuREp, txtGet(1200, 0));
    m.mnuRepM.SetCaption(1, txtGet(1200, 1));
    m.mnuRepM.SetCaption(2, txtGet(1200, 3));
    m.mnuRepM.SetCaption(4, txtGet(1200, 2));

    setText(m.mnuPicChange, txtGet(180, 1));
    setText(m.mnuPicFullsize, txtGet(180, 2));
    setText(m.mnuPicEdit, txtGet(180, 3));
    setText(m.mnuPicJPG, txtGet(180, 4));
    setText(m.mnuPicDelete, txtGet(181, 0));
    setText(m.mnuPicScan, txtGet(181, 1));
    setText(m.mnuPicClip, txtGet(181, 2));
    setText(m.mnuPicClipTo, txtGet(181, 3));
    m.mnuCombo.SetCaption(0, txtGet(207, 4));
    m.mnuCombo.SetCaption(1, txtGet(207, 5));
    m.mnuCombo.SetCaption(3, txtGet(1455, 1));
    m.mnuCombo.SetCaption(10, txtGet(1455, 4));
    setMenuTitle(m.mnuMrMove, txtGet(1455, 2));

    setMenuTitle(m.mnuView, txtGet(301, 0));
    for (int16_t k = 0; k <= 2; ++k) m.mnuView2.SetCaption(k, txtGet(302, k));
    m.mnuView2.SetCaption(3, txtGet(300, 5));
    m.mnuView2.SetCaption(4, txtGet(300, 4));
    m.mnuView2.SetCaption(6, txtGet(1063, 0));
    setMenuTitle(m.mnuCharSet, txtGet(327, 1));
    m.mnuViewAdv.SetCaption(1, txtGet(305, 0));

    setMenuTitle(m.mnuHelp, txtGet(55, 0));
    m.mnuHelp2.SetCaption(0, txtGet(55, 1));
    m.mnuHelp2.SetCaption(1, dots(2900, 2));
    m.mnuHelp2.SetCaption(4, txtGet(57, 1));
    m.mnuHelp2.SetCaption(5, txtGet(57, 0));
    m.mnuHelp2.SetCaption(8, txtGet(55, 2));

    for (int16_t k = 0; k <= 2; ++k) m.RootChartLab[k].SetCaption(txtGet(3455, k));
    m.RootChartButt[0].SetCaption(txtGet(3455, 3));
    for (int16_t k = 0; k <= 1; ++k) m.ccErrButt[k].SetCaption(txtGet(1163, k));
    m.RefreshRepButt[0].SetCaption(txtGet(3040, 0));
    // The results strip's Refresh button is as wide as its caption needs
    // (the strip places it by its width, at the strip's right end).
    CommandButton& refresh = m.RefreshRepButt[0];
    // The width is measured from the button's current text in its own font, so the caption must be
    // set first. It adds 16 pixels and never goes below 40: a text 50 pixels wide gives 66, one of
    // 10 gives 40. The height is kept.
    refresh.resize(std::max(40, refresh.fontMetrics().horizontalAdvance(refresh.text()) + 16), refresh.height());

    // This follows the setMenuTitle calls because setTitle replaces the whole title, and with it
    // anything added to it before.
    mwGiveMenuBarKeys(*m.menuBar());

    // An empty title asks for the default one. The string that comes back filled is not needed
    // here.
    std::string title;
    mwSetInputTexts(title);
}

void mwSetInputTexts(std::string& title) {
    if (title.empty()) title = txtGet(112, 2);
    const std::string block1 = txtGet(112, 0) + "\r\n" + txtGet(112, 1) + "\r\n" + title;
    // The three arguments are the block with the title as its third line, seven lines of text 110
    // and eleven lines of text 114.
    mwMainForm().mInput.SetTexts(block1, lines(110, 0, 6), lines(114, 0, 10));
}
