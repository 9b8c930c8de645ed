// The export template editor: the templates of one template group in a
// drop-down list, the parts of the chosen template in a tree and the text of
// the chosen part in an editor. Every edit goes straight into the template
// in FormsTable (there is no cancel); the forms are stored when the
// database saves them. The tool bar makes, clones, deletes and sorts
// templates; Mass Replace changes a text in several templates at once;
// Preview runs the template in test mode into a temporary file and shows a
// one-file template's text in a preview window (a web page in the program's
// page window); the other kinds go where their run sends them.
//
// One shared instance, opened through the launcher suOpenTextOutEditor
// (dialogTargets().textOutEditor). Close and the close box hide it.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"
#include "ui/buttonplus.h"
#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"
#include "ui/treeview.h"

class TextOutForm : public QDialog {
    Q_OBJECT
public:
    TextOutForm();

    // Shows group's templates with the template (formIndex, templateIndex)
    // selected when the group shows it, else the first; -1 selects nothing
    // in particular. Does not show the window.
    void Init(int16_t group, int16_t formIndex, int16_t templateIndex);

    int16_t toGroupNowI = 0;
    // The form of the template the new-template wizard has just made.
    int16_t NewTmpFormI = 0;

    int32_t CurrentForm() const { return formNow_; }
    int32_t CurrentTemplate() const { return tmpNow_; }
    int32_t CurrentPart() const { return partNow_; }

    void FillTemplateList();
    void ShowTemplate();
    void ShowPart();
    // The tool bar: 0 New, 1 Properties, 2 Delete, 3 Sort; menu entry 2 of
    // button 0 is Clone.
    void NewTemplate();
    void CloneTemplate();
    void TemplateProperties();
    void DeleteTemplate();
    void SortTemplates();
    void MassReplace();
    void Preview();
    // The insert buttons: 0 field, 1 variable, 2 math formula, 3 format.
    void Insert(int16_t what);

    ComboBox TmpCombo{this};
    TreeViewCtl ArList{this};
    TextBoxM ArEditText{this};
    PicBox toBackPic{this};
    std::array<ButtonPlus*, 4> toButt{};
    CommandButton InsFieldButt{this};
    CommandButton InsVarButt{this};
    CommandButton InsMathButt{this};
    CommandButton FormatButt{this};
    CommandButton ReplaceButt{this};
    CommandButton PreviewButt{this};
    CommandButton HelpButt{this};
    CommandButton OkButt{this};
    Label tmpLab{this};
    std::array<PicBox*, 3> SepPic{};
    PicBox VSepPic{this};

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TextOutTemplate* currentTemplate();
    void partEdited();
    void drawSeparators();
    void layoutControls();

    int32_t formNow_ = -1;
    int32_t tmpNow_ = -1;
    int16_t styleNow_ = 0;
    int32_t partNow_ = 0;
    bool showing_ = false;  // the editor is being filled: its change is no edit
    VarFrame previewVars_;
};

// The shared instance (made on first use) and its unloading.
TextOutForm& toEditorForm();
bool toEditorLoaded();
void toUnloadEditor();

// The launcher's target: Init, and when show is set the modal show and
// unloading; answers the number of entries of the list.
struct TextOutEditorRequest;
int32_t toOpenEditor(const TextOutEditorRequest& request, bool show);

// The rows Sort orders: one per template of the form, (value, index as
// decimal text), for criterion 0 name, 1 kind, 2 "ext", 3 "smtp_server",
// 4 "smtp_from", 5 "smtp_login". Sorts the form's templates in place.
void toSortFormTemplates(FormRec& form, int16_t criterion);
