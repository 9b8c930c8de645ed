// The report chart's settings dialog: chart type, bar orientation, legend
// and what it shows, data labels, plot background and the four series'
// names and colours, with a live sample. It edits only these keys of the
// settings text and keeps every other key as it was.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class ReportChartSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ReportChartSettingsDialog(QWidget* parent, const std::string& settings);
    // The edited settings text (old layout).
    const std::string& settings() const { return settings_; }

    QComboBox* typeCombo = nullptr;
    QComboBox* orientCombo = nullptr;
    QCheckBox* legendCheck = nullptr;
    QComboBox* legendTextCombo = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* backCheck = nullptr;
    QLineEdit* seriesName[4] = {};
    QPushButton* seriesColour[4] = {};
    QWidget* sample = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void store(const char* key, const std::string& value);
    void refresh();
    void pickColour(int series);

    std::string settings_;
    bool filling_ = false;
};

// Opens the dialog modally on settings; true when the user confirmed, and
// then settings holds the edited text. Cancel leaves settings unchanged.
bool cdEditReportChartSettings(QWidget* parent, std::string& settings);
