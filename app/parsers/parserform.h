// The parser editor: the parsers of one source type in a list, the settings
// of the chosen parser on the pages of a tab strip (main, fields, the source
// or the keywords, the mail folder, actions) and its sample text, on which
// the parser is tried. A parser is edited in a working copy (psParSS) that
// every control writes its key into as soon as it changes; the copy goes
// back into its ParserList slot when another parser is shown, on OK and on
// the close box, never on Cancel.
//
// One shared instance, loaded on first use and hidden, never unloaded, when
// the user leaves it. psOpenEditor (registered as dialogTargets()
// .psOpenEditor) opens it modally for a source type. The field rules and
// the sample text's popup menu are in parserrules.cpp.
#pragma once

#include <QDialog>
#include <QMenu>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "grids/gridview.h"
#include "ui/buttonplus.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/tabstrip.h"
#include "ui/textboxm.h"

class ParserForm : public QDialog {
    Q_OBJECT
public:
    ParserForm();
    ~ParserForm() override;

    // Prepares the window for psSourceTypeI and shows the parser whose id is
    // defId when it is of the list, else the last one (an empty list shows
    // nothing).
    void Init(int32_t defId);
    // Extracts the rules of def from the sample text in test mode into
    // ParserTestResults (no field written, no script run).
    void TestParserFields(const std::string& def);
    void SetListOfParsers();
    // Shows the parser of ParserList slot psI (the shown one saved first).
    void SetParser(int32_t psI);
    // The working copy back into its slot (nothing while none is shown).
    void SaveChanges();

    std::string psParSS;
    int16_t psSourceTypeI = 0;
    // OK asks whether to apply the new parser to the sample text; a run
    // from the editor (Parse now, Run on the source) ends the offer.
    bool AskUseOnOk = false;
    int32_t psEditI = -1;
    int32_t psFormI = -1;
    int32_t psFormID = 0;

    // The commands.
    void NewParser();
    void CopyParser();
    void DeleteParser();
    void ParseNow();
    void RunOnSource();
    void TestImport();
    void EditActions();
    void RootClick();
    void OutFolderClick();
    void SourceFormulaClick();
    void OkClick();
    void CancelClick();

    // The field rules (parserrules.cpp).
    void FillFieldsList();
    void ClearFieldsList();
    void FieldAdd();
    void FieldEdit();
    void FieldDel();
    // The row text of rule i of the working copy.
    std::string RuleRowText(int32_t i) const;
    // The selected sample text; "" (after message 2058/0) when none.
    std::string GetSelText(bool trim, bool keepBreaks);
    // The popup commands: 0/1 the selection as the current rule's left or
    // right bound, 2 a new rule for the selection; keywords 0 good, 1 bad,
    // 2 the separator.
    void FieldFromSelection(int index);
    void KeywordFromSelection(int index);
    // Shows the sample text's popup menu at a global position.
    void ShowPopup(const QPoint& globalPos);
    // The current rule's index (the list's current row), -1 without rows.
    int32_t CurrentRule() const;
    void SetCurrentRule(int32_t rule);

    // Outside the pages.
    ControlArray<Label> genLab;
    ComboBox PsCombo{this};
    PicBox psButtPic{this};
    std::array<ButtonPlus*, 3> psButt{};
    TabStrip MainTab{this};
    ControlArray<PicBox> SepPic;
    TextBoxM IncomeText{this};
    CommandButton HelpButt{this};
    CommandButton OkButt{this};
    CommandButton CancelButt{this};
    PicBox VSepPic{this};

    // Page "main".
    TextBox NameText;
    ComboBox FormCombo;
    ComboBox BehCombo;
    CheckBox RootCheck;
    CommandButton RootButt;
    CheckBox SepCheck;
    TextBox SepText;
    CheckBox SkipFirstCheck;

    // Page "fields".
    Label FLab0;
    Grid fieldsList;
    CommandButton fieldAdd;
    CommandButton fieldEdit;
    CommandButton fieldDel;
    CheckBox IndependentCheck;

    // Page "keyw".
    std::array<PicBox*, 2> kwPic{};
    std::array<Label*, 2> kwLab{};
    std::array<TextBoxM*, 2> kwText{};

    // Page "src".
    Label NewPSLab1;
    std::array<OptionButton*, 2> NewPSOpt2{};
    TextBox NewPSText0;
    std::array<CommandButton*, 2> NewPsButt{};

    // Page "outlook".
    std::array<CheckBox*, 3> outCheck{};
    TextBox outText0;
    CommandButton outButt0;

    // Page "actions".
    CheckBox actCheck1;
    CommandButton ActButt0;

    // The sample text's popup menu.
    QMenu mnuPopup;
    std::array<QAction*, 3> mnuFieldB{};
    std::array<QAction*, 3> mnuKw{};
    QAction* mnuClip = nullptr;

    // Escape: as Cancel.
    void reject() override { CancelClick(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void connectControls();
    void layoutControls();
    void showPage();
    void behaviourRules();
    void separatorRules();
    void formChosen();
    void setCaption();
    void rowRules();
    void refreshRootCaption();
    void refreshOutCaption();
    void setSourceTexts();
    void selectLast();
    bool addRuleWithWizard(int32_t countBefore);

    bool filling_ = false;  // PsCombo is refilled: its click shows nothing
};

// The shared instance (made on first use).
ParserForm& parserForm();
bool parserFormLoaded();
// Unloads the instance (tests, program end).
void psUnloadEditor();
// The new parser just made is to be offered for use on OK.
void psEditorAskUseOnOk();

// Opens the editor modally for sourceType (see dialogTargets()
// .psOpenEditor); only for users with full rights.
void psOpenEditor(int16_t sourceType, int32_t parserId);

// The bounds of a new rule from the text in front of a selection and the
// text behind it (CR LF line breaks): the last ten characters before and
// the first ten after, cut at a line break and trimmed there, breaks as
// "[BR]".
std::pair<std::string, std::string> psSelectionBounds(const std::string& before, const std::string& after);
// The keyword list without its blank lines (the lines kept untrimmed).
std::string psCleanKeywordLines(const std::string& list);
