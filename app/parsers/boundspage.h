// The field-bounds wizard's page (wizard type 13): one field rule of the
// parser editor's working copy, its left and right bound, the field that
// receives the value, the variable and the format. While the user types, the
// value the rule takes from the editor's sample text is shown (blue), or why
// none is found (red). The page works on its own copy of the parser; Finish
// writes the rule into it and hands it back to the editor, Cancel leaves the
// editor's copy alone.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kBoundsWizard = 13;

class BoundsPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit BoundsPage(WizardHost& host);

    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &psFrame : nullptr; }
    std::string helpTopic() const override { return "parser.htm"; }
    bool finish() override;

    // Runs the rule on a copy over the editor's sample text and shows the
    // value or the reason there is none.
    void psTextChange();
    // 0 the variable name in the text-formula input, 1 the format.
    void psButtClick(int index);

    PicBox psFrame;
    ControlArray<Label> psLab;
    ControlArray<TextBox> psText;
    ComboBox psFieldsCombo;
    ControlArray<CommandButton> psButt;

    std::string psParSS;
    int16_t psFieldI = 0;

private:
    WizardHost& host_;
    bool settingUp_ = false;
};

std::unique_ptr<WizardPage> psBoundsPage(WizardHost& host);
