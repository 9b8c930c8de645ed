// The action dialog's parameter rows: setting them up from the action's
// catalog entry (editors by kind, choice lists, the parameters of user
// functions, caption, height, result row) and showing the current values
// with their drawn value boxes and field references (selectact.h).
#include <QFontMetrics>

#include <algorithm>

#include "actions/catalog.h"
#include "actions/describe.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/menuicons.h"
#include "forms/elementkinds.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "records/paramtexts.h"
#include "selectact.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Label positions read through Left and Width are in twips, while Surface is drawn in pixels;
// dividing by this factor leads from the first to the second.
constexpr int kActPx = TwipsPerPixel;
// Blanks before a field reference's names, room for the icons drawn there.
const std::string kActIconRoom(6, ' ');
// Box and divider colours of the value boxes.
constexpr int32_t kActBoxOutline = uiRGB(180, 180, 255);
constexpr int32_t kActBoxEdge = uiRGB(140, 140, 255);
constexpr int32_t kActBoxFill = uiRGB(255, 255, 255);

// Also true for an empty text, so an unset value and one made of blanks both show the row's
// description in ShowParValues.
bool actIsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The first three characters of a text (fewer when it is shorter).
std::string actCodeOf(const std::string& text) { return text.substr(0, std::min<size_t>(3, text.size())); }

// The items of a "*" choice list (at most the dialog's 51).
std::vector<std::string> actChoiceItems(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    // The cap is tested before each cut, so items past the 51st are dropped. At least one item
    // comes back: an empty list gives one empty item, and "a**b" gives "a", "" and "b". SetParRows
    // relies on this when it falls back to item 0.
    while (items.size() < static_cast<size_t>(kActChoiceItems)) {
        const size_t star = list.find('*', start);
        items.push_back(list.substr(start, star == std::string::npos ? std::string::npos : star - start));
        if (star == std::string::npos) break;
        start = star + 1;
    }
    return items;
}

}  // namespace

// Points into the catalog itself, so what SetParRows writes through it stays in the entry. A
// negative index counts as 0 and yields the first entry; an index past the end yields nullptr.
ActionDef* SelectActForm::actionDef() const {
    if (ActionCatalog.empty()) return nullptr;
    const auto i = static_cast<size_t>(std::max<int16_t>(actionIndex_, 0));
    return i < ActionCatalog.size() ? &ActionCatalog[i] : nullptr;
}

void SelectActForm::SetParRows() {
    actionIndex_ = bbActionIndex(work_.key);
    ActionDef* def = actionDef();
    static ActionDef none;
    if (!def) {
        // The blank entry lets the code below read and write through def without testing it. It is
        // emptied at each use because the user-function branch may have filled it during an
        // earlier set-up.
        none = ActionDef{};
        def = &none;
    }

    // A user-function action takes its rows from the function it calls.
    const int k = work_.key == "ufunction" ? 1 : work_.key == "op_on_recs" ? 2 : 0;
    // k is the number of leading parameters the action has of its own, and the last of them,
    // p[k-1], holds the function's id. For "op_on_recs" the id is in p[1] and the function's
    // arguments start at row 2.
    if (k > 0) {
        const int16_t f = suUserFunctionIndex(ccValLng(work_.p[static_cast<size_t>(k - 1)]));
        // Without a matching function only the action's own k rows are shown.
        if (f < 0 || static_cast<size_t>(f) >= UserFunctionList.items.size()) {
            def->paramCount = static_cast<int16_t>(k);
        } else {
            const std::string& props = UserFunctionList.items[static_cast<size_t>(f)].props;
            // The argument count is held to the rows left over: with k = 2, a "parn" of 4 becomes
            // 3, and a negative one becomes 0.
            const int n = std::clamp(vbCLng(ccVal(ParGet(props, "parn"))), 0, kActRows - k);
            def->paramCount = static_cast<int16_t>(k + n);
            // The property names count from 0 while the rows count from k, so with k = 2
            // "parname0" captions row 2. These fields lie in the shared catalog entry, so each is
            // overwritten or emptied; otherwise a function shown earlier would leave its texts
            // behind.
            for (int j = 0; j < n; ++j) {
                const auto at = static_cast<size_t>(k + j);
                const std::string digit = std::to_string(j);
                def->paramCaption[at] = ParGet(props, "parname" + digit) + ": " + ParGet(props, "pardesc" + digit);
                def->paramDescription[at].clear();
                def->paramChoices[at].clear();
                def->paramKind[at] = kParFunctionArg;
                def->paramRequired[at] = 0;
            }
            def->hasResult = static_cast<int16_t>(vbCLng(ccVal(ParGet(props, "retval"))));
            def->resultDescription = ParGet(props, "retdesc");
        }
    }

    // As with choice items, the first five characters of the name are not shown; a name of five or
    // fewer gives an empty title.
    setWindowTitle(uiToWidget(def->name.size() > 5 ? def->name.substr(5) : std::string()));
    // Value boxes are drawn only for the rows in use, so boxes of an earlier action with more rows
    // have to be wiped first.
    Surface.Cls();

    const int count = std::clamp<int>(def->paramCount, 0, kActRows);
    suEnsureMenuIcon("arsel");
    for (int i = 0; i < kActRows; ++i) {
        const auto ui = static_cast<size_t>(i);
        const bool shown = i < count;
        const int16_t kind = def->paramKind[ui];
        ParLab[i].SetVisible(shown);
        ParLab2[i].SetVisible(shown);
        parButt[i].SetVisible(shown);
        parButtX[i].SetVisible(shown);
        ParPic[i].SetVisible(shown);
        ParText[i].SetVisible(shown && (kind == 118 || kind == 135));
        VarPText[i].SetVisible(shown && kind == kParVarName);
        ParTextM[i].SetVisible(shown && (kind == 1 || kind == kParFunctionArg || kind == 115));
        // Function arguments had their description emptied above, so their reset button is
        // disabled.
        parButtX[i].SetEnabled(!def->paramDescription[ui].empty());

        if (kind == kParChoice) {
            ComboBox& combo = ParCombo[i];
            combo.Clear();
            // Emptied first, so that a shorter list leaves no texts of the former one for
            // choiceItem to return.
            choices_[ui].fill({});
            const std::vector<std::string> items = actChoiceItems(def->paramChoices[ui]);
            for (size_t j = 0; j < items.size(); ++j) {
                const std::string& item = items[j];
                // The list shows an item from its sixth character on, while the whole item is
                // stored. An item "ABC: Text" shows "Text" and is recognised by "ABC".
                const std::string shownText = item.size() > 5 ? item.substr(5) : std::string();
                combo.AddItem(shownText);
                // Has to be stored before the test below, because selectChoice copies the value
                // from choices_.
                choices_[ui][j] = item;
                // Only the three-character code is compared, so a stored value still finds its
                // item when the rest of the text differs, and then takes over the item's present
                // text. For an empty value the description names the default item.
                if (actCodeOf(item) == actCodeOf(work_.p[ui]) ||
                    (work_.p[ui].empty() && shownText == def->paramDescription[ui]))
                    selectChoice(i, static_cast<int>(j));
            }
            // With no match the first item is taken, which replaces the stored value in the
            // working copy.
            if (combo.ListIndex() < 0) selectChoice(i, 0);
            combo.SetVisible(shown);
        } else {
            ParCombo[i].SetVisible(false);
        }

        FontRec font = ParPic[i].Font();
        // A bold caption marks a required parameter, one that okClick asks about when it is left
        // empty.
        font.bold = def->paramRequired[ui] != 0;
        ParPic[i].SetFont(font);
        if (shown) SetSeparator(ParPic[i], def->paramCaption[ui], false, false, false, "arsel", -1);
        // drawFieldRef narrows the value label to the form's name, so the full width is set again
        // for whatever the row shows next.
        ParLab[i].SetLeft(320);
        ParLab[i].SetWidth(5150);
    }

    // Height: the design holds three rows.
    const int extraRows = count < 4 ? 0 : kActRowStep * (count - 3);
    // Reckoned from the design values, not the current ones, so repeated set-ups do not add up.
    // Five rows give 2 * 750 = 1500 extra, thus a height of 5100.
    height_ = designHeight_ + extraRows;
    DownFramePic.SetTop(designFrameTop_ + extraRows);
    const bool result = selectActHooks().scriptFormVisible() && def->hasResult > 0;
    // Comes after the bottom frame is placed and before the window is sized, since it moves that
    // frame and adds to height_.
    placeResultRow(result);
    if (result) {
        VarText.widget().setToolTip(uiToWidget(def->resultDescription));
        VarLab.widget().setToolTip(uiToWidget(def->resultDescription));
        FontRec font = VarLab.Font();
        font.bold = def->resultRequired != 0;
        VarLab.SetFont(font);
    } else {
        // The caller wrote a name into VarText before Init; without a result row it must not be
        // handed back as the answer.
        VarText.SetText("");
    }
    setFixedSize(uiTwipsToPx(kActDesignWidth), uiTwipsToPx(height_));

    NoParLab.SetVisible(count == 0);
    // Comes last because it needs the filled choice lists and the full label widths.
    ShowParValues();
}

// Shows or hides the result row above the bottom frame; shown, the frame
// and the window grow by the row.
void SelectActForm::placeResultRow(bool show) {
    VarPic.SetVisible(show);
    if (!show) return;
    // Uses the frame's top before the next line moves it: from 2880 the result row goes to 2780
    // and the frame to 3380.
    VarPic.SetTop(DownFramePic.Top() - 100);
    DownFramePic.SetTop(DownFramePic.Top() + kActResultRowExtra);
    height_ += kActResultRowExtra;
}

// Selects item j of row i's choice list and stores its full text.
void SelectActForm::selectChoice(int row, int item) {
    ParCombo[row].SetListIndex(item);
    work_.p[static_cast<size_t>(row)] = choices_[static_cast<size_t>(row)][static_cast<size_t>(item)];
}

// Fills labels, boxes and editors from work_.p. Choice rows are also written back, so after this
// call their value is a full item of the list; a code not found there becomes item 0.
void SelectActForm::ShowParValues() {
    const ActionDef* def = actionDef();
    const int count = def ? std::clamp<int>(def->paramCount, 0, kActRows) : 0;
    for (int i = 0; i < count; ++i) {
        const auto ui = static_cast<size_t>(i);
        const int16_t kind = def->paramKind[ui];
        std::string& value = work_.p[ui];

        if (kind == kParChoice) {
            int match = 0;
            for (int j = 0; j < ParCombo[i].ListCount(); ++j)
                if (actCodeOf(choices_[ui][static_cast<size_t>(j)]) == actCodeOf(value)) {
                    match = j;
                    break;
                }
            if (ParCombo[i].ListCount() > 0) selectChoice(i, match);
        }

        // The white fill wipes icons drawn earlier, so the box must be painted before drawFieldRef
        // draws on it.
        drawValueBox(i);
        // Hidden for each row at first; drawFieldRef shows it again when the reference leads to an
        // element.
        ParLab2[i].SetVisible(false);

        bool elementThere = false;
        std::string formName;
        if (tfIsFieldKind(kind)) {
            const int32_t elementId = bbFieldRefFieldId(value);
            const int32_t formId = bbFieldRefFormId(value);
            // This test comes before the look-up because the form's index is then used on
            // FormsTable without a check.
            if (neFormHasElement(formId, elementId)) {
                elementThere = true;
                formName = FormsTable[static_cast<size_t>(frFormIndex(formId))].name;
                drawFieldRef(i, formId, elementId);
            }
        }

        // Blank is tested first, so an unset field reference shows its description and "?" is left
        // for one whose element is not found.
        if (actIsBlank(value))
            ParLab[i].SetCaption(def->paramDescription[ui]);
        else if (tfIsFieldKind(kind))
            ParLab[i].SetCaption(elementThere ? kActIconRoom + formName : "?");
        else
            ParLab[i].SetCaption(tfParamValueText(kind, value));

        // The editors' Change events lead to storeTyped, and the guard marks these texts as set by
        // the program. The former state is put back instead of false, because Init keeps the guard
        // on for the whole set-up.
        const bool guard = setupGuard_;
        setupGuard_ = true;
        ParText[i].SetText(value);
        ParTextM[i].SetText(value);
        VarPText[i].SetText(value);
        setupGuard_ = guard;
        ParHintRestore(ParText[i], i);
        ParHintRestore(ParTextM[i], i);
        ParHintRestore(VarPText[i], i);
    }
    update();
}

// The white value box behind row i's value label, with its light-blue
// shade at the bottom and its outline.
void SelectActForm::drawValueBox(int i) {
    const QRect lab = ParLab[i].geometry();
    const int x1 = lab.x() - 2;
    const int y1 = lab.y() - 2;
    // All rows share the button's left edge, so row 0 serves for each; the box ends 100 twips
    // before it.
    const int x2 = (parButt[0].Left() - 100) / kActPx;
    const int y2 = lab.y() + lab.height();
    Surface.Line(x1, y1, x2, y2, kActBoxFill, PicBox::LineKind::FilledBox);
    // Five lines upwards from the bottom: k = 1 gives shade 235, the bluest, and k = 5 gives 255,
    // which merges with the white.
    for (int k = 1; k <= 5; ++k) {
        const int shade = 255 - 5 * (5 - k);
        Surface.Line(x1, y2 - k, x2, y2 - k, uiRGB(shade, shade, 255));
    }
    // Drawn after the shade lines, which run the full width and would cover its sides.
    Surface.Line(x1, y1, x2, y2, kActBoxOutline, PicBox::LineKind::Box);
    Surface.Line(x1, y2, x2, y2, kActBoxEdge);
    Surface.Line(x2, y1, x2, y2, kActBoxEdge);
    // Takes the lower right corner pixel back to the surface's own colour, read at its top left,
    // so the corner looks rounded.
    Surface.PSet(x2, y2, Surface.Point(0, 0));
}

// Row i shows element elementId of form formId: the form's icon in the value
// label, the element's name and icon in ParLab2, a divider between them.
void SelectActForm::drawFieldRef(int i, int32_t formId, int32_t elementId) {
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(formId))];
    const int16_t el = frElIndex(elementId, form);
    // Leaves ParLab2 hidden and the value label at full width.
    if (el < 0) return;
    const ElementRec& element = form.elements[static_cast<size_t>(el)];
    const QRect lab = ParLab[i].geometry();
    const int boxLeft = lab.x() - 2;
    const int boxTop = lab.y() - 2;
    const int boxBottom = lab.y() + lab.height();

    if (!form.icon.empty()) {
        suEnsureMenuIcon(form.icon);
        if (const ImageList* images = uiMenuImages()) images->Draw(Surface, form.icon, boxLeft + 2, boxTop + 2, true);
    }

    const int nameWidth = QFontMetrics(ParLab[i].font()).horizontalAdvance(uiToWidget(form.name + ":"));
    // The text is measured in pixels but the width is set in twips: a name of 60 pixels gives 77
    // pixels, times the factor.
    ParLab[i].SetWidth((nameWidth + 17) * kActPx);
    ParLab2[i].SetCaption(kActIconRoom + element.name);
    const int left2 = ParLab[i].Left() + ParLab[i].Width() + 4 * kActPx;
    ParLab2[i].SetLeft(left2);
    // Ends where the value box ends; a long form name must not give a negative width.
    ParLab2[i].SetWidth(static_cast<int>(suNotNegative(parButt[0].Left() - 100 - left2)));

    const int x2 = left2 / kActPx;
    if (ImageList* images = selectActHooks().editorImages())
        images->Draw(Surface, edElementIconKey(element), x2, boxTop + 2, true);
    // Lies within the 4-pixel gap between the two labels; the two short lines below give it a bar
    // at each end.
    const int divider = x2 - 3;
    Surface.Line(divider, boxTop + 1, divider, boxBottom, kActBoxOutline);
    Surface.Line(divider - 1, boxTop + 1, divider + 2, boxTop + 1, kActBoxOutline);
    Surface.Line(divider - 1, boxBottom - 1, divider + 2, boxBottom - 1, kActBoxOutline);
    ParLab2[i].SetVisible(true);
}
