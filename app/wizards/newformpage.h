// The new-form wizard's page: a new record type copied from a form
// template of templates.dat, named by the user, optionally with a folder
// for its records and with relational elements linking it to an existing
// record type. The same wizard is the last step of making a new database
// (NewDbWizardFlag): then it has a greeting page first, cannot be
// cancelled, offers no folder or relation options, and the template
// replaces the forms of the new database (it becomes form 1).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/listview.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"

inline constexpr int16_t kNewFormWizard = 4;

// What the page needs of the form import and the form designer, registered
// by the wizard library's installation (tests put fakes in).
struct NewFormHooks {
    // Imports form formId of the database at sourcePath as a new last form;
    // false when nothing was added.
    std::function<bool(const std::string& sourcePath, int32_t formId)> importForm;
    // Rebuilds the designer's forms tree and puts the form at FormsTable
    // position formIndex on the designer with nothing selected.
    std::function<void(int32_t formIndex)> showInDesigner;
    // Opens the form designer on the form at FormsTable position formIndex
    // once the wizard has closed.
    std::function<void(int32_t formIndex)> openDesigner;
};
NewFormHooks& wzNewFormHooks();

// The plural of a record type's name: in English ("eng") a name whose last
// word is made of the letters A to Z only takes an English ending: one
// ending in "y" ends in "ies", one ending in "s" stays, any other gets "s"
// (the endings compared case-sensitively); a name whose last word holds any
// other character, and every name in other languages, stays as it is; an
// empty name gives ifEmpty.
std::string wzGetPluralName(const std::string& name, const std::string& ifEmpty);

// Adds to the form at 0-based index srcFormI a relational grid showing
// records of the form at relFormI (a list when isMany, else a single
// record), below its last row, with its caption label.
void wzAddRelation(int32_t srcFormI, int32_t relFormI, bool isMany);

// The id of the first table sheet of the form at FormsTable position
// formIndex; a form without one gets its default sheet first. 0 when there
// is no such form or no sheet could be added.
int32_t wzFormSheetId(int32_t formIndex);

// Makes the folder of the record type at FormsTable position formIndex
// under the main folder: named name, listing with the form's first table
// sheet, holding no record (nothing the user did not add), moved to the
// top of the tree and opened; the form's "root_default_id" names it and
// "root_default_use" says whether the Add menu offers it. 0 when no
// folder was made. With takeEmpty (a database just made) the database's
// own empty second folder (kNewDatabaseFolderId, "New folder") becomes
// that folder when it still holds no record and no subfolder, so that the
// new database shows no empty folder beside the form's.
int32_t wzMakeFormFolder(int32_t formIndex, const std::string& name, bool offerInAdd, bool takeEmpty = false);
// The second top-level folder every new database is made with.
inline constexpr int32_t kNewDatabaseFolderId = 4;

// Which elements of a relation kind (0..3) list many records: first the
// one added to the new form, then the one added to the other form.
std::pair<bool, bool> wzRelationSides(int kind);

class NewFormPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit NewFormPage(WizardHost& host);

    void setUp() override;
    int16_t stepCount() override { return creating() ? 3 : 2; }
    QWidget* frameAt(int16_t step) override;
    void stepShown(int16_t step) override;
    // Finish is enabled on the last step only while the form name holds
    // more than blanks.
    bool managesFinish() const override { return true; }
    bool finish() override;

    // Whether the wizard makes the first form of a new database.
    static bool creating();

    // The page's controls.
    ControlArray<PicBox> frFrame;
    PicBox frAdvPic;
    ControlArray<Label> frLab;
    ControlArray<TextBox> frText;  // (0) the form name, (2) the folder name
    TextBoxM frText1;              // the template's fields, one a line
    ListViewCtl frList1;
    ControlArray<CheckBox> frCheck;
    ControlArray<ComboBox> frCombo;

    // Handlers.
    void templateClicked(const ListItem& item);
    void nameChanged(int index);
    void checksClicked();
    void setRelationTexts();

private:
    void fillTemplates();
    // True when the form name box holds more than blanks.
    bool named();
    // Enables Finish on the last step while the form is named.
    void updateFinish();
    QWidget* frameParent(int index);
    // The page area's width (pixels) the steps need: the folder and relation
    // options with their labels whole and the longest kind of link whole.
    int neededWidthPx();
    // The width (twips) of the folder and relation options' label column:
    // its longest label whole, at least the standard width.
    int32_t labelColumnTwips();
    // Asks the window for the needed width, then places the controls of
    // both steps across the frames' width and draws the frames again (run
    // whenever a caption or a kind of link changes).
    void fitToTexts();

    WizardHost& host_;
};

std::unique_ptr<WizardPage> wzNewFormPage(WizardHost& host);
