// The area editor's property editing: the key setter every panel control
// writes through (SetElPar, which reaches every selected item), the
// handlers of the panel's controls, the record source of a data item, the
// fixed position, the anchors with their loop check, the chart buttons, the
// in-place text box, the table-style command, the size fit of an item to
// its content and the moves that carry anchored items along.
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "core/fonttext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/fonts.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "records/formlookups.h"
#include "reports/areaedit.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repchart.h"
#include "reports/repdatakind.h"
#include "reports/repdrawarea.h"
#include "reports/repdrawitem.h"
#include "reports/repmodel.h"
#include "sheets/colourrules.h"
#include "ui/fieldutil.h"
#include "ui/picsurface.h"
#include "ui/storedbox.h"

namespace {

// The cast drops any fraction towards zero, so 2.9 reads as 2 and -2.9 as -2.
int32_t parNum(const std::string& params, const std::string& key) {
    return static_cast<int32_t>(ccVal(ParGet(params, key)));
}

// A length in twips as decimal text (a fraction is kept).
std::string twipsText(double v) {
    // Whole values print without a decimal point: 1440.0 gives "1440", while 1440.5 goes to
    // vbCStr. The 2e9 bound keeps the cast well inside the range of int64_t.
    if (v == std::floor(v) && std::abs(v) < 2e9) return std::to_string(static_cast<int64_t>(v));
    return vbCStr(v);
}

}  // namespace

// ---- The key setter -------------------------------------------------------

void AreaForm::SetElPar(const std::string& name, const std::string& value, bool noRefresh) {
    // 1.
    if (PanelFilling || ElNow < 0 || ElNow >= ArWork.itemCount) return;
    // 2.
    if (MultiSelected()) {
        const std::vector<bool>& flags = repDrawContext().MultiSelFlags;
        // The flags run parallel to the item indexes but may be shorter than the item list; an
        // item past their end counts as not selected.
        for (int32_t i = 0; i < ArWork.itemCount; ++i)
            if (static_cast<size_t>(i) < flags.size() && flags[static_cast<size_t>(i)])
                ParSet(ArWork.items[static_cast<size_t>(i)].props, name, value);
    } else {
        ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, name, value);
    }
    // 3. Only ElNow is fitted, also under a multi-selection.
    if (!noRefresh) {
        // The fit comes before the redraw so that the canvas shows the new size. An item with
        // neither varx nor vary set to "1" leaves AutoSizeEl unchanged.
        AutoSizeEl(ElNow);
        DrawEditArea();
        // The refill sets the controls again and so wakes their handlers. ShowElProps holds
        // PanelFilling up while it does so, and the first test of this method then turns those
        // calls away instead of writing and refilling once more.
        ShowElProps();
    }
}

// ---- Size fit and anchored moves ------------------------------------------

void AreaForm::AutoSizeEl(int32_t index) {
    // Both bounds are tested because itemCount and the size of the vector are separate values and
    // either may be the smaller.
    if (index < 0 || index >= ArWork.itemCount || index >= static_cast<int32_t>(ArWork.items.size())) return;
    const ReportItem& it = ArWork.items[static_cast<size_t>(index)];
    // 1.
    const bool vx = ParGet(it.props, "varx") == "1", vy = ParGet(it.props, "vary") == "1";
    // With neither flag set the stored size stands, and nothing is measured.
    if (!vx && !vy) return;
    // 2. Measured as report drawing measures it, on the canvas.
    ItemSize m;
    {
        // The inner block ends the surface on ViewPic as soon as the measuring is done, before an
        // item is moved or a handle placed.
        PicBoxSurface surface(ViewPic);
        // A drawer installed in the draw context takes precedence; DrawItem is the fallback when
        // none is set. FitElToText makes the same choice, so both measure alike.
        const RepItemDrawer& drawer = repDrawContext().DrawItem;
        m = drawer ? drawer(surface, ArWork, index, 0, 0, it.width, it.height, "", true, true)
                   : DrawItem(surface, ArWork, index, 0, 0, it.width, it.height, "", true, true);
    }
    const ReportItem& now = ArWork.items[static_cast<size_t>(index)];
    // A copy, because MoveElX works on ArWork itself and the upper and lower margins are still
    // needed after it. A measured width of 1000 with margins 60 and 40 gives the item a width of
    // 1100.
    const std::string ps = now.props;
    // 3., 4.
    if (vx) MoveElX(index, now.x, m.width + ccVal(ParGet(ps, "margin0")) + ccVal(ParGet(ps, "margin1")));
    if (vy) {
        // Read again after the width step. Passing the item's present y back keeps its top where
        // it is and changes the height alone: measured 500 with margins 30 and 20 gives 550.
        const ReportItem& after = ArWork.items[static_cast<size_t>(index)];
        MoveElY(index, after.y, m.height + ccVal(ParGet(ps, "margin2")) + ccVal(ParGet(ps, "margin3")));
    }
    // 5.
    if (index == ElNow) PlaceSelHandles();
}

// Grows a text item until its content fits and never shrinks it. With width set, the width is
// widened first and the height follows; without it only the height is looked at.
void AreaForm::FitElToText(int32_t index, bool width) {
    if (index < 0 || index >= ArWork.itemCount || index >= static_cast<int32_t>(ArWork.items.size())) return;
    const int16_t type = ArWork.items[static_cast<size_t>(index)].kind;
    // A data item takes part only when its data kind is 0, the kind for which the panel also
    // offers a text format. Other items are left at their size.
    const bool text = type == kRepItemText || type == kRepItemFormula || type == kRepItemSpecial ||
                      (type == kRepItemData && repItemDataKind(ArWork, index) == 0);
    if (!text) return;
    // Measured as report drawing measures it, on the canvas; for the width
    // with a free width, so that no line is broken.
    auto measure = [this, index](bool freeWidth) {
        ReportItem& it = ArWork.items[static_cast<size_t>(index)];
        // The measuring may have to change varx for a moment, so the parameters are kept whole and
        // put back below.
        const std::string kept = it.props;
        if (freeWidth) ParSet(it.props, "varx", "1");
        ItemSize m;
        {
            PicBoxSurface surface(ViewPic);
            const RepItemDrawer& drawer = repDrawContext().DrawItem;
            m = drawer ? drawer(surface, ArWork, index, 0, 0, it.width, it.height, "", true, true)
                       : DrawItem(surface, ArWork, index, 0, 0, it.width, it.height, "", true, true);
        }
        // Without this an item of fixed width would keep varx "1" after a free-width measure, and
        // the next AutoSizeEl would resize it.
        ArWork.items[static_cast<size_t>(index)].props = kept;
        return m;
    };
    auto margins = [this, index](const char* a, const char* b) {
        const std::string& ps = ArWork.items[static_cast<size_t>(index)].props;
        return ccVal(ParGet(ps, a)) + ccVal(ParGet(ps, b));
    };
    // Room for the box's border and the text's inner space, twips.
    constexpr double kRoom = 60;
    if (width) {
        const ItemSize m = measure(true);
        const ReportItem& it = ArWork.items[static_cast<size_t>(index)];
        // An item 2000 wide whose text measures 1900 with margins of 50 and 50 wants 1900 + 100 +
        // 60 = 2060 and is widened to that. At 2100 it would stay as it is, and a measure of 0
        // changes nothing.
        const double want = m.width + margins("margin0", "margin1") + kRoom;
        if (m.width > 0 && want > it.width) MoveElX(index, it.x, want);
    }
    // Measured after the widening and with the item's own varx, since a wider box can break the
    // text into fewer lines and need less height.
    const ItemSize m = measure(false);
    const ReportItem& it = ArWork.items[static_cast<size_t>(index)];
    const double want = m.height + margins("margin2", "margin3") + kRoom;
    if (m.height > 0 && want > it.height) MoveElY(index, it.y, want);
    if (index == ElNow) PlaceSelHandles();
}

// Axis 0 stands for across in arMoveItem and axis 1, used by MoveElY, for down. A caller that
// wants to resize without moving passes the item's present x.
bool AreaForm::MoveElX(int32_t index, double newX, double newWidth) {
    return arMoveItem(ArWork, index, 0, newX, newWidth);
}

bool AreaForm::MoveElY(int32_t index, double newY, double newHeight) {
    return arMoveItem(ArWork, index, 1, newY, newHeight);
}

// Meant to run straight after an anchor has been written to ElNow. Emptying that one key takes
// away the link just made, and this happens before the message opens, so the item no longer holds
// the loop while the user reads.
void AreaForm::CheckAnchorLoop(const char* key) {
    if (ElNow < 0 || !arAnchorLoops(ArWork, ElNow, key)) return;
    ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, key, "");
    arPanelDialogs().message(txtGet(1609, 0));
}

// ---- Content ----------------------------------------------------------------

void AreaForm::TextChange() {
    if (PanelFilling || ElNow < 0) return;
    // A text with a letter the database lacks is not taken; the box keeps it.
    if (uiRefuseUnfitTyped(Panel->taTextText)) return;
    // Written to ElNow alone, not through SetElPar, so a multi-selection keeps its separate texts.
    // ShowElProps is left out on purpose: it hides EditText, and the letter being handled may have
    // been typed there.
    ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, "text", Panel->taTextText.Text());
    AutoSizeEl(ElNow);
    DrawEditArea();
}

// Stores nothing itself: changing the panel's box wakes TextChange, which checks the text, writes
// the key, fits the item and redraws.
void AreaForm::EditTextChange() {
    if (PanelFilling) return;
    // Letter for letter: the panel's box refuses what the database lacks.
    Panel->taTextText.setText(EditText.text());
}

// 27 is Escape. Each letter has already been stored while typing, so the key closes the box and
// does not bring the old text back. The menu was switched off by EditItemContent when the box
// opened.
void AreaForm::EditTextKey(int keyAscii) {
    if (keyAscii != 27) return;
    EditText.hide();
    if (mnuEdit) mnuEdit->setEnabled(true);
    suSetFocus(&ViewPic);
}

void AreaForm::FieldClick() {
    if (PanelFilling || ElNow < 0) return;
    ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
    // 1., 2.
    const int32_t form = repItemSourceForm(it, ArWork.formId);
    const int32_t field = arPanelDialogs().pickField(form, parNum(it.props, "field"));
    // The new field has to be in the item before repItemDataKind is asked, because the font and
    // the fit below depend on the field just chosen.
    ParSet(it.props, "field", std::to_string(field));
    // 3. An image field starts in the standard font.
    if (repItemDataKind(ArWork, ElNow) == 1) ParSet(it.props, "font", suFontToText(ProgramOptions.standfont));
    // 4.
    repTableItemDefaults(it, form);
    // 5.
    AutoSizeEl(ElNow);
    DrawEditArea();
    ShowElProps();
}

// Writes the new source first and then lets ChangeRecSource ask for what it needs, working
// directly on the item's parameters. The earlier value is kept as text so that an abandoned choice
// can be undone.
void AreaForm::RecComboClick() {
    if (PanelFilling || ElNow < 0) return;
    std::string& ps = ArWork.items[static_cast<size_t>(ElNow)].props;
    const std::string before = ParGet(ps, "rec_source");
    ParSet(ps, "rec_source", std::to_string(Panel->taRecCombo.ListIndex()));
    if (ChangeRecSource(ps, true)) return;
    // Not completed: the earlier source comes back, without this handler
    // running again.
    std::string& again = ArWork.items[static_cast<size_t>(ElNow)].props;
    ParSet(again, "rec_source", before);
    const bool filling = PanelFilling;
    PanelFilling = true;
    // The clamp keeps the index within the three entries that buildPanel puts in the list,
    // whatever the stored text was.
    Panel->taRecCombo.SetListIndex(std::clamp(static_cast<int>(ccVal(before)), 0, 2));
    PanelFilling = filling;
}

// Works through the questions a source needs and writes each answer into parSS as it comes. It
// returns false at the first answer that is empty or names nothing usable; keys written up to then
// stay, so the caller decides what to put back. Source 0 keeps the area's own form and asks
// nothing here.
bool AreaForm::ChangeRecSource(std::string& parSS, bool fromPanel) {
    AreaPanelDialogs& d = arPanelDialogs();
    // 1.
    const int32_t s = parNum(parSS, "rec_source");
    int32_t form = ArWork.formId;
    if (s == 2) {
        // 2. The variable's name, then its records' form.
        const std::string var = d.inputTextFormula(ParGet(parSS, "rec_source_var"));
        ParSet(parSS, "rec_source_var", var);
        if (var.empty()) return false;
        form = d.pickForm(parNum(parSS, "rec_source_form"));
        if (!neFormExists(form)) return false;
        ParSet(parSS, "rec_source_form", std::to_string(form));
    } else if (s == 1) {
        // 3. A fixed record of any form in the main window's folder.
        const std::string chosen = d.selectRecord(parNum(parSS, "rec_source_id"));
        ParSet(parSS, "rec_source_id", chosen);
        const auto id = static_cast<int32_t>(ccVal(chosen));
        // Checked before loading: the record's form becomes the form whose fields are offered, so
        // an unreadable record has to end the choice here.
        if (!neIsRecordReadable(id)) return false;
        RecordRec rec;
        neLoadAdRec(id, rec, false, false);
        form = rec.formId;
        ParSet(parSS, "rec_source_form", std::to_string(form));
    }
    // 5.
    if (fromPanel) {
        // parSS is then the selected item's own parameter text, already carrying the new source,
        // so FieldClick can go on from it with the field, the defaults, the fit and the redraw.
        FieldClick();
        return true;
    }
    // 6.
    if (s <= 0 || s > 2) return true;
    // Reached for sources 1 and 2 when the call does not come from the panel. The field goes
    // straight into parSS, as FieldClick would act on the selected item instead. A field of 0 or
    // less reports the choice as not completed.
    const int32_t field = d.pickField(form, parNum(parSS, "field"));
    ParSet(parSS, "field", std::to_string(field));
    return field > 0;
}

void AreaForm::MathClick() {
    if (ElNow < 0) return;
    ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
    it.text2 = arPanelDialogs().editCode(it.text2, frFormIndex(ArWork.formId));
    ShowElProps();
    DrawEditArea();
}

void AreaForm::SpecComboClick() {
    // Inert while the panel is filled: the refill would only write back the
    // kind it has just shown and redraw once more.
    if (PanelFilling || ElNow < 0) return;
    ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, "spec", std::to_string(Panel->taSpecCombo.ListIndex()));
    ShowElProps();
    DrawEditArea();
}

void AreaForm::VarButtClick() {
    if (ElNow < 0) return;
    // Setting the box is enough: its Change handler in buildPanel stores the text under specvar.
    // The form comes from the style's parameters, not from ArWork.
    Panel->taVarText.SetText(
        arPanelDialogs().editTextFormula(Panel->taVarText.Text(), parNum(Rep().props, "formid")));
}

void AreaForm::FormatButtClick() {
    if (ElNow < 0) return;
    const ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
    // Kind 1 serves for whatever is neither data nor formula. A data item passes the type code of
    // its field and a formula passes 2; the result is stored by the Change handler of
    // taFormatText.
    int16_t kind = 1;
    if (it.kind == kRepItemData) kind = glFieldTypeCode(ArWork.formId, parNum(it.props, "field"));
    else if (it.kind == kRepItemFormula) kind = 2;
    Panel->taFormatText.SetText(arPanelDialogs().editFormat(Panel->taFormatText.Text(), kind));
}

void AreaForm::StatImageClick() {
    if (ElNow < 0) return;
    std::string& ps = ArWork.items[static_cast<size_t>(ElNow)].props;
    ParSet(ps, "static_image", arPanelDialogs().pickPicture(ParGet(ps, "static_image")));
    DrawEditArea();
}

void AreaForm::FigureSliderMoved(int which) {
    if (PanelFilling || ElNow < 0) return;
    // The keys, the sliders and the value passed by each connection in buildPanel share one order.
    // The value label belonging to slider n is FigLab[2n + 1], so the star slider, number 2,
    // writes to FigLab[5].
    static const char* const kKeys[] = {"fig_rot", "fig_vertex", "fig_star"};
    QSlider* sliders[] = {&Panel->RotSlider, &Panel->VertexSlider, &Panel->StarSlider};
    const int v = sliders[which]->value();
    ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, kKeys[which], std::to_string(v));
    Panel->FigLab[2 * which + 1].SetCaption(std::to_string(v));
    ShowElProps();
    DrawEditArea();
}

void AreaForm::LinePosClick() {
    if (ElNow < 0) return;
    std::string& ps = ArWork.items[static_cast<size_t>(ElNow)].props;
    // Steps through 0, 1, 2, 3 and back to 0: a stored 3 becomes 4 and wraps.
    int32_t v = parNum(ps, "fig_line_pos") + 1;
    if (v > 3) v = 0;
    ParSet(ps, "fig_line_pos", std::to_string(v));
    ShowElProps();
    DrawEditArea();
}

void AreaForm::ChartClick(int i) {
    if (ElNow < 0) return;
    AreaPanelDialogs& d = arPanelDialogs();
    if (i == 0) {
        // The chart's appearance: the settings dialog keeps every key it
        // does not edit.
        std::string settings = ArWork.items[static_cast<size_t>(ElNow)].text2;
        // The dialog works on a copy, and the item takes it over only when the dialog reports
        // true.
        if (d.editChartSettings(settings)) ArWork.items[static_cast<size_t>(ElNow)].text2 = settings;
        DrawEditArea();
        return;
    }
    // The chart's data: the chart data wizard edits the item's keys.
    WizardExchange.text1 = ArWork.items[static_cast<size_t>(ElNow)].props;
    // WizardExchange carries the data both ways: text1 goes in as the item's parameters and is
    // read back from the same place afterwards, while text2 tells the form.
    WizardExchange.text2 = std::to_string(ArWork.formId);
    d.chartDataWizard();
    ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
    it.props = WizardExchange.text1;
    for (int s = 0; s < 4; ++s) {
        // The four series names are rebuilt from the chosen fields: chart_val0 supplies ser0_text,
        // and so on up to 3. A name from an earlier choice is overwritten.
        const int32_t el = parNum(it.props, "chart_val" + std::to_string(s));
        ParSet(it.text2, "ser" + std::to_string(s) + "_text", repChartSeriesName(ArWork.formId, el, txtGet(1875, 3)));
    }
    it.text2 = ParToLegacy(it.text2);
    DrawEditArea();
    // The content label names the chart by its fields.
    ShowElProps();
}

void AreaForm::MRConfigClick() {
    if (ElNow < 0) return;
    std::string& ps = ArWork.items[static_cast<size_t>(ElNow)].props;
    ps = arPanelDialogs().editTableSheet(ps);
    AutoSizeEl(ElNow);
    DrawEditArea();
    ShowElProps();
}

// The number is the position in the edit menu. Entries 2 to 5 act on the selection as a whole;
// entry 0 opens the content of ElNow in the way its kind needs, and other numbers do nothing.
void AreaForm::EditItemContent(int i) {
    switch (i) {
        case 2: CutItems(); return;
        case 3: CopyItems(); return;
        case 4: PasteItems(); return;
        case 5: DeleteItems(); return;
        default: break;
    }
    if (i != 0 || ElNow < 0) return;
    switch (ArWork.items[static_cast<size_t>(ElNow)].kind) {
        case kRepItemText:
            EditText.show();
            EditText.raise();
            EditText.setFocus();
            if (mnuEdit) mnuEdit->setEnabled(false);
            break;
        case kRepItemData:
            // The tag holds the data kind as text, left there by ShowElProps; kind 3 opens the
            // table settings instead of the field choice.
            if (Panel->MRConfig.Tag == "3") MRConfigClick();
            else FieldClick();
            break;
        case kRepItemFormula: MathClick(); break;
        case kRepItemSpecial: {
            // The list's change handling applies the kind picked.
            const int32_t kind = PickSpecial(Panel->taSpecCombo.ListIndex(), "");
            if (kind >= 0) Panel->taSpecCombo.SetListIndex(kind);
            break;
        }
        case kRepItemImage: StatImageClick(); break;
        case kRepItemFigure: ColourClick("bkcol"); break;
        case kRepItemChart: ChartClick(0); break;
        default: break;
    }
}

// ---- Appearance ---------------------------------------------------------------

void AreaForm::ColourClick(const char* key) {
    if (ElNow < 0) return;
    const int32_t c = arPanelDialogs().pickColor(parNum(ArWork.items[static_cast<size_t>(ElNow)].props, key));
    // The picker starts from the colour of ElNow, but the result goes through SetElPar and so
    // reaches the whole selection.
    SetElPar(key, std::to_string(c));
}

void AreaForm::FontClick() {
    if (ElNow < 0) return;
    // A cancelled dialog gives the same font back, which is written again.
    const FontRec f = arPanelDialogs().chooseFont(suTextToFont(ParGet(ArWork.items[static_cast<size_t>(ElNow)].props, "font")));
    // Written without a refresh so that the fit, the redraw and the refill happen once, at the
    // end.
    SetElPar("font", suFontToText(f), true);
    // A larger font grows the box, so that no line is cut.
    FitElToText(ElNow, false);
    // FitElToText adds 60 twips of room; an item with a free size gets its exact measure back
    // here. A text measuring 400 high without margins may first grow to 460 and returns to 400 if
    // vary is "1".
    AutoSizeEl(ElNow);
    DrawEditArea();
    ShowElProps();
}

void AreaForm::ColourRulesClick() {
    if (ElNow < 0) return;
    std::string& ps = ArWork.items[static_cast<size_t>(ElNow)].props;
    if (arPanelDialogs().editColorRules(ps, ArWork.formId))
        Panel->taCRButt.SetCaption(arColourRulesCaption(ArWork.items[static_cast<size_t>(ElNow)].props));
}

void AreaForm::PicCheckClick() {
    // The first two writes skip the refresh, and the third makes it for all three. Changing the
    // tick thus returns both scales to 100 before the panel is refilled.
    SetElPar("picsize", std::to_string(Panel->taPicCheck.Value()), true);
    SetElPar("picscx", "100", true);
    SetElPar("picscy", "100");
}

void AreaForm::BorderPartClick(int i) {
    if (ElNow < 0) return;
    const std::string key = "border_skip_part" + std::to_string(i);
    // The new state is worked out from ElNow and given to each selected item, so a mixed selection
    // ends up alike instead of having each side flipped.
    SetElPar(key, parNum(ArWork.items[static_cast<size_t>(ElNow)].props, key) == 0 ? "1" : "0");
    ShowElProps();
}

void AreaForm::MarginChange(int i) {
    SetElPar("margin" + std::to_string(i), twipsText(glUnitsToTwips(ccVal(Panel->taMarText[i].Text()))), true);
    // Fitted and redrawn also while the panel is filled.
    AutoSizeEl(ElNow);
    DrawEditArea();
}

// ---- Position ------------------------------------------------------------------

void AreaForm::FixPosClick() {
    AreaPanel& p = *Panel;
    // 1.
    SetElPar("absolutepos", std::to_string(p.ElFixPosCheck.Value()));
    // 2.
    if (p.ElFixPosCheck.Value() == 1 && !PanelFilling && ElNow >= 0) {
        AreaPanelDialogs& d = arPanelDialogs();
        bool cancelled = false;
        const std::string x = d.inputBox(txtGet(1667, 0) + " (" + glUnitName() + "):", "0", cancelled);
        std::string y;
        // The second question is asked only when the first was answered; cancelling either one
        // takes the same way out.
        if (!cancelled) y = d.inputBox(txtGet(1667, 1) + " (" + glUnitName() + "):", "0", cancelled);
        if (cancelled) {
            // Its handler runs again and writes absolutepos = "0".
            p.ElFixPosCheck.SetValue(0);
            return;
        }
        // A negative entry is raised to 0 before it is converted from the user's unit to twips.
        SetElPar("absoluteposx", twipsText(glUnitsToTwips(std::max(0.0, ccVal(x)))));
        SetElPar("absoluteposy", twipsText(glUnitsToTwips(std::max(0.0, ccVal(y)))));
        // A fixed position excludes anchors. Clearing the ticks runs AnchorClick, which empties
        // alignx and aligny.
        p.ElAlignXCheck.SetValue(0);
        p.ElAlignYCheck.SetValue(0);
    }
    // 3.
    const bool fixed = p.ElFixPosCheck.Value() == 1;
    // Also reached while the panel is being filled, so the two anchor boxes follow the item shown.
    p.ElAlignXCheck.SetEnabled(!fixed);
    p.ElAlignYCheck.SetEnabled(!fixed);
}

void AreaForm::AnchorClick(bool x) {
    // 1.
    if (PanelFilling || ElNow < 0) return;
    CheckBox& box = x ? Panel->ElAlignXCheck : Panel->ElAlignYCheck;
    const char* key = x ? "alignx" : "aligny";
    if (box.Value() == 1) {
        // 2.
        bool cancelled = false;
        const int32_t id = arPanelDialogs().pickAreaItem(
            parNum(ArWork.items[static_cast<size_t>(ElNow)].props, key), ArNow, cancelled);
        if (cancelled) {
            // Clearing the tick runs this handler again with the box empty; that inner call
            // removes the key and refreshes, so nothing is left to do here.
            box.SetValue(0);
            return;
        }
        ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
        // An item cannot be anchored to itself: choosing it writes nothing. If the key is still
        // empty, the refresh below takes the tick away again.
        if (id != it.id) ParSet(it.props, key, std::to_string(id));
        CheckAnchorLoop(key);
    } else {
        // 3.
        ParSet(ArWork.items[static_cast<size_t>(ElNow)].props, key, "");
    }
    // 4.
    RefreshEditor(false);
}
