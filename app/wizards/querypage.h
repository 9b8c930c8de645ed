// The new-query wizard's page: the name, the record type and how the
// results are shown. Finish puts a new query with the defaults of every new
// query into the next free slot of the query table and adds the keys of the
// chosen display; the query editor edits the rest.
#pragma once

#include <memory>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kQueryWizard = 16;
// The most queries a database holds.
inline constexpr int16_t kWizardMaxQueries = 1024;

class QueryPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit QueryPage(WizardHost& host);

    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &QueryFrame : nullptr; }
    bool finish() override;

    PicBox QueryFrame;
    ControlArray<Label> qLab;
    TextBox qText;
    ControlArray<ComboBox> qCombo;
    PicBox qPic;

private:
    void displayChosen();
    WizardHost& host_;
};

std::unique_ptr<WizardPage> wzQueryPage(WizardHost& host);
