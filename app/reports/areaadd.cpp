// The area editor's adding of items and its item tool bar: the two add bars
// and the Items menu, AddItem with the question each item type asks, the
// list of special kinds, and the cut, copy, paste, delete, front and back
// buttons that follow the selection.
#include "reports/areaadd.h"

#include <cmath>

#include "charts/reportchart.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/launchers.h"
#include "dialogs/selectfield.h"
#include "persist/lookups.h"
#include "records/formlookups.h"
#include "reports/areaedit.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repdrawarea.h"
#include "reports/repchart.h"
#include "reports/repmodel.h"

ArPlace arNewItemPlace(int32_t viewLeft, int32_t viewTop, int32_t viewWidth, int32_t viewHeight,
                       int32_t areaHeight, int32_t w, int32_t h) {
    // Only a canvas moved up or left of the viewport adds an offset; a positive place counts as 0.
    const double vTop = viewTop < 0 ? -static_cast<double>(viewTop) : 0.0;
    const double vLeft = viewLeft < 0 ? -static_cast<double>(viewLeft) : 0.0;
    const double y = glClamp(((vTop + viewHeight) - h) / 2.0, 0, static_cast<double>(areaHeight) - h);
    const double x = glClamp(((vLeft + viewWidth) - w) / 2.0, 0, static_cast<double>(viewWidth) - w);
    // Halves go to the even twip: on an unscrolled canvas 4000 wide, an item 1001 wide gets 1499.5
    // and lands at 1500, one 1003 wide gets 1498.5 and lands at 1498.
    return {arRoundEven(x), arRoundEven(y)};
}

void arMakeNewChart(ReportItem& item, const std::string& defaults, const std::string& wizard, int32_t formId,
                    const std::string& noFieldName) {
    // Works on a copy of the defaults; settings not overwritten below keep their default value.
    std::string s = defaults;
    ParSet(s, "type", ParGet(wizard, "chart_type"));
    ParSet(s, "bar_orient", ParGet(wizard, "chart_bar_orient"));
    for (int i = 0; i < 4; ++i) {
        // Value field i of the wizard ("chart_val0" to "chart_val3") gives the caption of series i
        // ("ser0_text" to "ser3_text").
        const int32_t e = ParGetNum(wizard, "chart_val" + std::to_string(i));
        ParSet(s, "ser" + std::to_string(i) + "_text", repChartSeriesName(formId, e, noFieldName));
    }
    // The type was just taken from the wizard, so this follows the user's choice and not the
    // default chart's type.
    if (ParGet(s, "type") == "pie") {
        ParSet(s, "leg_custom", "DataName, ValYPercS");
        ParSet(s, "leg", "0");
        ParSet(s, "labd", "1");
        ParSet(s, "internalback", "0");
    } else {
        ParSet(s, "leg_custom", "SerName");
    }
    // The conversion to the old layout has to come after the last ParSet on s. The control's
    // settings go into text2, while the wizard's own keys go into props below.
    item.text2 = ParToLegacy(s);
    std::vector<std::string> names, values;
    const int n = ParParse(wizard, names, values);
    for (int i = 0; i < n; ++i) ParSet(item.props, names[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
    // AddItem reads this size when it places the item, so it must be set before that step.
    item.width = 6000;
    item.height = 4000;
}

void arMakeNewFigure(ReportItem& item, int32_t figure) {
    ParSet(item.props, "fig_i", std::to_string(figure));
    ParSet(item.props, "fig_vertex", "5");
    ParSet(item.props, "fig_star", "4");
    ParSet(item.props, "linew", "1");
    ParSet(item.props, "bordercol", "0");
    // Red sits in the lowest byte: 50 + 50 * 256 + 255 * 65536 = 16724530.
    ParSet(item.props, "bkcol", "16724530");  // RGB 50, 50, 255
}

namespace {

// Special kind 0 shows a variable's text.
constexpr const char* kVariableTextName = "Variable Text";

}  // namespace

// Returns the chosen kind, or -1 when the user cancels. Kind 0 is a real kind, so callers must
// test for a negative result and not for zero.
int32_t AreaForm::PickSpecial(int32_t current, const std::string& group) {
    // 1., 2. The list's entries: the kinds of the group.
    std::vector<std::string> keys, texts, icons;
    std::vector<int32_t> kinds;
    for (int16_t k = 0; k <= 14; ++k) {
        const std::string line = txtGet(1505, k);
        // Each line of text 1505 starts with its group's letter, which is compared here and cut
        // off for display below. An empty group lets all 15 kinds through.
        if (!group.empty() && line.compare(0, group.size(), group) != 0) continue;
        icons.push_back("dbnext");
        // The key carries the kind itself, not the row, because filtering by group shifts the
        // rows; suKeyNumber turns the chosen key back into the kind.
        keys.push_back("ffff" + std::to_string(k));
        texts.push_back(line.empty() ? std::string() : line.substr(1));
        kinds.push_back(k);
    }
    // 3. One kind: no question, and no cancel.
    if (kinds.size() == 1) {
        if (suSelectFieldFormLoaded()) suSelectFieldForm().CancelButt.Tag.clear();
        return kinds[0];
    }
    // 4.
    bool cancelled = false;
    const std::string key = arPanelDialogs().selectFromList(texts, keys, icons, "ffff" + std::to_string(current),
                                                           txtGet(499, 4), cancelled);
    if (cancelled) return -1;
    return suKeyNumber(key);
}

void AreaForm::AddElBarClick(int bar, const std::string& key) {
    // On bar 1 the key is a group of special kinds and may be empty; on the other bar it is the
    // item type's number as text, and an empty one is ignored.
    if (bar == 1) {
        AddItem(kRepItemSpecial, key);
        return;
    }
    if (key.empty()) return;
    // A chart cannot go into an area that prints one record's values.
    if (key == "6" && ParGet(ArWork.props, "onlyform") == "1") {
        arPanelDialogs().message(txtGet(1653, 7));
        return;
    }
    AddItem(static_cast<int16_t>(ccVal(key)), "");
}

// All questions are asked before the area is touched, so cancelling any of them leaves the items
// and the selection as they were. Only then is the item built just past the end, filled, placed
// and counted in.
void AreaForm::AddItem(int16_t type, const std::string& key) {
    AreaPanelDialogs& d = arPanelDialogs();
    // 1.
    if (ArWork.itemCount >= kArMaxItems) {
        // At 4048 items the last index, 4047, is in use, and the user is told before being asked
        // anything.
        d.message(glMsgArg(txtGet(540, 0), kArMaxItems));
        return;
    }
    // 2. What the item shows.
    std::string text;
    int32_t fieldId = 0, kind = 0;
    int recSource = 0;
    bool cancelled = false;
    switch (type) {
        case kRepItemText:
            text = d.inputBox(txtGet(499, 5), "Hello", cancelled);
            // An empty text adds nothing, whereas an empty formula from the editor below is
            // accepted unless it was cancelled.
            if (cancelled || text.empty()) return;
            break;
        case kRepItemData:
            if (ccVal(ParGet(ArWork.props, "onlyform")) == 1) {
                fieldId = d.pickNewField(ArWork.formId, cancelled);
                if (cancelled || fieldId <= 0) return;
            } else {
                const int choice = d.askTwoOptions(txtGet(1503, 1), txtGet(1501, 2), txtGet(1501, 3));
                if (choice < 0) return;
                // The answers 0 and 1 become record sources 1 and 2; 0 stays reserved for an item
                // that shows a field picked by id.
                recSource = choice + 1;
            }
            break;
        case kRepItemFormula:
            text = d.editNewFormula(frFormIndex(ArWork.formId), cancelled);
            if (cancelled) return;
            break;
        case kRepItemSpecial:
            kind = PickSpecial(0, key);
            if (kind < 0) return;
            // Only the group "t" asks for a text formula; for the other groups text stays empty
            // and so does "specvar".
            if (key == "t") {
                text = d.editNewTextFormula(ArWork.formId, cancelled);
                if (cancelled) return;
            }
            break;
        case kRepItemImage:
            text = d.pickPicture("");
            if (text.empty()) return;
            break;
        case kRepItemFigure: {
            std::vector<std::string> keys, texts, icons;
            for (int16_t i = 0; i <= 4; ++i) {
                texts.push_back(txtGet(1655, i));
                keys.push_back("ffff" + std::to_string(i));
                icons.push_back("dbnext");
            }
            const std::string chosen = d.selectFromList(texts, keys, icons, "ffff0", txtGet(1656, 0), cancelled);
            if (cancelled) return;
            kind = suKeyNumber(chosen);
            break;
        }
        case kRepItemChart:
            // WizardExchange carries data both ways: text2 takes the form id in, text1 brings the
            // answer out. Clearing text1 first keeps an earlier run's answer from being taken for
            // this one.
            WizardExchange.text1.clear();
            WizardExchange.text2 = std::to_string(ArWork.formId);
            if (!d.newChartWizard()) return;
            text = WizardExchange.text1;
            break;
        default: return;
    }
    // 3.
    for (auto&& flag : repDrawContext().MultiSelFlags) flag = false;
    // The new item becomes the single selection, so the multiple selection and its label go first.
    MultiSelLab.hide();
    // 4.
    const int32_t index = ArWork.itemCount;
    // The entry sits at index itemCount, and the count is raised only further down; until then the
    // item does not belong to the area and can be dropped.
    repNewItem(ArWork, index);
    // The item is looked up by index on each use, so no reference is held across calls such as
    // ChangeRecSource or FitElToText that work on the area.
    auto item = [this, index]() -> ReportItem& { return ArWork.items[static_cast<size_t>(index)]; };
    item().kind = type;
    // 5.
    switch (type) {
        case kRepItemText: ParSet(item().props, "text", text); break;
        case kRepItemData: {
            ParSet(item().props, "field", recSource == 0 ? std::to_string(fieldId) : std::string());
            ParSet(item().props, "rec_source", std::to_string(recSource));
            if (recSource > 0) {
                std::string ps = item().props;
                // ChangeRecSource works on a copy of the keys, which goes back into the item only
                // when it succeeds.
                if (!ChangeRecSource(ps, false)) {
                    // Nothing is added: the entry beyond itemCount goes
                    // back to an empty one.
                    item() = ReportItem{};
                    // The multiple selection has already been dropped, so the editor is refreshed
                    // even though nothing was added.
                    RefreshEditor(false);
                    return;
                }
                item().props = ps;
            }
            repTableItemDefaults(item(), ArWork.formId);
            break;
        }
        case kRepItemFormula: item().text2 = text; break;
        case kRepItemSpecial:
            ParSet(item().props, "spec", std::to_string(kind));
            if (kind == 0) ParSet(item().props, "specname", kVariableTextName);
            ParSet(item().props, "specvar", text);
            break;
        case kRepItemImage: ParSet(item().props, "static_image", text); break;
        case kRepItemFigure: arMakeNewFigure(item(), kind); break;
        case kRepItemChart:
            arMakeNewChart(item(), cdReportChartDefaults(), text, ArWork.formId, txtGet(1875, 3));
            break;
        default: break;
    }
    // 6.
    const ArPlace at = arNewItemPlace(ViewPic.Left(), ViewPic.Top(), ViewPic.Width(), ViewPic.Height(), ArWork.size,
                                      item().width, item().height);
    // The place depends on the width and height, so it can be set only after the type's own step,
    // which gives a chart its 6000 x 4000.
    item().x = at.x;
    item().y = at.y;
    // 7.
    ElNow = index;
    // From here on the item counts as part of the area; this comes before the fitting and the
    // refresh, which work with the new item.
    ++ArWork.itemCount;
    // A new text is shown whole: its box is sized to it, then placed again.
    if (type == kRepItemText) {
        FitElToText(index, true);
        const ArPlace again = arNewItemPlace(ViewPic.Left(), ViewPic.Top(), ViewPic.Width(), ViewPic.Height(),
                                             ArWork.size, item().width, item().height);
        item().x = again.x;
        item().y = again.y;
    }
    RefreshEditor(false);
}

// The handlers are called without a look at the selection or the clipboard; UpdateElOpBar is what
// turns the buttons off. An unknown key does nothing.
void AreaForm::ElOpBarClick(const std::string& key) {
    if (key == "delete") DeleteItems();
    else if (key == "cut") CutItems();
    else if (key == "copy") CopyItems();
    else if (key == "paste") PasteItems();
    else if (key == "front") BringToFront();
    else if (key == "back") SendToBack();
}

void AreaForm::UpdateElOpBar() {
    const bool selected = ElNow >= 0 || MultiSelected();
    for (const char* key : {"cut", "copy", "delete", "front", "back"}) ElOpBar.SetButtonEnabled(key, selected);
    // Paste depends on the clipboard alone, so it can be on while nothing is selected.
    ElOpBar.SetButtonEnabled("paste", !ElClip.empty());
}
