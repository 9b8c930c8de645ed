// The group-totals wizard's page: up to six total rows of one group of a
// record list (a table sheet's group level, or 77 for a query's result
// list), each a field, an operation (sum, average, count, minimum,
// maximum) and a title, and whether a sheet group shows its totals in its
// header. Every change is written at once into GroupTotalsParSS
// (dialogs/launchers.h), which the opener fills before and takes back
// after a finished wizard; Finish only hides the window.
#pragma once

#include <memory>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kGroupTotalsWizard = 15;
inline constexpr int kGroupTotalRows = 6;

class GroupTotalsPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit GroupTotalsPage(WizardHost& host);

    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &GroupFrame : nullptr; }
    bool finish() override { return true; }

    PicBox GroupFrame;
    ControlArray<Label> GroupLab;
    ControlArray<ComboBox> GroupFieldCombo;
    ControlArray<ComboBox> GroupOpCombo;
    ControlArray<TextBox> GroupTitleText;
    CheckBox GroupCheck;

private:
    std::string key(char part, int row) const;
    WizardHost& host_;
    bool settingUp_ = false;
};

std::unique_ptr<WizardPage> wzGroupTotalsPage(WizardHost& host);
