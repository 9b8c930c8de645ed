// The print window's print-time text fields (see printerform.h): one
// labelled text box per special item of kind 0 of the prepared report
// style, at most 256. A typed text goes at once into the item's spectext
// in the report model; Update (or Enter) copies the model's areas into the
// print copy and draws the page shown again, without new pagination.
#include <optional>
#include <set>
#include <string>

#include "core/partext.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "persist/model.h"
#include "printerform.h"
#include "ui/storedbox.h"
#include "prnlayout.h"
#include "repmodel.h"
#include "repprint.h"

namespace {

// Special items (type 3) of kind 0 carry a text typed when printing.
constexpr int16_t kPfSpecialItem = 3;

}  // namespace

void PrinterForm::BuildTextFields() {
    const PrintState& s = repPrintState();
    int n = 0;
    std::set<std::string> keys;
    for (int slot = 0; slot < kRepSlotCount; ++slot) {
        const int32_t areaId = s.PrintReport.areaIds[static_cast<size_t>(slot)];
        if (areaId <= 0) continue;
        const ReportArea& area = s.PrintAreas[static_cast<size_t>(slot)];
        for (int i = 0; i < area.itemCount && static_cast<size_t>(i) < area.items.size(); ++i) {
            const ReportItem& item = area.items[static_cast<size_t>(i)];
            if (item.kind != kPfSpecialItem || ParGetNum(item.props, "spec") != 0) continue;
            // An area in two slots gets one field per item.
            const std::string key = std::to_string(areaId) + "-" + std::to_string(i);
            if (keys.count(key) != 0 || n >= kPrnMaxFields) continue;
            keys.insert(key);
            TextBox& box = addText[n];
            Label& label = addLab[n];
            if (n > 0) {
                box.Move(addText[0].Left(), addText[0].Top(), addText[0].Width(), addText[0].Height());
                label.Move(addLab[0].Left(), addLab[0].Top(), addLab[0].Width(), addLab[0].Height());
                label.SetBackStyle(0);
            }
            box.Tag = std::to_string(slot) + "   " + std::to_string(i);
            box.SetText(ParGet(item.props, "spectext"));
            label.SetCaption(ParGet(item.props, "specname") + ":");
            box.SetVisible(true);
            label.SetVisible(true);
            ++n;
        }
    }
    for (const int i : addText.Indices()) {
        if (i < n) continue;
        addText[i].SetVisible(false);
        addLab[i].SetVisible(false);
    }
    addUpdateButt.SetVisible(n > 0);
}

void PrinterForm::LayoutTextFields() {
    int last = -1;
    for (const int i : addText.Indices())
        if (!addText[i].isHidden()) last = i;
    const PrnFieldsPlan plan = prnPlanFields(last, addUpdateButt.Height(), Frame3.Height());
    addScroll.SetVisible(plan.scrollVisible);
    if (last != -1) addScroll.SetHeight(static_cast<int>(suNotNegative(Frame3.Height() - addScroll.Top() - 100.0)));
    addScroll.SetMax(plan.scrollMax);
    const int value = addScroll.Value();
    for (int i = 0; i <= last; ++i) {
        const int32_t top = prnFieldTop(i, value);
        addText[i].SetTop(top);
        addLab[i].SetTop(top - 240);
    }
    addUpdateButt.SetTop(prnUpdateTop(last, value));
}

void PrinterForm::addText_Change(int index) {
    if (Busy()) return;
    TextBox* box = addText.find(index);
    if (box == nullptr || box->Tag.size() < 4) return;
    const int slot = static_cast<int>(ccVal(box->Tag.substr(0, 1)));
    const int32_t item = suKeyNumber(box->Tag);
    if (slot < 0 || slot >= kRepSlotCount) return;
    const int32_t areaId = repPrintState().PrintReport.areaIds[static_cast<size_t>(slot)];
    const std::optional<int32_t> at = repAreaIndex(areaId);
    if (!at) return;
    ReportArea& area = ReportAreaList.items[static_cast<size_t>(*at)];
    if (item < 0 || item >= area.itemCount || static_cast<size_t>(item) >= area.items.size()) return;
    // The text is kept with the report style: one with a letter the
    // database lacks is not taken, the box keeping it.
    if (uiRefuseUnfitTyped(*box)) return;
    ParSet(area.items[static_cast<size_t>(item)].props, "spectext", box->Text());
}

void PrinterForm::addUpdateButt_Click() {
    PrintState& s = repPrintState();
    for (int slot = 0; slot < kRepSlotCount; ++slot) {
        const int32_t areaId = s.PrintReport.areaIds[static_cast<size_t>(slot)];
        if (areaId == -1) continue;
        if (const std::optional<int32_t> at = repAreaIndex(areaId))
            s.PrintAreas[static_cast<size_t>(slot)] = ReportAreaList.items[static_cast<size_t>(*at)];
    }
    DrawPage();
}
