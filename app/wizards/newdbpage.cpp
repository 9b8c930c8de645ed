// The new-database wizard's page (see newdbpage.h).
#include "wizards/newdbpage.h"

#include <QApplication>
#include <QFile>

#include <algorithm>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/storedtext.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "designer/edimages.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedialogs.h"
#include "dialogs/newdbfile.h"
#include "dialogs/pickers.h"
#include "dialogs/product.h"
#include "dialogs/selectfield.h"
#include "forms/elementkinds.h"
#include "persist/dbopen.h"
#include "persist/dbclose.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/textstore.h"
#include "ui/uitext.h"
#include "ui/separator.h"
#include "ui/storedbox.h"
#include "views/foldermenu.h"
#include "views/rootopen.h"
#include "persist/folders.h"
#include "wizards/newformpage.h"
#include "wizards/templates.h"

namespace {

// Text of our own: the prompt for a new field's name.
constexpr int16_t kNewFieldNameText = 7100;

// Each tree node's key is this prefix plus the field's position in NewDBFieldList; the NodeClick
// handler reads the position back with suKeyNumber.
constexpr char kNdFieldKey[] = "fiel";

// The third field gets "fiel2". The key names a position, not a field, so it goes stale as soon as
// the list is reordered or shortened, until rebuildTree hands out new keys.
std::string ndNodeKey(int index) { return kNdFieldKey + std::to_string(index); }

// A text of the open database's (a template's field name, the program's
// default name) in the new database's letters.
std::string codecBetweenPages(const std::string& text) {
    // Goes through Unicode: decoded with the open database's character set, then encoded in the
    // new one's.
    return codecFromQString(codecToQString(text), kNewDatabaseTextPage);
}

}  // namespace

// The folder is joined as it stands, so it must already end in a separator. With MyDB.zqd and
// MyDB1.zqd present the result is MyDB2.zqd. The name is only probed, not reserved.
QString wzNewDatabasePath(const QString& folder) {
    for (int n = 0;; ++n) {
        const QString path = folder + QStringLiteral("MyDB") + (n == 0 ? QString() : QString::number(n)) +
                             QStringLiteral(".zqd");
        if (!QFile::exists(path)) return path;
    }
}

QWidget* NewDbPage::parentOf(int labelIndex) {
    switch (labelIndex) {
        case 2: case 3: return &NewDBFrame[0];
        case 4: case 5: return &NewDBFrame[1];
        default: return &NewDBFrame[3];
    }
}

// Members are initialised in the order the class declares them, and the controls below take their
// parents from NewDBFrame, so it must stay declared first. Destruction runs the other way round,
// which lets the member widgets leave their frames before the frames' array goes; a Qt parent
// deletes the children it still has.
NewDbPage::NewDbPage(WizardHost& host)
    : NewDBFrame(&host.pageArea(),
                 [](QWidget* p, int i) {
                     auto* f = new PicBox(p);
                     f->setObjectName(QStringLiteral("NewDBFrame%1").arg(i));
                     f->SetBorderStyle(0);
                     f->Move(0, 0, 5295, 3735);
                     SetSeparator(*f, "", false, true, true, "arsel", 0);
                     return f;
                 }),
      NewDBLab(&host.pageArea(),
               [this](QWidget*, int i) {
                   auto* l = new Label(parentOf(i));
                   l->setObjectName(QStringLiteral("NewDBLab%1").arg(i));
                   l->setWordWrap(true);
                   l->SetBackStyle(0);
                   l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                   return l;
               }),
      NewDBButt(&host.pageArea(),
                [this](QWidget*, int i) {
                    auto* b = new CommandButton(i == 0 ? &NewDBFrame[3] : &NewDBFrame[1]);
                    b->setObjectName(QStringLiteral("NewDBButt%1").arg(i));
                    connect(b, &CommandButton::Click, this, [this, i] {
                        if (i == 0) changeLocation();
                        else if (i == 1) deleteField();
                        else addField();
                    });
                    return b;
                }),
      FF2Butt(&host.pageArea(),
              [this](QWidget*, int i) {
                  auto* b = new CommandButton(&NewDBFrame[1]);
                  b->setObjectName(QStringLiteral("FF2Butt%1").arg(i));
                  // Button 2 moves the field one place towards the top, button 3 one place towards
                  // the end.
                  connect(b, &CommandButton::Click, this, [this, i] { moveField(i == 2 ? -1 : 1); });
                  return b;
              }),
      NewDBDTCombo(&NewDBFrame[0], false),
      NewDBCheck0(&NewDBFrame[0]),
      NewDbFormText(&NewDBFrame[0]),
      NewDBFields(&NewDBFrame[1]),
      NewDBEditFormCheck(&NewDBFrame[3]),
      host_(host) {
    for (int i : {0, 1, 3}) NewDBFrame[i].hide();
    // Step 1: the data type.
    NewDBLab[2].SetCaption(txtGet(1973, 0));
    NewDBLab[2].Move(240, 360, 4800, 255);
    NewDBDTCombo.setObjectName(QStringLiteral("NewDBDTCombo"));
    NewDBDTCombo.Move(240, 660, 4800, 315);
    connect(&NewDBDTCombo, &ComboBox::Click, this, [this] { dataTypeClicked(); });
    NewDBLab[3].Move(240, 1080, 4800, 1200);
    NewDBCheck0.setObjectName(QStringLiteral("NewDBCheck0"));
    NewDBCheck0.SetCaption(txtGet(1973, 1));
    NewDBCheck0.Move(240, 2400, 4800, 315);
    connect(&NewDBCheck0, &CheckBox::Click, this, [this] { checkClicked(); });
    NewDbFormText.setObjectName(QStringLiteral("NewDbFormText"));
    NewDbFormText.Move(480, 2760, 4560, 315);
    // Step 2: the fields.
    NewDBLab[4].Move(240, 240, 4800, 255);
    NewDBLab[5].SetCaption(txtGet(1973, 4));
    NewDBLab[5].Move(240, 540, 4800, 255);
    NewDBFields.setObjectName(QStringLiteral("NewDBFields"));
    NewDBFields.Move(240, 840, 3240, 2760);
    // With manual editing a click only selects; a rename starts through StartLabelEdit, called
    // from the key handler below.
    NewDBFields.SetLabelEdit(TreeViewCtl::tvwManual);
    NewDBFields.SetImageList(&edEditorImages());
    // The names typed here are the new database's: shown, checked and kept
    // in its letters (Unicode text), whatever the open database's character
    // set.
    uiSetTargetPage(NewDbFormText, kNewDatabaseTextPage);
    uiSetTargetPage(NewDBFields, kNewDatabaseTextPage);
    connect(&NewDBFields, &TreeViewCtl::NodeClick, this, [this](TreeNode node) {
        if (node) nodeClicked(suKeyNumber(node.Key()));
    });
    // Enter edits the selected field's name.
    connect(&NewDBFields, &TreeViewCtl::KeyDown, this, [this](int& key, int) {
        // Qt's codes for Return and Enter differ from the plain carriage return, 13, so all three
        // are accepted.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != 13) return;
        key = 0;
        NewDBFields.StartLabelEdit();
    });
    // The new text goes to the entry at NewDBFieldI, not to one looked up from the node, so the
    // selection index must match the node being edited. The tree is not rebuilt here.
    connect(&NewDBFields, &TreeViewCtl::AfterLabelEdit, this, [this](bool& cancel, std::string& text) {
        if (cancel || NewDBFieldI < 0 || NewDBFieldI >= static_cast<int>(NewDBFieldList.size())) return;
        NewDBFieldList[static_cast<size_t>(NewDBFieldI)].name = text;
    });
    NewDBButt[2].SetCaption(txtGet(1973, 5));
    NewDBButt[2].Move(3600, 840, 1440, 375);
    NewDBButt[1].SetCaption(txtGet(1973, 6));
    NewDBButt[1].Move(3600, 1320, 1440, 375);
    FF2Butt[2].SetCaption(txtGet(1977, 0));
    FF2Butt[2].Move(3600, 1920, 1440, 375);
    FF2Butt[3].SetCaption(txtGet(1977, 1));
    FF2Butt[3].Move(3600, 2400, 1440, 375);
    // Step 3: the place.
    NewDBLab[0].SetCaption(txtGet(1970, 1));
    NewDBLab[0].Move(240, 360, 4800, 255);
    NewDBLab[1].Move(240, 660, 4800, 780);
    NewDBButt[0].SetCaption(txtGet(1970, 2));
    NewDBButt[0].Move(3600, 1500, 1440, 375);
    NewDBLab[7].SetCaption(txtGet(1976, 1));
    NewDBLab[7].Move(240, 2040, 4800, 780);
    NewDBEditFormCheck.setObjectName(QStringLiteral("NewDBEditFormCheck"));
    NewDBEditFormCheck.SetCaption(txtGet(1975, 0));
    NewDBEditFormCheck.Move(240, 2940, 4800, 315);
    for (int i : {0, 1, 2, 3, 4, 5, 7}) NewDBLab[i].SetVisible(true);
    for (int i : {0, 1, 2}) NewDBButt[i].SetVisible(true);
    for (int i : {2, 3}) FF2Butt[i].SetVisible(true);
    NewDBDTCombo.SetVisible(true);
    NewDBCheck0.SetVisible(true);
    NewDbFormText.SetVisible(true);
    NewDBFields.SetVisible(true);
    NewDBEditFormCheck.SetVisible(true);
}

// Refills everything that depends on the templates, so an earlier opening leaves no stale types,
// tags or icons behind.
void NewDbPage::setUp() {
    host_.setChoiceCaptions(txtGet(1971, 0), txtGet(1971, 1));
    // The data types: the templates.
    NewDBDTCombo.Clear();
    typeTags_.clear();
    NewDBIconsParSS.clear();
    for (const TemplateForm& t : wzTemplateForms()) {
        NewDBDTCombo.AddItem(t.name);
        // The template's id travels with the entry: dataTypeClicked uses it as the source form of
        // the fields, finish to read the template.
        NewDBDTCombo.SetItemData(NewDBDTCombo.NewIndex(), t.id);
        // Tags are found by combo position, so entries and tags must be added in step and the
        // combo must keep this order.
        typeTags_.push_back(wzTemplateTag(t));
        // Field 7 of template 3 is stored under "3-7", the key rebuildTree puts together again
        // from the field's two source ids.
        for (const TemplateField& f : t.fields)
            ParSet(NewDBIconsParSS, std::to_string(t.id) + "-" + std::to_string(f.id), f.icon);
    }
    if (NewDBDTCombo.ListCount() > 0) NewDBDTCombo.SetListIndex(0);
    setPath(wzNewDatabasePath(sysSpecialFolder(kFolderDocuments)));
    // Comes last because it fills the field list, through dataTypeClicked, from the entries, tags
    // and icons gathered above.
    checkClicked();
}

void NewDbPage::setPath(const QString& path) {
    path_ = path;
    // The file's name as the system keeps it, whatever the open database's
    // character set.
    NewDBLab[1].setText(path);
}

// The result is in the new database's letters either way: the text box already works in them, so
// only the template's name is converted.
std::string NewDbPage::wzDataTypeName() const {
    return NewDBCheck0.Value() == 1 ? NewDbFormText.Text() : codecBetweenPages(NewDBDTCombo.Text());
}

// Switches between a template's type and a typed one. Both ways end in dataTypeClicked, so ticking
// or unticking replaces the field list and drops edits made to it.
void NewDbPage::checkClicked() {
    const bool own = NewDBCheck0.Value() == 1;
    NewDBDTCombo.SetEnabled(!own);
    NewDbFormText.SetEnabled(own);
    // Must follow SetEnabled, as a disabled box cannot take the focus.
    if (own) suSetFocus(&NewDbFormText);
    NewDBLab[3].SetVisible(!own);
    // Must follow the combo's SetEnabled above: dataTypeClicked takes a disabled combo to mean a
    // type of the user's own.
    dataTypeClicked();
}

void NewDbPage::dataTypeClicked() {
    NewDBFieldList.clear();
    const int at = NewDBDTCombo.ListIndex();
    if (NewDBDTCombo.Enabled() && at >= 0 && static_cast<size_t>(at) < typeTags_.size()) {
        const int32_t formId = NewDBDTCombo.ItemData(at);
        std::string names;
        for (const auto& [name, id] : wzSplitTemplateTag(typeTags_[static_cast<size_t>(at)])) {
            // A template with more fields than a first form may hold is cut here, and the names
            // shown under the combo are cut with it.
            if (static_cast<int>(NewDBFieldList.size()) >= kFirstFormMaxFields) break;
            // The list keeps the converted name, while the caption below gathers the unconverted
            // one, because it is joined to a text of the open database.
            NewDBFieldList.push_back({codecBetweenPages(name), formId, id, 0});
            names += (names.empty() ? "" : ", ") + name;
        }
        NewDBLab[3].SetCaption(txtGet(1976, 0) + " " + names);
    }
    // A type of the user's own (or no template to read): one text field.
    if (NewDBFieldList.empty()) NewDBFieldList.push_back({"Record Title", -1, 0, 0});
    NewDBFieldI = 0;
    rebuildTree();
}

// Redraws the tree from NewDBFieldList, which is the master copy. Adding, deleting and moving must
// end here, since the node keys are positions.
void NewDbPage::rebuildTree() {
    NewDBFields.ClearNodes();
    for (size_t i = 0; i < NewDBFieldList.size(); ++i) {
        const FirstFormField& f = NewDBFieldList[i];
        // A source form of -1 marks a field made by the user, whose icon follows from its field
        // type; a template's field has its icon looked up by source ids.
        const std::string icon =
            f.sourceFormId != -1
                ? ParGet(NewDBIconsParSS, std::to_string(f.sourceFormId) + "-" + std::to_string(f.sourceElementId))
                : edElementIconKey(wzFieldElement(f.fieldType));
        NewDBFields.AddNode({}, TreeViewCtl::tvwLast, ndNodeKey(static_cast<int>(i)), f.name, icon, icon);
    }
    // The clamp needs a list that is not empty, or its upper bound would fall below 0.
    // dataTypeClicked and deleteField both leave at least one field.
    nodeClicked(std::clamp(NewDBFieldI, 0, static_cast<int>(NewDBFieldList.size()) - 1));
}

void NewDbPage::nodeClicked(int index) {
    NewDBFieldI = index;
    if (TreeNode node = NewDBFields.Node(ndNodeKey(index))) NewDBFields.SetSelectedItem(node);
}

// Asks for the type, then the name. Cancelling either question leaves the list as it was.
void NewDbPage::addField() {
    // Room for the text field the form may need besides the list.
    if (static_cast<int>(NewDBFieldList.size()) >= kFirstFormMaxFields) {
        suMsgBox(txtGet(552, 5), vbExclamation);
        return;
    }
    const std::string type = suPickFromSemicolonList(txtGet(1972, 0), "", txtGet(1973, 3), txtGet(1973, 7), true);
    // The picker reports a cancel through the tag of its shared form's button, so this is checked
    // before the returned type is used.
    if (suSelectFieldForm().CancelButt.Tag == "1") return;
    const int16_t fieldType = static_cast<int16_t>(ccValLng(type));
    const std::vector<std::string> names = txtSplit(txtGet(1972, 0), ";");
    // The type number doubles as an index into the same list: for "A;B;C", type 1 proposes "B". A
    // number outside the list proposes an empty name.
    const std::string defaultName =
        fieldType >= 0 && static_cast<size_t>(fieldType) < names.size() ? names[static_cast<size_t>(fieldType)] : "";
    // The name is the new database's text: asked for in its letters.
    const std::string name =
        suInputBoxFor(kNewDatabaseTextPage, txtGet(kNewFieldNameText, 0), codecBetweenPages(defaultName));
    if (LastDialogCancel == "1") return;
    NewDBFieldList.push_back({name, -1, 0, fieldType});
    NewDBFieldI = static_cast<int>(NewDBFieldList.size()) - 1;
    rebuildTree();
}

void NewDbPage::deleteField() {
    if (NewDBFieldList.size() <= 1) {
        suMsgBox(txtGet(552, 4), vbExclamation);
        return;
    }
    if (NewDBFieldI < 0 || NewDBFieldI >= static_cast<int>(NewDBFieldList.size())) return;
    NewDBFieldList.erase(NewDBFieldList.begin() + NewDBFieldI);
    // The selection stays at its position, now held by the next field. Deleting the last of three,
    // index 2, moves it to 1.
    NewDBFieldI = std::min(NewDBFieldI, static_cast<int>(NewDBFieldList.size()) - 1);
    rebuildTree();
}

// Swaps the selected field with its neighbour and keeps it selected. With four fields, moving
// index 3 down gives 4, outside the list, so it only beeps.
void NewDbPage::moveField(int by) {
    const int to = NewDBFieldI + by;
    if (NewDBFieldI < 0 || to < 0 || to >= static_cast<int>(NewDBFieldList.size())) {
        QApplication::beep();
        return;
    }
    std::swap(NewDBFieldList[static_cast<size_t>(NewDBFieldI)], NewDBFieldList[static_cast<size_t>(to)]);
    NewDBFieldI = to;
    rebuildTree();
}

void NewDbPage::changeLocation() {
    const std::string chosen =
        suSaveFileDialog(suDbFileFilter(), txtGet(1066, 1), path_.toStdString(), false);
    // The dialog answers "cancel" when dismissed; the old path then stays. Both conversions use
    // UTF-8, so the path does not depend on a database's character set.
    if (chosen != "cancel" && !chosen.empty()) setPath(QString::fromStdString(chosen));
}

// Step 0 has no frame here, as this page uses the host's choice page. Step 3 shows frame 3; there
// is no frame 2.
QWidget* NewDbPage::frameAt(int16_t step) {
    switch (step) {
        case 1: return &NewDBFrame[0];
        case 2: return &NewDBFrame[1];
        case 3: return &NewDBFrame[3];
        default: return nullptr;
    }
}

void NewDbPage::stepShown(int16_t step) {
    if (step == 2) {
        // Taken afresh whenever the fields step is shown, so going back to change the type updates
        // it. finish uses this value and asks wzDataTypeName only when it is empty.
        NewDBTypeSS = wzDataTypeName();
        // The open database's words around the new database's name.
        NewDBLab[4].setText(codecToQString(txtGet(1973, 2))
                                .replace(QStringLiteral("[*]"), codecToQString(NewDBTypeSS, kNewDatabaseTextPage)));
    }
}

// For an empty database the type and field steps are skipped: Next on the choice page leads
// straight to the place.
void NewDbPage::nextChecks(int16_t oldStep) {
    if (oldStep == 0 && !host_.useWizard()) host_.setStep(3);
}

// The host has already stepped back from 3 to 2 when this runs; without a first form the way back
// ends at the choice page.
void NewDbPage::backChecks() {
    if (host_.step() == 2 && !host_.useWizard()) host_.setStep(0);
}

bool NewDbPage::finish() {
    // The wizard stays open until the copy is made.
    if (!suCopyStarterDatabase(path_)) return false;
    // The names were taken in the new database's letters while another
    // database was open; they are kept as its own texts.
    std::vector<FirstFormField> fields = NewDBFieldList;
    // Must be read before neLoadDB, because a template's name is decoded with the character set of
    // the database still open.
    std::string typeName = NewDBTypeSS.empty() ? wzDataTypeName() : NewDBTypeSS;
    neLoadDB(path_, 0, "", "");
    // The copy exists but could not be opened, so there is nothing to build in; true still ends
    // the wizard.
    if (NoDatabaseOpen) return true;
    if (const int made = neTextStorePage(); made != kNewDatabaseTextPage) {
        // A starter database of another text store (never one this version
        // makes): the names move into its letters; when it lacks some, the
        // letters are named and the database stays without the first form.
        QString unfit;
        // The letters that do not fit are collected over the field names and the type name, so one
        // message can name them together.
        for (FirstFormField& f : fields) neTextBetweenStores(f.name, kNewDatabaseTextPage, made, unfit);
        neTextBetweenStores(typeName, kNewDatabaseTextPage, made, unfit);
        if (!unfit.isEmpty()) {
            stTellUnfit(unfit);
            return true;
        }
    }
    const bool withForm = host_.useWizard();
    if (withForm && Head.formCount >= 1) {
        FirstFormInput input;
        input.fields = std::move(fields);
        input.typeName = typeName;
        const int at = NewDBDTCombo.ListIndex();
        // A typed type has no template behind it, so templateForm is left as it was initialised.
        if (NewDBCheck0.Value() != 1 && at >= 0) wzReadTemplateForm(NewDBDTCombo.ItemData(at), input.templateForm);
        wzBuildFirstForm(1, input, wzCurrentScreen());
    }
    // The first record type gets its folder, as a database made from the
    // Welcome window does.
    int32_t folderId = 0;
    // Runs after the form is built, as it takes the form's final name: in English "Book" gives a
    // folder "Books". The last argument lets it rename the starter's empty second folder instead
    // of adding another.
    if (withForm && Head.formCount >= 1) folderId = wzMakeFormFolder(1, wzGetPluralName(FormsTable[1].name, txtGet(2920, 3)), false, true);
    // Saving waits until here because wzMakeFormFolder writes the folder's id into form 1's
    // properties in memory only.
    neSaveHead(Head);
    neSaveForms();
    // The Add menu and the main window show the rebuilt form (in its folder).
    frSetAddMenus();
    // wzMakeFormFolder already shows the folder it makes; only without one must the current folder
    // be shown again.
    if (folderId <= 0) frSetRoot(RootNow.id, 0, 0);
    if (withForm && NewDBEditFormCheck.Value() == 1 && wzNewFormHooks().openDesigner) wzNewFormHooks().openDesigner(1);
    return true;
}

// The page keeps a reference to the host, so the host must outlive it.
std::unique_ptr<WizardPage> wzNewDbPage(WizardHost& host) { return std::make_unique<NewDbPage>(host); }
