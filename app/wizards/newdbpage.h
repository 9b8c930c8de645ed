// The new-database wizard's page: an empty database or one with a first
// form, whose data type is a form template of templates.dat or a name of
// the user's own, whose fields the user edits (add, delete, rename, move),
// and the new file's place. Finish copies the program's starter database
// there, opens it, builds form 1 from the field list (formbuilder.h) and
// saves; the window hides only once the copy succeeded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/treeview.h"
#include "wizards/formbuilder.h"

inline constexpr int16_t kNewDatabaseWizard = 5;

// The first free "MyDB" + n + ".zqd" in folder (n empty, then 1, 2, ...).
QString wzNewDatabasePath(const QString& folder);

class NewDbPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit NewDbPage(WizardHost& host);

    void setUp() override;
    int16_t stepCount() override { return 4; }
    bool usesChoicePage() const override { return true; }
    QWidget* frameAt(int16_t step) override;
    void stepShown(int16_t step) override;
    void nextChecks(int16_t oldStep) override;
    void backChecks() override;
    bool finish() override;

    // The field list and the selected entry.
    std::vector<FirstFormField> NewDBFieldList;
    int NewDBFieldI = 0;
    std::string NewDBTypeSS;
    // Icon keys of the template elements, by "formid-elid".
    std::string NewDBIconsParSS;
    // The new file.
    QString path() const { return path_; }
    void setPath(const QString& path);

    // The data-type name: the typed name while the own-type box is ticked,
    // else the chosen template's.
    std::string wzDataTypeName() const;

    // Handlers.
    void checkClicked();
    void dataTypeClicked();
    void rebuildTree();
    void nodeClicked(int index);
    void addField();
    void deleteField();
    void moveField(int by);
    void changeLocation();

    ControlArray<PicBox> NewDBFrame;
    ControlArray<Label> NewDBLab;
    ControlArray<CommandButton> NewDBButt;
    ControlArray<CommandButton> FF2Butt;
    ComboBox NewDBDTCombo;
    CheckBox NewDBCheck0;
    TextBox NewDbFormText;
    TreeViewCtl NewDBFields;
    CheckBox NewDBEditFormCheck;

private:
    QWidget* parentOf(int labelIndex);

    WizardHost& host_;
    QString path_;
    // The tag (fields) of each data type, by combo entry.
    std::vector<std::string> typeTags_;
};

std::unique_ptr<WizardPage> wzNewDbPage(WizardHost& host);
