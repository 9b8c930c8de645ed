// The export template editor window (see textoutform.h).
#include "export/textoutform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

#include "core/partext.h"
#include "core/textcharset.h"
#include "core/vbnum.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "dialogs/help.h"
#include "dialogs/launchers.h"
#include "dialogs/listdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/optpages.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "export/catalog.h"
#include "export/charset.h"
#include "export/run.h"
#include "export/templatelist.h"
#include "export/templates.h"
#include "export/textpreview.h"
#include "ui/htmlwindow.h"
#include "ui/modal.h"
#include "ui/storedbox.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Drives the editor window in which the templates of one group are picked, edited part by part,
// created, cloned, sorted, searched and previewed. The combo entry decides the form and template,
// the tree node the part, and formNow_, tmpNow_ and partNow_ hold that choice for the other
// methods. Edits go directly into FormsTable as they are typed, so there is no separate save step.
// Methods that change the set, order or names of templates end in FillTemplateList, which rebuilds
// the list and shows the selected template again. One shared window exists at a time, and it must
// be given its group by Init before it is shown.
constexpr int16_t kWizardNewTemplate = 8;
constexpr int16_t kPageExportTemplate = 10;
constexpr int16_t kPreviewText = 9;    // line 1: "Preview"
constexpr int kGap = 8;                // pixels between controls
constexpr const char* kPartKey = "area";

// Templates a form really holds (the count, cut to the array).
int32_t templateCount(const FormRec& form) {
    return std::min<int32_t>(form.templateCount, static_cast<int32_t>(form.templates.size()));
}

// Gives null for position 0, negative positions and those past the end, so callers test the
// pointer and not the index. The pointer leads into FormsTable itself: changes through it are
// changes to the form.
FormRec* formAt(int32_t index) {
    if (index < 1 || static_cast<size_t>(index) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(index)];
}

// The part names the tree lists: the style's, at most the nine parts a
// template holds; a kind that names no style lists the nine parts by
// number.
std::vector<std::string> partNames(int16_t style) {
    std::vector<std::string> names = toStylePartNames(style);
    if (style < 0 || static_cast<size_t>(style) >= TextOutStyles.styles.size()) {
        names.clear();
        for (int i = 0; i < kTemplateParts; ++i) names.push_back(std::to_string(i + 1));
    }
    if (names.size() > static_cast<size_t>(kTemplateParts)) names.resize(kTemplateParts);
    return names;
}

// The part that holds the per-record text; -1 when any part may take fields.
int32_t recordPart(int16_t style) {
    if (style < 0 || static_cast<size_t>(style) >= TextOutStyles.styles.size()) return -1;
    return TextOutStyles.styles[static_cast<size_t>(style)].recordPart;
}

// The value Sort orders a template by.
std::string sortValue(const TextOutTemplate& t, int16_t criterion) {
    static const char* const keys[] = {"", "", "ext", "smtp_server", "smtp_from", "smtp_login"};
    if (criterion == 0) return t.name;
    if (criterion == 1) return std::to_string(t.kind);
    // Criteria 0 and 1 have returned by now, so the first two slots of the table only keep the
    // numbering aligned. The clamp keeps other values inside its six entries.
    return ParGet(t.settings, keys[std::clamp<int16_t>(criterion, 2, 5)]);
}

// The settings keys Mass Replace may search besides the texts and the name.
const char* const kReplaceTargets[] = {"Text",        "Name",       "mail_bcc_distr_list", "smtp_server",
                                       "smtp_from",   "smtp_login", "smtp_password",       "smtp_need_login"};

// Asks whether to replace search by repl in candidate (Yes/No). A password
// is never shown: its candidate is masked.
bool confirmReplace(const std::string& search, const std::string& repl, const std::string& candidate,
                    bool secret) {
    const std::string shown = secret ? std::string(candidate.size(), '*') : candidate;
    const std::string text = txtGet(1777, 4) + " " + search + " " + txtGet(1777, 5) + " " + repl + " " +
                             txtGet(1777, 5) + "\r\n" + shown;
    return suMsgBox(text, vbYesNo | vbQuestion) == vbYes;
}

// Holds the one editor window. The slot is empty until toEditorForm fills it, and testing it
// creates nothing.
std::unique_ptr<TextOutForm>& editorSlot() {
    static std::unique_ptr<TextOutForm> form;
    return form;
}

}  // namespace

// Reorders the templates by building a permutation: order[i] is the old index of the template that
// moves to place i. An order of 2, 0, 1 puts the old third template first. Fewer than two
// templates are left as they are, and so are array entries beyond the count.
void toSortFormTemplates(FormRec& form, int16_t criterion) {
    const int32_t n = templateCount(form);
    if (n < 2) return;
    SortKeyTable keys(2);
    for (int32_t i = 0; i < n; ++i) {
        keys[0].push_back(sortValue(form.templates[static_cast<size_t>(i)], criterion));
        // The old index serves as a second key column, so no two rows are identical even when
        // their sort values are.
        keys[1].push_back(std::to_string(i));
    }
    std::vector<int32_t> order;
    txtSortIndex(keys, n, order, 2, {});
    // The templates are read from a copy because assigning within the array would overwrite
    // entries that a later place still needs.
    const std::vector<TextOutTemplate> copy(form.templates.begin(), form.templates.begin() + n);
    for (int32_t i = 0; i < n; ++i)
        form.templates[static_cast<size_t>(i)] = copy[static_cast<size_t>(order[static_cast<size_t>(i)])];
}

// Builds the controls, connects their signals and lays them out, but lists no templates; that
// waits for Init. Captions come from the text table, while the object names are fixed and do not
// depend on the language.
TextOutForm::TextOutForm() {
    setObjectName(QStringLiteral("TextOutForm"));
    resize(780, 540);
    setMinimumSize(520, 360);
    OkButt.SetCaption(txtGet(3, 0));
    HelpButt.SetCaption(txtGet(5, 0));
    ReplaceButt.SetCaption(txtGet(308, 0));
    PreviewButt.SetCaption(txtGet(1750, 2));
    tmpLab.SetCaption(txtGet(1751, 0));
    InsVarButt.SetCaption(txtGet(2300, 0));
    InsFieldButt.SetCaption(txtGet(2300, 1));
    InsMathButt.SetCaption(txtGet(2300, 2));
    FormatButt.SetCaption(txtGet(2300, 3));
    const char* names[] = {"OkButt",     "HelpButt",    "ReplaceButt",  "PreviewButt",
                           "InsVarButt", "InsFieldButt", "InsMathButt", "FormatButt"};
    CommandButton* buttons[] = {&OkButt,     &HelpButt,     &ReplaceButt, &PreviewButt,
                                &InsVarButt, &InsFieldButt, &InsMathButt, &FormatButt};
    for (size_t i = 0; i < std::size(buttons); ++i) buttons[i]->setObjectName(QString::fromLatin1(names[i]));
    TmpCombo.setObjectName(QStringLiteral("TmpCombo"));
    ArList.setObjectName(QStringLiteral("ArList"));
    ArEditText.setObjectName(QStringLiteral("ArEditText"));
    tmpLab.setObjectName(QStringLiteral("tmpLab"));
    toBackPic.setObjectName(QStringLiteral("toBackPic"));
    VSepPic.setObjectName(QStringLiteral("VSepPic"));
    for (size_t i = 0; i < SepPic.size(); ++i) {
        SepPic[i] = new PicBox(this);
        SepPic[i]->setObjectName(QStringLiteral("SepPic%1").arg(i));
    }
    for (size_t i = 0; i < toButt.size(); ++i) {
        // The buttons are children of toBackPic, so they move with it, their positions are
        // relative to it, and Qt deletes them together with it. Button 0 creates or clones, 1
        // opens the properties, 2 deletes and 3 sorts.
        toButt[i] = new ButtonPlus(&toBackPic);
        toButt[i]->setObjectName(QStringLiteral("toButt%1").arg(i));
    }
    toButt[0]->SetCaption(txtGet(1751, 1));
    // The keys "1" and "2" are what the MenuClick handler compares to tell a new template from a
    // clone.
    toButt[0]->AddItem("1", txtGet(1751, 1));
    toButt[0]->AddItem("2", txtGet(1751, 4));
    toButt[1]->SetCaption(txtGet(1751, 3));
    toButt[2]->setToolTip(uiToWidget(txtGet(1751, 2)));
    toButt[2]->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    toButt[3]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    toButt[2]->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toButt[3]->setToolButtonStyle(Qt::ToolButtonIconOnly);

    ArEditText.setLineWrapMode(QPlainTextEdit::NoWrap);
    // A template's tabs are written into the output: Tab types a tab.
    ArEditText.setTabChangesFocus(false);

    connect(&TmpCombo, &ComboBox::Click, this, [this] { ShowTemplate(); });
    connect(&ArList, &TreeViewCtl::NodeClick, this, [this](TreeNode node) {
        const std::string key = node.Key();
        // Node keys are the four letters of kPartKey followed by the part index, so "area3"
        // selects part 3. A key without anything after the prefix names no part.
        if (key.size() <= 4) return;
        partNow_ = static_cast<int32_t>(ccVal(key.substr(4)));
        ShowPart();
    });
    connect(&ArEditText, &TextBoxM::Change, this, [this] { partEdited(); });
    connect(toButt[0], &ButtonPlus::MenuClick, this, [this](const std::string& key) {
        if (key == "1") NewTemplate();
        if (key == "2") CloneTemplate();
    });
    connect(toButt[1], &ButtonPlus::Click, this, [this] { TemplateProperties(); });
    connect(toButt[2], &ButtonPlus::Click, this, [this] { DeleteTemplate(); });
    connect(toButt[3], &ButtonPlus::Click, this, [this] { SortTemplates(); });
    // The number tells Insert what to put into the text: 0 a field, 1 a variable, 2 a math
    // expression, 3 a format. Only 0 is tied to the record part.
    connect(&InsFieldButt, &CommandButton::Click, this, [this] { Insert(0); });
    connect(&InsVarButt, &CommandButton::Click, this, [this] { Insert(1); });
    connect(&InsMathButt, &CommandButton::Click, this, [this] { Insert(2); });
    connect(&FormatButt, &CommandButton::Click, this, [this] { Insert(3); });
    connect(&ReplaceButt, &CommandButton::Click, this, [this] { MassReplace(); });
    connect(&PreviewButt, &CommandButton::Click, this, [this] { Preview(); });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp("to_editor.htm"); });
    connect(&OkButt, &CommandButton::Click, this, [this] {
        // The window stays open while uiRefuseUnfitIn refuses its contents. Hiding it saves
        // nothing, since accepted edits are already in the template.
        if (!uiRefuseUnfitIn(*this)) hide();
    });
    drawSeparators();
    layoutControls();
}

void TextOutForm::drawSeparators() {
    suEnsureMenuIcon("arsel");
    for (size_t i = 0; i < SepPic.size(); ++i)
        SetSeparator(*SepPic[i], txtGet(1753, static_cast<int16_t>(i)), false, false, false, "arsel", -1);
}

// The wanted form and template are set before the list is filled, because filling selects the
// entry that matches them. If the group does not list that template, the first entry is selected.
// A group without templates leaves the window title unchanged.
void TextOutForm::Init(int16_t group, int16_t formIndex, int16_t templateIndex) {
    toGroupNowI = group;
    formNow_ = formIndex;
    tmpNow_ = templateIndex;
    FillTemplateList();
    if (TmpCombo.ListCount() > 0) {
        if (TmpCombo.ListIndex() < 0) TmpCombo.SetListIndex(0);
        setWindowTitle(uiToWidget(glMsgArg(txtGet(1750, 0), txtGet(3650, group))));
    }
}

// Rebuilds the list for the current group. formNow_ and tmpNow_ are the input here: a caller that
// wants a certain template selected sets them first, and ShowTemplate then overwrites them with
// what was really selected. Position 0 of FormsTable is skipped because forms are counted from 1.
void TextOutForm::FillTemplateList() {
    TmpCombo.Clear();
    for (size_t f = 1; f < FormsTable.size(); ++f)
        toFillTemplateCombo(TmpCombo, static_cast<int32_t>(f), toGroupNowI, formNow_, tmpNow_);
    if (TmpCombo.ListCount() > 0 && TmpCombo.ListIndex() < 0) TmpCombo.SetListIndex(0);
    // Sorting and mass replacing are offered only when the list has at least two entries.
    const bool several = TmpCombo.ListCount() > 1;
    toButt[3]->setEnabled(several);
    ReplaceButt.setEnabled(several);
    // Selecting an entry shows it; a list whose selection stayed where it
    // was shows it again, since the template there may have changed.
    ShowTemplate();
}

// Returns a pointer into the form's template array, or null when the indexes fit no template.
// Adding or erasing templates can make it invalid, so fetch it again after such a change.
TextOutTemplate* TextOutForm::currentTemplate() {
    FormRec* form = formAt(formNow_);
    if (!form || tmpNow_ < 0 || tmpNow_ >= templateCount(*form)) return nullptr;
    return &form->templates[static_cast<size_t>(tmpNow_)];
}

// Takes the selected entry as the new current template, rebuilds the tree from the part names of
// its kind and starts at the first part. With nothing selected the tree and text are emptied, but
// formNow_ and tmpNow_ keep their values.
void TextOutForm::ShowTemplate() {
    int32_t f = -1, t = -1;
    toDecodeTemplateChoice(TmpCombo, f, t);
    if (f < 0) {
        ArList.ClearNodes();
        // While showing_ is set, partEdited ignores changes. Without it the blank text could be
        // stored in the part that formNow_, tmpNow_ and partNow_ still name.
        showing_ = true;
        ArEditText.SetText("");
        showing_ = false;
        return;
    }
    formNow_ = f;
    tmpNow_ = t;
    const TextOutTemplate* tmp = currentTemplate();
    styleNow_ = tmp ? tmp->kind : 0;
    ArList.ClearNodes();
    const std::vector<std::string> names = partNames(styleNow_);
    for (size_t i = 0; i < names.size(); ++i)
        ArList.AddNode({}, TreeViewCtl::tvwLast, kPartKey + std::to_string(i), names[i]);
    partNow_ = 0;
    ShowPart();
}

// Puts the text of part partNow_ into the box and marks its node in the tree. A missing template
// or a part number outside the template's parts gives an empty box.
void TextOutForm::ShowPart() {
    const TextOutTemplate* t = currentTemplate();
    showing_ = true;
    ArEditText.SetText(t && partNow_ >= 0 && partNow_ < kTemplateParts ? t->parts[static_cast<size_t>(partNow_)]
                                                                          : std::string());
    showing_ = false;
    const TreeNode node = ArList.Node(kPartKey + std::to_string(partNow_));
    if (node) ArList.SetSelectedItem(node);
}

// Stores the box's text in the current part on every change made by the user. The template in
// FormsTable is altered at once, so closing the window does not take an edit back.
void TextOutForm::partEdited() {
    if (showing_) return;
    TextOutTemplate* t = currentTemplate();
    if (!t || partNow_ < 0 || partNow_ >= kTemplateParts) return;
    // A part with a letter the database lacks is not taken; the box keeps it.
    if (uiRefuseUnfitTyped(ArEditText)) return;
    t->parts[static_cast<size_t>(partNow_)] = ArEditText.Text();
}

void TextOutForm::Insert(int16_t what) {
    const FormRec* form = formAt(formNow_);
    if (!form || !currentTemplate()) return;
    if (what == 0) {
        const int32_t part = recordPart(styleNow_);
        // Fields may go only into the part that is repeated for the records, unless the style
        // gives -1. With a record part of 2, inserting a field while part 0 is shown only brings
        // up the message.
        if (part != -1 && part != partNow_) {
            suMsgBox(txtGet(1772, 1), vbExclamation);
            return;
        }
    }
    dialogTargets().insertTextFormula(ArEditText, form->id, what);
}

// Leaves the creation to the wizard, which is given the current form's id, or "0" without a form,
// and the group. NewTmpFormI then tells which form received the template, which may differ from
// the one shown before.
void TextOutForm::NewTemplate() {
    const FormRec* form = formAt(formNow_);
    const std::string formId = form ? std::to_string(form->id) : std::string("0");
    if (!suShowWizard(kWizardNewTemplate, formId, std::to_string(toGroupNowI))) return;
    const FormRec* made = formAt(NewTmpFormI);
    if (!made) return;
    formNow_ = NewTmpFormI;
    // The new template is taken to be the last of its form: with 4 templates its index is 3.
    tmpNow_ = templateCount(*made) - 1;
    FillTemplateList();
}

void TextOutForm::CloneTemplate() {
    FormRec* form = formAt(formNow_);
    const TextOutTemplate* t = currentTemplate();
    if (!form || !t) return;
    // A form holds at most 699 templates, so list entries decode back.
    if (templateCount(*form) >= kMaxFormTemplates) {
        suMsgBox(txtGet(1752, 1), vbExclamation);
        return;
    }
    const std::string answer = suInputBox(txtGet(499, 3), t->name + " - clone");
    if (LastDialogCancel == "1" || answer == "cancel") return;
    // The source is copied by value because toAddTemplate may move the form's array to new
    // storage, after which t would point to freed memory.
    const TextOutTemplate source = *t;
    if (!toAddTemplate(formNow_, source.kind)) return;
    TextOutTemplate& copy = form->templates[static_cast<size_t>(templateCount(*form) - 1)];
    // The assignment below replaces everything in the new template, including its number. Saving
    // that number first keeps the clone from sharing the number of its source.
    const int32_t number = copy.number;
    copy = source;
    copy.number = number;
    copy.name = answer;
    tmpNow_ = templateCount(*form) - 1;
    FillTemplateList();
    // The clone is found by its item data, not by its text, since two entries may read the same.
    // Form 2 and index 5, for example, give 1405.
    const int32_t data = toTemplateItemData(formNow_, tmpNow_);
    for (int i = 0; i < TmpCombo.ListCount(); ++i)
        if (TmpCombo.ItemData(i) == data) TmpCombo.SetListIndex(i);
}

// The options page works on the global copy TextOutTmpNow, and the template takes that copy back
// only if the dialog was not cancelled.
void TextOutForm::TemplateProperties() {
    TextOutTemplate* t = currentTemplate();
    if (!t) return;
    OptionsDialogApi& dialog = suOptionsDialog(0);
    TextOutTmpNow = *t;
    suShowOptionsDialog(dialog, kPageExportTemplate);
    if (dialog.data.cancelTag != "1") *t = TextOutTmpNow;
    // The list is rebuilt because a new name changes the entry's text, and in the spreadsheet
    // group a changed csv setting can remove the entry altogether. The dialog is unloaded last,
    // after its cancel mark has been read.
    FillTemplateList();
    suUnloadOptionsDialog();
}

void TextOutForm::DeleteTemplate() {
    FormRec* form = formAt(formNow_);
    if (!form || !currentTemplate()) return;
    if (suMsgBox(glMsgArg(txtGet(1755, 0), TmpCombo.Text()), vbYesNo | vbQuestion) == vbNo) return;
    // Entries beyond the count are cut off first, so that the array's size can serve as the new
    // count after erasing. With count 4 and 6 entries, 4 remain, then 3, and the count becomes 3.
    form->templates.resize(static_cast<size_t>(templateCount(*form)));
    form->templates.erase(form->templates.begin() + tmpNow_);
    form->templateCount = static_cast<int16_t>(form->templates.size());
    // The template after the erased one has moved to index tmpNow_ and is selected if the group
    // lists it; otherwise the first entry is. An empty list closes the window.
    FillTemplateList();
    if (TmpCombo.ListCount() == 0) hide();
}

// Asks for one of six criteria and sorts the templates of every form by it, including those of
// groups not shown. Templates stay within their form. The keys "0" to "5" are the criteria
// sortValue understands: name, kind, extension, mail server, sender and login.
void TextOutForm::SortTemplates() {
    std::vector<std::string> texts, keys, icons;
    for (int16_t i = 0; i < 6; ++i) {
        texts.push_back(txtGet(1775, i));
        keys.push_back(std::to_string(i));
        icons.emplace_back();
    }
    const std::string chosen = suSelectFromList(texts, keys, icons, 6, false, "0", txtGet(1776, 0), "");
    // Cancelling the choice sorts nothing.
    if (suSelectFieldForm().CancelButt.Tag == "1") return;
    const int16_t criterion = static_cast<int16_t>(std::clamp<int32_t>(ccVal(chosen), 0, 5));
    for (size_t f = 1; f < FormsTable.size(); ++f) toSortFormTemplates(FormsTable[f], criterion);
    FillTemplateList();
}

// Asks for the templates, the place to search, the search text and the replacement, then has each
// match confirmed. Cancelling one of these questions changes nothing, but a confirmed replacement
// is made at once and stays even if later ones are declined.
void TextOutForm::MassReplace() {
    std::vector<std::string> texts, keys, icons;
    for (int i = 0; i < TmpCombo.ListCount(); ++i) {
        texts.push_back(TmpCombo.List(i));
        // The item data follow a four-character prefix, which the loop below cuts off again:
        // "ffff1405" gives 1405, which is form 2, template 5.
        keys.push_back("ffff" + std::to_string(TmpCombo.ItemData(i)));
        icons.emplace_back("dbnext");
    }
    const std::string chosen = suSelectFromList(texts, keys, icons, static_cast<int32_t>(texts.size()), true, "",
                                                txtGet(1777, 0), "");
    if (chosen.empty() || suSelectFieldForm().CancelButt.Tag == "1") return;
    std::vector<std::string> targets(std::begin(kReplaceTargets), std::end(kReplaceTargets));
    std::vector<std::string> targetIcons(targets.size());
    // Texts and keys are the same here, so the answer can be used directly as a settings key,
    // apart from "Text" and "Name".
    std::vector<std::string> targetKeys = targets;
    const std::string target = suSelectFromList(targets, targetKeys, targetIcons,
                                                static_cast<int32_t>(targets.size()), false, "",
                                                txtGet(1777, 1), "");
    if (target.empty() || suSelectFieldForm().CancelButt.Tag == "1") return;
    const std::string search = suInputBox(txtGet(1777, 2), "");
    // An empty search text must end the run, because it would be found in every candidate.
    if (LastDialogCancel == "1" || search.empty() || search == "cancel") return;
    const std::string repl = suInputBox(txtGet(1777, 3), search);
    if (LastDialogCancel == "1" || repl.empty() || repl == "cancel") return;

    int32_t replaced = 0;
    // Handles one candidate: it returns true only when the text contains the search string and the
    // user agreed. One question covers all occurrences in that candidate, and replaced counts
    // candidates, not occurrences.
    auto offer = [&](std::string& candidate, bool secret) {
        if (candidate.find(search) == std::string::npos) return false;
        if (!confirmReplace(search, repl, candidate, secret)) return false;
        glReplace(candidate, search, repl);
        ++replaced;
        return true;
    };
    for (const std::string& key : txtSplit(chosen, "\r\n")) {
        if (key.size() <= 4) continue;
        int32_t f = -1, t = -1;
        toDecodeItemData(static_cast<int32_t>(ccVal(key.substr(4))), f, t);
        FormRec* form = formAt(f);
        if (!form || t < 0 || t >= templateCount(*form)) continue;
        TextOutTemplate& tmp = form->templates[static_cast<size_t>(t)];
        if (target == "Text") {
            // Each part is offered separately, so a template with matches in three parts asks
            // three times.
            for (std::string& part : tmp.parts) offer(part, false);
        } else if (target == "Name") {
            offer(tmp.name, false);
        } else {
            std::string value = ParGet(tmp.settings, target);
            // ParGet hands over a separate value, so an accepted replacement has to be written
            // back into the settings.
            if (offer(value, target == "smtp_password")) ParSet(tmp.settings, target, value);
        }
    }
    // New names change the list entries, so the list is rebuilt. For other targets the text is
    // shown again: if the box kept the old text, the next keystroke would store it over the
    // replaced part.
    if (target == "Name") FillTemplateList();
    else ShowTemplate();
    if (replaced == 0) suMsgBox(txtGet(1777, 7), vbExclamation);
}

// Runs the template with five sample records of its form, with ids 1 to 5. Kinds 0 and 2 are
// written to a file in the session's temporary folder and shown from there; for other kinds the
// run itself is the preview.
void TextOutForm::Preview() {
    TextOutTemplate* t = currentTemplate();
    const FormRec* form = formAt(formNow_);
    if (!t || !form) return;
    std::vector<RecordRec> records(5);
    for (int32_t i = 0; i < 5; ++i) {
        records[static_cast<size_t>(i)].id = i + 1;
        records[static_cast<size_t>(i)].formId = form->id;
    }
    const QString folder = suSessionTempFolder();
    const std::string ext = ParGet(t->settings, "ext");
    const std::string path = QDir(folder).filePath(QStringLiteral("preview.")).toStdString() + ext;
    if (t->kind != 0 && t->kind != 2) {
        // Files per record, documents, the clipboard and mail go where they go.
        toRunTemplate(path, records, 5, *t, previewVars_, true);
        return;
    }
    // One text file: written without opening it, then shown in a window,
    // a web page in the program's own page window.
    TextOutTemplate copy = *t;
    ParSet(copy.settings, "noopen", "1");
    const QString qpath = QString::fromStdString(path);
    // An earlier preview with the same extension has the same path. Removing it first means that a
    // run that writes nothing leaves no file, and the old result is not shown as the new one.
    QFile::remove(qpath);
    toRunTemplate(path, records, 5, copy, previewVars_, true);
    QFile file(qpath);
    if (!file.open(QIODevice::ReadOnly)) return;  // the run has told why
    const QByteArray bytes = file.readAll();
    file.close();
    const std::string lowerExt = QString::fromStdString(ext).toLower().toStdString();
    // If the page window cannot be shown, the web page falls through to the plain text preview.
    if ((lowerExt == "htm" || lowerExt == "html") && uiShowHtmlWindow(qpath)) return;
    toShowTextPreview(uiToWidget(txtGet(kPreviewText, 1) + " - " + t->name),
                      codecReadText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                    toOutputCharset(copy)));
}

void TextOutForm::closeEvent(QCloseEvent* event) {
    // The close box hides the window; the program unloads it.
    event->ignore();
    hide();
}

void TextOutForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

// Places the controls from the window's current size: the bottom buttons and the tool bar are
// measured from the right edge, and the tree and text take what is left. At 780 by 540 the top is
// 64, the text starts at 222, 88 and measures 550 by 410, ending 8 pixels above the buttons.
void TextOutForm::layoutControls() {
    const int W = width(), H = height();
    const int bh = 26, bw = 110;
    // The tool bar at the top right, the template list left of it.
    int x = 0;
    // Each button adds its width and 2 pixels, so x ends as the bar's width: 84 + 90 + 30 + 30 + 8
    // = 242. In a window 780 wide the bar then starts at 530.
    for (ButtonPlus* b : toButt) {
        const int w = b == toButt[0] ? 84 : b == toButt[1] ? 90 : 30;
        b->setGeometry(x, 0, w, bh);
        x += w + 2;
    }
    toBackPic.setGeometry(W - x - kGap, kGap + 18, x, bh);
    tmpLab.setGeometry(kGap, kGap, 300, 18);
    TmpCombo.setGeometry(kGap, kGap + 18, std::max(0, toBackPic.x() - kGap - kGap), bh);
    // The parts on the left with the insert buttons under them; the text
    // on the right up to the bottom buttons.
    const int top = TmpCombo.y() + bh + 12;
    const int leftW = 200;
    OkButt.setGeometry(W - bw - kGap, H - bh - kGap, bw, bh);
    HelpButt.setGeometry(OkButt.x() - bw - kGap, OkButt.y(), bw, bh);
    PreviewButt.setGeometry(HelpButt.x() - bw - kGap, OkButt.y(), bw, bh);
    const int editLeft = kGap + leftW + 14;
    ReplaceButt.setGeometry(editLeft, OkButt.y(), bw + 20, bh);
    SepPic[0]->setGeometry(kGap, top, leftW, 20);
    const int insertH = 4 * (bh + 4) + 24;
    // Height is reserved for the four insert buttons and their separator, 4 * 30 + 24 = 144,
    // before the tree gets the rest. The tree never becomes lower than 40 pixels.
    const int treeBottom = OkButt.y() - kGap - insertH;
    ArList.setGeometry(kGap, top + 24, leftW, std::max(40, treeBottom - top - 24));
    SepPic[2]->setGeometry(kGap, ArList.y() + ArList.height() + kGap, leftW, 20);
    int y = SepPic[2]->y() + 24;
    for (CommandButton* b : {&InsFieldButt, &InsVarButt, &InsMathButt, &FormatButt}) {
        b->setGeometry(kGap, y, leftW, bh);
        y += bh + 4;
    }
    VSepPic.setGeometry(kGap + leftW + 5, top, 3, OkButt.y() - kGap - top);
    SepPic[1]->setGeometry(editLeft, top, 0, 20);
    const int editW = std::max(0, W - editLeft - kGap - 10) + 10;
    const int editH = std::max(0, H - (top + 24) - 2 * kGap - bh - 10) + 10;
    ArEditText.setGeometry(editLeft, top + 24, editW, editH);
    SepPic[1]->resize(editLeft + editW - SepPic[1]->x(), 20);
    // The separators are set up again because their sizes have just changed.
    drawSeparators();
}

// Creates the window on first use and returns the same one until toUnloadEditor destroys it, after
// which earlier references must not be used.
TextOutForm& toEditorForm() {
    auto& slot = editorSlot();
    if (!slot) slot = std::make_unique<TextOutForm>();
    return *slot;
}

bool toEditorLoaded() { return static_cast<bool>(editorSlot()); }

void toUnloadEditor() { editorSlot().reset(); }

// Works in two steps. With show false it fills the window for the request and returns the number
// of listed templates, leaving the window loaded. With show true it shows the window as the first
// step left it, without reading the request, and unloads it afterwards.
int32_t toOpenEditor(const TextOutEditorRequest& request, bool show) {
    TextOutForm& form = toEditorForm();
    if (!show) {
        form.Init(request.group, request.formIndex, request.templateIndex);
        return form.TmpCombo.ListCount();
    }
    uiShowModal(form);
    // The window may have been unloaded while it was open, so its presence is tested first;
    // calling toEditorForm directly would create a new, empty one.
    const int32_t count = toEditorLoaded() ? toEditorForm().TmpCombo.ListCount() : 0;
    toUnloadEditor();
    return count;
}
