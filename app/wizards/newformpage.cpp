// The new-form wizard's page (see newformpage.h).
#include "wizards/newformpage.h"
#include "views/names.h"

#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/codec.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "dialogs/dlgutil.h"
#include "dialogs/launchers.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "records/folderops.h"
#include "records/formlookups.h"
#include "records/modeltables.h"
#include "records/recadd.h"
#include "sheets/celledit.h"
#include "sheets/tablesheet.h"
#include "ui/imagelist.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "views/foldercmds.h"
#include "views/foldermenu.h"
#include "views/queryview.h"
#include "views/rootopen.h"
#include "wizards/shownrecord.h"
#include "wizards/templates.h"

namespace {

constexpr int32_t kNfMainFolder = 3;
constexpr char kNfCrLf[] = "\r\n";

// AddRelation's geometry, twips.
constexpr int32_t kNfRelLeft = 1500;
constexpr int32_t kNfRelManyHeight = 2000;
constexpr int32_t kNfRelOneHeight = 350;
constexpr int32_t kNfRelWidthMargin = 1700;
constexpr int32_t kNfRelMinWidth = 1000;
constexpr int32_t kNfRelMaxWidth = 10000;
constexpr int32_t kNfRelRowGap = 200;
constexpr int32_t kNfRelLabelLeft = 200;
constexpr int32_t kNfRelLabelWidth = 2000;

bool nfEndsWith(const std::string& s, char c) { return !s.empty() && s.back() == c; }

// The steps' geometry, twips: the controls' left edge and the room kept
// free at the frame's right; the options panel inside the frame's etched
// edges; the label column of the folder and relation options, its gap to
// the boxes right of it, and the narrowest of those boxes.
constexpr int32_t kNfLeft = 240;
constexpr int32_t kNfRightRoom = 255;
constexpr int32_t kNfEdge = 90;
constexpr int32_t kNfLabelLeft = 480;
constexpr int32_t kNfLabelMinWidth = 1500;
constexpr int32_t kNfLabelGap = 60;
constexpr int32_t kNfMinBoxWidth = 2400;
constexpr int32_t kNfTwipsPerPx = 15;
constexpr int32_t kNfLineHeight = 255;
constexpr int32_t kNfBoxHeight = 315;

// The width (twips) a one-line text needs in a control's font: the
// fractional advance rounded up, with a pixel to spare, so that a text as
// wide as its label is never cut or wrapped by a rounding.
int32_t nfTextTwips(const QWidget& w, const QString& text) {
    const QFontMetricsF fm(w.font());
    return (static_cast<int32_t>(std::ceil(fm.horizontalAdvance(text))) + 1) * kNfTwipsPerPx;
}

// The height (twips) of one line of text in a control's font, at least the
// standard label height.
int32_t nfLineTwips(const QWidget& w) {
    const QFontMetricsF fm(w.font());
    return std::max(kNfLineHeight, static_cast<int32_t>(std::ceil(fm.height())) * kNfTwipsPerPx);
}

}  // namespace

NewFormHooks& wzNewFormHooks() {
    static NewFormHooks hooks;
    return hooks;
}

std::string wzGetPluralName(const std::string& name, const std::string& ifEmpty) {
    if (name.empty()) return ifEmpty;
    if (LanguageCode != "eng") return name;
    // The English endings fit an English word only: a name whose last word
    // holds anything but the letters A to Z ("Klienci Łódź Ελλάδα 顧客") is
    // kept as typed.
    const size_t lastWord = name.find_last_of(' ') == std::string::npos ? 0 : name.find_last_of(' ') + 1;
    if (lastWord >= name.size() ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(lastWord), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
        return name;
    if (nfEndsWith(name, 'y')) return name.substr(0, name.size() - 1) + "ies";
    if (nfEndsWith(name, 's')) return name;
    return name + "s";
}

void wzAddRelation(int32_t srcFormI, int32_t relFormI, bool isMany) {
    const size_t si = static_cast<size_t>(srcFormI) + 1;
    const size_t ri = static_cast<size_t>(relFormI) + 1;
    if (srcFormI < 0 || relFormI < 0 || si >= FormsTable.size() || ri >= FormsTable.size()) return;
    const int32_t relId = FormsTable[ri].id;
    const std::string relName = FormsTable[ri].name;
    const int32_t folder = edFormDefaultFolder(relId, kNfMainFolder);
    const std::string name = isMany ? wzGetPluralName(relName, "") : relName;
    const int32_t height = isMany ? kNfRelManyHeight : kNfRelOneHeight;

    int16_t at = FormsTable[si].elementCount;
    neInitNewElement(static_cast<int16_t>(srcFormI), at, ekRelGrid);
    FormRec& s = FormsTable[si];
    ElementRec& el = s.elements[static_cast<size_t>(at)];
    el.name = name;
    ParSet(el.props, "rel_root", std::to_string(folder));
    ParSet(el.props, "rel_rectype", std::to_string(relId));
    ParSet(el.props, "onevent_use3", "2");
    std::string sheetName = "N-N-M";
    tsSetDefaults(el.props, relId, 0, 1, sheetName);
    if (!isMany) ParSet(el.props, "ts_header", "0");
    el.top = s.designHeight;
    el.left = kNfRelLeft;
    el.height = height;
    el.width = std::clamp(s.designWidth - kNfRelWidthMargin, kNfRelMinWidth, kNfRelMaxWidth);
    const int32_t top = el.top;
    s.designHeight += height + kNfRelRowGap;
    s.elementCount = static_cast<int16_t>(at + 1);

    at = s.elementCount;
    neInitNewElement(static_cast<int16_t>(srcFormI), at, ekLabel);
    FormRec& s2 = FormsTable[si];
    ElementRec& label = s2.elements[static_cast<size_t>(at)];
    label.name = name + ":";
    label.top = top;
    label.left = kNfRelLabelLeft;
    label.width = kNfRelLabelWidth;
    s2.elementCount = static_cast<int16_t>(at + 1);
    // No spare element slots stay behind the last element.
    s2.elements.resize(static_cast<size_t>(s2.elementCount));
}

int32_t wzFormSheetId(int32_t formIndex) {
    if (formIndex < 1 || formIndex > Head.formCount || static_cast<size_t>(formIndex) >= FormsTable.size()) return 0;
    const int32_t formId = FormsTable[static_cast<size_t>(formIndex)].id;
    const int count = std::min<int>(TableSheetList.count, static_cast<int>(TableSheetList.texts.size()));
    for (int i = 0; i < count; ++i) {
        const std::string& sheet = TableSheetList.texts[static_cast<size_t>(i)];
        if (ParGetNum(sheet, "ts_form_id") == formId) return ParGetNum(sheet, "ts_id");
    }
    // A form copied without a sheet (the templates have none) gets its
    // default sheet: every field a column.
    if (!tsNewDefaultSheet(formIndex, -1)) return 0;
    return ParGetNum(TableSheetList.texts[static_cast<size_t>(TableSheetList.count - 1)], "ts_id");
}

namespace {

// The new database's empty second folder, renamed for the form: its id, or
// 0 when it is gone, moved, or holds records or subfolders.
int32_t takeEmptyFolder(const std::string& name) {
    if (!neIsFolderId(kNewDatabaseFolderId)) return 0;
    FolderRec folder;
    neLoadFolder(kNewDatabaseFolderId, folder, false, false);
    if (folder.parentId != kNfMainFolder || folder.recordCount > 0 || folder.subfolderCount > 0) return 0;
    folder.name = name;
    neSaveFolder(kNewDatabaseFolderId, folder, false);
    return kNewDatabaseFolderId;
}

}  // namespace

int32_t wzMakeFormFolder(int32_t formIndex, const std::string& name, bool offerInAdd, bool takeEmpty) {
    if (formIndex < 1 || formIndex > Head.formCount || static_cast<size_t>(formIndex) >= FormsTable.size()) return 0;
    std::string folderName = name;
    int32_t folderId = takeEmpty && !txtTrimBlanks(name).empty() ? takeEmptyFolder(name) : 0;
    if (folderId <= 0) folderId = adNewFolder(kNfMainFolder, CurrentUserIndex, -1, folderName, -1, "<ico>root");
    if (folderId <= 0) return 0;
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    FolderRec folder;
    neLoadFolder(folderId, folder, false, false);
    // The folder lists its records with the form's first table sheet.
    folder.tableSheetId = wzFormSheetId(formIndex);
    neSaveFolder(folderId, folder, false);
    ParSet(form.props, "root_default_id", std::to_string(folderId));
    ParSet(form.props, "root_default_use", offerInAdd ? "1" : "0");
    // The folder starts empty: a blank record made for the user would be
    // taken for one he added, and what he types would go into it.
    neLoadFolder(folderId, folder, false, false);
    cmdUpdateFolderNode(folder);
    adMoveFolder(folderId, folder.parentId, 0, CurrentUserIndex);
    frSetRoot(folderId, 0, 0);
    return folderId;
}

std::pair<bool, bool> wzRelationSides(int kind) { return {kind == 0 || kind == 2, kind == 0 || kind == 3}; }

bool NewFormPage::creating() { return NewDbWizardFlag; }

QWidget* NewFormPage::frameParent(int index) {
    if (index == 0) return &frFrame[0];
    if (index == 3 || index == 9) return &frFrame[1];
    if (index >= 4 && index <= 6) return &frAdvPic;
    return &frFrame[2];
}

NewFormPage::NewFormPage(WizardHost& host)
    : frFrame(&host.pageArea(),
              [](QWidget* p, int i) {
                  auto* f = new PicBox(p);
                  f->setObjectName(QStringLiteral("frFrame%1").arg(i));
                  f->SetBorderStyle(0);
                  f->Move(0, 0, 5295, 3735);
                  SetSeparator(*f, "", false, true, true, "arsel", 0);
                  return f;
              }),
      frAdvPic(&frFrame[2]),
      frLab(&host.pageArea(),
            [this](QWidget*, int i) {
                auto* l = new Label(frameParent(i));
                l->setObjectName(QStringLiteral("frLab%1").arg(i));
                l->setWordWrap(true);
                l->SetBackStyle(0);
                return l;
            }),
      frText(&host.pageArea(),
             [this](QWidget*, int i) {
                 auto* t = new TextBox(i == 2 ? static_cast<QWidget*>(&frAdvPic) : &frFrame[2]);
                 t->setObjectName(QStringLiteral("frText%1").arg(i));
                 connect(t, &TextBox::Change, this, [this, i] { nameChanged(i); });
                 // Enter in a name box finishes the wizard.
                 connect(t, &QLineEdit::returnPressed, this, [this] { host_.pressFinish(); });
                 return t;
             }),
      frText1(&frFrame[1]),
      frList1(&frFrame[1]),
      frCheck(&frAdvPic,
              [this](QWidget* p, int i) {
                  auto* c = new CheckBox(p);
                  c->setObjectName(QStringLiteral("frCheck%1").arg(i));
                  connect(c, &CheckBox::Click, this, [this] { checksClicked(); });
                  return c;
              }),
      frCombo(&frAdvPic,
              [this](QWidget* p, int i) {
                  auto* c = new ComboBox(p, false);
                  c->setObjectName(QStringLiteral("frCombo%1").arg(i));
                  connect(c, &ComboBox::Click, this, [this] { setRelationTexts(); });
                  return c;
              }),
      host_(host) {
    for (int i = 0; i < 3; ++i) frFrame[i].hide();
    // The greeting of a new database.
    frLab[0].SetCaption(txtGet(3975, 0) + kNfCrLf + kNfCrLf + txtGet(3975, 1) + kNfCrLf + kNfCrLf + txtGet(3975, 2) + kNfCrLf +
                        kNfCrLf + txtGet(3975, 3));
    frLab[0].Move(240, 360, 4800, 3120);
    frLab[0].setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The templates and their fields.
    frLab[9].SetCaption(txtGet(1961, 0));
    frLab[9].Move(240, 360, 2700, 255);
    frList1.setObjectName(QStringLiteral("frList1"));
    frList1.SetView(ListViewCtl::lvwList);
    frList1.Move(240, 660, 2700, 2880);
    frList1.SetIcons(uiMenuImages());
    frList1.SetSmallIcons(uiMenuImages());
    connect(&frList1, &ListViewCtl::ItemClick, this, [this](ListItem item) { templateClicked(item); });
    frLab[3].SetCaption(txtGet(1961, 1));
    frLab[3].Move(3060, 360, 2040, 255);
    frText1.setObjectName(QStringLiteral("frText1"));
    frText1.Move(3060, 660, 2040, 2880);
    frText1.SetLocked(true);
    // The name, the folder and the relation.
    frLab[2].SetCaption(txtGet(1961, 2));
    frLab[2].Move(240, 360, 4800, 255);
    frText[0].Move(240, 660, 4800, 315);
    frAdvPic.setObjectName(QStringLiteral("frAdvPic"));
    frAdvPic.SetBorderStyle(0);
    frAdvPic.Move(0, 1080, 5295, 2600);
    frCheck[0].Move(240, 60, 4800, 315);
    frCheck[0].SetValue(1);
    // The one-line labels never wrap: a label narrower than its text would
    // show its first words and cut the next line.
    for (int i : {2, 4, 5, 6}) frLab[i].setWordWrap(false);
    frLab[4].SetCaption(txtGet(2920, 1));
    frLab[4].Move(480, 420, 1500, 255);
    frText[2].Move(2040, 390, 3000, 315);
    frCheck[1].SetCaption(txtGet(2925, 0));
    frCheck[1].Move(240, 900, 4800, 315);
    frCheck[1].SetValue(0);
    frLab[5].SetCaption(txtGet(2925, 1));
    frLab[5].Move(480, 1290, 1500, 255);
    frCombo[0].Move(2040, 1260, 3000, 315);
    frLab[6].SetCaption(txtGet(2925, 2));
    frLab[6].Move(480, 1710, 1500, 255);
    frCombo[1].Move(480, 1980, 4560, 315);
    for (int16_t i = 0; i < 4; ++i) frCombo[1].AddItem(txtGet(2930, i));
    frCombo[1].SetListIndex(0);
    for (int i : {0, 2, 3, 4, 5, 6, 9}) frLab[i].SetVisible(true);
    for (int i : {0, 2}) frText[i].SetVisible(true);
    for (int i : {0, 1}) {
        frCheck[i].SetVisible(true);
        frCombo[i].SetVisible(true);
    }
    frText1.SetVisible(true);
    frList1.SetVisible(true);
    frAdvPic.SetVisible(true);
    checksClicked();
}

void NewFormPage::setUp() {
    // A new database gets its folder and no relation: the options are not
    // shown then, so an earlier opening's choices do not count.
    if (creating()) {
        frCheck[0].SetValue(1);
        frCheck[1].SetValue(0);
        checksClicked();
    }
    fillTemplates();
    frCombo[0].Clear();
    const int32_t last = Head.formCount >= 1 ? FormsTable[static_cast<size_t>(Head.formCount)].id : -1;
    glFillFormList(frCombo[0], last, false);
    setRelationTexts();
}

void NewFormPage::fillTemplates() {
    frList1.ClearItems();
    frText1.SetText("");
    for (const TemplateForm& t : wzTemplateForms()) {
        ListItem item = frList1.AddItem(0, "form" + std::to_string(t.id), t.name, t.icon, t.icon);
        if (item) item.SetTag(wzTemplateTag(t));
    }
    if (ListItem first = frList1.ItemAt(1)) {
        frList1.SetSelectedItem(first);
        templateClicked(first);
    }
}

void NewFormPage::templateClicked(const ListItem& item) {
    if (!item) return;
    frText[0].SetText(item.Text());
    std::string names;
    for (const auto& [name, id] : wzSplitTemplateTag(item.Tag())) names += name + kNfCrLf;
    frText1.SetText(names);
}

void NewFormPage::nameChanged(int index) {
    // The name as typed, letter for letter (a letter the database lacks is
    // refused at Finish, never shown as "?" meanwhile); the plural's
    // endings are ASCII and read the same in UTF-8.
    const QString typed = frText[0].text();
    if (index == 0) {
        if (typed.isEmpty()) frText[2].SetText(txtGet(2920, 3));
        else frText[2].setText(QString::fromStdString(wzGetPluralName(typed.toStdString(), {})));
        setRelationTexts();
        updateFinish();
    }
    QString caption = codecToQString(txtGet(2920, 0));
    // Without a name the sentence closes up ("Make a folder for the
    // records"), no double space where the name would stand.
    if (typed.trimmed().isEmpty()) caption.replace(QStringLiteral("[*] "), QString()).replace(QStringLiteral("[*]"), QString());
    caption.replace(QStringLiteral("[*]"), QString(typed).replace(QLatin1Char('&'), QStringLiteral("&&")));
    frCheck[0].setText(caption);
    fitToTexts();
}

void NewFormPage::checksClicked() {
    frText[2].SetEnabled(frCheck[0].Value() == 1);
    frCombo[0].SetEnabled(frCheck[1].Value() == 1);
    frCombo[1].SetEnabled(frCheck[1].Value() == 1);
}

int32_t NewFormPage::labelColumnTwips() {
    int32_t labels = kNfLabelMinWidth;
    for (int i : {4, 5}) {
        frLab[i].ensurePolished();
        labels = std::max(labels, nfTextTwips(frLab[i], frLab[i].text()));
    }
    return labels;
}

int NewFormPage::neededWidthPx() {
    const int32_t labels = labelColumnTwips();
    frLab[6].ensurePolished();
    const int32_t kindLabel = kNfLabelLeft + nfTextTwips(frLab[6], frLab[6].text());
    const int32_t boxes = kNfLabelLeft + labels + kNfLabelGap + kNfMinBoxWidth;
    // The kinds of link: the box as wide as its longest entry needs.
    frCombo[1].setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int32_t kinds = kNfLabelLeft + frCombo[1].sizeHint().width() * kNfTwipsPerPx;
    int32_t checks = 0;
    for (int i : {0, 1}) checks = std::max<int32_t>(checks, kNfLeft + frCheck[i].sizeHint().width() * kNfTwipsPerPx);
    return (std::max({boxes, kinds, checks, kindLabel}) + kNfRightRoom) / kNfTwipsPerPx;
}

void NewFormPage::fitToTexts() {
    if (!creating()) host_.widenPageArea(neededWidthPx());
    const int32_t width = host_.pageArea().width() * kNfTwipsPerPx;
    const int32_t right = width - kNfRightRoom;
    // The templates and their fields: the field list takes the room left.
    frLab[3].Move(3060, 360, right - 3060, nfLineTwips(frLab[3]));
    frText1.Move(3060, 660, right - 3060, 2880);
    // The name, then the options on a panel that leaves the frame's edges
    // free (its controls keep their places in the frame).
    frLab[2].Move(kNfLeft, 360, right - kNfLeft, nfLineTwips(frLab[2]));
    frText[0].Move(kNfLeft, 660, right - kNfLeft, 315);
    const int32_t in = kNfEdge;
    const int32_t labels = labelColumnTwips();
    const int32_t boxLeft = kNfLabelLeft + labels + kNfLabelGap;
    // The labels one line high in their font, beside their boxes' middles
    // (the kind of link's just above its box).
    const int32_t line = nfLineTwips(frLab[4]);
    const int32_t beside = (kNfBoxHeight - line) / 2;
    frCheck[0].Move(kNfLeft - in, 60, right - kNfLeft, kNfBoxHeight);
    frLab[4].Move(kNfLabelLeft - in, 390 + beside, labels, line);
    frText[2].Move(boxLeft - in, 390, right - boxLeft, kNfBoxHeight);
    frCheck[1].Move(kNfLeft - in, 900, right - kNfLeft, kNfBoxHeight);
    frLab[5].Move(kNfLabelLeft - in, 1260 + beside, labels, line);
    frCombo[0].Move(boxLeft - in, 1260, right - boxLeft, kNfBoxHeight);
    frLab[6].Move(kNfLabelLeft - in, 1980 - kNfTwipsPerPx - line, right - kNfLabelLeft, line);
    frCombo[1].Move(kNfLabelLeft - in, 1980, right - kNfLabelLeft, kNfBoxHeight);
    frAdvPic.Move(in, 1080, width - 2 * in, 1980 + 315 + 120);
    for (int i = 0; i < 3; ++i) {
        frFrame[i].Move(0, 0, width, 3735);
        SetSeparator(frFrame[i], "", false, true, true, "arsel", 0);
    }
}

void NewFormPage::setRelationTexts() {
    const std::string name = frText[0].Text();
    const std::string other = frCombo[0].Text();
    ComboBox& kinds = frCombo[1];
    const int chosen = kinds.ListIndex();
    for (int16_t line : {2, 3}) {
        std::string text = txtGet(2930, line);
        glReplace(text, "[*1]", name);
        glReplace(text, "[*2]", other);
        if (kinds.List(line) != text) kinds.SetList(line, text);
    }
    if (kinds.ListIndex() != chosen) kinds.SetListIndex(chosen);
    fitToTexts();
}

QWidget* NewFormPage::frameAt(int16_t step) {
    const int16_t frame = static_cast<int16_t>(creating() ? step : step + 1);
    return frame >= 0 && frame <= 2 ? &frFrame[frame] : nullptr;
}

void NewFormPage::stepShown(int16_t /*step*/) {
    host_.setCancelEnabled(!creating());
    frAdvPic.SetVisible(!creating());
    updateFinish();
}

bool NewFormPage::named() { return !txtTrimBlanks(frText[0].Text()).empty(); }

void NewFormPage::updateFinish() { host_.setFinishEnabled(host_.step() + 1 == stepCount() && named()); }

bool NewFormPage::finish() {
    // Finish is disabled while the form has no name; nothing is made
    // without one, however Finish was reached.
    if (!named()) return false;
    // A form takes no name another form has; the name box gets the focus.
    if (!creating() && cmdRefuseTakenName(cmdFormNameTaken(frText[0].Text(), -1), kNameTakenForm)) {
        QTimer::singleShot(0, &frText[0], [this] { frText[0].setFocus(); });
        return false;
    }
    // A folder without a name is refused before anything is imported; the
    // folder name box gets the focus back.
    if (!creating() && frCheck[0].Value() == 1 && adRefuseEmptyFolderName(frText[2].Text())) {
        // The window is disabled while Finish runs: the box takes the focus
        // once it is enabled again.
        QTimer::singleShot(0, &frText[2], [this] { frText[2].setFocus(); });
        return false;
    }
    const ListItem item = frList1.SelectedItem();
    const int32_t templateId = item ? suKeyNumber(item.Key()) : 0;
    const int32_t before = Head.formCount;
    NewFormHooks& hooks = wzNewFormHooks();
    // The import switches the store; unless the new folder is shown, the
    // record shown before is shown again after.
    const WzShownRecord shown;
    if (templateId <= 0 || !hooks.importForm ||
        !hooks.importForm(wzTemplatesPath().toStdString(), templateId) || Head.formCount != before + 1) {
        suMsgBox(txtGet(1961, 3), vbExclamation);
        return false;
    }
    int32_t ni = Head.formCount;
    // A new database: the template replaces its forms and queries.
    if (creating()) {
        FormsTable[1] = FormsTable[static_cast<size_t>(ni)];
        Head.formCount = 1;
        Head.queryCount = 0;
        ni = 1;
        // The dropped forms' table sheets go with them (the built-in sheets,
        // of no form, stay).
        for (int16_t s = static_cast<int16_t>(TableSheetList.count - 1); s >= 0; --s) {
            const int32_t sheetForm = ParGetNum(TableSheetList.texts[static_cast<size_t>(s)], "ts_form_id");
            if (sheetForm >= 1 && frFormIndex(sheetForm) < 1) frDelTableSheet(s);
        }
    }
    const auto form = [&ni]() -> FormRec& { return FormsTable[static_cast<size_t>(ni)]; };
    ParSet(form().props, "just_created", "1");
    form().name = frText[0].Text();
    // The new record type has its table sheet before the sheets are set.
    wzFormSheetId(ni);
    if (creating()) tsSetAllSheets("edit_allow", "1");

    if (frCheck[0].Value() == 1) {
        wzMakeFormFolder(ni, frText[2].Text(), !creating(), creating());
    } else {
        ParSet(form().props, "root_default_use", "0");
    }

    // The relation, both ways; none without a chosen record type.
    const int kind = frCombo[1].ListIndex();
    const int chosen = frCombo[0].ListIndex();
    if (frCheck[1].Value() == 1 && chosen >= 0) {
        const int32_t related = frFormIndex(frCombo[0].ItemData(chosen));
        if (related >= 1) {
            const auto [newMany, otherMany] = wzRelationSides(kind);
            wzAddRelation(ni - 1, related - 1, newMany);
            wzAddRelation(related - 1, ni - 1, otherMany);
        }
    }

    if (!creating() && hooks.showInDesigner) hooks.showInDesigner(ni);
    if (Head.queryCount == 0) {
        int16_t q = 0;
        neInitNewQuery(Head, q, FormsTable[1].id);
        Head.queryCount = 1;
        frSetReportList();
    }
    if (creating()) {
        neSaveHead(Head);
        neSaveForms();
        // The Add menu offers the form that replaced the new database's
        // first one, and no longer that one.
        frSetAddMenus();
    }
    return true;
}

std::unique_ptr<WizardPage> wzNewFormPage(WizardHost& host) { return std::make_unique<NewFormPage>(host); }
