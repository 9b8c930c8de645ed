// The new-parser wizard's page (wizard type 19): three steps. Step 0 names
// the source of the text (asked for each time, or always the same address
// or file) and fetches a sample; step 1 chooses what the parser does with
// the text (several records, one record, fill the record handed over, the
// whole text into one variable, variables only); step 2 names the parser
// and its form and, for several records, finds the block and column
// separators in the sample and lets the user give each column a field.
// Finish appends the definition to ParserList.
#pragma once

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"

class NewParserPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit NewParserPage(WizardHost& host);

    void setUp() override;
    int16_t stepCount() override { return 3; }
    QWidget* frameAt(int16_t step) override;
    void nextChecks(int16_t oldStep) override;
    bool finish() override;

    // The test fetch of the source into the sample box.
    void TestFetch();
    // Behaviour i chosen.
    void BehaviourChosen(int i);
    // Finds the block and column separators in the sample (assignments
    // cleared) and rebuilds the column list.
    void DetectSeparators();
    // Rebuilds the column list from the sample, separators and assignments.
    void SetNewPSList();
    // The column of row r gets a field (the field picker), or loses it.
    void AssignColumn(int row);
    void ClearColumn(int row);
    // The chosen behaviour (the tag of newPSOpt(0)).
    int Behaviour();

    ControlArray<PicBox> NewPSFrame;
    ControlArray<Label> NewPSLab;
    ControlArray<OptionButton> NewPSOpt2;
    ControlArray<OptionButton> newPSOpt;
    TextBox NewPSText0;
    TextBoxM NewPSText1;
    TextBox NewPSText2;
    ControlArray<CommandButton> NewPsButt;
    ControlArray<ComboBox> NewPsCombo;
    ListBox NewPSList0;
    // Under the column list, shown when the sample's columns start with a
    // label ("Name: "): ticked, each column's rule starts after its label,
    // so that the label is not stored with the value.
    CheckBox NewPsLabelCheck;
    PicBox psPic;

    int16_t psSourceTypeI = 0;
    std::string NewPsFieldsParSS;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string sourceKeys();
    int32_t chosenFormId();

    WizardHost& host_;
    // The block and column separators the column list was last made with.
    std::array<std::string, 2> listedSeparators_;
    // The label each column of the first block starts with ("" none), as
    // the column list was last made.
    std::vector<std::string> columnLabels_;
};

// The column separator among candidates with strictly most occurrences in
// text (the first on a tie, the first when none occurs; ";" for none).
std::string psDetectColumnSeparator(const std::string& text, const std::vector<std::string>& candidates);

// The columns of block at sep, as the wizard's column rules read them:
// count 0 every piece; else count columns, the last taking the rest of the
// block and a missing one empty.
std::vector<std::string> psSampleColumns(const std::string& block, const std::string& sep, size_t count);

// The label a column's text starts with, as the left bound that skips it:
// the words before the first ": " (after leading blanks) and the ": ";
// "" when the text starts with no such label (nothing or no letter before
// the colon, or more than kPsLabelMax characters).
inline constexpr size_t kPsLabelMax = 40;
std::string psColumnLabel(const std::string& column);

std::unique_ptr<WizardPage> psNewParserPage(WizardHost& host);
