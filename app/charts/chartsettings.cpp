// The report chart's settings dialog.
#include "charts/chartsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/reportchart.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/datepick.h"
#include "ui/geometry.h"
#include "ui/modal.h"

namespace {

// Edits a report chart's settings text through a dialog with a live preview. The dialog works on
// its own copy: the constructor fills the controls from it, and each user change goes through
// store, which rewrites the copy and calls refresh to adjust the controls and repaint the sample.
// The sample reads that same copy by reference. cdEditReportChartSettings hands the text back only
// when the dialog was accepted.
QString tx(int16_t id, int16_t line, const char* fallback) { return codecToQString(txtGetOr(id, line, fallback)); }

// The live sample: the settings drawn with made-up values.
class SampleView : public QWidget {
public:
    // Keeps a reference, not a copy, so an update() after a change is enough to show the new
    // settings. The string passed in must therefore outlive the painting; a temporary would not
    // do.
    explicit SampleView(const std::string& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
        setMinimumSize(300, 220);
        setObjectName(QStringLiteral("sample"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Counts up to the last named series, gaps included: names at 0 and 2 give 3. Without
        // names one series is still drawn.
        int series = 0;
        for (int k = 0; k < 4; ++k)
            if (!ParGet(settings_, "ser" + std::to_string(k) + "_text").empty()) series = k + 1;
        ReportChart::drawSample(settings_, p, QRectF(rect()), std::max(series, 1), 5, 0);
    }

private:
    const std::string& settings_;
};

void paintSwatch(QPushButton* b, int32_t colour) {
    QPixmap pm(24, 12);
    pm.fill(uiColor(colour));
    b->setIcon(QIcon(pm));
}

}  // namespace

// Works in a fixed order: build the controls, fill them from the settings, then connect the
// signals. Connecting before filling would send the initial values through the handlers.
ReportChartSettingsDialog::ReportChartSettingsDialog(QWidget* parent, const std::string& settings)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("ReportChartSettings"));
    setWindowTitle(tx(6530, 0, "Chart settings"));
    // While this is set, store returns at once, so filling the controls cannot rewrite the
    // settings.
    filling_ = true;
    auto* grid = new QGridLayout;
    int row = 0;
    typeCombo = new QComboBox(this);
    typeCombo->setObjectName(QStringLiteral("type"));
    typeCombo->addItems({tx(6531, 1, "Bar"), tx(6531, 2, "Line"), tx(6531, 3, "Pie")});
    grid->addWidget(new QLabel(tx(6531, 0, "Chart type"), this), row, 0);
    grid->addWidget(typeCombo, row++, 1);
    orientCombo = new QComboBox(this);
    orientCombo->setObjectName(QStringLiteral("bar_orient"));
    orientCombo->addItems({tx(6532, 1, "Vertical"), tx(6532, 2, "Horizontal")});
    grid->addWidget(new QLabel(tx(6532, 0, "Bars"), this), row, 0);
    grid->addWidget(orientCombo, row++, 1);
    legendCheck = new QCheckBox(tx(6533, 0, "Show the legend"), this);
    legendCheck->setObjectName(QStringLiteral("leg"));
    grid->addWidget(legendCheck, row++, 0, 1, 2);
    legendTextCombo = new QComboBox(this);
    legendTextCombo->setObjectName(QStringLiteral("leg_custom"));
    legendTextCombo->addItems({tx(6533, 2, "Names only"), tx(6533, 3, "Names and percentages")});
    grid->addWidget(new QLabel(tx(6533, 1, "Legend shows"), this), row, 0);
    grid->addWidget(legendTextCombo, row++, 1);
    labelsCheck = new QCheckBox(tx(6534, 0, "Show the values"), this);
    labelsCheck->setObjectName(QStringLiteral("labd"));
    grid->addWidget(labelsCheck, row++, 0, 1, 2);
    backCheck = new QCheckBox(tx(6534, 1, "Fill the plot background"), this);
    backCheck->setObjectName(QStringLiteral("internalback"));
    grid->addWidget(backCheck, row++, 0, 1, 2);
    for (int k = 0; k < 4; ++k) {
        // The label counts from 1 but the keys from 0: "Series 1" edits ser0_text and ser0_col.
        grid->addWidget(new QLabel(tx(6535, 0, "Series") + QStringLiteral(" %1").arg(k + 1), this), row, 0);
        auto* line = new QHBoxLayout;
        seriesName[k] = new QLineEdit(this);
        seriesName[k]->setObjectName(QStringLiteral("ser%1_text").arg(k));
        seriesColour[k] = new QPushButton(tx(6535, 2, "Colour"), this);
        seriesColour[k]->setObjectName(QStringLiteral("ser%1_col").arg(k));
        line->addWidget(seriesName[k], 1);
        line->addWidget(seriesColour[k]);
        grid->addLayout(line, row++, 1);
    }
    // Passes the member, not the constructor's parameter, because the sample keeps the reference
    // after the constructor has returned.
    sample = new SampleView(settings_, this);
    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(sample, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton = new QPushButton(tx(6536, 0, "OK"), this);
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(tx(6536, 1, "Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);

    // Fill from the settings.
    const std::string type = ParGet(settings_, "type");
    // A missing or unknown type is shown as a bar chart; the settings keep their text until the
    // user picks another type.
    typeCombo->setCurrentIndex(type == "line" ? 1 : type == "pie" ? 2 : 0);
    orientCombo->setCurrentIndex(ParGet(settings_, "bar_orient") == "1" ? 1 : 0);
    legendCheck->setChecked(ParGet(settings_, "leg") == "1");
    // Looks for a part of the value, so other texts containing DataName also select the second
    // choice. What the handler below stores for that choice contains it too and is recognised on
    // reopening.
    legendTextCombo->setCurrentIndex(ParGet(settings_, "leg_custom").find("DataName") != std::string::npos ? 1 : 0);
    labelsCheck->setChecked(ParGet(settings_, "labd") == "1");
    backCheck->setChecked(ParGet(settings_, "internalback") == "1");
    for (int k = 0; k < 4; ++k) {
        seriesName[k]->setText(codecToQString(ParGet(settings_, "ser" + std::to_string(k) + "_text")));
        paintSwatch(seriesColour[k], cdReportSeriesColour(settings_, k));
    }
    filling_ = false;
    // Needed once by hand, since no store has run yet to set which controls are enabled.
    refresh();

    connect(typeCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        store("type", i == 1 ? "line" : i == 2 ? "pie" : "bar");
    });
    connect(orientCombo, &QComboBox::currentIndexChanged, this, [this](int i) { store("bar_orient", i == 1 ? "1" : "0"); });
    connect(legendCheck, &QCheckBox::toggled, this, [this](bool on) { store("leg", on ? "1" : "0"); });
    connect(legendTextCombo, &QComboBox::currentIndexChanged, this,
            [this](int i) { store("leg_custom", i == 1 ? "DataName, ValYPercS" : "SerName"); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this](bool on) { store("labd", on ? "1" : "0"); });
    connect(backCheck, &QCheckBox::toggled, this, [this](bool on) { store("internalback", on ? "1" : "0"); });
    for (int k = 0; k < 4; ++k) {
        // textEdited reports only typing by the user, not setText from code.
        connect(seriesName[k], &QLineEdit::textEdited, this, [this, k](const QString& t) {
            const std::string key = "ser" + std::to_string(k) + "_text";
            store(key.c_str(), codecFromQString(t));
        });
        connect(seriesColour[k], &QPushButton::clicked, this, [this, k] { pickColour(k); });
    }
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The single way by which the controls change the settings. It sets one key, puts the text back
// into the old layout and refreshes the dialog.
void ReportChartSettingsDialog::store(const char* key, const std::string& value) {
    if (filling_) return;
    // A value holding the pair separator cannot be kept in the settings.
    if (value.find('\x07') != std::string::npos) return;
    // Works on a copy, so settings_ goes from one finished old-layout text to the next.
    std::string s = settings_;
    ParSet(s, key, value);
    settings_ = ParToLegacy(s);
    refresh();
}

// Bar orientation can be chosen only for bars, the legend contents only for a pie with its legend
// shown. Disabling a control leaves its key in the settings, so the choice is still there when the
// type changes back.
void ReportChartSettingsDialog::refresh() {
    const bool pie = typeCombo->currentIndex() == 2;
    orientCombo->setEnabled(typeCombo->currentIndex() == 0);
    legendTextCombo->setEnabled(legendCheck->isChecked() && pie);
    sample->update();
}

// Getting the same colour back counts as no change and writes no key. Otherwise the colour is
// stored as a decimal number, and the button's swatch is repainted here because refresh does not
// touch it.
void ReportChartSettingsDialog::pickColour(int series) {
    const int32_t before = cdReportSeriesColour(settings_, series);
    const int32_t after = suPickColor(before);
    if (after == before) return;
    store(("ser" + std::to_string(series) + "_col").c_str(), std::to_string(after));
    paintSwatch(seriesColour[series], after);
}

bool cdEditReportChartSettings(QWidget* parent, std::string& settings) {
    ReportChartSettingsDialog dlg(parent, settings);
    uiShowModal(dlg);
    // Any result but Accepted leaves the caller's text as it was, since the edits were made on the
    // dialog's copy.
    if (dlg.result() != QDialog::Accepted) return false;
    settings = dlg.settings();
    return true;
}
