// The group-totals wizard's page (see grouppage.h).
#include "wizards/grouppage.h"

#include <cmath>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "ui/picklists.h"
#include "ui/separator.h"

namespace {

// Rows of the page (twips inside the frame).
constexpr int kRowTop = 600;
// Row i starts at 600 + 420 * i, so the last of the six rows starts at 2700 and, being 315 high,
// ends at 3015.
constexpr int kRowStep = 420;

std::string group(const WizardHost& host) { return std::to_string(host.request().tsGroupI); }

}  // namespace

// The controls are built before host_ is set, following the members' order in the class. The
// factories therefore touch host_ only inside their handlers, through key(), which run once the
// page is complete.
GroupTotalsPage::GroupTotalsPage(WizardHost& host)
    : GroupFrame(&host.pageArea()),
      GroupLab(&GroupFrame),
      GroupFieldCombo(&GroupFrame,
                      [this](QWidget* p, int i) {
                          auto* c = new ComboBox(p, false);
                          c->setObjectName(QStringLiteral("GroupFieldCombo%1").arg(i));
                          connect(c, &ComboBox::Click, this, [this, c, i] {
                              // A Click raised while setUp() fills the list must not write back,
                              // or it would replace a stored choice with a half-filled one.
                              if (settingUp_) return;
                              const int at = c->ListIndex();
                              // The field's id is stored, not its place in the list. No selection
                              // is stored as 0, the same value the empty entry carries.
                              ParSet(GroupTotalsParSS, key('f', i),
                                     std::to_string(at < 0 ? 0 : c->ItemData(at)));
                          });
                          return c;
                      }),
      GroupOpCombo(&GroupFrame,
                   [this](QWidget* p, int i) {
                       auto* c = new ComboBox(p, false);
                       c->setObjectName(QStringLiteral("GroupOpCombo%1").arg(i));
                       connect(c, &ComboBox::Click, this, [this, c, i] {
                           if (settingUp_) return;
                           // Unlike the field, the operation is stored as its list position, so
                           // the order of the entries added in setUp() is part of the stored
                           // format. No selection (-1) becomes 0.
                           ParSet(GroupTotalsParSS, key('o', i), std::to_string(std::max(0, c->ListIndex())));
                       });
                       return c;
                   }),
      GroupTitleText(&GroupFrame,
                     [this](QWidget* p, int i) {
                         auto* t = new TextBox(p);
                         t->setObjectName(QStringLiteral("GroupTitleText%1").arg(i));
                         connect(t, &TextBox::Change, this, [this, t, i] {
                             if (settingUp_) return;
                             ParSet(GroupTotalsParSS, key('t', i), t->Text());
                         });
                         return t;
                     }),
      GroupCheck(&GroupFrame),
      host_(host) {
    GroupFrame.setObjectName(QStringLiteral("GroupFrame"));
    GroupFrame.SetBorderStyle(0);
    GroupFrame.Move(0, 0, 5295, 3735);
    SetSeparator(GroupFrame, "", false, true, true, "arsel", 0);
    // Left and width of each column. Each leaves a gap of 60 before the next: 120 + 2040 = 2160,
    // and the second starts at 2220.
    const int columns[3][2] = {{120, 2040}, {2220, 1320}, {3600, 1560}};
    for (int c = 0; c < 3; ++c) {
        Label& l = GroupLab[c];
        l.SetCaption(txtGet(882, static_cast<int16_t>(c)));
        l.Move(columns[c][0], 300, columns[c][1], 255);
        l.SetVisible(true);
    }
    for (int i = 0; i < kGroupTotalRows; ++i) {
        const int top = kRowTop + i * kRowStep;
        GroupFieldCombo[i].Move(columns[0][0], top, columns[0][1], 315);
        GroupOpCombo[i].Move(columns[1][0], top, columns[1][1], 315);
        GroupTitleText[i].Move(columns[2][0], top, columns[2][1], 315);
        GroupFieldCombo[i].SetVisible(true);
        GroupOpCombo[i].SetVisible(true);
        GroupTitleText[i].SetVisible(true);
    }
    GroupCheck.setObjectName(QStringLiteral("GroupCheck"));
    GroupCheck.SetCaption(txtGet(3045, 0));
    // Below the last row: 600 + 6 * 420 + 120 = 3240, ending at 3555 inside the frame's 3735.
    GroupCheck.Move(120, kRowTop + kGroupTotalRows * kRowStep + 120, 5040, 315);
    connect(&GroupCheck, &CheckBox::Click, this, [this] {
        if (settingUp_) return;
        ParSet(GroupTotalsParSS, "ts_gr_no_footer" + group(host_), std::to_string(GroupCheck.Value()));
    });
    GroupFrame.hide();
}

// Joins group, part letter and row: group 2, part 'f', row 0 gives "ts_grcalc2f0". The handlers
// and setUp() both build their keys here, so what one writes the other finds.
std::string GroupTotalsPage::key(char part, int row) const {
    return "ts_grcalc" + group(host_) + part + std::to_string(row);
}

// Reads everything from GroupTotalsParSS, which must be filled before this runs. settingUp_ stays
// set until the last control has its value.
void GroupTotalsPage::setUp() {
    settingUp_ = true;
    const auto formId = static_cast<int32_t>(std::lround(ccVal(ParGet(GroupTotalsParSS, "ts_form_id"))));
    for (int i = 0; i < kGroupTotalRows; ++i) {
        ComboBox& field = GroupFieldCombo[i];
        glFillFieldList(field, formId, true, false,
                        static_cast<int32_t>(std::lround(ccVal(ParGet(GroupTotalsParSS, key('f', i))))), false,
                        false);
        // The empty first entry (no total in this row); the selection moves
        // down with the fields.
        field.AddItem("", 0);
        // Item data 0 marks the row as having no field.
        field.SetItemData(0, 0);
        GroupTitleText[i].SetText(ParGet(GroupTotalsParSS, key('t', i)));
        ComboBox& op = GroupOpCombo[i];
        op.Clear();
        for (int16_t k = 0; k < 5; ++k) op.AddItem(txtGet(880, k));
        // The entries must be in the list before one can be selected by its position.
        op.SetListIndex(static_cast<int>(std::lround(ccVal(ParGet(GroupTotalsParSS, key('o', i))))));
    }
    const int16_t g = host_.request().tsGroupI;
    GroupCheck.SetValue(ParGetNum(GroupTotalsParSS, "ts_gr_no_footer" + group(host_)) != 0 ? 1 : 0);
    // Only group numbers below 5 offer this choice; a query's result list (77) hides the box.
    GroupCheck.SetVisible(g < 5);
    settingUp_ = false;
}

std::unique_ptr<WizardPage> wzGroupTotalsPage(WizardHost& host) { return std::make_unique<GroupTotalsPage>(host); }
