// The kind pages of the property panel (kindpages.h): each kind's controls
// on its private frame, the load and store branches of kinds 0..13 and the
// handlers of their controls.
#include "designer/kindpages.h"

#include <QVariant>

#include <cmath>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/kindlists.h"
#include "designer/pagecontrol.h"
#include "designer/panel.h"
#include "designer/panelapply.h"
#include "dialogs/listdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/pickers.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/relations.h"
#include "records/folderops.h"
#include "records/formlookups.h"
#include "ui/ctlutil.h"
#include "ui/numbox.h"
#include "ui/textboxm.h"

namespace kindpages_impl {

// Builds the designer's property pages for fourteen element kinds and moves values between their
// controls and the bound element's property text. kindPagesOf creates a window's pages on first
// use, in the order build, connect, show the toolbar settings, and finds them again later.
// edInstallKindPages registers a load and a store step per kind; control handlers report edits
// through edPanelChanged. Values without a field of their own, such as ids and icon codes, wait in
// a control's Tag between load and store. The list and relation-set dialogs are called through the
// replaceable functions of KindDialogs.
KindPages& kindPagesOf(DesignerForm& d);
void loadCheck(CheckBox& box, const std::string& props, const char* key);
std::string checkText(const CheckBox& box);

// The page layout, twips (the frames' own coordinates).
constexpr int kRow = kEdPageRow;
constexpr int kRowStep = 390;
constexpr int kFirstRow = 150 + kRowStep;  // below the name row
constexpr int kLabelWidth = 1400;
constexpr int kFieldLeft = 1500;
constexpr int kFieldWidth = 2600;
// 1500 + 2600 + 120 = 4220, which leaves a gap of 120 after the field column. With kButtonWidth
// the column ends at 6170, inside the 7215 of kPageWidth.
constexpr int kButtonLeft = kFieldLeft + kFieldWidth + 120;
constexpr int kButtonWidth = 1950;  // room for "Choose the source..."
constexpr int kPageWidth = 7215;
constexpr const char* kCrLf = "\r\n";
// The kind pages' captions, the shape's border styles and the rich text's
// toolbar settings.
constexpr int16_t kPageTexts = 6680;
constexpr int16_t kPageTexts2 = 6681;
constexpr int16_t kBorderStyleTexts = 6682;
constexpr int16_t kRichTexts = 6683;
// The tooltip of the relation set's change-script button.
constexpr int16_t kRelSetScriptTip = 6730;

// Rows count from 0. kFirstRow is 150 + 390 = 540, so row 0 starts at 540 and row 3 at 540 + 3 *
// 390 = 1710.
int rowTop(int row) { return kFirstRow + row * kRowStep; }


void fillList(ComboBox& combo, int16_t text, int16_t first, int16_t last) {
    combo.Clear();
    for (int16_t line = first; line <= last; ++line) combo.AddItem(txtGet(text, line));
}

// When the property list has no row for the key, the item tests false and nothing happens, so
// callers need not know which rows are present.
void setGhosted(DesignerForm& d, const char* key, bool ghosted) {
    if (ListItem item = d.ElPropList.Item(key)) item.SetGhosted(ghosted);
}

// A whole number read leniently, as the panel reads list positions.
int32_t numberOf(const std::string& props, const char* key) {
    const double v = ccVal(ParGet(props, key));
    // Tested before the cast, because converting a NaN, an infinity or a number beyond int32_t is
    // undefined in C++. Such a text counts as 0 and is not clamped: "3000000000" reads as 0.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<int32_t>(vbRound(v));
}

// A list loaded from a stored position (kept when the list cannot show it).
void loadList(ComboBox& combo, const std::string& props, const char* key) {
    edLoadChoice(combo, numberOf(props, key), ParGet(props, key));
}

void changed() { edPanelChanged(""); }

// The common page's rows a kind hides and disables.
void hideCommon(DesignerForm& d, bool border, bool borderLab, bool transp, bool align) {
    // A false flag leaves its control as it is and does not show it. Nothing here brings back what
    // an earlier kind has hidden, so the common page must have been reset before a load step runs.
    if (border) d.BorderCombo.SetVisible(false);
    if (borderLab) d.BorderLab.SetEnabled(false);
    if (transp) d.TranspCheck.SetVisible(false);
    if (align) {
        d.AlignCombo.SetVisible(false);
        d.AlignLab.SetEnabled(false);
    }
}

void showEditRow(DesignerForm& d) {
    setGhosted(d, "onchange", false);
    glShowDesignerPropRow(1, true);
}

// The event row's list: item 0 replaced, more items appended.
void eventList(DesignerForm& d, int row, std::pair<int16_t, int16_t> first,
               std::initializer_list<std::pair<int16_t, int16_t>> more) {
    ComboBox& c = d.ocCombo[row];
    // The row needs an item 0 already, since that one is overwritten and not added. The further
    // items are appended without clearing the list, so calling this twice for a row that was not
    // reset in between would list them twice.
    c.SetEnabled(true);
    c.SetList(0, txtGet(first.first, first.second));
    for (const auto& [text, line] : more) c.AddItem(txtGet(text, line));
}

ElementRec* element() { return edPanelElement(); }

// Widens a list to show its longest entry whole; the controls after it on
// its row move along by as much.
void fitList(ComboBox& combo, std::initializer_list<Control*> after = {}) {
    // For a list 2600 wide whose longest entry needs 3100, grow is 500: the list becomes 3100 wide
    // and a button at 4220 moves to 4720.
    const int grow = edComboWidthFor(combo, combo.Width()) - combo.Width();
    // Lists are only widened. One whose entries need less room keeps its width, so the columns of
    // the page stay aligned.
    if (grow <= 0) return;
    combo.SetWidth(combo.Width() + grow);
    for (Control* c : after) c->SetLeft(c->Left() + grow);
}

// ---- Building -------------------------------------------------------------

void buildPages(DesignerForm& d, KindPages& k) {
    // Kind 0, image.
    QWidget& image = d.PrivateFrame[2];
    // A kind's page is the frame at its number plus 2: the image, kind 0, uses PrivateFrame[2] and
    // the rich text, kind 13, PrivateFrame[15]. The controls are created once per window and
    // refilled for each element by the load steps.
    edPlaceControl<Label>(image, "ILab0", 0, rowTop(0) + 30, kLabelWidth)
        ->SetCaption(txtGet(185, 0));
    k.ICombo2 = edPlaceControl<ComboBox>(image, "ICombo2", kFieldLeft, rowTop(0), kFieldWidth);
    fillList(*k.ICombo2, 185, 1, 2);
    k.ImFButt0 =
        edPlaceControl<CommandButton>(image, "ImFButt0", kButtonLeft, rowTop(1), kButtonWidth);
    k.ImFButt0->SetCaption(txtGet(154, 1));
    k.ILab2[0] = edPlaceControl<Label>(image, "ILab20", 0, rowTop(4), 10);
    // Kept hidden because its Tag is what matters: it carries imresize from loadImage to
    // storeImage, while ILab2[1] shows the setting in words.
    k.ILab2[0]->hide();
    // Three rows high and wrapped, as the caption set by showImageSummary has two lines or more.
    // Its width of 4220 - 120 = 4100 ends it just before the import button on the same row.
    k.ILab2[1] = edPlaceControl<Label>(image, "ILab21", 0, rowTop(1), kButtonLeft - 120, 3 * kRow);
    k.ILab2[1]->setWordWrap(true);

    // Kind 1, label.
    QWidget& label = d.PrivateFrame[3];
    edPlaceControl<Label>(label, "LLab11", 0, rowTop(0) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts, 2));
    k.LText1_1 = edPlaceControl<TextBoxM>(label, "LText11", kFieldLeft, rowTop(0),
                                          kPageWidth - kFieldLeft - 120, 3 * kRowStep);

    // Kind 2, text field.
    QWidget& text = d.PrivateFrame[4];
    k.TLabel2[0] = edPlaceControl<Label>(text, "TLabel20", 0, rowTop(0) + 30, kLabelWidth);
    k.TFormatText =
        edPlaceControl<TextBox>(text, "TFormatText", kFieldLeft, rowTop(0), kFieldWidth);
    k.TFormatButt[0] =
        edPlaceControl<CommandButton>(text, "TFormatButt0", kButtonLeft, rowTop(0), 400);
    k.TFormatButt[0]->SetCaption("...");
    k.TLabel2[1] = edPlaceControl<Label>(text, "TLabel21", 0, rowTop(1) + 30, kLabelWidth);
    k.TLabel2[1]->SetCaption(txtGet(1613, 1));
    k.TFormatButt[1] =
        edPlaceControl<CommandButton>(text, "TFormatButt1", kFieldLeft, rowTop(1), kFieldWidth);
    k.TLabel2[2] = edPlaceControl<Label>(text, "TLabel22", 0, rowTop(2) + 30, kLabelWidth);
    k.TLabel2[2]->SetCaption(txtGet(1613, 2));
    k.TMathCombo0 =
        edPlaceControl<ComboBox>(text, "TMathCombo0", kFieldLeft, rowTop(2), kFieldWidth);
    fillList(*k.TMathCombo0, 3994, 1, 2);
    k.TFormatButt[2] =
        edPlaceControl<CommandButton>(text, "TFormatButt2", kButtonLeft, rowTop(2), 400);
    k.TFormatButt[2]->SetCaption("?");
    // 1500 + 2600 = 4100 wide, so it ends 120 before the size box, which shares row 3 and starts
    // at 4220.
    k.MathElDisableCheck1 = edPlaceControl<CheckBox>(text, "MathElDisableCheck1", 0, rowTop(3),
                                                     kFieldLeft + kFieldWidth);
    k.TSizeText = edPlaceControl<TextBox>(text, "TSizeText", kButtonLeft, rowTop(3), 900);

    // Kind 3, link field.
    QWidget& link = d.PrivateFrame[5];
    for (int i = 0; i < 3; ++i) {
        const std::string n = "BLab" + std::to_string(i);
        k.BLab[i] = edPlaceControl<Label>(link, n.c_str(), 0, rowTop(i) + 30, kLabelWidth);
        CommandButton& b = d.BButt[i];
        // The button belongs to the window and is only moved onto this page. Qt hides a widget
        // whose parent changes, so it stays out of sight until loadLink shows the buttons its mode
        // needs.
        b.setParent(&link);
        b.Move(kFieldLeft, rowTop(i), kFieldWidth, kRow);
    }
    // This box, the file type list and BButt[0] all lie on the same spot of row 0. loadLink has to
    // keep at most one of them visible, which it does by giving each of them different values of
    // "doing".
    k.BText0 = edPlaceControl<TextBox>(link, "BText0", kFieldLeft, rowTop(0), kFieldWidth);
    k.FileExtCombo =
        edPlaceControl<ComboBox>(link, "FileExtCombo", kFieldLeft, rowTop(0), kFieldWidth);
    k.FileExtCombo->setEditable(true);
    fillList(*k.FileExtCombo, 3910, 0, 4);
    edPlaceControl<Label>(link, "bEmptyLab", 0, rowTop(3) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts, 3));
    k.bEmptyText = edPlaceControl<TextBox>(link, "bEmptyText", kFieldLeft, rowTop(3), kFieldWidth);

    // Kind 4, combo.
    QWidget& combo = d.PrivateFrame[6];
    k.CLab[0] = edPlaceControl<Label>(combo, "CLab0", 0, rowTop(0) + 30, kLabelWidth);
    k.CLab[0]->SetCaption(txtGet(kPageTexts2, 1));
    k.CLab[2] = edPlaceControl<Label>(combo, "CLab2", kFieldLeft, rowTop(0) + 30, kFieldWidth);
    k.CEditList =
        edPlaceControl<CommandButton>(combo, "CEditList", kButtonLeft, rowTop(0), kButtonWidth);
    k.CEditList->SetCaption(txtGet(kPageTexts2, 8));
    k.CInitCombo =
        edPlaceControl<CommandButton>(combo, "CInitCombo", kButtonLeft, rowTop(1), kButtonWidth);
    k.CInitCombo->SetCaption(txtGet(kPageTexts2, 7));
    k.CLab[1] = edPlaceControl<Label>(combo, "CLab1", 0, rowTop(2) + 30, kLabelWidth);
    k.CLab[1]->SetCaption(txtGet(179, 3));
    k.cSortCombo =
        edPlaceControl<ComboBox>(combo, "cSortCombo", kFieldLeft, rowTop(2), kFieldWidth);
    fillList(*k.cSortCombo, 179, 0, 2);
    k.CCheck1 = edPlaceControl<CheckBox>(combo, "CCheck1", 0, rowTop(3), kPageWidth - 120);

    // Kind 5, flag.
    QWidget& flag = d.PrivateFrame[7];
    k.FCheck1 = edPlaceControl<CheckBox>(flag, "FCheck1", 0, rowTop(0), kPageWidth - 120);
    k.FCheck1->SetCaption(txtGet(kPageTexts, 0));
    k.FCheck2 = edPlaceControl<CheckBox>(flag, "FCheck2", 0, rowTop(1), kPageWidth - 120);
    k.FCheck2->SetCaption(txtGet(kPageTexts, 1));
    edPlaceControl<Label>(flag, "FLab0", 0, rowTop(2) + 30, kLabelWidth)
        ->SetCaption(txtGet(1613, 0));
    k.FText0 = edPlaceControl<TextBox>(flag, "FText0", kFieldLeft, rowTop(2), kFieldWidth);
    k.FButt0 = edPlaceControl<CommandButton>(flag, "FButt0", kButtonLeft, rowTop(2), 400);
    k.FButt0->SetCaption("...");

    // Kind 6, multi-line text.
    QWidget& multi = d.PrivateFrame[8];
    edPlaceControl<Label>(multi, "MLab0", 0, rowTop(0) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts, 4));
    k.MText1 = edPlaceControl<TextBox>(multi, "MText1", kFieldLeft, rowTop(0), 900);
    edPlaceControl<Label>(multi, "MLab1", 0, rowTop(1) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts, 5));
    k.MTextSpellCombo =
        edPlaceControl<ComboBox>(multi, "MTextSpellCombo", kFieldLeft, rowTop(1), kFieldWidth);
    fillList(*k.MTextSpellCombo, 204, 0, 1);

    // Kind 7, list.
    QWidget& list = d.PrivateFrame[9];
    edPlaceControl<Label>(list, "PLab0", 0, rowTop(0) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts, 6));
    k.PText1 =
        edPlaceControl<TextBoxM>(list, "PText1", kFieldLeft, rowTop(0), kFieldWidth, 3 * kRowStep);
    k.PCheck1 = edPlaceControl<CheckBox>(list, "PCheck1", 0, rowTop(3), kPageWidth - 120);
    k.PCheck1->SetCaption(txtGet(kPageTexts, 0));

    // Kind 8, button: the icon, no-icon and action buttons.
    QWidget& button = d.PrivateFrame[10];
    for (int i = 0; i < 3; ++i) {
        CommandButton& b = d.RBButt2[i];
        b.setParent(&button);
        b.Move(i == 0 ? kFieldLeft : i == 1 ? kFieldLeft + 700 : kFieldLeft, i == 2 ? rowTop(1) : rowTop(0),
               i == 2 ? kFieldWidth : 600, i == 2 ? kRow : 2 * kRow - 60);
        b.SetVisible(true);
    }
    d.RBButt2[0].Move(kFieldLeft, rowTop(0), 1300, kRow);
    // The offset of 1360 leaves 60 twips after the icon button, which is 1300 wide.
    d.RBButt2[1].Move(kFieldLeft + 1360, rowTop(0), 400, kRow);
    d.RBButt2[1].SetCaption("x");
    d.RBButt2[2].SetCaption(txtGet(1350, 5));
    d.RBButt2[2].Move(kFieldLeft, rowTop(2) - 60, kFieldWidth, kRow);
    edPlaceControl<Label>(button, "RBLab0", 0, rowTop(0) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts, 7));
    edPlaceControl<Label>(button, "RBLab2", 0, rowTop(2) - 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts, 8));
    k.RBHideCaptionCheck =
        edPlaceControl<CheckBox>(button, "RBHideCaptionCheck", 0, rowTop(3), kPageWidth - 120);
    k.RBHideCaptionCheck->SetCaption(txtGet(kPageTexts, 9));

    // Kind 9, grid.
    QWidget& grid = d.PrivateFrame[11];
    k.BLab[4] = edPlaceControl<Label>(grid, "BLab4", 0, rowTop(0) + 30, kLabelWidth);
    for (int i : {3, 4, 5, 7}) {
        CommandButton& b = d.BButt[i];
        b.setParent(&grid);
        // Needed because setParent has just hidden the button, and loadGrid sets captions and Tags
        // but does not show these buttons.
        b.SetVisible(true);
    }
    d.BButt[4].Move(kFieldLeft, rowTop(0), kFieldWidth, kRow);
    d.BButt[3].Move(kFieldLeft, rowTop(1), kFieldWidth, kRow);
    d.BButt[5].Move(kButtonLeft, rowTop(1), kButtonWidth, kRow);
    d.BButt[5].SetCaption(txtGet(kPageTexts2, 6));
    edPlaceControl<Label>(grid, "RelSetCaption", 0, rowTop(2) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts2, 4));
    k.RelSetLab = edPlaceControl<Label>(grid, "RelSetLab", kFieldLeft, rowTop(2) + 30, kFieldWidth);
    k.RelSetLab->setCursor(Qt::PointingHandCursor);
    d.BButt[7].Move(kButtonLeft, rowTop(2), 400, kRow);
    d.BButt[7].SetCaption("...");
    d.BButt[7].SetEnabled(true);
    d.BButt[7].setToolTip(QString());
    // The change script of the grid's relation set, beside the change row.
    d.oc2Butt.SetCaption("...");
    // Only the caption and the tooltip are set here. The button is not moved to the grid's frame,
    // and it is loadGrid that makes it visible.
    d.oc2Butt.setToolTip(QString::fromStdString(txtGet(kRelSetScriptTip, 0)));
    k.OneWayCheck = edPlaceControl<CheckBox>(grid, "OneWayCheck", 0, rowTop(3), kPageWidth - 120);
    k.OneWayCheck->SetCaption(txtGet(kPageTexts2, 5));

    // Kind 10, action text.
    QWidget& action = d.PrivateFrame[12];
    k.RBLab5 = edPlaceControl<Label>(action, "RBLab5", 0, rowTop(0) + 30, kLabelWidth);
    k.RBLab5->SetCaption(txtGet(3965, 0));
    k.RBCombo0 = edPlaceControl<ComboBox>(action, "RBCombo0", kFieldLeft, rowTop(0), kFieldWidth);
    fillList(*k.RBCombo0, 3965, 1, 2);
    CommandButton& input = d.RBButt2[3];
    input.setParent(&action);
    input.Move(kFieldLeft, rowTop(1), kFieldWidth, kRow);
    input.SetCaption(txtGet(1350, 5));
    input.SetVisible(true);

    // Kind 11, shape: the shape and width here, the border style on the
    // common page.
    QWidget& shape = d.PrivateFrame[13];
    edPlaceControl<Label>(shape, "GrLab0", 0, rowTop(0) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts2, 2));
    // Stops before GrCombo[2]: that list keeps its parent, is filled below with the others and is
    // shown by loadShape.
    for (int i = 0; i < 2; ++i) {
        ComboBox& c = d.GrCombo[i];
        c.setParent(&shape);
        c.Move(kFieldLeft, rowTop(i), kFieldWidth, kRow);
        c.SetVisible(true);
    }
    fillList(d.GrCombo[0], 216, 0, 5);
    glFillComboNumbers(d.GrCombo[1], 1, 12, 1, "");
    edPlaceControl<Label>(shape, "GrLab1", 0, rowTop(1) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts2, 3));
    fillList(d.GrCombo[2], kBorderStyleTexts, 0, 5);

    // Kind 12, static image.
    QWidget& still = d.PrivateFrame[14];
    edPlaceControl<Label>(still, "StImLab0", 0, rowTop(0) + 30, kLabelWidth)
        ->SetCaption(txtGet(kPageTexts2, 0));
    k.StImButt0 =
        edPlaceControl<CommandButton>(still, "StImButt0", kFieldLeft, rowTop(0), kFieldWidth);

    // Kind 13, rich text: the toolbar's place and buttons (database-wide)
    // and the spell check.
    QWidget& rich = d.PrivateFrame[15];
    for (int i = 0; i < 3; ++i) {
        const std::string ln = "RTFLab" + std::to_string(i), cn = "RTFCombo" + std::to_string(i);
        edPlaceControl<Label>(rich, ln.c_str(), 0, rowTop(i) + 30, kLabelWidth)
            ->SetCaption(txtGet(kRichTexts, static_cast<int16_t>(i)));
        k.RTFCombo[i] =
            edPlaceControl<ComboBox>(rich, cn.c_str(), kFieldLeft, rowTop(i), kFieldWidth);
    }
    fillList(*k.RTFCombo[0], kRichTexts, 3, 5);
    fillList(*k.RTFCombo[1], kRichTexts, 6, 7);
    fillList(*k.RTFCombo[2], 204, 0, 1);
    // Each list as wide as its longest entry needs.
    fitList(*k.ICombo2);
    // The only fitted list with a control after it on its row, so the "?" button is passed along
    // to be moved too. All these calls have to follow the fillList calls, because the width is
    // measured from the entries.
    fitList(*k.TMathCombo0, {k.TFormatButt[2]});
    fitList(*k.FileExtCombo);
    fitList(*k.cSortCombo);
    fitList(*k.MTextSpellCombo);
    fitList(*k.RBCombo0);
    for (ComboBox* rich : k.RTFCombo) fitList(*rich);
    for (int i : d.BButt.Indices()) d.BButt[i].setObjectName(QStringLiteral("BButt%1").arg(i));
    // The index is put after the array's own name, which itself ends in a digit: RBButt2[3] is
    // called "RBButt23".
    for (int i : d.RBButt2.Indices()) d.RBButt2[i].setObjectName(QStringLiteral("RBButt2%1").arg(i));
}

// ---- Loading and storing --------------------------------------------------

// The image's import settings in one caption.
void showImageSummary(KindPages& k) {
    const auto line = [](const std::string& tag) { return static_cast<int16_t>(vbRound(ccVal(tag))); };
    k.ILab2[1]->SetCaption(txtGet(154, 0) + kCrLf + txtGet(154, 2) + txtGet(153, line(k.ImFButt0->Tag)) + ", " +
                           txtGet(154, 3) + txtGet(153, line(k.ILab2[0]->Tag)));
}

// The three import settings have no field on the page, so they rest as raw text in the Tags of
// ImFButt0, ILab2[0] and ILab2[1]. storeImage writes the Tags back as they are, so a setting
// nobody touched keeps its exact text.
void loadImage(DesignerForm& d, KindPages& k, const std::string& p) {
    for (int row = 1; row <= 3; ++row) d.ocCombo[row].SetEnabled(true);
    d.ocCombo[2].SetList(0, txtGet(1195, 4));
    d.ocCombo[3].SetList(0, txtGet(1195, 4));
    // The call gives access to the panel's flag itself, hence the assignment. The grid and the
    // static image clear it in the same way.
    edPanelForeColour() = false;
    d.TranspCheck.SetVisible(false);
    d.AlignCombo.SetVisible(false);
    d.FontButt.SetVisible(false);
    d.AlignLab.SetEnabled(false);
    d.FontLab.SetEnabled(false);
    loadList(*k.ICombo2, p, "imsize");
    k.ImFButt0->Tag = ParGet(p, "imjpeg");
    k.ILab2[0]->Tag = ParGet(p, "imresize");
    k.ILab2[1]->Tag = ParGet(p, "imresizeto");
    showImageSummary(k);
    setGhosted(d, "onchange", false);
    setGhosted(d, "tooltiptext", true);
    glShowDesignerPropRow(1, true);
}

void storeImage(KindPages& k, std::string& p) {
    ParSet(p, "imsize", edChoiceText(*k.ICombo2));
    ParSet(p, "imjpeg", k.ImFButt0->Tag);
    ParSet(p, "imresize", k.ILab2[0]->Tag);
    ParSet(p, "imresizeto", k.ILab2[1]->Tag);
}

// The number in ttype decides which rows show: 2 brings the formula button, the mathstatic list
// and its "?" button; 1 hides the format row; 0 shows the size box; 0, 3 and 4 show the check box.
// The stored fields are filled for every type, hidden or not, because storeText writes all four
// keys and would otherwise save what the previous element left in the controls.
void loadText(DesignerForm& d, KindPages& k, const std::string& p) {
    const int32_t t = ParGetNum(p, "ttype");
    d.TranspCheck.SetVisible(false);
    k.TFormatText->SetText(ParGet(p, "tformat"));
    if (t == 0 || t == 5 || t == 4 || t == 1) {
        d.ocLab[3].SetCaption(txtGet(1192, 6));
        d.ocCombo[3].SetEnabled(true);
    }
    k.TSizeText->SetText(std::to_string(ParGetNum(p, "tsize")));
    k.MathElDisableCheck1->SetCaption(txtGet(137, t == 0 ? 2 : 0));
    k.MathElDisableCheck1->SetValue(ParGetNum(p, "initdatetime") != 0 ? 1 : 0);
    loadList(*k.TMathCombo0, p, "mathstatic");
    if (t == 2) {
        const FormRec* form = edPanelFormOfElement();
        const ElementRec* el = element();
        // With no bound form or element the caption is emptied, so the formula of the element
        // shown before does not linger.
        k.TFormatButt[1]->SetCaption(form && el ? edFormulaCaption(*form, el->id) : std::string());
    }
    k.TLabel2[0]->SetCaption(txtGet(1613, t == 0 ? 5 : 3));
    setGhosted(d, "onchange", false);
    glShowDesignerPropRow(1, true);
    const bool notPassword = t != 1, formula = t == 2;
    k.TFormatText->SetVisible(notPassword);
    k.TFormatButt[0]->SetVisible(notPassword);
    k.TLabel2[0]->SetVisible(notPassword);
    for (Control* c : std::initializer_list<Control*>{k.TFormatButt[1], k.TLabel2[1], k.TLabel2[2], k.TMathCombo0,
                                                      k.TFormatButt[2]})
        c->SetVisible(formula);
    k.TSizeText->SetVisible(t == 0);
    // Has to come after the check box was set above, since it copies that state. Later clicks are
    // followed by the handler in connectPages.
    k.TSizeText->SetEnabled(k.MathElDisableCheck1->Value() == 1);
    k.MathElDisableCheck1->SetVisible(t == 0 || t == 3 || t == 4);
}

void storeText(KindPages& k, std::string& p) {
    ParSet(p, "tformat", k.TFormatText->Text());
    // Typed text may hold a fraction: "12.7" is stored as 12, which is also what the box shows
    // after it loses the focus.
    ParSet(p, "tsize", std::to_string(edTextSizeStored(k.TSizeText->Text())));
    ParSet(p, "initdatetime", k.MathElDisableCheck1->Value() == 1 ? "1" : "0");
    ParSet(p, "mathstatic", edChoiceText(*k.TMathCombo0));
}

// The mode in "doing" gives the shared buttons and labels their meaning. In mode 3 the Tags of
// BButt[0] to BButt[2] hold a folder, a form and a field; in mode 4 BButt[1] holds a relation
// element of this form and BButt[2] a field of the form it leads to; in mode 6 only BButt[0]
// counts. Modes 5 and 7 use the text box and the file type list. storeLink reads the controls by
// the same modes, so a new mode needs a branch in both functions.
void loadLink(DesignerForm& d, KindPages& k, const std::string& p) {
    const int32_t doing = static_cast<int32_t>(vbRound(ccVal(ParGet(p, "doing"))));
    d.ocCombo[1].SetEnabled(true);
    d.ocCombo[2].SetEnabled(true);
    if (doing == 3) {
        eventList(d, 1, {1195, 2}, {{1195, 3}, {1195, 6}});
    } else {
        d.ocCombo[1].SetList(0, txtGet(1195, 5));
    }
    d.ocCombo[2].SetList(0, txtGet(1195, 4));
    k.bEmptyText->SetText(ParGet(p, "noval_text"));
    d.TranspCheck.SetVisible(false);
    k.BLab[2]->SetCaption(txtGet(190, 2));
    k.BLab[1]->SetCaption(doing == 4 ? txtGet(192, 0) : txtGet(190, 2));
    switch (doing) {
    case 3: k.BLab[0]->SetCaption(txtGet(190, 0)); break;
    case 5: k.BLab[0]->SetCaption(txtGet(191, 0)); break;
    case 6: k.BLab[0]->SetCaption(txtGet(193, 5)); break;
    case 7: k.BLab[0]->SetCaption(txtGet(3905, 0)); break;
    default: break;
    }
    if (doing == 7) k.FileExtCombo->SetText(ParGet(p, "limit_file_type"));
    bool relationalExists = false;
    if (doing == 3) {
        d.BButt[2].SetCaption(txtGet(194, 0));
        d.BButt[0].Tag = std::to_string(ParGetNum(p, "rel_root"));
        d.BButt[1].Tag = std::to_string(ParGetNum(p, "rel_rectype"));
        d.BButt[2].Tag = std::to_string(ParGetNum(p, "rel_recfield"));
        d.BButt[0].SetCaption(glCaptionText(adShownFolderPath(ParGetNum(p, "rel_root"))));
        // Remains in the caption when the form or the field cannot be found. Form indexes are
        // accepted from 1 on, so entry 0 of FormsTable is not taken for a match, while element
        // indexes start at 0.
        std::string name = "???";
        const int32_t fi = frFormIndex(ParGetNum(p, "rel_rectype"));
        if (fi >= 1 && static_cast<size_t>(fi) < FormsTable.size()) {
            const FormRec& related = FormsTable[static_cast<size_t>(fi)];
            const int16_t ei = frElIndex(ParGetNum(p, "rel_recfield"), related);
            if (ei >= 0 && static_cast<size_t>(ei) < related.elements.size())
                name = related.elements[static_cast<size_t>(ei)].name;
        }
        d.BButt[1].SetCaption(glCaptionText(name));
    } else if (doing == 4) {
        d.BButt[1].Tag = ParGet(p, "rel2_rel");
        d.BButt[2].Tag = ParGet(p, "rel2_field");
        const FormRec* form = edPanelFormOfElement();
        const int16_t ri = form ? frElIndex(static_cast<int32_t>(ccVal(d.BButt[1].Tag)), *form) : int16_t{-1};
        if (form && ri >= 0 && static_cast<size_t>(ri) < form->elements.size()) {
            relationalExists = true;
            const ElementRec& rel = form->elements[static_cast<size_t>(ri)];
            d.BButt[1].SetCaption(glCaptionText(rel.name));
            // The related form is taken from the properties of the relation element, not from p: a
            // mode 4 link stores only which relation it follows and which field it shows.
            const int32_t relatedId = static_cast<int32_t>(vbRound(ccVal(ParGet(rel.props, "rel_rectype"))));
            // The button is hidden in this mode, and its Tag merely carries the related form's id.
            // storeLink leaves it alone in mode 4, so the id does not end up in rel_root.
            d.BButt[0].Tag = std::to_string(relatedId);
            std::string field = frElName(static_cast<int32_t>(ccVal(d.BButt[2].Tag)), relatedId);
            d.BButt[2].SetCaption(field.empty() ? "???" : field);
        } else {
            d.BButt[1].SetCaption("???");
        }
    } else if (doing == 6) {
        d.BButt[0].Tag = std::to_string(numberOf(p, "inputrec_roottop"));
        d.BButt[0].SetCaption(glCaptionText(adShownFolderPath(numberOf(p, "inputrec_roottop"))));
    } else if (doing == 5) {
        k.BText0->SetText(std::to_string(ParGetNum(p, "rec_uid")));
    }
    d.BButt[0].SetVisible(doing == 3 || doing == 6);
    d.BButt[1].SetVisible(doing == 3 || doing == 4);
    // A field can be chosen only when the related form is known, so in mode 4 this button stays
    // hidden if the relation element was not found.
    d.BButt[2].SetVisible(doing == 3 || (doing == 4 && relationalExists));
    k.BLab[0]->SetVisible(doing == 3 || doing == 5 || doing == 6 || doing == 7);
    k.BLab[1]->SetVisible(doing == 3 || doing == 4);
    k.BLab[2]->SetVisible(doing == 4);
    k.BText0->SetVisible(doing == 5);
    k.FileExtCombo->SetVisible(doing == 7);
    if (doing != 4) showEditRow(d);
}

void storeLink(DesignerForm& d, KindPages& k, std::string& p) {
    // The mode is read from the properties, as no control on this page holds it. Only that mode's
    // keys are written, because the shared Tags mean something else in another mode; the keys of
    // the other modes keep their stored values.
    const int32_t doing = static_cast<int32_t>(vbRound(ccVal(ParGet(p, "doing"))));
    ParSet(p, "noval_text", k.bEmptyText->Text());
    switch (doing) {
    case 3:
        ParSet(p, "rel_root", d.BButt[0].Tag);
        ParSet(p, "rel_rectype", d.BButt[1].Tag);
        ParSet(p, "rel_recfield", d.BButt[2].Tag);
        break;
    case 4:
        ParSet(p, "rel2_rel", d.BButt[1].Tag);
        ParSet(p, "rel2_field", d.BButt[2].Tag);
        break;
    // Made a whole number type first, because std::to_string on a double would store "12.000000"
    // for 12.
    case 5: ParSet(p, "rec_uid", std::to_string(static_cast<int64_t>(vbRound(ccVal(k.BText0->Text()))))); break;
    case 6: ParSet(p, "inputrec_roottop", d.BButt[0].Tag); break;
    case 7: ParSet(p, "limit_file_type", k.FileExtCombo->Text()); break;
    default: break;
    }
}

void loadCombo(DesignerForm& d, KindPages& k, const std::string& p) {
    hideCommon(d, true, true, true, true);
    k.CCheck1->SetValue(numberOf(p, "canedit") != 0 ? 1 : 0);
    const int32_t type = ParGetNum(p, "combo_type");
    // A type outside 0 to 2 is captioned like type 0, so a strange stored number cannot ask for a
    // line beyond the three.
    k.CLab[2]->SetCaption(txtGet(5460, static_cast<int16_t>(type >= 0 && type <= 2 ? type : 0)));
    k.CCheck1->SetCaption(txtGet(5467, type == 2 ? 1 : 0));
    // Goes with EditComboList, which has a branch for types 0 and 1 only; for type 2 the button
    // would do nothing.
    k.CEditList->SetEnabled(type != 2);
    setGhosted(d, "onchange", false);
    loadList(*k.cSortCombo, p, "combo_sort");
    glShowDesignerPropRow(1, true);
}

void storeCombo(KindPages& k, std::string& p) {
    ParSet(p, "canedit", k.CCheck1->Value() == 1 ? "1" : "0");
    ParSet(p, "combo_sort", edChoiceText(*k.cSortCombo));
}

void loadFlag(DesignerForm& d, KindPages& k, const std::string& p) {
    (*d.SysCombo)[1].SetEnabled(false);
    k.FText0->SetText(ParGet(p, "tformat"));
    hideCommon(d, true, true, true, true);
    // The key is turned round here: a ticked box means fstyle 0 and a clear one fstyle 1, and
    // storeFlag writes it back the same way. An element without the key therefore shows a tick.
    // The list kind uses the same key the plain way, ticked for 1, so the two pairs of functions
    // cannot be merged as they stand.
    k.FCheck1->SetValue(numberOf(p, "fstyle") == 0 ? 1 : 0);
    k.FCheck2->SetValue(numberOf(p, "boxalign") != 0 ? 1 : 0);
    showEditRow(d);
}

void storeFlag(KindPages& k, std::string& p) {
    ParSet(p, "fstyle", k.FCheck1->Value() == 1 ? "0" : "1");
    ParSet(p, "boxalign", k.FCheck2->Value() == 1 ? "1" : "0");
    ParSet(p, "tformat", k.FText0->Text());
}

void loadMulti(DesignerForm& d, KindPages& k, const std::string& p) {
    d.TranspCheck.SetVisible(false);
    // The stored text is shown without a check; the limits are applied on the way back.
    k.MText1->SetText(ParGet(p, "tlimit"));
    loadList(*k.MTextSpellCombo, p, "tspellcheck");
    showEditRow(d);
}

void storeMulti(KindPages& k, std::string& p) {
    // The box may hold anything while the user types. Only the stored number is forced into range:
    // an empty box gives 1 and "40000" gives 32767.
    ParSet(p, "tlimit", std::to_string(edTextLimitStored(k.MText1->Text())));
    ParSet(p, "tspellcheck", edChoiceText(*k.MTextSpellCombo));
}

void loadList7(DesignerForm& d, KindPages& k, const std::string& p) {
    k.PText1->SetText(ParGet(p, "liststr"));
    k.PCheck1->SetValue(numberOf(p, "fstyle") != 0 ? 1 : 0);
    // The one caller that passes false for the border label, so a list hides the border combo but
    // leaves its label's state alone.
    hideCommon(d, true, false, true, true);
    showEditRow(d);
}

void storeList7(KindPages& k, std::string& p) {
    const std::string text = k.PText1->Text();
    // An emptied box is stored as "-" and not as an empty text, and the next load then shows the
    // "-" in the box.
    ParSet(p, "liststr", text.empty() ? "-" : text);
    ParSet(p, "fstyle", k.PCheck1->Value() == 1 ? "1" : "0");
}

void loadButton(DesignerForm& d, KindPages& k, const std::string& p) {
    setGhosted(d, "system", true);
    hideCommon(d, true, true, true, true);
    // The icon's code and the action have no field of their own, so the Tags of RBButt2[0] and
    // RBButt2[2] keep them until storeButton. The first Tag has to be set before glSetButtonIcon,
    // which is handed its text.
    d.RBButt2[0].Tag = ParGet(p, "ico");
    loadCheck(*k.RBHideCaptionCheck, p, "hide_caption");
    glSetButtonIcon(d.RBButt2[0], d.RBButt2[0].Tag);
    d.RBButt2[2].Tag = ParGet(p, "action");
    glShowDesignerPropRow(1, true);
}

void storeButton(DesignerForm& d, KindPages& k, std::string& p) {
    ParSet(p, "ico", d.RBButt2[0].Tag);
    // Goes through checkText and not through a plain 1 or 0, so that an unusual stored value,
    // which loadCheck remembered, is written back when the box was not changed.
    ParSet(p, "hide_caption", checkText(*k.RBHideCaptionCheck));
    ParSet(p, "action", d.RBButt2[2].Tag);
}

// The caption of the relation-set label: the set's name between the
// panel's form and the grid's related form.
void showRelSetName(KindPages& k, const std::string& p) {
    const FormRec* form = edPanelFormOfElement();
    const int32_t own = form ? form->id : 0;
    // The set's number comes from the label's Tag and not from link_id in p, so the Tag must be
    // current before this is called. Without a form, 0 stands in for its id.
    k.RelSetLab->SetCaption(neRelSetName(own, numberOf(p, "rel_rectype"), static_cast<int32_t>(ccVal(k.RelSetLab->Tag))));
}

void loadGrid(DesignerForm& d, KindPages& k, const std::string& p) {
    // Enables rows 1 to 4. Row 1 gets nothing more than this; rows 2 to 4 are then given their
    // event names by eventList.
    for (int row = 1; row <= 4; ++row) d.ocCombo[row].SetEnabled(true);
    eventList(d, 2, {1197, 0}, {{1197, 1}, {1197, 2}});
    eventList(d, 3, {1195, 2}, {{1195, 3}});
    eventList(d, 4, {1196, 0}, {{1196, 1}});
    k.BLab[4]->SetCaption(txtGet(190, 0));
    d.BButt[4].Tag = std::to_string(numberOf(p, "rel_root"));
    d.BButt[4].SetCaption(glCaptionText(adShownFolderPath(numberOf(p, "rel_root"))));
    d.BButt[3].SetCaption(txtGet(194, 0));
    d.BorderLab.SetEnabled(false);
    for (Control* c : std::initializer_list<Control*>{&d.BorderCombo, &d.TranspCheck, &d.AlignCombo, &d.ColPic1,
                                                      &d.FontButt})
        c->SetVisible(false);
    d.AlignLab.SetEnabled(false);
    d.FontLab.SetEnabled(false);
    edPanelForeColour() = false;
    showEditRow(d);
    // Must come before showRelSetName, which reads the number from this Tag. Set later, the label
    // would name the set of the grid shown before.
    k.RelSetLab->Tag = std::to_string(numberOf(p, "link_id"));
    k.OneWayCheck->SetValue(numberOf(p, "rel_oneway") != 0 ? 1 : 0);
    showRelSetName(k, p);
    // The change script of the grid's relation set, beside the change row.
    d.oc2Butt.SetVisible(true);
}

// Writes only what this page holds. The form behind the grid, rel_rectype, is read for the set's
// name but is not among the keys stored here.
void storeGrid(DesignerForm& d, KindPages& k, std::string& p) {
    ParSet(p, "rel_root", d.BButt[4].Tag);
    ParSet(p, "link_id", k.RelSetLab->Tag);
    ParSet(p, "rel_oneway", k.OneWayCheck->Value() == 1 ? "1" : "0");
}

// Same idea as on the button page, with another button: the action rests in the Tag of RBButt2[3],
// which buildPages moved to this page, while the button kind uses RBButt2[2] for the same key.
void loadActionText(DesignerForm& d, KindPages& k, const std::string& p) {
    setGhosted(d, "system", true);
    d.RBButt2[3].Tag = ParGet(p, "action");
    edLoadChoice(*k.RBCombo0, ParGetNum(p, "at_type"), ParGet(p, "at_type"));
}

void storeActionText(DesignerForm& d, KindPages& k, std::string& p) {
    ParSet(p, "action", d.RBButt2[3].Tag);
    ParSet(p, "at_type", edChoiceText(*k.RBCombo0));
}

void loadShape(DesignerForm& d, const std::string& p) {
    loadList(d.GrCombo[0], p, "gr_shape");
    loadList(d.GrCombo[1], p, "gr_borderwidth");
    loadList(d.GrCombo[2], p, "gr_borderstyle");
    // The shape's own border list appears while the common BorderCombo goes. No load step here
    // hides GrCombo[2] again, so that is left to whatever resets the common page.
    d.GrCombo[2].SetVisible(true);
    d.BorderCombo.SetVisible(false);
    d.AlignLab.SetEnabled(false);
    d.AlignCombo.SetVisible(false);
    setGhosted(d, "system", true);
}

void storeShape(DesignerForm& d, std::string& p) {
    ParSet(p, "gr_shape", edChoiceText(d.GrCombo[0]));
    ParSet(p, "gr_borderwidth", edChoiceText(d.GrCombo[1]));
    ParSet(p, "gr_borderstyle", edChoiceText(d.GrCombo[2]));
}

void loadStill(DesignerForm& d, KindPages& k, const std::string& p) {
    k.StImButt0->Tag = ParGet(p, "stim_pic");
    // The button names the picture as the user knows it; the tag keeps its
    // code.
    k.StImButt0->SetCaption(suPictureCaption(k.StImButt0->Tag));
    d.TranspCheck.SetVisible(false);
    d.AlignLab.SetEnabled(false);
    d.AlignCombo.SetVisible(false);
    d.FontButt.SetVisible(false);
    d.FontLab.SetEnabled(false);
    d.ColPic2.SetVisible(false);
    edPanelForeColour() = false;
    setGhosted(d, "system", true);
}

void loadRich(DesignerForm& d, KindPages& k, const std::string& p) {
    d.BorderCombo.SetVisible(false);
    d.TranspCheck.SetVisible(false);
    d.AlignLab.SetEnabled(false);
    d.AlignCombo.SetVisible(false);
    showEditRow(d);
    // The only one of the three lists that belongs to the element. The first two show settings of
    // the whole database, and showRichToolbar fills them when the pages are built.
    edLoadChoice(*k.RTFCombo[2], ParGetNum(p, "tspellcheck"), ParGet(p, "tspellcheck"));
}

// Runs f with the window, its pages and the bound element's properties.
template <typename F>
std::function<void()> onElement(F f) {
    // The window and the element are looked up each time the step runs, not when it is registered,
    // so the step follows whichever element is bound at that moment. The first run also builds the
    // pages, through kindPagesOf. With no element bound, f is not called. The properties are
    // passed by reference, so a store step edits the element itself.
    return [f] {
        DesignerForm& d = edDesignerForm();
        KindPages& k = kindPagesOf(d);
        if (ElementRec* el = element()) f(d, k, el->props);
    };
}

// Set while the toolbar settings are shown, so that showing them writes
// nothing.
bool showingRichToolbar = false;

// The database-wide toolbar settings of rich texts, shown as stored.
void showRichToolbar(KindPages& k) {
    // The handlers are already connected when kindPagesOf calls this, so choosing an entry here
    // could reach the Click handler, which would write the settings back.
    showingRichToolbar = true;
    edLoadChoice(*k.RTFCombo[0], ParGetNum(Head.props, "rtfbox_pos"), ParGet(Head.props, "rtfbox_pos"));
    edLoadChoice(*k.RTFCombo[1], ParGetNum(Head.props, "rtfbox_butt"), ParGet(Head.props, "rtfbox_butt"));
    showingRichToolbar = false;
}

void connectPages(DesignerForm& d, KindPages& k) {
    // Passing each control as the context of its own connection lets Qt drop the connection when
    // the control is destroyed, so a captured pointer is not used after that.
    for (ComboBox* c : {k.ICombo2, k.cSortCombo, k.MTextSpellCombo, k.RBCombo0, k.RTFCombo[2],
                        &d.GrCombo[0], &d.GrCombo[1], &d.GrCombo[2]})
        QObject::connect(c, &ComboBox::Click, c, [] { changed(); });
    // Listens to Change and not to Click, because this combo is editable and its text can be typed
    // as well as chosen.
    QObject::connect(k.FileExtCombo, &ComboBox::Change, k.FileExtCombo, [] { changed(); });
    for (CheckBox* c : {k.CCheck1, k.FCheck1, k.FCheck2, k.PCheck1, k.RBHideCaptionCheck, k.OneWayCheck})
        QObject::connect(c, &CheckBox::Click, c, [] { changed(); });
    for (TextBox* t : {k.TFormatText, k.bEmptyText, k.FText0, k.MText1})
        QObject::connect(t, &TextBox::Change, t, [] { changed(); });
    for (TextBoxM* t : {k.LText1_1, k.PText1}) QObject::connect(t, &TextBoxM::Change, t, [] { changed(); });
    QObject::connect(k.TSizeText, &TextBox::Change, k.TSizeText, [] { changed(); });
    QObject::connect(k.TSizeText, &TextBox::editingFinished, k.TSizeText, [t = k.TSizeText] {
        // Runs when the editing ends and not at each key, so a number can be typed undisturbed;
        // "12.7" then turns into "12". The comparison spares a new SetText when the text is
        // already right.
        const std::string shown = std::to_string(edTextSizeShown(t->Text()));
        if (t->Text() != shown) t->SetText(shown);
    });
    // Capturing k by reference is sound because it refers to the pages inside the holder, which
    // lives on the heap as a child of the window, and not to a local variable.
    QObject::connect(k.MathElDisableCheck1, &CheckBox::Click, k.MathElDisableCheck1, [&k] {
        k.TSizeText->SetEnabled(k.MathElDisableCheck1->Value() == 1);
        changed();
    });
    // Whole numbers only in the running-number box.
    QObject::connect(k.BText0, &TextBox::Change, k.BText0, [t = k.BText0] {
        // Text set while the panel loads is not the user's input, so it is neither filtered nor
        // reported as a change.
        if (DesState.PanelLoading != 0) return;
        const std::string before = t->Text();
        glNumKeyFilter(*t, true, -1e100, 1e100);
        // A change is reported only when the filter left the text as it was; if it took characters
        // out, this call ends without a report.
        if (t->Text() == before) changed();
    });
    QObject::connect(k.TMathCombo0, &ComboBox::Click, k.TMathCombo0, [] { TMathComboClick(); });
    for (int i = 0; i < 2; ++i)
        QObject::connect(k.TFormatButt[i], &CommandButton::Click, k.TFormatButt[i], [i] { TFormatButtClick(i); });
    QObject::connect(k.ImFButt0, &CommandButton::Click, k.ImFButt0, [] { ImFButtClick(); });
    QObject::connect(k.StImButt0, &CommandButton::Click, k.StImButt0, [] { StImButtClick(); });
    QObject::connect(k.CInitCombo, &CommandButton::Click, k.CInitCombo, [] { CInitComboClick(); });
    QObject::connect(k.FButt0, &CommandButton::Click, k.FButt0, [] { FButtClick(); });
    QObject::connect(&d.oc2Butt, &CommandButton::Click, &d.oc2Butt, [] { oc2ButtClick(); });
    // Index 7 is left out on purpose of the numbering: it opens the relation-set choice, just as a
    // click on the label does, and is connected to that handler below.
    for (int i : {0, 1, 2, 3, 4, 5})
        QObject::connect(&d.BButt[i], &CommandButton::Click, &d.BButt[i], [i] { BButtClick(i); });
    QObject::connect(k.CEditList, &CommandButton::Click, k.CEditList, [] { EditComboList(); });
    QObject::connect(k.RelSetLab, &Label::Click, k.RelSetLab, [] { RelSetLabClick(); });
    QObject::connect(&d.BButt[7], &CommandButton::Click, &d.BButt[7], [] { RelSetLabClick(); });
    QObject::connect(k.TFormatButt[2], &CommandButton::Click, k.TFormatButt[2], [] { TFormatButtClick(2); });
    for (int i = 0; i < 2; ++i) {
        QObject::connect(k.RTFCombo[i], &ComboBox::Click, k.RTFCombo[i], [c = k.RTFCombo[i], i] {
            // The flag stops the write while showRichToolbar fills the lists. A list with nothing
            // chosen has a negative index, which would otherwise be stored as "-1".
            if (showingRichToolbar || c->ListIndex() < 0) return;
            // Written straight to Head.props, the database's own properties, so it does not pass
            // through changed() or the bound element.
            ParSet(Head.props, i == 0 ? "rtfbox_pos" : "rtfbox_butt", std::to_string(c->ListIndex()));
        });
    }
}

// The holder of one window's pages, a child of the window.
class KindPagesHolder : public QObject {
public:
    // The object name is what kindPagesOf searches for. It casts the object found without a type
    // check, so no other direct child of the window may be called "KindPages".
    explicit KindPagesHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("KindPages")); }
    KindPages pages;
};


void loadCheck(CheckBox& box, const std::string& props, const char* key) {
    // A check box can show only two states, but the stored text may be some other number. For "-1"
    // the box is ticked, the text "-1" is kept in kzmKeptCheck and the state 1 in kzmLoadedCheck.
    // For 0 and 1 an invalid QVariant is set, which also removes what an earlier element left on
    // the same box.
    const int32_t v = ParGetNum(props, key);
    box.SetValue(v != 0 ? 1 : 0);
    box.setProperty("kzmKeptCheck", v == 0 || v == 1 ? QVariant() : QVariant(QString::fromStdString(ParGet(props, key))));
    box.setProperty("kzmLoadedCheck", box.Value());
}

std::string checkText(const CheckBox& box) {
    // The kept text is used only while the box shows the state it was loaded with. After "-1" was
    // loaded, an untouched box gives "-1" and a cleared one "0"; cleared and ticked again, it is
    // back in the loaded state and gives "-1" once more.
    const QVariant kept = box.property("kzmKeptCheck");
    if (kept.isValid() && box.property("kzmLoadedCheck").toInt() == box.Value()) return kept.toString().toStdString();
    return box.Value() == 1 ? "1" : "0";
}

KindDialogs& edKindDialogs() {
    static KindDialogs dialogs;
    static bool filled = false;
    if (!filled) {
        // Has to be set before the call: edResetKindDialogs itself calls edKindDialogs, and with
        // the flag still false the two would call each other without end.
        filled = true;
        edResetKindDialogs();
    }
    return dialogs;
}

// Puts the standard dialogs into every member set here, overwriting functions a caller had put
// there. It runs by itself on the first use of edKindDialogs and can be called again to undo a
// replacement.
void edResetKindDialogs() {
    KindDialogs& d = edKindDialogs();
    d.editListText = [](const std::string& text, const std::string& label) { return suEditListText(text, label); };
    d.pickLine = [](const std::string& lines, const std::string& caption, bool& cancelled) {
        const std::string line = suPickLine(lines, caption);
        // The picker reports no separate cancel here, so an empty line counts as one, and an empty
        // entry cannot be chosen.
        cancelled = line.empty();
        return line;
    };
    d.pickRelSet = [](const std::vector<std::string>& names, int32_t current) -> int32_t {
        std::vector<std::string> keys, icons;
        for (size_t n = 0; n < names.size(); ++n) {
            // Each name gets a key made of the prefix and its position, such as "ffff3" for
            // names[3], so the answer can be turned back into a number even when two sets have the
            // same name.
            keys.push_back("ffff" + std::to_string(n));
            icons.emplace_back("relset");
        }
        const std::string key = suSelectFromList(names, keys, icons, static_cast<int32_t>(names.size()), false,
                                                  "ffff" + std::to_string(current), txtGet(kPageTexts2, 4), "");
        // A cancel and a key without the prefix both give -1, which RelSetLabClick takes as no
        // choice. Otherwise the digits after the four letters are the position: "ffff3" gives 3.
        if (LastDialogCancel == "1" || key.rfind("ffff", 0) != 0) return -1;
        return static_cast<int32_t>(ccVal(key.substr(4)));
    };
    d.askText = [](const std::string& prompt, const std::string& text, bool& cancelled) {
        const std::string typed = suInputBox(prompt, text);
        cancelled = LastDialogCancel == "1";
        return typed;
    };
    d.askYesNo = [](const std::string& text) { return suMsgBox(text, vbYesNo + vbQuestion) == vbYes; };
    edFillKindChoosers(d);
}

KindPages& kindPagesOf(DesignerForm& d) {
    // Only direct children are searched, which is where the holder is put. A static cast is used
    // because the holder class has no Q_OBJECT macro, and qobject_cast needs one.
    if (QObject* found = d.findChild<QObject*>(QStringLiteral("KindPages"), Qt::FindDirectChildrenOnly))
        return static_cast<KindPagesHolder*>(found)->pages;
    // The holder can be found from the moment it is constructed, before its pages are filled. The
    // order of the next steps matters: connecting needs the controls that buildPages creates, and
    // filling the lists before connecting keeps the handlers from running on half-built pages.
    auto* holder = new KindPagesHolder(&d);
    buildPages(d, holder->pages);
    connectPages(d, holder->pages);
    showRichToolbar(holder->pages);
    return holder->pages;
}

void edInstallKindPages() {
    // In each pair the load step comes first and the store step second. The kind's number is the
    // first argument and must match the frame that buildPages used for it, which is the number
    // plus 2.
    edSetPanelBranch(0, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadImage(d, k, p); }),
                         onElement([](DesignerForm&, KindPages& k, std::string& p) { storeImage(k, p); })});
    // The label, like the store steps of kinds 12 and 13, has so little to move that it is written
    // in place and has no function of its own.
    edSetPanelBranch(1, {onElement([](DesignerForm& d, KindPages& k, std::string& p) {
                             k.LText1_1->SetText(ParGet(p, "mlinetext"));
                             setGhosted(d, "system", true);
                         }),
                         onElement([](DesignerForm&, KindPages& k, std::string& p) {
                             ParSet(p, "mlinetext", k.LText1_1->Text());
                         })});
    edSetPanelBranch(2, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadText(d, k, p); }),
                         onElement([](DesignerForm&, KindPages& k, std::string& p) { storeText(k, p); })});
    edSetPanelBranch(3, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadLink(d, k, p); }),
                         onElement([](DesignerForm& d, KindPages& k, std::string& p) { storeLink(d, k, p); })});
    edSetPanelBranch(4, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadCombo(d, k, p); }),
                         onElement([](DesignerForm&, KindPages& k, std::string& p) { storeCombo(k, p); })});
    edSetPanelBranch(5, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadFlag(d, k, p); }),
                         onElement([](DesignerForm&, KindPages& k, std::string& p) { storeFlag(k, p); })});
    edSetPanelBranch(6, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadMulti(d, k, p); }),
                         onElement([](DesignerForm&, KindPages& k, std::string& p) { storeMulti(k, p); })});
    edSetPanelBranch(7, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadList7(d, k, p); }),
                         onElement([](DesignerForm&, KindPages& k, std::string& p) { storeList7(k, p); })});
    edSetPanelBranch(8, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadButton(d, k, p); }),
                         onElement([](DesignerForm& d, KindPages& k, std::string& p) { storeButton(d, k, p); })});
    edSetPanelBranch(9, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadGrid(d, k, p); }),
                         onElement([](DesignerForm& d, KindPages& k, std::string& p) { storeGrid(d, k, p); })});
    edSetPanelBranch(10, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadActionText(d, k, p); }),
                          onElement([](DesignerForm& d, KindPages& k, std::string& p) { storeActionText(d, k, p); })});
    edSetPanelBranch(11, {onElement([](DesignerForm& d, KindPages&, std::string& p) { loadShape(d, p); }),
                          onElement([](DesignerForm& d, KindPages&, std::string& p) { storeShape(d, p); })});
    edSetPanelBranch(12, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadStill(d, k, p); }),
                          onElement([](DesignerForm&, KindPages& k, std::string& p) {
                              ParSet(p, "stim_pic", k.StImButt0->Tag);
                          })});
    edSetPanelBranch(13, {onElement([](DesignerForm& d, KindPages& k, std::string& p) { loadRich(d, k, p); }),
                          onElement([](DesignerForm&, KindPages& k, std::string& p) {
                              ParSet(p, "tspellcheck", edChoiceText(*k.RTFCombo[2]));
                          })});
}

void EditComboList() {
    ElementRec* el = element();
    if (!el) return;
    KindDialogs& dialogs = edKindDialogs();
    KindPages& k = kindPagesOf(edDesignerForm());
    std::string& p = el->props;
    // Type 0 has one list, under "liststr". Type 1 follows another combo and has a list for each
    // value of that combo. Any other type has nothing to edit here.
    switch (ParGetNum(p, "combo_type")) {
    case 0: ParSet(p, "liststr", dialogs.editListText(ParGet(p, "liststr"), k.CEditList->Caption())); break;
    case 1: {
        const FormRec* form = edPanelFormOfElement();
        if (!form) return;
        const int16_t bi = frElIndex(ParGetNum(p, "base_on"), *form);
        // The combo this one follows is found by its id in base_on. If it is no longer on the form
        // there are no values to choose from, and the call ends without a dialog.
        if (bi < 0 || static_cast<size_t>(bi) >= form->elements.size()) return;
        // Copied as a text before the dialog opens, so it stays valid even if the form's elements
        // move in memory meanwhile.
        const std::string base = ParGet(form->elements[static_cast<size_t>(bi)].props, "liststr");
        const std::string all = txtGet(5490, 1);
        bool cancelled = false;
        // The entry for all lists is put on top of the base combo's values, one per line. Picking
        // it leads to the combined text, picking a value to that value's list alone.
        const std::string chosen = dialogs.pickLine(all + kCrLf + base, txtGet(5490, 0) + "...", cancelled);
        if (cancelled) return;
        // The element may have moved while the dialog was open.
        el = element();
        if (!el) return;
        std::string& props = el->props;
        if (chosen != all) {
            // For the chosen value "Red" the key is "liststr_Red", the same form that the two
            // conversions in kindlists.cpp use, so both ways of editing reach the same list.
            const std::string key = "liststr_" + chosen;
            ParSet(props, key, dialogs.editListText(ParGet(props, key), txtGet(5490, 0) + " " + chosen));
        } else {
            ComboBaseOnConvertToNew(dialogs.editListText(ComboBaseOnConvertToOld(base, props), all), props);
        }
        break;
    }
    default: break;
    }
}

// Looks for another grid of the form that shows the same related form with the same relation set,
// and asks whether to choose a different set. True means the user agreed to choose again, not that
// the set really changed; false covers no clash, a refusal and a missing element or form.
bool CheckRelSet() {
    ElementRec* el = element();
    const FormRec* form = edPanelFormOfElement();
    if (!el || !form) return false;
    const int32_t related = numberOf(el->props, "rel_rectype");
    // The set is taken from the label's Tag, so the label must already show the bound grid.
    // RelSetLabClick sees to that by reloading the panel first.
    const int32_t set = static_cast<int32_t>(ccVal(kindPagesOf(edDesignerForm()).RelSetLab->Tag));
    for (const ElementRec& other : neFormElements(*form)) {
        // The grid itself would match its own set, so it is skipped by its id; only grids, kind 9,
        // carry a relation set.
        if (other.id == el->id || other.kind != 9) continue;
        if (numberOf(other.props, "rel_rectype") != related || numberOf(other.props, "link_id") != set) continue;
        std::string text = glReplaceAll(txtGet(1457, 1), "[*1]", other.name);
        text = glReplaceAll(text, "[*2]", neRelSetName(form->id, related, set));
        // The first clashing grid settles the matter: after the question the loop is left either
        // way, so the user is asked once per check however many grids share the set. On a yes,
        // RelSetLabClick runs and ends with a check of its own, so the two alternate until the set
        // is free, the user says no or the choice is cancelled.
        if (edKindDialogs().askYesNo(text)) {
            RelSetLabClick();
            return true;
        }
        return false;
    }
    return false;
}

void RelSetLabClick() {
    ElementRec* el = element();
    const FormRec* form = edPanelFormOfElement();
    if (!el || !form || el->kind != 9) return;
    DesignerForm& d = edDesignerForm();
    KindPages& k = kindPagesOf(d);
    const int32_t related = numberOf(el->props, "rel_rectype");
    std::vector<std::string> names;
    // There are ten sets between two forms, numbered 0 to 9. A name's position in this list is the
    // set's number, which is what pickRelSet gives back.
    for (int32_t n = 0; n < 10; ++n) names.push_back(neRelSetName(form->id, related, n));
    KindDialogs& dialogs = edKindDialogs();
    const int32_t chosen = dialogs.pickRelSet(names, static_cast<int32_t>(ccVal(k.RelSetLab->Tag)));
    // Covers the -1 of a cancelled choice and keeps the index into names valid below. Nothing has
    // been changed up to here.
    if (chosen < 0 || chosen > 9) return;
    // Set before edPanelChanged, because storeGrid takes link_id from this Tag. The reload has to
    // come after that: loadGrid fills the Tag from link_id again, and reloading first would bring
    // back the old set.
    k.RelSetLab->Tag = std::to_string(chosen);
    bool cancelled = false;
    const std::string name = dialogs.askText(txtGet(1454, 2), names[static_cast<size_t>(chosen)], cancelled);
    // A cancelled prompt gives the current name back, stored again.
    neSetRelSetName(form->id, related, chosen, name);
    edPanelChanged("");
    edLoadPanel();
    // Comes last, when the reloaded label holds the new number. Its answer is not needed here,
    // since on a yes it has already started the next choice itself.
    CheckRelSet();
}

}  // namespace kindpages_impl

// The functions from here on only pass the call to kindpages_impl, where the work is done. Inside
// that namespace an unqualified call such as edKindDialogs() finds the namespace's own function
// and not the one out here.
void edLoadCheck(CheckBox& box, const std::string& props, const char* key) {
    kindpages_impl::loadCheck(box, props, key);
}
std::string edCheckText(const CheckBox& box) { return kindpages_impl::checkText(box); }
KindDialogs& edKindDialogs() { return kindpages_impl::edKindDialogs(); }
void edResetKindDialogs() { kindpages_impl::edResetKindDialogs(); }
KindPages& edKindPages(DesignerForm& d) { return kindpages_impl::kindPagesOf(d); }
void edInstallKindPages() { kindpages_impl::edInstallKindPages(); }
void EditComboList() { kindpages_impl::EditComboList(); }
bool CheckRelSet() { return kindpages_impl::CheckRelSet(); }
void RelSetLabClick() { kindpages_impl::RelSetLabClick(); }
