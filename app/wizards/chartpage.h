// The chart wizard's pages: the data settings of a report chart item (the
// record type, the argument field, up to four value series, each a number or
// formula field or the record count, and the sort), and for a new chart
// first its kind (vertical or horizontal bars, line, pie). The settings are
// keys of one parameter string that comes and goes through WizardExchange
// (dialogs/launchers.h): text1 the chart's keys, text2 the form id. Type 11
// edits an existing chart's data; type 12 makes a new chart.
#pragma once

#include <memory>
#include <string>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kChartDataWizard = 11;
inline constexpr int16_t kNewChartWizard = 12;
// The item data of a value list's record-count entry.
inline constexpr int32_t kChartCountEntry = 777;

class ChartPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit ChartPage(WizardHost& host);

    void setUp() override;
    int16_t stepCount() override;
    QWidget* frameAt(int16_t step) override;
    std::string helpTopic() const override;
    bool finish() override;

    // The chart parameter string being built.
    std::string ChartParSS;

    // 0 the data page, 1 the kind page (new charts only).
    ControlArray<PicBox> ChartFrame;
    ControlArray<Label> chartLab;
    ControlArray<OptionButton> ChartTypeOpt;
    PicBox ChartPic;
    ComboBox chartFormCombo;
    ComboBox chartArgCombo;
    ControlArray<ComboBox> ChartValCombo;
    ControlArray<OptionButton> ChartSortOpt;

private:
    bool newChart() const;
    void kindChosen(int kind);
    void formChosen();
    void argChosen();
    void valueChosen(int n);
    void sortClicked(int k);
    WizardHost& host_;
    bool filling_ = false;
};

std::unique_ptr<WizardPage> wzChartPage(WizardHost& host);
