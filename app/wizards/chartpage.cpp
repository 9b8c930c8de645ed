// The chart wizard's pages (see chartpage.h).
#include "wizards/chartpage.h"

#include <QImage>

#include <cmath>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Builds and edits a chart's parameter string through a page for the kind and a page for the data.
// setUp loads ChartParSS from WizardExchange and fills the controls, the handlers write each
// choice into ChartParSS at once, and finish hands the string back. While filling_ is set, the
// list and kind handlers ignore changes made by code, so setUp and formChosen then call the
// follow-up methods themselves.
constexpr int kPie = 3;
const char* const kAscending = "A-Z";
const char* const kDescending = "Z-A";
// The sort options' tooltips: line 0 the argument's, line 1 a series'.
constexpr int16_t kSortTips = 7530;

// Rounds to the nearest whole number instead of cutting, so a stored 2.6 reads as 3.
int32_t keyNum(const std::string& pars, const std::string& key) {
    return static_cast<int32_t>(std::lround(ccVal(ParGet(pars, key))));
}

// Finds the first entry carrying data; -1 means none does, and formChosen then picks a fallback.
int indexOfData(const ComboBox& list, int32_t data) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == data) return i;
    return -1;
}

std::string valKey(int n) { return "chart_val" + std::to_string(n); }

}  // namespace

// Creates, places and wires the controls without reading any chart data, which is left to setUp.
// The array callbacks receive the control's index and parent it to one of the frames, so
// ChartFrame has to be constructed before the others.
ChartPage::ChartPage(WizardHost& host)
    : ChartFrame(&host.pageArea()),
      chartLab(nullptr,
               [this](QWidget*, int i) {
                   // 0..3 on the data page, 4 the kind page's heading.
                   auto* l = new Label(&ChartFrame[i == 4 ? 1 : 0]);
                   l->setObjectName(QStringLiteral("chartLab%1").arg(i));
                   return l;
               }),
      ChartTypeOpt(nullptr,
                   [this](QWidget*, int i) {
                       auto* o = new OptionButton(&ChartFrame[1]);
                       o->setObjectName(QStringLiteral("ChartTypeOpt%1").arg(i));
                       connect(o, &OptionButton::Click, this, [this, i] {
                           if (!filling_) kindChosen(i);
                       });
                       return o;
                   }),
      ChartPic(&ChartFrame[1]),
      chartFormCombo(&ChartFrame[0], false),
      chartArgCombo(&ChartFrame[0], false),
      ChartValCombo(nullptr,
                    [this](QWidget*, int n) {
                        auto* c = new ComboBox(&ChartFrame[0], false);
                        c->setObjectName(QStringLiteral("ChartValCombo%1").arg(n));
                        connect(c, &ComboBox::Click, this, [this, n] {
                            if (!filling_) valueChosen(n);
                        });
                        return c;
                    }),
      ChartSortOpt(nullptr,
                   [this](QWidget*, int k) {
                       auto* o = new OptionButton(&ChartFrame[0]);
                       o->setObjectName(QStringLiteral("ChartSortOpt%1").arg(k));
                       // A click on the option in use flips its direction, so
                       // every click counts, not only a change of choice.
                       connect(o, &QAbstractButton::clicked, this, [this, k] { sortClicked(k); });
                       return o;
                   }),
      host_(host) {
    for (int f = 0; f < 2; ++f) {
        PicBox& frame = ChartFrame[f];
        frame.setObjectName(QStringLiteral("ChartFrame%1").arg(f));
        frame.SetBorderStyle(0);
        frame.Move(0, 0, 5295, 3735);
        SetSeparator(frame, "", false, true, true, "arsel", 0);
    }
    PicBox& data = ChartFrame[0];
    PicBox& kind = ChartFrame[1];
    chartLab[4].SetCaption(txtGet(1872, 0));
    chartLab[4].Move(120, 360, 5040, 255);
    for (int i = 0; i < 4; ++i) {
        OptionButton& o = ChartTypeOpt[i];
        o.SetCaption(txtGet(1873, static_cast<int16_t>(i)));
        // Rows are 400 apart, so option 3 sits at 840 + 3 * 400 = 2040.
        o.Move(120, 840 + i * 400, 2400, 315);
        o.SetVisible(true);
    }
    ChartPic.setObjectName(QStringLiteral("ChartPic"));
    ChartPic.SetBorderStyle(0);
    ChartPic.Move(2700, 840, 2400, 1800);
    ChartPic.SetVisible(true);
    chartLab[4].SetVisible(true);

    chartLab[2].SetCaption(txtGet(3020, 0));
    chartLab[2].Move(120, 390, 1560, 255);
    chartFormCombo.setObjectName(QStringLiteral("chartFormCombo"));
    chartFormCombo.Move(1740, 360, 3420, 315);
    connect(&chartFormCombo, &ComboBox::Click, this, [this] {
        if (!filling_) formChosen();
    });
    chartLab[0].SetCaption(txtGet(1875, 0));
    chartLab[0].Move(120, 780, 3000, 255);
    chartArgCombo.setObjectName(QStringLiteral("chartArgCombo"));
    chartArgCombo.Move(120, 1050, 3600, 315);
    connect(&chartArgCombo, &ComboBox::Click, this, [this] {
        if (!filling_) argChosen();
    });
    chartLab[1].SetCaption(txtGet(1875, 1));
    chartLab[1].Move(120, 1440, 3000, 255);
    chartLab[3].SetCaption(txtGet(1872, 1));
    chartLab[3].Move(3840, 780, 1320, 255);
    for (int n = 0; n < 4; ++n) {
        ChartValCombo[n].Move(120, 1710 + n * 420, 3600, 315);
        ChartValCombo[n].SetVisible(true);
    }
    for (int k = 0; k < 5; ++k) {
        OptionButton& o = ChartSortOpt[k];
        // The caption is also the state: sortClicked reads the direction from it, and an empty
        // caption marks an option that is not the sort in use.
        o.SetCaption(kAscending);
        // The captions show only the direction: the tooltip says what the
        // option sorts by, the argument (0) or its row's value series.
        o.setToolTip(uiToWidget(txtGet(kSortTips, k == 0 ? 0 : 1)));
        // Option k lines up with value list k - 1: for k = 3 the top is 1710 + 2 * 420 = 2550, the
        // same as ChartValCombo[2].
        o.Move(3840, (k == 0 ? 1050 : 1710 + (k - 1) * 420), 1200, 315);
        o.SetVisible(true);
    }
    for (int i = 0; i < 4; ++i) chartLab[i].SetVisible(true);
    chartFormCombo.SetVisible(true);
    chartArgCombo.SetVisible(true);
    data.hide();
    kind.hide();
}

// Asks the host's request each time, so the number of steps, the frames and the loading follow the
// same answer.
bool ChartPage::newChart() const { return host_.request().type == kNewChartWizard; }

int16_t ChartPage::stepCount() { return newChart() ? 2 : 1; }

// The frame numbers run against the step order: a new chart begins with ChartFrame[1], the kind,
// and goes on to ChartFrame[0], the data. An edited chart has the data page alone. Steps past the
// end give nullptr, which has to stay in line with stepCount.
QWidget* ChartPage::frameAt(int16_t step) {
    if (newChart()) return step == 0 ? &ChartFrame[1] : step == 1 ? &ChartFrame[0] : nullptr;
    return step == 0 ? &ChartFrame[0] : nullptr;
}

std::string ChartPage::helpTopic() const { return newChart() ? std::string() : std::string("charts.htm#p1"); }

// Loads in a fixed order: the string first, then the form list, then formChosen, which reads the
// stored field ids from the string, and last the sort and the kind.
void ChartPage::setUp() {
    ChartParSS = newChart() ? std::string() : WizardExchange.text1;
    filling_ = true;
    chartFormCombo.Clear();
    // text2 carries the id of the form to preselect, as text.
    const auto formId = static_cast<int32_t>(std::lround(ccVal(WizardExchange.text2)));
    glFillFormList(chartFormCombo, formId, false);
    filling_ = false;
    // A form the list does not hold leaves the lists as they are.
    if (chartFormCombo.ListIndex() >= 0 &&
        chartFormCombo.ItemData(chartFormCombo.ListIndex()) == formId)
        formChosen();
    // Only the option the chart sorts by shows its direction.
    const int s = keyNum(ChartParSS, "chart_sort");
    for (int k = 0; k < 5; ++k) ChartSortOpt[k].SetCaption("");
    if (s >= -1 && s <= 3) {
        OptionButton& o = ChartSortOpt[s + 1];
        o.SetValue(true);
        o.SetCaption(ParGet(ChartParSS, "chart_sort_za") == "1" ? kDescending : kAscending);
    }
    // A new chart starts as vertical bars; an edited chart keeps its kind.
    int kind = 0;
    // An unknown type, or a bar whose orientation is not 1, stays at kind 0.
    if (!newChart()) {
        const std::string type = ParGet(ChartParSS, "chart_type");
        if (type == "pie") kind = kPie;
        else if (type == "line") kind = 2;
        else if (type == "bar" && ParGet(ChartParSS, "chart_bar_orient") == "1") kind = 1;
    }
    // Mutes the option's Click handler so that kindChosen runs once, by the direct call below,
    // even if the option was already selected.
    filling_ = true;
    ChartTypeOpt[kind].SetValue(true);
    filling_ = false;
    kindChosen(kind);
}

void ChartPage::kindChosen(int kind) {
    // A missing picture leaves the box empty.
    ChartPic.SetPicture(QImage(suProgramFolder() + QStringLiteral("icons/charts/%1.gif").arg(kind)));
    // A pie shows one series, so the other three lists are hidden. Their chart_val keys stay
    // untouched, and going back to bars or lines brings the same series back.
    for (int n = 1; n < 4; ++n) ChartValCombo[n].SetVisible(kind != kPie);
    // Cleared before the switch so that only kind 1 ends with 1; going from horizontal bars to
    // lines would otherwise leave the old orientation behind.
    ParSet(ChartParSS, "chart_bar_orient", "0");
    switch (kind) {
    case 1:
        ParSet(ChartParSS, "chart_type", "bar");
        ParSet(ChartParSS, "chart_bar_orient", "1");
        break;
    case 2:
        ParSet(ChartParSS, "chart_type", "line");
        break;
    case kPie:
        ParSet(ChartParSS, "chart_type", "pie");
        break;
    default:
        ParSet(ChartParSS, "chart_type", "bar");
        break;
    }
}

// Refills the argument and value lists for the chosen form, reselects the stored fields where the
// form still has them, and then writes the resulting choices back to the keys. Without a selected
// form, lists and keys stay as they are.
void ChartPage::formChosen() {
    const int at = chartFormCombo.ListIndex();
    if (at < 0) return;
    const int32_t form = chartFormCombo.ItemData(at);
    // Selecting entries below must not reach valueChosen: an empty series there could call
    // sortClicked(0) and overwrite the stored sort.
    filling_ = true;
    glFillFieldList(chartArgCombo, form, true, false, 0, false, false);
    int arg = indexOfData(chartArgCombo, keyNum(ChartParSS, "chart_arg"));
    // A stored argument the form lacks becomes the first field; with an empty list the index stays
    // -1 and argChosen stores 0.
    if (arg < 0 && chartArgCombo.ListCount() > 0) arg = 0;
    chartArgCombo.SetListIndex(arg);
    for (int n = 0; n < 4; ++n) {
        ComboBox& list = ChartValCombo[n];
        list.Clear();
        list.AddItem(txtGet(1875, 2));
        list.SetItemData(0, kChartCountEntry);
        glFillFieldList(list, form, true, true, 0, true, false);
        // Series 1 to 3 end with a blank entry of data 0, meaning no series. Series 0 gets none,
        // so the user cannot blank it.
        if (n > 0) {
            list.AddItem("");
            list.SetItemData(list.ListCount() - 1, 0);
        }
        // A stored id that is no number field of the form any more falls
        // back to the last entry: the record count, or no series.
        int pick = indexOfData(list, keyNum(ChartParSS, valKey(n)));
        if (pick < 0) pick = list.ListCount() - 1;
        list.SetListIndex(pick);
    }
    filling_ = false;
    // The handler was muted during the filling, so chart_arg is written by this direct call.
    argChosen();
    // The keys follow what the lists show; the sort stays as stored while
    // the lists are filled.
    for (int n = 0; n < 4; ++n) {
        const int pick = ChartValCombo[n].ListIndex();
        const int32_t v = pick < 0 ? 0 : ChartValCombo[n].ItemData(pick);
        ParSet(ChartParSS, valKey(n), std::to_string(v));
        // Only a series with a positive field id can be sorted by, so the option is hidden for the
        // others.
        ChartSortOpt[n + 1].SetVisible(v > 0);
    }
}

void ChartPage::argChosen() {
    const int at = chartArgCombo.ListIndex();
    // A form without data fields leaves the argument at 0.
    ParSet(ChartParSS, "chart_arg", std::to_string(at < 0 ? 0 : chartArgCombo.ItemData(at)));
}

// Stores the choice for series n and shows or hides the sort option of its row, which is n + 1
// because option 0 belongs to the argument.
void ChartPage::valueChosen(int n) {
    const int at = ChartValCombo[n].ListIndex();
    const int32_t v = at < 0 ? 0 : ChartValCombo[n].ItemData(at);
    ParSet(ChartParSS, valKey(n), std::to_string(v));
    OptionButton& sort = ChartSortOpt[n + 1];
    sort.SetVisible(v > 0);
    // The series that carried the sort is gone: sort by the argument again.
    if (v == 0 && !sort.Caption().empty()) sortClicked(0);
}

// Makes option k the sort and empties the other captions. The first click on k = 2 finds no
// caption, shows A-Z and stores chart_sort 1 with chart_sort_za 0; a second click turns it to Z-A
// and stores 1, a third goes back.
void ChartPage::sortClicked(int k) {
    for (int j = 0; j < 5; ++j) {
        OptionButton& o = ChartSortOpt[j];
        if (j != k) {
            o.SetCaption("");
            continue;
        }
        const bool flip = o.Caption() == kAscending;
        o.SetCaption(flip ? kDescending : kAscending);
        ParSet(ChartParSS, "chart_sort_za", flip ? "1" : "0");
        ParSet(ChartParSS, "chart_sort", std::to_string(k - 1));
    }
}

bool ChartPage::finish() {
    // The exchange is written only here, so until finish runs the caller's text1 keeps the string
    // it came with.
    WizardExchange.text1 = ChartParSS;
    return true;
}

std::unique_ptr<WizardPage> wzChartPage(WizardHost& host) { return std::make_unique<ChartPage>(host); }
