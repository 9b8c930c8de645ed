// The property pages of the designer window: their frames and the controls
// every element has (common page, scaling, position and sheets, tab order,
// tooltip, event rows, access rules, system-field settings), their texts
// and fixed lists, the element commands of the Edit menu, and the change
// handlers that end in edPanelChanged (designerform.h).
#include <QPainter>

#include <optional>

#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/dsnames.h"
#include "ui/enteredtext.h"
#include "designer/elmenu.h"
#include "designer/pagecontrol.h"
#include "designer/sheets.h"
#include "designer/panel.h"
#include "designer/panelapply.h"
#include "designer/paneldialogs.h"
#include "designer/panelpages.h"
#include "designer/selection.h"
#include "dialogs/fonts.h"
#include "core/fonttext.h"
#include "forms/elsetup.h"
#include "forms/placeform.h"
#include "persist/access.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "records/paramtexts.h"
#include "records/rulesets.h"
#include "ui/ctlutil.h"
#include "ui/geometry.h"
#include "ui/panels.h"
#include "ui/separator.h"

namespace {

// Places on the panel (twips): the page area right of the page list, the
// frames' width, rows and columns inside a frame.
constexpr int kPageLeft = 2460;
constexpr int kPageWidth = 7215;
constexpr int kFrameTop = 480;
constexpr int kFrameHeight = 2535;
constexpr int kRow = 315;
constexpr int kRowStep = 390;
constexpr int kFirstRow = 150;
constexpr int kLabelWidth = 1400;
constexpr int kFieldLeft = 1500;
constexpr int kFieldWidth = 2600;
constexpr int kButtonWidth = 1500;
// Has to equal kColourWidthPair in panel.cpp: edLoadPanel sets ColPic1 to that width, while
// ColPic2's place is worked out from this one.
constexpr int kColourPairWidth = 1555;
constexpr int kColourGap = 60;
// The event rows: label, combo and button columns; rows 400 twips apart.
// The combos are as wide as the longest choice of a row (the choices are
// texts 1195, 1196 and 1197, lines up to kEventChoiceLines), the script
// buttons follow them.
constexpr int kEventRowStep = 400;
constexpr int kEventComboLeft = 2700;
constexpr int kEventButtonWidth = 1100;
constexpr int kEventGap = 60;
// Text number and count of lines, 7 + 2 + 3 = 12 choices in all. A further line in one of these
// texts has to be counted here, or the combos may be too narrow for it.
constexpr std::pair<int16_t, int16_t> kEventChoiceLines[] = {{1195, 7}, {1196, 2}, {1197, 3}};
// The access rows, 1000 twips apart.
constexpr int kRuleRowStep = 1000;
// Texts of our own: the scaling page's labels, the tab-order buttons.
constexpr int16_t kScalingTexts = 6600;
constexpr int16_t kTabOrderTexts = 6601;

// The form-position sample: the illustration in EditHelpPic(0) by mode.
void drawPositionSample(DesignerForm& d, int mode) {
    PicBox& box = d.EditHelpPic[0];
    box.Cls();
    const QImage& pic = d.FormIllustration;
    // Without an illustration the box stays cleared.
    if (pic.isNull()) return;
    // The box measures in twips, so the picture's pixels are converted before the two are
    // compared.
    const double w = uiPxToTwips(pic.width()), h = uiPxToTwips(pic.height());
    switch (mode) {
    // Centred: a picture 1200 twips wide in a box of 2400 starts at 600. One larger than the box
    // gets a negative start and is cut evenly on both sides.
    case 1: box.PaintPicture(pic, (box.Width() - w) / 2, (box.Height() - h) / 2); break;
    case 2: box.PaintPicture(pic, 0, 0, box.Width(), box.Height()); break;
    // Mode 0 and a list without a choice (-1) both show the picture near the top left corner.
    default: box.PaintPicture(pic, 50, 50); break;
    }
}

// The page frames share one rectangle and start hidden, so showing a page means showing its frame
// and hiding the one before it. Two shown together would cover each other.
void frameLook(PicBox& frame) {
    frame.SetBorderStyle(0);
    frame.Move(kPageLeft, kFrameTop, kPageWidth, kFrameHeight);
    SetSeparator(frame, "", false, true, false, "", -1);
    frame.hide();
}

// Also makes the control visible, so a control that is to start hidden needs hide() after it, or
// Move in its place. The coordinates count from the control's parent, which must be the right one
// by then.
void place(Control& c, int left, int top, int width, int height = kRow) {
    c.Move(left, top, width, height);
    c.SetVisible(true);
}

// Row 2, for example, starts at 150 + 2 x 390 = 930 twips. Labels are placed 30 lower to line up
// with the text of the field beside them.
int rowTop(int row) { return kFirstRow + row * kRowStep; }

// A colour box clicked (or its Edit menu command).
void colourClick(PicBox& box) {
    const int32_t colour = edPanelDialogs().pickColor(box.BackColor());
    // The box's background is the stored value itself: edStorePanel reads it from there, so it
    // must be set before edPanelChanged.
    box.SetBackColor(colour);
    glDrawDropButton(box, colour, true);
    edPanelChanged("");
}

// The font has no control that the common part of edStorePanel reads back, so it is written
// straight into the element's record here. edPanelChanged afterwards stores the rest and restyles
// the control.
void fontClick(DesignerForm& d) {
    ElementRec* el = edPanelElement();
    if (!el) return;
    el->font = edPanelDialogs().chooseFont(el->font);
    d.FontLab.SetCaption(suFontDescription(el->font, 0));
    if (FormRec* form = edPanelFormOfElement()) {
        const int16_t index = frElIndex(el->id, *form);
        // The canvas control gets the font before edPanelChanged, which may then fit a label's
        // size to its text.
        if (Control* c = frElObj(d, index)) suApplyFont(el->font, c->widget());
    }
    edPanelChanged("");
}

// The sample is drawn before the loading test, so it also follows a choice set by a load; storing
// and rebuilding are left to changes by the user. The form is rebuilt whole, as its position mode
// concerns more than one element.
void positionClick(DesignerForm& d) {
    drawPositionSample(d, d.posCombo[1].ListIndex());
    if (DesState.PanelLoading) return;
    edStorePanel();
    frSet(d, d.FormFormI, -1);
}

// The extra variable names a script row offers.
std::string eventVariables(int row) {
    const bool form = DesState.PanelKind == -1;
    if (row == 4) return "key";
    if (form && row == 1) return "is_ok cancel";
    if (form && row == 2) return "type";
    if (!form && row == 0) return "old_value";
    return "";
}

void eventButtonClick(DesignerForm& d, int row) {
    CommandButton& b = d.ocButt[row];
    // The dialog gets the present script and its result replaces the tag, from which edStorePanel
    // writes the row's key.
    b.Tag = edPanelDialogs().editActionScript(b.Tag, eventVariables(row));
    edPanelChanged("");
}

// Indexes 0 and 1 both work on button 0, whose tag holds the icon: one picks it, the other clears
// it. Indexes 2 and 3 each edit the script in their own tag. The common end stores the result, so
// a new case must leave with break and not with return.
void buttonPageClick(DesignerForm& d, int index) {
    PanelDialogs& dialogs = edPanelDialogs();
    switch (index) {
    case 0:
        d.RBButt2[0].Tag = dialogs.pickIcon(d.RBButt2[0].Tag, false);
        glSetButtonIcon(d.RBButt2[0], d.RBButt2[0].Tag);
        break;
    case 1:
        d.RBButt2[0].Tag.clear();
        glSetButtonIcon(d.RBButt2[0], "");
        break;
    case 2: d.RBButt2[2].Tag = dialogs.editActionScript(d.RBButt2[2].Tag, ""); break;
    case 3: d.RBButt2[3].Tag = dialogs.editActionScript(d.RBButt2[3].Tag, "input"); break;
    // An unknown index changed nothing, so nothing is stored.
    default: return;
    }
    edPanelChanged("");
}

// The form the panel's rules belong to: its id.
int32_t panelFormId() {
    const FormRec* form = edPanelFormOfElement();
    return form ? form->id : -1;
}

// Acts on the row's present choice: 2 edits a rule set, 3 picks groups. With another choice, or
// none, the click has no effect; SetEVControls disables the button for 0 and 1.
void ruleButtonClick(DesignerForm& d, int row) {
    const int mode = d.evCombo[row].ListIndex();
    if (mode == 2) {
        CommandButton& b = d.evButt[row];
        // Starts from the rule set in the tag. If the tag is empty or cannot be read as one, a new
        // set for the panel's form is edited instead, so the dialog has a valid set to work on.
        RuleSet set;
        std::optional<RuleSet> read;
        if (!b.Tag.empty()) read = frRuleSetFromText(b.Tag);
        if (read) set = *read;
        else frInitRuleSet(set, panelFormId(), 0);
        // Tag and description change only when the dialog reports that the set was accepted.
        if (edPanelDialogs().editRuleSet(set)) {
            b.Tag = frRuleSetToText(set);
            d.SetEVControls();
        }
    } else if (mode == 3) {
        ComboBox& c = d.evCombo[row];
        c.Tag = edPanelDialogs().pickGroups(c.Tag);
        // The description is made from the tag, so it is refreshed after the new groups are in
        // place.
        d.SetEVControls();
    }
}

const DesignerEventPanel* eventPanelOf(DesignerForm& d) {
    // Static, so the returned pointer stays valid after the call. It holds addresses of the
    // window's own arrays: it must not be used once that window is gone, and a call for a second
    // window redirects it.
    static DesignerEventPanel panel;
    panel.evButt = &d.evButt;
    panel.evCombo = &d.evCombo;
    panel.evLab = &d.evLab;
    return &panel;
}

}  // namespace

// Places the shared controls, gives them object names, then builds the menus, fills the lists and
// connects the handlers. It must run before setPanelTexts and before the first edLoadPanel, as
// both use controls created here. Several pages lay alternative controls over the same spot; the
// load decides which of them show.
void DesignerForm::buildPropertyPages() {
    for (PicBox* f : {&DefaultFrame, &ScalingFrame, &PosFrame, &TabsFrame, &OnChangeFrame, &RulesFrame, &GhFrame})
        frameLook(*f);
    for (int i = 0; i <= 15; ++i) frameLook(PrivateFrame[i]);
    for (int i : {200, 201, 210}) frameLook(PrivateFrame[i]);
    ElPropTabLab.hide();
    ElPropTabText.SetBorderStyle(0);
    ElPropTabText.Move(4800, 105, 3000, 255);
    ElPropTabText.hide();
    place(GHLab, 0, kFirstRow, kPageWidth - 120, 2 * kRow);

    // The common page.
    place(BorderLab, 0, rowTop(0) + 30, kLabelWidth);
    place(BorderCombo, kFieldLeft, rowTop(0), kFieldWidth);
    place(ColLab, 0, rowTop(1) + 30, kLabelWidth);
    place(ColPic1, kFieldLeft, rowTop(1), kColourPairWidth);
    // The second colour button takes what is left of the 2775 twips: 2775 - 1555 - 60 = 1160.
    place(ColPic2, kFieldLeft + kColourPairWidth + kColourGap, rowTop(1),
          2775 - kColourPairWidth - kColourGap);
    place(TranspCheck, kFieldLeft + 2775 + 240, rowTop(1), kFieldWidth);
    place(AlignLab, 0, rowTop(2) + 30, kLabelWidth);
    place(AlignCombo, kFieldLeft, rowTop(2), kFieldWidth);
    place(FontButt, 0, rowTop(3), kLabelWidth);
    place(FontLab, kFieldLeft, rowTop(3) + 30, kPageWidth - kFieldLeft - 120);
    for (PicBox* c : {&ColPic1, &ColPic2}) c->setCursor(Qt::PointingHandCursor);
    // Qt hides a widget when it gets a new parent. Controls placed with place() are shown again
    // after that; this one is just moved and stays hidden until a kind's page wants it.
    BButt[6].setParent(&DefaultFrame);
    BButt[6].Move(kFieldLeft, rowTop(4), kFieldWidth, kRow);
    // A shape's border style takes the border list's place beside "Border:"
    // (the shape hides the border list).
    GrCombo[2].setParent(&DefaultFrame);
    GrCombo[2].Move(kFieldLeft, rowTop(0), kFieldWidth, kRow);
    // Sits on the row of BButt(6), 120 twips to its right, and starts hidden too.
    FormGrPic.Move(kFieldLeft + kFieldWidth + 120, rowTop(4), 600, kRow);
    FormGrPic.hide();

    // The scaling page: a row per direction, a column per button.
    for (int dir = 0; dir < 2; ++dir) place(ScLab[dir], 0, rowTop(dir + 1) + 30, kLabelWidth);
    // Column k of direction dir is button dir x 3 + k, so the last button of the second row is
    // number 5. edShowScalingMode, edHScaleMode and edVScaleMode rely on this numbering.
    for (int k = 0; k < 3; ++k) {
        place(ScLab[2 + k], kFieldLeft + k * kButtonWidth, rowTop(0) + 30, kButtonWidth - 60);
        for (int dir = 0; dir < 2; ++dir) {
            Label& b = ScButt[dir * 3 + k];
            place(b, kFieldLeft + k * kButtonWidth, rowTop(dir + 1) + 30, kButtonWidth - 60);
            b.setCursor(Qt::PointingHandCursor);
            // Gives the button a readable state before the first load.
            b.Tag = "0";
        }
    }
    ScFrameHelp[0].setParent(&ScalingFrame);
    place(ScFrameHelp[0], kPageWidth - 480, rowTop(0), 300);
    // Under the buttons: why they do nothing while the form keeps its size.
    place(ScLab[DesignerForm::kScalingNote], 0, rowTop(3), kPageWidth - 120, 3 * kRow);
    ScLab[DesignerForm::kScalingNote].setWordWrap(true);
    // loadCommon shows it when the form's position mode is not the stretched one.
    ScLab[DesignerForm::kScalingNote].hide();

    // The position page: the element's sheet, or the form's position.
    place(PosLab[0], 0, rowTop(0) + 30, kLabelWidth);
    tabList[1].SetView(ListViewCtl::lvwList);
    place(tabList[1], kFieldLeft, rowTop(0), kFieldWidth, 1500);
    ScFrameHelp[2].setParent(&PosFrame);
    place(ScFrameHelp[2], kFieldLeft + kFieldWidth + 240, rowTop(0) + 30, 2600);
    // Lies over the element's sheet label and list placed above. edLoadPanel shows either that
    // pair or this label with the position choice, depending on whether a form is bound.
    place(PosLab[1], 0, rowTop(0) + 30, kLabelWidth + kFieldWidth);
    PosLab[1].setWordWrap(true);
    posCombo[1].setParent(&PosFrame);
    place(posCombo[1], 0, rowTop(1), kFieldWidth);
    place(EditHelpPic[0], kFieldLeft + kFieldWidth + 240, rowTop(0), 2400, 1800);
    EditHelpPic[0].SetBackColor(uiRGB(255, 255, 255));
    // Without size, so it stays unseen even though edLoadPanel makes it visible for a form.
    EditHelpPic[1].Move(0, 0, 0, 0);

    // The form's sheets.
    tabList[0].setParent(&TabsFrame);
    tabList[0].SetView(ListViewCtl::lvwList);
    // 2600 + 1400 = 4000 twips wide, which leaves 200 before the column of buttons at 4200.
    place(tabList[0], 0, rowTop(0), kFieldWidth + kLabelWidth, 1800);
    place(tabAddButt, 4200, rowTop(0), 1800);
    place(tabDelButt, 4200, rowTop(1), 1800);
    place(tabNameButt, 4200, rowTop(2), 1800);
    // The two move buttons share one button's width: 870 + 60 + 870 = 1800, so the second starts
    // at 5130 and ends level with the buttons above.
    place(tabMoveButt[0], 4200, rowTop(3), 870);
    place(tabMoveButt[1], 5130, rowTop(3), 870);

    // The tab order.
    PicBox& order = PrivateFrame[0];
    // Owned by the frame, as a Qt child, and deleted with it; the member is a plain pointer and
    // must not be deleted separately.
    TabOrdList = new ListBox(&order);
    TabOrdList->setObjectName(QStringLiteral("TabOrdList"));
    place(*TabOrdList, 0, rowTop(0), kFieldWidth + kLabelWidth, 2100);
    tabOrdButt = std::make_unique<ControlArray<CommandButton>>(&order);
    for (int i = 0; i < 4; ++i) place((*tabOrdButt)[i], 4200, rowTop(i), 1800);

    // The tooltip pages.
    LLab1 = std::make_unique<ControlArray<Label>>(&PrivateFrame[200]);
    LText1 = std::make_unique<ControlArray<TextBox>>(&PrivateFrame[200]);
    place((*LLab1)[0], 0, rowTop(0) + 30, kLabelWidth);
    place((*LText1)[0], kFieldLeft, rowTop(0), kPageWidth - kFieldLeft - 120);
    // The hint for a kind without a tooltip. edLoadPanel shows either this label or the label and
    // box above, by whether the "tooltiptext" item is ghosted.
    place((*LLab1)[2], 0, rowTop(2), kPageWidth - 120);

    // The event rows at ocLab(0).Top + i x 400, the hint under them.
    place(ocCombo[0], kEventComboLeft, kFirstRow, kFieldWidth);
    QStringList choices;
    for (const auto& [text, lines] : kEventChoiceLines)
        for (int16_t line = 0; line < lines; ++line) choices << codecToQString(txtGet(text, line));
    // Measured on a combo that already has its place: edComboWidthFor takes the room for frame and
    // arrow as the present width less the present text room. kFieldWidth is the least width, so
    // short texts do not shrink the column.
    const int eventComboWidth = edComboWidthFor(ocCombo[0], choices, kFieldWidth);
    // At the least combo width the buttons start at 2700 + 2600 + 60 = 5360 and end at 6460,
    // inside the page's 7215. Longer choices push them to the right.
    const int eventButtonLeft = kEventComboLeft + eventComboWidth + kEventGap;
    for (int i = 0; i < 5; ++i) {
        const int top = kFirstRow + i * kEventRowStep;
        place(ocLab[i], 0, top + 30, kEventComboLeft - 60);
        place(ocCombo[i], kEventComboLeft, top, eventComboWidth);
        place(ocButt[i], eventButtonLeft, top, kEventButtonWidth);
    }
    // Below the fifth row, at 150 + 5 x 400 = 2150. edLoadPanel shows it when the "onchange" item
    // is ghosted.
    place(ocLab[100], 0, kFirstRow + 5 * kEventRowStep, kPageWidth - 120);
    oc2Butt.Move(eventButtonLeft + kEventButtonWidth + kEventGap, kFirstRow, 300, kRow);
    oc2Butt.hide();

    // The access rows: caption, choice and button, the description below.
    for (int r = 0; r < 2; ++r) {
        const int top = kFirstRow + r * kRuleRowStep;
        // The labels go in pairs: 2r is the row's caption and 2r + 1 its description, so row 1
        // uses labels 2 and 3. SetEVControls and setPanelTexts count the same way.
        place(evLab[2 * r], 0, top + 30, kFieldLeft - 60);
        place(evCombo[r], kFieldLeft, top, kFieldWidth);
        place(evButt[r], kFieldLeft + kFieldWidth + 120, top, kButtonWidth);
        place(evLab[2 * r + 1], kFieldLeft, top + kRow + 60, kPageWidth - kFieldLeft - 120, 2 * kRow);
        // The description is two rows high and has to wrap, as a rule or a list of groups can be
        // longer than one line.
        evLab[2 * r + 1].setWordWrap(true);
        evLab[2 * r + 1].setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    place(RuleLab[0], 0, kFirstRow + 2 * kRuleRowStep, kPageWidth - 120);

    // The system-field page.
    PicBox& system = PrivateFrame[210];
    // A child of its frame like TabOrdList, so the frame deletes it.
    evSystemCheck = new CheckBox(&system);
    evSystemCheck->setObjectName(QStringLiteral("evSystemCheck"));
    place(*evSystemCheck, 0, rowTop(0), kPageWidth - 120);
    SysLab = std::make_unique<ControlArray<Label>>(&system);
    SysCombo = std::make_unique<ControlArray<ComboBox>>(&system);
    for (int s = 0; s < 2; ++s) {
        place((*SysLab)[s], 0, rowTop(s + 1) + 30, kFieldLeft + 900);
        place((*SysCombo)[s], kFieldLeft + 1000, rowTop(s + 1), kFieldWidth + 400);
    }

    // The button page's buttons wait for their kinds' pages.
    for (int i = 0; i < 4; ++i) RBButt2[i].hide();

    // Object names, so that tests and the layout checks find them.
    const std::pair<QWidget*, const char*> names[] = {
        {&DefaultFrame, "DefaultFrame"}, {&ScalingFrame, "ScalingFrame"}, {&PosFrame, "PosFrame"},
        {&TabsFrame, "TabsFrame"},       {&OnChangeFrame, "OnChangeFrame"}, {&RulesFrame, "RulesFrame"},
        {&GhFrame, "GhFrame"},           {&GHLab, "GHLab"},               {&ElPropTabLab, "ElPropTabLab"},
        {&ElPropTabText, "ElPropTabText"}, {&BorderLab, "BorderLab"},     {&BorderCombo, "BorderCombo"},
        {&ColLab, "ColLab"},             {&ColPic1, "ColPic1"},           {&ColPic2, "ColPic2"},
        {&TranspCheck, "TranspCheck"},   {&AlignLab, "AlignLab"},         {&AlignCombo, "AlignCombo"},
        {&FontButt, "FontButt"},         {&FontLab, "FontLab"},           {&FormGrPic, "FormGrPic"},
        {&tabAddButt, "tabAddButt"},     {&tabDelButt, "tabDelButt"},     {&tabNameButt, "tabNameButt"},
        {&oc2Butt, "oc2Butt"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));
    const auto nameArray = [](auto& array, const char* name) {
        // Goes through the indexes the array really has, which may have gaps: the event hint
        // becomes "ocLab100". An element added to an array later gets no name from here.
        for (int i : array.Indices()) array[i].setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
    };
    nameArray(PrivateFrame, "PrivateFrame");
    nameArray(ScLab, "ScLab");
    nameArray(ScButt, "ScButt");
    nameArray(PosLab, "PosLab");
    nameArray(tabList, "tabList");
    nameArray(posCombo, "posCombo");
    nameArray(EditHelpPic, "EditHelpPic");
    nameArray(tabMoveButt, "tabMoveButt");
    nameArray(*tabOrdButt, "tabOrdButt");
    nameArray(*LLab1, "LLab1");
    nameArray(*LText1, "LText1");
    nameArray(ocLab, "ocLab");
    nameArray(ocCombo, "ocCombo");
    nameArray(ocButt, "ocButt");
    nameArray(RuleLab, "RuleLab");
    nameArray(evLab, "evLab");
    nameArray(evCombo, "evCombo");
    nameArray(evButt, "evButt");
    nameArray(*SysLab, "SysLab");
    nameArray(*SysCombo, "SysCombo");
    nameArray(RBButt2, "RBButt2");
    nameArray(BButt, "BButt");
    nameArray(GrCombo, "GrCombo");

    // These steps depend on their order. The menus and lists must exist before connectPanel
    // attaches to them, and filling the lists before connecting keeps the change handlers from
    // running on the way.
    buildElementMenus();
    fillPanelLists();
    connectPanel();
    uiSetDesignerEventPanel(eventPanelOf(*this));
}

// Qt appends entries in the order of the calls, so the order of the submenus here is the order the
// user sees. Titles are left empty, as setPanelTexts supplies them.
void DesignerForm::buildElementMenus() {
    mnuFrEdit->addSeparator();
    mnuEpMisc = std::make_unique<MenuArray>(*mnuFrEdit);
    uiMenuItems(*mnuEpMisc, 0, 1);
    mnuEpBorder = mnuFrEdit->addMenu(QString());
    mnuEpBorder->setObjectName(QStringLiteral("mnuEpBorder"));
    mnuEpBorder2 = std::make_unique<MenuArray>(*mnuEpBorder);
    uiMenuItems(*mnuEpBorder2, 0, 2);
    mnuEpFont = uiMenuEntry(*mnuFrEdit, "mnuEpFont");
    mnuEpTextA = mnuFrEdit->addMenu(QString());
    mnuEpTextA->setObjectName(QStringLiteral("mnuEpTextA"));
    mnuEpTextA2 = std::make_unique<MenuArray>(*mnuEpTextA);
    uiMenuItems(*mnuEpTextA2, 0, 2);
    for (int i = 0; i < 3; ++i) {
        // Checkable, so that the menu can mark the border style and the text alignment in force.
        mnuEpBorder2->Item(i).setCheckable(true);
        mnuEpTextA2->Item(i).setCheckable(true);
    }
    mnuMR = uiMenuEntry(*mnuFrEdit, "mnuMR");
    // Starts hidden; it belongs to a case that not every selection offers.
    mnuMR->setVisible(false);
    mnuEpSheetP = mnuFrEdit->addMenu(QString());
    mnuEpSheetP->setObjectName(QStringLiteral("mnuEpSheetP"));
    mnuEpSheet = std::make_unique<MenuArray>(*mnuEpSheetP);
    // Entry 0 stands for every sheet and carries the same text as the "atab" entry of the sheet
    // list.
    mnuEpSheet->Item(0).setCheckable(true);
    mnuOrder = mnuFrEdit->addMenu(QString());
    mnuOrder->setObjectName(QStringLiteral("mnuOrder"));
    mnuOrder2 = std::make_unique<MenuArray>(*mnuOrder);
    uiMenuItems(*mnuOrder2, 0, 1);
    mnuAddLabel = std::make_unique<MenuArray>(*mnuFrEdit);
    // Asked for so that entry 1 exists before setPanelTexts gives it its caption.
    mnuAddLabel->Item(1);
    // Qt menus do not show their actions' tooltips unless this is switched on.
    mnuFrEdit->setToolTipsVisible(true);
}

// Gives the lists their fixed number of entries. That number matters beyond the display:
// edLoadChoice treats a stored position at or past the end as not showable and keeps it as text.
void DesignerForm::fillPanelLists() {
    for (int s = 0; s < 2; ++s) {
        ComboBox& c = (*SysCombo)[s];
        c.Clear();
        for (int16_t line = 0; line < 3; ++line) c.AddItem(txtGet(s == 0 ? 5312 : 5314, line));
    }
    for (int r = 0; r < 2; ++r) {
        ComboBox& c = evCombo[r];
        while (c.ListCount() < 4) c.AddItem("");
        // SetList replaces the text of an existing entry, which is why the loop above first brings
        // the list to four.
        for (int16_t line = 0; line < 4; ++line) c.SetList(line, txtGet(2645, line));
    }
    // Three empty entries each, as places for the texts setPanelTexts puts in with SetList.
    for (ComboBox* c : {&BorderCombo, &AlignCombo, &posCombo[1]})
        while (c->ListCount() < 3) c->AddItem("");
}

// Writes texts into controls, list entries and menus that already exist, so buildPropertyPages
// must have run before.
void DesignerForm::setPanelTexts() {
    GHLab.SetCaption(txtGet(172, 0));
    GHLab.setWordWrap(true);
    RuleLab[0].SetCaption(txtGet(137, 1));
    PosLab[0].SetCaption(txtGet(184, 0));
    PosLab[1].SetCaption(txtGet(182, 2));
    BorderLab.SetCaption(txtGet(160, 0) + ":");
    for (int16_t i = 0; i < 3; ++i) {
        BorderCombo.SetList(i, txtGet(160, static_cast<int16_t>(i + 1)));
        AlignCombo.SetList(i, txtGet(175, static_cast<int16_t>(i + 1)));
        posCombo[1].SetList(i, txtGet(209, static_cast<int16_t>(i + 1)));
    }
    TranspCheck.SetCaption(txtGet(170, 2));
    AlignLab.SetCaption(txtGet(175, 0) + ":");
    FontButt.SetCaption(txtGet(210, 3));
    for (int i : {0, 2}) (*LLab1)[i].SetCaption(txtGet(205, static_cast<int16_t>(i)));
    (*LLab1)[2].setWordWrap(true);
    tabAddButt.SetCaption(txtGet(135, 0));
    tabDelButt.SetCaption(txtGet(135, 1));
    tabNameButt.SetCaption(txtGet(135, 2));
    tabMoveButt[0].SetCaption("<");
    tabMoveButt[1].SetCaption(">");
    ColLab.SetCaption(txtGet(170, 0));
    ocLab[100].SetCaption(txtGet(1190, 0));
    for (int i = 0; i < 5; ++i) ocButt[i].SetCaption(txtGet(1350, 5));
    (*tabOrdButt)[0].SetCaption(txtGet(kTabOrderTexts, 0));
    (*tabOrdButt)[1].SetCaption(txtGet(kTabOrderTexts, 1));
    (*tabOrdButt)[2].SetCaption(txtGet(133, 0));
    (*tabOrdButt)[3].SetCaption(txtGet(133, 1));
    for (int s = 0; s < 2; ++s) (*SysLab)[s].SetCaption(txtGet(5310, static_cast<int16_t>(s)));
    // Sets the captions alone, labels 0 and 2; the descriptions between them come from
    // SetEVControls.
    for (int r = 0; r < 2; ++r) evLab[2 * r].SetCaption(txtGet(2647, static_cast<int16_t>(r)));
    evSystemCheck->SetCaption(txtGet(2670, 2));
    for (int dir = 0; dir < 2; ++dir) ScLab[dir].SetCaption(txtGet(kScalingTexts, static_cast<int16_t>(dir)));
    for (int k = 0; k < 3; ++k) ScLab[2 + k].SetCaption(txtGet(kScalingTexts, static_cast<int16_t>(2 + k)));
    // The element commands of the Edit menu.
    mnuEpMisc->SetCaption(0, txtGet(1618, 1));
    mnuEpMisc->SetCaption(1, txtGet(1618, 0));
    mnuEpBorder->setTitle(codecToQString(txtGet(160, 0)));
    for (int i = 0; i < 3; ++i) {
        // Takes the same lines as the panel's lists, so entry i of a menu and entry i of its list
        // mean the same setting.
        mnuEpBorder2->SetCaption(i, txtGet(160, static_cast<int16_t>(i + 1)));
        mnuEpTextA2->SetCaption(i, txtGet(175, static_cast<int16_t>(i + 1)));
    }
    mnuEpFont->setText(codecToQString(txtGet(211, 0)));
    mnuEpTextA->setTitle(codecToQString(txtGet(175, 0)));
    mnuEpSheetP->setTitle(codecToQString(txtGet(184, 2)));
    mnuEpSheet->SetCaption(0, txtGet(184, 1));
    mnuAddLabel->SetCaption(1, txtGet(132, 1));
    mnuMR->setText(codecToQString(txtGet(2935, 0)));
    mnuOrder->setTitle(codecToQString(txtGet(1620, 3)));
    mnuOrder2->SetCaption(0, txtGet(1620, 1));
    mnuOrder2->SetCaption(1, txtGet(1620, 2));
    edSetAlignButtonTexts(*this);
}

// Most controls end in edPanelChanged, which returns at once while the panel loads; values set by
// a load are thus not stored back. The lambdas take their index by value, because the loop
// variable is gone when the signal comes.
void DesignerForm::connectPanel() {
    connect(&NameTxt, &TextBox::Change, this, [] { edPanelChanged("name"); });
    uiRememberEnteredText(NameTxt);
    // Change comes with each edit of the text, while editingFinished comes on Enter or when the
    // box loses the focus. That makes it the place for what must wait until the name is complete.
    connect(&NameTxt, &QLineEdit::editingFinished, this, [this] { edNameBoxLeft(NameTxt); });
    connect(&(*LText1)[0], &TextBox::Change, this, [] { edPanelChanged(""); });
    connect(&BorderCombo, &ComboBox::Click, this, [] { edPanelChanged(""); });
    connect(&TranspCheck, &CheckBox::Click, this, [] { edPanelChanged(""); });
    connect(&ColPic1, &PicBox::Click, this, [this] { colourClick(ColPic1); });
    connect(&ColPic2, &PicBox::Click, this, [this] { colourClick(ColPic2); });
    connect(&FontButt, &CommandButton::Click, this, [this] { fontClick(*this); });
    for (int i = 0; i < 6; ++i)
        connect(&ScButt[i], &Label::Click, this, [i] { edScaleButtonClick(static_cast<int16_t>(i)); });
    connect(&posCombo[1], &ComboBox::Click, this, [this] { positionClick(*this); });
    for (int i = 0; i < 5; ++i) {
        connect(&ocCombo[i], &ComboBox::Click, this, [this, i] {
            // Stands before edPanelChanged and is not held back by loading, so the script button
            // follows the choice in both cases.
            ocButt[i].SetEnabled(ocCombo[i].ListIndex() == 1);
            edPanelChanged("");
        });
        connect(&ocButt[i], &CommandButton::Click, this, [this, i] { eventButtonClick(*this, i); });
    }
    for (int i = 0; i < 4; ++i)
        connect(&RBButt2[i], &CommandButton::Click, this, [this, i] { buttonPageClick(*this, i); });
    for (int r = 0; r < 2; ++r) {
        connect(&evCombo[r], &ComboBox::Click, this, [this] { SetEVControls(); });
        connect(&evButt[r], &CommandButton::Click, this, [this, r] { ruleButtonClick(*this, r); });
    }
    // The Edit menu's element commands: on the multi-selection's records,
    // or through the panel's controls.
    connect(mnuEpMisc.get(), &MenuArray::Click, this, [](int i) { edMenuColour(i); });
    connect(mnuEpBorder2.get(), &MenuArray::Click, this, [](int i) { edMenuBorder(i); });
    connect(mnuEpTextA2.get(), &MenuArray::Click, this, [](int i) { edMenuTextAlign(i); });
    connect(mnuEpFont, &QAction::triggered, this, [] { edMenuFont(); });
    connect(mnuEpSheet.get(), &MenuArray::Click, this, [](int i) { edMenuSheet(i); });
    connect(mnuOrder2.get(), &MenuArray::Click, this, [](int i) { edMenuOrder(i); });
    // The index is not needed, as the array was given a single entry.
    connect(mnuAddLabel.get(), &MenuArray::Click, this, [](int) { edAddLabelForElement(); });
    connect(mnuMR, &QAction::triggered, this, [] { edMenuGridColumns(); });
    connect(&AlignCombo, &ComboBox::Click, this, [] { edAlignComboClick(); });
    // The sheets and the tab order.
    connect(&tabAddButt, &CommandButton::Click, this, [] { edSheetAddClick(); });
    connect(&tabDelButt, &CommandButton::Click, this, [] { edSheetDeleteClick(); });
    connect(&tabNameButt, &CommandButton::Click, this, [] { edSheetPropertiesClick(); });
    for (int i = 0; i < 2; ++i) {
        connect(&tabMoveButt[i], &CommandButton::Click, this, [i] { edSheetMoveClick(i); });
        // Passes on which list was clicked: 0 is the form's sheets, 1 the sheet of an element. The
        // item itself is left out.
        connect(&tabList[i], &ListViewCtl::ItemClick, this, [i](ListItem) { edSheetListClick(i); });
    }
    for (int i = 0; i < 4; ++i)
        connect(&(*tabOrdButt)[i], &CommandButton::Click, this, [i] { edTabOrderClick(i); });
}

// Derives each access row's button and description from its choice and tags, and stores nothing.
// It has to be called again after a tag changes, as ruleButtonClick does, or the description shows
// the old rule or groups.
void DesignerForm::SetEVControls() {
    for (int r = 0; r < 2; ++r) {
        Label& description = evLab[2 * r + 1];
        CommandButton& button = evButt[r];
        const ComboBox& combo = evCombo[r];
        // A row the kind hides keeps its description hidden too.
        description.SetVisible(!combo.isHidden());
        // Enabled first, since an earlier pass may have disabled it for choice 0 or 1.
        button.SetEnabled(true);
        switch (combo.ListIndex()) {
        case 0:
        case 1:
            // Choices 0 and 1 have no details to edit or describe.
            description.SetVisible(false);
            button.SetEnabled(false);
            button.SetCaption(txtGet(2640, 0));
            break;
        case 2:
            button.SetCaption(txtGet(2640, 1));
            // The rule set is read from the button's tag, the groups in the next case from the
            // combo's, matching where loadCommon puts them.
            description.SetCaption(tfParamValueText(162, button.Tag));
            break;
        case 3:
            button.SetCaption(txtGet(2640, 2));
            description.SetCaption(neGroupNamesText(combo.Tag));
            break;
        // Without a choice, for instance when a stored position cannot be shown, caption and
        // description text stay as they were.
        default: break;
        }
    }
}
