// The area editor's item property panel: the page list and the frames of
// controls that show and edit the selected item's keys (content, text
// appearance, background and picture, border, position and size, inner
// margins), the message frame of items without text, and the in-place text
// box laid over the canvas. The panel only holds the controls; the window
// fills them (ShowElProps, SetPropPage in areaprops.cpp) and their handlers
// write the item (areapropedit.cpp).
//
// The dialogs the handlers open are reached through AreaPanelDialogs, one
// table that starts on the program's own dialogs; tests replace entries to
// play the user.
#pragma once

#include <QSlider>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fontrec.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/listview.h"
#include "ui/picbox.h"

// The dialogs of the panel's handlers (each as the su* routine it starts on).
struct AreaPanelDialogs {
    std::function<int32_t(int32_t formId, int32_t currentId)> pickField;
    std::function<std::string(const std::string& code, int32_t formIndex)> editCode;
    std::function<std::string(const std::string& text, int32_t formId)> editTextFormula;
    std::function<std::string(const std::string& text)> inputTextFormula;  // LastDialogCancel tells
    std::function<std::string(const std::string& code)> pickPicture;
    std::function<std::string(const std::string& prompt, const std::string& def, bool& cancelled)> inputBox;
    std::function<int32_t(int32_t colour)> pickColor;
    std::function<FontRec(const FontRec& font)> chooseFont;
    std::function<std::string(const std::string& format, int16_t kind)> editFormat;
    std::function<bool(std::string& params, int32_t formId)> editColorRules;
    // The item picker: cancelled tells a cancel (the picker's signal).
    std::function<int32_t(int32_t currentId, int32_t areaIndex, bool& cancelled)> pickAreaItem;
    std::function<int32_t(int32_t currentId)> pickForm;
    std::function<std::string(int32_t currentRecordId)> selectRecord;
    std::function<std::string(const std::string& params)> editTableSheet;
    std::function<bool(std::string& settings)> editChartSettings;
    // The chart data wizard (type 11) over WizardExchange; true when finished.
    std::function<bool()> chartDataWizard;
    std::function<void(const std::string& text)> message;
    // The questions of a new item; cancelled tells a cancel.
    std::function<int(const std::string& prompt, const std::string& choice1, const std::string& choice2)>
        askTwoOptions;  // 0 or 1, -1 cancelled
    std::function<std::string(const std::vector<std::string>& texts, std::vector<std::string>& keys,
                              const std::vector<std::string>& icons, const std::string& currentKey,
                              const std::string& caption, bool& cancelled)>
        selectFromList;
    std::function<int32_t(int32_t formId, bool& cancelled)> pickNewField;
    std::function<std::string(int32_t formIndex, bool& cancelled)> editNewFormula;
    std::function<std::string(int32_t formId, bool& cancelled)> editNewTextFormula;
    // The new-chart wizard (type 12) over WizardExchange; true when finished.
    std::function<bool()> newChartWizard;
};
// The table in use; arResetPanelDialogs puts the program's dialogs back.
AreaPanelDialogs& arPanelDialogs();
void arResetPanelDialogs();

// The caption of an item's colour rules button: "Colour rules..." and, when
// the item has rules, their count ("Colour rules... (2)").
std::string arColourRulesCaption(const std::string& itemProps);

// The controls of the panel, children of one picture box on the window.
class AreaPanel {
public:
    explicit AreaPanel(QWidget* parent);
    ~AreaPanel();
    AreaPanel(const AreaPanel&) = delete;
    AreaPanel& operator=(const AreaPanel&) = delete;

    // The panel's own box (placed by the window's layout).
    PicBox Box;
    Label ArPropLab{&Box};
    ListViewCtl ElPropList{&Box};

    // Content.
    PicBox PubPFrame{&Box};
    Label taLabel3{&PubPFrame};
    TextBox taTextText{&PubPFrame};
    CommandButton taFieldButt{&PubPFrame};
    Label taRecLab{&PubPFrame};
    ComboBox taRecCombo{&PubPFrame};
    CommandButton taMathButt{&PubPFrame};
    ComboBox taSpecCombo{&PubPFrame};
    Label taLabel3b{&PubPFrame};
    TextBox taSpecName{&PubPFrame};
    Label taLabel3a{&PubPFrame};
    TextBox taSpecText{&PubPFrame};
    TextBox taVarText{&PubPFrame};
    CommandButton taVarButt{&PubPFrame};
    Label taLabel3f{&PubPFrame};
    TextBox taFormatText{&PubPFrame};
    CommandButton taFormatButt{&PubPFrame};
    CommandButton StatIButt{&PubPFrame};
    ComboBox taFigCombo{&PubPFrame};
    PicBox taFigPic{&PubPFrame};
    QSlider RotSlider{Qt::Horizontal, &taFigPic};
    QSlider VertexSlider{Qt::Horizontal, &taFigPic};
    QSlider StarSlider{Qt::Horizontal, &taFigPic};
    ControlArray<Label> FigLab{&taFigPic};
    PicBox LinePic{&PubPFrame};
    Label LineLab{&LinePic};
    CommandButton LinePosButt{&LinePic};
    CommandButton MRConfig{&PubPFrame};
    PicBox ChartPic{&PubPFrame};
    ControlArray<CommandButton> ChartButt{&ChartPic};

    // Several items selected: the alignment buttons' frame.
    PicBox MultiElFrame{&Box};
    // The eight alignments, tags "ax1", "ax2", "axc", "ax3", "ay1", "ay2",
    // "ayc", "ay3".
    ControlArray<CommandButton> AlignButt2{&MultiElFrame};

    // Text appearance.
    PicBox PubPFrame4{&Box};
    Label taLabel5{&PubPFrame4};
    CommandButton taFontButt{&PubPFrame4};
    Label taLabel8a{&PubPFrame4};
    PicBox taColPic{&PubPFrame4};
    Label taLabel6{&PubPFrame4};
    ComboBox taAlignCombo{&PubPFrame4};
    Label taLabel8{&PubPFrame4};
    TextBox taLineSpace{&PubPFrame4};
    CommandButton taCRButt{&PubPFrame4};

    // Background and picture.
    PicBox PubPFrame3{&Box};
    Label taLabel1{&PubPFrame3};
    PicBox taColBkPic{&PubPFrame3};
    CommandButton taBkXButt{&PubPFrame3};
    Label taLabel4{&PubPFrame3};
    CommandButton taPicButt{&PubPFrame3};
    CommandButton taPicXButt{&PubPFrame3};
    CheckBox taPicCheck{&PubPFrame3};
    Label taLabel9{&PubPFrame3};
    QSlider taPicXSl{Qt::Horizontal, &PubPFrame3};
    QSlider taPicYSl{Qt::Horizontal, &PubPFrame3};

    // Border.
    PicBox PubPFrame5{&Box};
    ControlArray<Label> taLabel2{&PubPFrame5};
    PicBox taBorderPic{&PubPFrame5};
    QSlider taLineWSlider{Qt::Horizontal, &PubPFrame5};
    ControlArray<PicBox> BorderPartPic{&PubPFrame5};
    // Width (pixels) and colour of each side's line as last drawn.
    int BorderLineWidth[4] = {0, 0, 0, 0};
    int32_t BorderLineColour[4] = {0, 0, 0, 0};

    // Position and size.
    PicBox PubPFrame2{&Box};
    CommandButton arPosUp{&PubPFrame2};
    CommandButton arPosDown{&PubPFrame2};
    CheckBox VarXCheck{&PubPFrame2};
    CheckBox VarYCheck{&PubPFrame2};
    CheckBox ElFixPosCheck{&PubPFrame2};
    CheckBox ElAlignXCheck{&PubPFrame2};
    CheckBox ElAlignYCheck{&PubPFrame2};
    Label NoMultiPosLab{&PubPFrame2};

    // Inner margins.
    PicBox PubPFrame6{&Box};
    ControlArray<TextBox> taMarText{&PubPFrame6};
    ControlArray<Label> taMarLab{&PubPFrame6};

    // Items without text appearance or border.
    PicBox NoTextFrame{&Box};
    Label NoTextLab{&NoTextFrame};
    CommandButton NoTextButt{&NoTextFrame};

    // The seven page frames, in page order with the multi-selection frame
    // and the message frame last.
    PicBox* frames[8] = {};

    // Places the controls inside a panel w twips wide.
    void Layout(int w, int h);
};
