// The parser editor window: opening, the parser list, the settings pages,
// saving and closing, the layout (see parserform.h).
#include "parsers/parserform.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/help.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/menuicons.h"
#include "dialogs/parampick.h"
#include "dialogs/scriptlaunch.h"
#include "forms/formglobals.h"
#include "parsers/doctext.h"
#include "parsers/newparserpage.h"
#include "parsers/parsechoice.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "parsers/parsesources.h"
#include "persist/access.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/paramtexts.h"
#include "ui/modal.h"
#include "ui/storedbox.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/subclass.h"
#include "ui/uitext.h"

namespace {

// "The sample holds only the first [*] KB..." (a long text cut).
constexpr int16_t kSampleCutText = 8404;

// The sample box takes this slot and its viewport the next one; psUnloadEditor must release the
// same pair.
constexpr int kContextSlot = 600;
constexpr int kFolderKind = 101;
constexpr int kMailFolderKind = 170;
// Sizes here are in twips, but kGapPx is in pixels and goes through uiPxToTwips before use.
constexpr int kButtonH = 375;
constexpr int kButtonW = 1215;
constexpr int kGapPx = 7;

// The page boxes of the tabs.
constexpr int kPageMain = 4;
constexpr int kPageFields = 3;
constexpr int kPageKeyw = 2;
constexpr int kPageSrc = 5;
constexpr int kPageOutlook = 7;
constexpr int kPageActions = 6;

// Ties a tab to its page: key is what MainTab.SelectedKey gives back, text and line address the
// caption for txtGet, and page is the index in SepPic. Indexes 0 and 1 there are the separator
// lines, so pages start at 2.
struct TabRow {
    const char* key;
    int16_t text;
    int16_t line;
    int page;
};
constexpr TabRow kMainTab{"main", 2051, 0, kPageMain};
constexpr TabRow kFieldsTab{"fields", 2051, 2, kPageFields};
constexpr TabRow kKeywTab{"keyw", 2051, 1, kPageKeyw};
constexpr TabRow kSrcTab{"src", 2051, 4, kPageSrc};
constexpr TabRow kOutlookTab{"outlook", 3785, 0, kPageOutlook};
constexpr TabRow kActionsTab{"actions", 2051, 3, kPageActions};
// Holds every page, also those whose tab Init leaves out for the current source type. Building,
// showing and layout all run over it, so a new page has to be entered here.
constexpr TabRow kAllTabs[] = {kMainTab, kFieldsTab, kKeywTab, kSrcTab, kOutlookTab, kActionsTab};

// The next opening is of a parser just made (psChoose's create-new entry).
bool askUseNext = false;

// Owns the one editor window. It stays empty until parserForm is first called and becomes empty
// again in psUnloadEditor, so parserFormLoaded can look without creating the window.
std::unique_ptr<ParserForm>& formSlot() {
    static std::unique_ptr<ParserForm> form;
    return form;
}

// Does not check i; callers keep it within 0 to ParserList.count - 1.
std::string& slotText(int32_t i) { return ParserList.texts[static_cast<size_t>(i)]; }

// A keyword list as written back: one trailing blank, never more.
std::string withOneBlank(const std::string& s) {
    if (!s.empty() && s.back() == ' ') return s;
    return s + " ";
}

void pfName(QObject& o, const QString& n) { o.setObjectName(n); }

}  // namespace

ParserForm& parserForm() {
    auto& slot = formSlot();
    if (!slot) slot = std::make_unique<ParserForm>();
    return *slot;
}

bool parserFormLoaded() { return static_cast<bool>(formSlot()); }

// The context-menu slots are released before the reset, while IncomeText and its viewport still
// exist. A later parserForm call builds a new window.
void psUnloadEditor() {
    auto& slot = formSlot();
    if (!slot) return;
    slot->AskUseOnOk = false;
    sysNoContextMenuOff(&slot->IncomeText, kContextSlot);
    sysNoContextMenuOff(slot->IncomeText.viewport(), kContextSlot + 1);
    slot.reset();
}

// Holds for one opening: psOpenEditor takes the flag over into AskUseOnOk and clears it, also when
// it refuses to open.
void psEditorAskUseOnOk() { askUseNext = true; }

// Builds the controls first, connects them next and lays them out last. Captions and list entries
// set while building therefore reach no handler, and layoutControls finds the controls that are
// created with new already in place.
ParserForm::ParserForm()
    : genLab(this), SepPic(this, [](QWidget* p, int i) {
          auto* box = new PicBox(p);
          box->setObjectName(QStringLiteral("SepPic%1").arg(i));
          return box;
      }) {
    setObjectName(QStringLiteral("ParserForm"));
    // Qt delivers the resize event of a hidden window only when it is shown, so layoutControls is
    // not entered here, before psButt is filled.
    resize(760, 500);
    HelpButt.SetCaption(txtGet(5, 0));
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    pfName(HelpButt, "HelpButt");
    pfName(OkButt, "OkButt");
    pfName(CancelButt, "CancelButt");
    // In a QDialog, Enter presses an auto-default button; with this off, Enter in a text box does
    // not set off Help, OK or Cancel.
    for (CommandButton* b : {&HelpButt, &OkButt, &CancelButt}) b->setAutoDefault(false);
    pfName(PsCombo, "PsCombo");
    pfName(psButtPic, "psButtPic");
    pfName(MainTab, "MainTab");
    pfName(IncomeText, "IncomeText");
    pfName(VSepPic, "VSepPic");
    psButtPic.SetBorderStyle(0);
    // The first two buttons lie inside psButtPic, so layoutControls places them relative to it,
    // while the third belongs to the window. Their Qt parents delete them.
    psButt[0] = new ButtonPlus(&psButtPic);
    psButt[1] = new ButtonPlus(&psButtPic);
    psButt[2] = new ButtonPlus(this);
    for (size_t i = 0; i < psButt.size(); ++i) psButt[i]->setObjectName(QStringLiteral("psButt%1").arg(i));
    psButt[0]->SetCaption(txtGet(2085, 2));
    // The keys given here come back in MenuClick, where connectControls compares them: 1 makes a
    // new parser and 2 copies the current one.
    psButt[0]->AddItem("1", txtGet(2085, 0));
    psButt[0]->AddItem("2", txtGet(2085, 1));
    psButt[1]->setToolTip(uiToWidget(txtGet(2067, 1)));
    psButt[1]->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    psButt[1]->setToolButtonStyle(Qt::ToolButtonIconOnly);
    psButt[2]->SetCaption(txtGet(3780, 0));
    genLab[2].SetCaption(txtGet(2085, 3));
    genLab[2].SetVisible(true);
    pfName(genLab[2], "genLab2");
    IncomeText.SetFont(FontRec{"Courier New", 9, false, false});
    IncomeText.setLineWrapMode(QPlainTextEdit::NoWrap);
    // A sample may be separated by tabs: Tab types a tab.
    IncomeText.setTabChangesFocus(false);
    // The sample is outside text, shown with the letters the database lacks
    // marked; the parse refuses the values that hold them.
    uiMarkNotStored(IncomeText);
    // A QPlainTextEdit receives its mouse events on the viewport, so a filter on the box itself
    // would miss the right click that opens mnuPopup.
    IncomeText.viewport()->installEventFilter(this);
    sysNoContextMenuOn(&IncomeText, kContextSlot);
    sysNoContextMenuOn(IncomeText.viewport(), kContextSlot + 1);

    suEnsureMenuIcon("arsel");
    SepPic[0].SetVisible(true);
    SepPic[1].SetVisible(true);
    VSepPic.SetBorderStyle(0);
    buildPages();

    // The popup menu of the sample text.
    for (int i = 0; i < 3; ++i) {
        mnuFieldB[static_cast<size_t>(i)] = mnuPopup.addAction(uiToWidget(txtGet(2057, static_cast<int16_t>(2 + i))));
        connect(mnuFieldB[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { FieldFromSelection(i); });
    }
    mnuPopup.addSeparator();
    mnuKw[0] = mnuPopup.addAction(uiToWidget(txtGet(2057, 0)));
    mnuKw[1] = mnuPopup.addAction(uiToWidget(txtGet(2057, 1)));
    // This third entry depends on the record separator: separatorRules enables it only while a
    // separator is in use.
    mnuKw[2] = mnuPopup.addAction(uiToWidget(txtGet(2054, 3)));
    for (int i = 0; i < 3; ++i)
        connect(mnuKw[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { KeywordFromSelection(i); });
    mnuPopup.addSeparator();
    mnuClip = mnuPopup.addAction(uiToWidget(txtGet(2057, 5)));
    mnuClip->setEnabled(false);  // a caption only
    mnuPopup.setObjectName(QStringLiteral("mnuPopup"));

    connectControls();
    // The page boxes lie inside the strip's rectangle, so the strip goes to the bottom of the
    // stacking order and does not cover them.
    MainTab.lower();
    layoutControls();
}

ParserForm::~ParserForm() = default;

void ParserForm::buildPages() {
    for (const TabRow& t : kAllTabs) {
        PicBox& page = SepPic[t.page];
        page.SetBorderStyle(0);
        page.SetVisible(false);
    }
    // Page "main".
    PicBox& main = SepPic[kPageMain];
    // Label 2 is left out because it stays on the window itself, beside PsCombo.
    for (int i : {0, 1, 3}) {
        genLab[i].setParent(&main);
        pfName(genLab[i], QStringLiteral("genLab%1").arg(i));
        genLab[i].SetVisible(true);
    }
    genLab[0].SetCaption(txtGet(2054, 0));
    genLab[1].SetCaption(txtGet(2054, 1));
    genLab[3].SetCaption(txtGet(2089, 0));
    for (QWidget* w : std::initializer_list<QWidget*>{&NameText, &FormCombo, &BehCombo, &RootCheck, &RootButt,
                                                      &SepCheck, &SepText, &SkipFirstCheck})
        w->setParent(&main);
    pfName(NameText, "NameText");
    pfName(FormCombo, "FormCombo");
    pfName(BehCombo, "BehCombo");
    pfName(RootCheck, "RootCheck");
    pfName(RootButt, "RootButt");
    pfName(SepCheck, "SepCheck");
    pfName(SepText, "SepText");
    pfName(SkipFirstCheck, "SkipFirstCheck");
    // The position of an entry is the stored value of new_rec, 0 to 2, so the order of these lines
    // must not change.
    for (int16_t i = 0; i < 3; ++i) BehCombo.AddItem(txtGet(2063, i));
    RootCheck.SetCaption(txtGet(2089, 2));
    SepCheck.SetCaption(txtGet(2087, 0));
    SkipFirstCheck.SetCaption(txtGet(3745, 1));
    RootButt.setAutoDefault(false);

    // Page "fields".
    PicBox& fields = SepPic[kPageFields];
    for (QWidget* w : std::initializer_list<QWidget*>{&FLab0, &fieldsList, &fieldAdd, &fieldEdit, &fieldDel,
                                                      &IndependentCheck})
        w->setParent(&fields);
    pfName(FLab0, "FLab0");
    pfName(fieldsList, "fieldsList");
    pfName(fieldAdd, "fieldAdd");
    pfName(fieldEdit, "fieldEdit");
    pfName(fieldDel, "fieldDel");
    pfName(IndependentCheck, "IndependentCheck");
    FLab0.SetCaption(txtGet(2059, 0));
    fieldAdd.SetCaption(txtGet(2060, 0));
    fieldDel.SetCaption(txtGet(2060, 1));
    fieldEdit.SetCaption(txtGet(2060, 2));
    IndependentCheck.SetCaption(txtGet(2077, 0));
    for (CommandButton* b : {&fieldAdd, &fieldEdit, &fieldDel}) b->setAutoDefault(false);
    ClearFieldsList();

    // Page "keyw".
    PicBox& keyw = SepPic[kPageKeyw];
    for (size_t i = 0; i < 2; ++i) {
        kwPic[i] = new PicBox(&keyw);
        kwLab[i] = new Label(&keyw);
        kwText[i] = new TextBoxM(&keyw);
        kwPic[i]->setObjectName(QStringLiteral("kwPic%1").arg(i));
        kwLab[i]->setObjectName(QStringLiteral("kwLab%1").arg(i));
        kwText[i]->setObjectName(QStringLiteral("kwText%1").arg(i));
        kwLab[i]->SetCaption(txtGet(2056, static_cast<int16_t>(2 * i + 1)));
        kwLab[i]->setWordWrap(true);
    }

    // Page "src".
    PicBox& src = SepPic[kPageSrc];
    NewPSLab1.setParent(&src);
    NewPSText0.setParent(&src);
    pfName(NewPSLab1, "NewPSLab1");
    pfName(NewPSText0, "NewPSText0");
    // Option 0 stands for asking at run time and option 1 for the mask in NewPSText0. Button 0
    // opens the formula editor for that mask, and button 1 fetches a sample.
    for (size_t i = 0; i < 2; ++i) {
        NewPSOpt2[i] = new OptionButton(&src);
        NewPSOpt2[i]->setObjectName(QStringLiteral("NewPSOpt2%1").arg(i));
        NewPsButt[i] = new CommandButton(&src);
        NewPsButt[i]->setObjectName(QStringLiteral("NewPsButt%1").arg(i));
        NewPsButt[i]->setAutoDefault(false);
    }
    NewPsButt[0]->SetCaption("...");
    NewPsButt[1]->SetCaption(txtGet(3720, 4));

    // Page "outlook".
    PicBox& outlook = SepPic[kPageOutlook];
    // The order matches outKeys in connectControls: subject mask, moving the mails, saving
    // attachments.
    for (size_t i = 0; i < 3; ++i) {
        outCheck[i] = new CheckBox(&outlook);
        outCheck[i]->setObjectName(QStringLiteral("outCheck%1").arg(i));
        outCheck[i]->SetCaption(txtGet(3790, static_cast<int16_t>(i)));
    }
    outText0.setParent(&outlook);
    outButt0.setParent(&outlook);
    pfName(outText0, "outText0");
    pfName(outButt0, "outButt0");
    outButt0.setAutoDefault(false);

    // Page "actions".
    PicBox& actions = SepPic[kPageActions];
    actCheck1.setParent(&actions);
    ActButt0.setParent(&actions);
    pfName(actCheck1, "actCheck1");
    pfName(ActButt0, "ActButt0");
    actCheck1.SetCaption(txtGet(2080, 1));
    ActButt0.SetCaption(txtGet(1350, 2));
    ActButt0.setAutoDefault(false);
}

// Handlers write their key into psParSS, the working copy of the selected parser. Its slot in
// ParserList is left alone until SaveChanges copies the string back, which is what lets Cancel
// drop the edits.
void ParserForm::connectControls() {
    connect(&PsCombo, &ComboBox::Click, this, [this] {
        // While SetListOfParsers refills the list, an entry exists for a moment without its item
        // data, so a Click then must not load a parser.
        if (filling_) return;
        const int at = PsCombo.ListIndex();
        if (at >= 0) SetParser(PsCombo.ItemData(at));
    });
    connect(psButt[0], &ButtonPlus::MenuClick, this, [this](const std::string& key) {
        if (key == "1") NewParser();
        if (key == "2") CopyParser();
    });
    connect(psButt[1], &ButtonPlus::Click, this, [this] { DeleteParser(); });
    connect(psButt[2], &ButtonPlus::MenuClick, this, [this](const std::string& key) {
        if (key == "1") ParseNow();
        if (key == "2") RunOnSource();
    });
    connect(&MainTab, &TabStrip::Click, this, [this] { showPage(); });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp("parser.htm"); });
    connect(&OkButt, &CommandButton::Click, this, [this] { OkClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelClick(); });

    // The sample is part of the definition, so text set by SetParser or TestImport is kept in the
    // same way as typed text.
    connect(&IncomeText, &TextBoxM::Change, this, [this] { ParSet(psParSS, "text", IncomeText.Text()); });
    // The entry in PsCombo follows the typing, so the list shows the new name before anything is
    // saved.
    connect(&NameText, &TextBox::Change, this, [this] {
        ParSet(psParSS, "name", NameText.Text());
        const int at = PsCombo.ListIndex();
        if (at >= 0) PsCombo.SetList(at, NameText.Text());
    });
    connect(&FormCombo, &ComboBox::Click, this, [this] { formChosen(); });
    connect(&BehCombo, &ComboBox::Click, this, [this] { behaviourRules(); });
    connect(&RootCheck, &CheckBox::Click, this, [this] {
        ParSet(psParSS, "root_set", std::to_string(RootCheck.Value() ? 1 : 0));
        RootButt.SetEnabled(RootCheck.Value() != 0);
    });
    connect(&RootButt, &CommandButton::Click, this, [this] { RootClick(); });
    connect(&SepCheck, &CheckBox::Click, this, [this] { separatorRules(); });
    connect(&SepText, &TextBox::Change, this, [this] { ParSet(psParSS, "sep_text", SepText.Text()); });
    connect(&SkipFirstCheck, &CheckBox::Click, this,
            [this] { ParSet(psParSS, "skip_first", std::to_string(SkipFirstCheck.Value() ? 1 : 0)); });

    // The key has the opposite sense of the box: checked stores 0 and unchecked stores 1.
    // SetParser turns the value round again when it loads.
    connect(&IndependentCheck, &CheckBox::Click, this, [this] {
        ParSet(psParSS, "parse_depend", std::to_string(1 - (IndependentCheck.Value() ? 1 : 0)));
        FillFieldsList();
    });
    connect(&fieldAdd, &CommandButton::Click, this, [this] { FieldAdd(); });
    connect(&fieldEdit, &CommandButton::Click, this, [this] { FieldEdit(); });
    connect(&fieldDel, &CommandButton::Click, this, [this] { FieldDel(); });
    // A double click obeys the same condition as the button, so it does nothing while editing is
    // disabled.
    connect(&fieldsList, &Grid::DblClick, this, [this] {
        if (fieldEdit.Enabled()) FieldEdit();
    });
    connect(&fieldsList, &Grid::RowChanged, this, [this] { rowRules(); });

    // Being static, the array can be used in the handlers without a capture and outlives this
    // call. An empty box is stored as a single blank.
    static const char* const kwKeys[] = {"kw_good", "kw_bad"};
    for (size_t i = 0; i < 2; ++i)
        connect(kwText[i], &TextBoxM::Change, this,
                [this, i] { ParSet(psParSS, kwKeys[i], withOneBlank(kwText[i]->Text())); });

    // Both options write the one key src_ask. The mask box and its formula button are usable only
    // with the second option.
    connect(NewPSOpt2[0], &OptionButton::Click, this, [this] {
        ParSet(psParSS, "src_ask", "1");
        NewPSText0.SetEnabled(false);
        NewPsButt[0]->SetEnabled(false);
    });
    connect(NewPSOpt2[1], &OptionButton::Click, this, [this] {
        ParSet(psParSS, "src_ask", "0");
        NewPSText0.SetEnabled(true);
        NewPsButt[0]->SetEnabled(true);
    });
    connect(&NewPSText0, &TextBox::Change, this, [this] { ParSet(psParSS, "src_url", NewPSText0.Text()); });
    connect(NewPsButt[0], &CommandButton::Click, this, [this] { SourceFormulaClick(); });
    connect(NewPsButt[1], &CommandButton::Click, this, [this] { TestImport(); });

    // Static for the same reason as kwKeys. The third check has no control that depends on it, so
    // only 0 and 1 switch something on or off.
    static const char* const outKeys[] = {"out_subjectf", "out_movetof", "out_attf"};
    for (size_t i = 0; i < 3; ++i)
        connect(outCheck[i], &CheckBox::Click, this, [this, i] {
            const bool on = outCheck[i]->Value() != 0;
            ParSet(psParSS, outKeys[i], on ? "1" : "0");
            if (i == 0) outText0.SetEnabled(on);
            if (i == 1) outButt0.SetEnabled(on);
        });
    connect(&outText0, &TextBox::Change, this, [this] { ParSet(psParSS, "out_subject", outText0.Text()); });
    connect(&outButt0, &CommandButton::Click, this, [this] { OutFolderClick(); });

    connect(&actCheck1, &CheckBox::Click, this, [this] {
        ParSet(psParSS, "act_use", actCheck1.Value() ? "1" : "0");
        ActButt0.SetEnabled(actCheck1.Value() != 0);
    });
    connect(&ActButt0, &CommandButton::Click, this, [this] { EditActions(); });
}

// ---- Opening and showing a parser.

void ParserForm::setSourceTexts() {
    // The source type is also the line number in text 3710; the name found there is put into all
    // three captions.
    const std::string kind = txtGet(3710, psSourceTypeI);
    NewPSLab1.SetCaption(glMsgArg(txtGet(3715, 0), kind));
    NewPSOpt2[0]->SetCaption(glMsgArg(txtGet(3715, 1), kind));
    NewPSOpt2[1]->SetCaption(glMsgArg(txtGet(3715, 2), kind));
}

// Prepares the window for psSourceTypeI, which the caller must have set before. It rebuilds the
// tabs, the run menu and the parser list, then loads the parser with id defId, or the last one
// listed when defId is negative or not found.
void ParserForm::Init(int32_t defId) {
    // Must come before a parser is loaded: SetParser saves first, and with the old index still set
    // it would store edits that were dropped by Cancel.
    psEditI = -1;
    MainTab.ClearTabs();
    auto add = [this](const TabRow& t) { MainTab.AddTab(t.key, txtGet(t.text, t.line)); };
    add(kMainTab);
    add(kFieldsTab);
    // Type 0 works on the sample text and gets the keyword page. The other types get the source
    // page, and type 4 the mail page as well.
    if (psSourceTypeI != 0) {
        add(kSrcTab);
        if (psSourceTypeI == 4) add(kOutlookTab);
    } else {
        add(kKeywTab);
    }
    add(kActionsTab);
    psButt[2]->ClearItems();
    psButt[2]->AddItem("1", txtGet(3780, 1));
    if (psSourceTypeI != 0) psButt[2]->AddItem("2", txtGet(3780, 2));
    setSourceTexts();
    SetListOfParsers();
    if (PsCombo.ListCount() > 0) {
        int at = PsCombo.ListCount() - 1;
        for (int i = 0; i < PsCombo.ListCount(); ++i)
            if (defId >= 0 && psIdAt(PsCombo.ItemData(i)) == defId) at = i;
        // Choosing another entry loads its parser through the Click handler. When the combo
        // already stands on the entry, a Click cannot be relied on, so SetParser is called
        // directly.
        if (PsCombo.ListIndex() == at)
            SetParser(PsCombo.ItemData(at));
        else
            PsCombo.SetListIndex(at);
    }
    showPage();
    layoutControls();
}

// Lists only parsers of the current source type and keeps each one's ParserList index as item
// data. With types 0, 4, 0 in the slots and the editor at type 0, entries 0 and 1 stand for slots
// 0 and 2. Once slots have moved, the list must be filled again.
void ParserForm::SetListOfParsers() {
    filling_ = true;
    PsCombo.Clear();
    for (int32_t i = 0; i < ParserList.count; ++i) {
        if (ParGetNum(slotText(i), "src_type") != psSourceTypeI) continue;
        PsCombo.AddItem(ParGet(slotText(i), "name"));
        PsCombo.SetItemData(PsCombo.NewIndex(), i);
    }
    filling_ = false;
}

// psAdd appends, so a parser just made or copied is the last entry. psEditI still names the parser
// shown before, and SetParser saves that one before it switches.
void ParserForm::selectLast() {
    SetListOfParsers();
    const int last = PsCombo.ListCount() - 1;
    if (last < 0) return;
    if (PsCombo.ListIndex() == last)
        SetParser(PsCombo.ItemData(last));
    else
        PsCombo.SetListIndex(last);
}

// Loads the definition in slot psI, an index in ParserList and not an id. The parser shown until
// now is saved first, even if psI then turns out to be out of range.
void ParserForm::SetParser(int32_t psI) {
    SaveChanges();
    if (psI < 0 || psI >= ParserList.count) return;
    // Index and working copy are switched before any control is filled, because the handlers write
    // into psParSS as the controls change.
    psEditI = psI;
    psParSS = slotText(psI);
    const std::string def = psParSS;  // the values as stored, read while the controls write
    NameText.SetText(ParGet(def, "name"));
    SepText.SetText(ParGet(def, "sep_text"));
    SepCheck.SetValue(ParGetNum(def, "sep") != 0 ? 1 : 0);
    kwText[0]->SetText(ParGet(def, "kw_good"));
    kwText[1]->SetText(ParGet(def, "kw_bad"));
    // Written back from the boxes even when they did not change.
    ParSet(psParSS, "kw_good", withOneBlank(kwText[0]->Text()));
    ParSet(psParSS, "kw_bad", withOneBlank(kwText[1]->Text()));
    // Keeps the value within the three entries of BehCombo: a stored 7 becomes 2 and a stored -1
    // becomes 0.
    const int beh = std::clamp(static_cast<int>(ParGetNum(def, "new_rec")), 0, 2);
    BehCombo.SetListIndex(beh);
    bool cut = false;
    IncomeText.SetText(psSampleOf(ParGet(def, "text"), cut));
    RootCheck.SetValue(ParGetNum(def, "root_set") != 0 ? 1 : 0);
    refreshRootCaption();
    SkipFirstCheck.SetValue(ParGetNum(def, "skip_first") != 0 ? 1 : 0);
    // Only the value 1 means asking; any other stored value selects the mask.
    const bool ask = ParGetNum(def, "src_ask") == 1;
    NewPSOpt2[0]->SetValue(ask);
    NewPSOpt2[1]->SetValue(!ask);
    NewPSText0.SetEnabled(!ask);
    NewPsButt[0]->SetEnabled(!ask);
    NewPSText0.SetText(ParGet(def, "src_url"));
    outCheck[0]->SetValue(ParGetNum(def, "out_subjectf") != 0 ? 1 : 0);
    outCheck[1]->SetValue(ParGetNum(def, "out_movetof") != 0 ? 1 : 0);
    outCheck[2]->SetValue(ParGetNum(def, "out_attf") != 0 ? 1 : 0);
    outText0.SetText(ParGet(def, "out_subject"));
    refreshOutCaption();
    IndependentCheck.SetValue(1 - (ParGetNum(def, "parse_depend") != 0 ? 1 : 0));
    actCheck1.SetValue(ParGetNum(def, "act_use") != 0 ? 1 : 0);
    // Restore what the boxes' change handlers may have written over while
    // the later controls were filled.
    for (const char* key : {"root_id", "out_moveto", "act_value"}) ParSet(psParSS, key, ParGet(def, key));

    // The form comes from def, since emptying and filling FormCombo may already have called the
    // Click handler and changed form_id in psParSS.
    const int32_t formId = static_cast<int32_t>(ccVal(ParGet(def, "form_id")));
    FormCombo.Clear();
    glFillFormList(FormCombo, formId, false);
    if (FormCombo.ListIndex() >= 0 && FormCombo.ItemData(FormCombo.ListIndex()) == formId) {
        formChosen();
    } else {
        // A form the list does not show: the parser keeps it.
        FormCombo.SetListIndex(-1);
        psFormID = formId;
        psFormI = frFormIndex(formId) - 1;
        ParSet(psParSS, "form_id", std::to_string(formId));
        FillFieldsList();
    }
    setCaption();
    // The dependent controls are set directly from the checks, so they are right even where a
    // check kept its value and raised no Click.
    outText0.SetEnabled(outCheck[0]->Value() != 0);
    outButt0.SetEnabled(outCheck[1]->Value() != 0);
    RootButt.SetEnabled(RootCheck.Value() != 0);
    ActButt0.SetEnabled(actCheck1.Value() != 0);
    behaviourRules();
    showPage();
}

// Does nothing while psEditI is -1, as after Init or a deletion, so a working copy that belongs to
// no slot is not written anywhere.
void ParserForm::SaveChanges() {
    if (psEditI >= 0 && psEditI < ParserList.count) slotText(psEditI) = psParSS;
}

void ParserForm::formChosen() {
    const int at = FormCombo.ListIndex();
    // A combo without a selection leaves the form as it is; SetParser uses this to keep a form
    // that the list does not show.
    if (at < 0) return;
    psFormID = FormCombo.ItemData(at);
    // psFormI is one less than the form's index in FormsTable, which is why setCaption adds 1
    // again.
    psFormI = frFormIndex(psFormID) - 1;
    ParSet(psParSS, "form_id", std::to_string(psFormID));
    FillFieldsList();
    setCaption();
}

void ParserForm::setCaption() {
    // Stays in the title when the index lies outside FormsTable or the form no longer exists.
    std::string formName = "???";
    if (psFormI >= 0 && static_cast<size_t>(psFormI + 1) < FormsTable.size() && neFormExists(psFormID))
        formName = FormsTable[static_cast<size_t>(psFormI + 1)].name;
    setWindowTitle(uiToWidget(glMsgArg(txtGet(2050, 0), formName)));
}

// Stores the chosen behaviour and adapts the main page to it. The form row is hidden for 2, the
// root folder row shows only for 1, and 0 allows no separator. SetParser also calls this directly,
// so the page is right when the selection did not change.
void ParserForm::behaviourRules() {
    const int beh = std::max(0, BehCombo.ListIndex());
    ParSet(psParSS, "new_rec", std::to_string(beh));
    SepCheck.SetEnabled(beh != 0);
    // Unchecking also takes the separator out of the definition, since separatorRules below stores
    // the box's value as sep.
    if (beh == 0) SepCheck.SetValue(0);
    genLab[3].SetVisible(beh != 2);
    FormCombo.SetVisible(beh != 2);
    RootCheck.SetVisible(beh == 1);
    RootButt.SetVisible(beh == 1);
    SepCheck.SetCaption(txtGet(2087, beh == 2 ? 1 : 0));
    if (beh < 2) genLab[3].SetCaption(txtGet(2089, static_cast<int16_t>(beh)));
    separatorRules();
}

void ParserForm::separatorRules() {
    ParSet(psParSS, "sep", SepCheck.Value() ? "1" : "0");
    // A checked but disabled box does not count. behaviourRules therefore sets the enabled state
    // before it calls this.
    const bool on = SepCheck.Value() != 0 && SepCheck.Enabled();
    SepText.SetEnabled(on);
    SkipFirstCheck.SetEnabled(on);
    mnuKw[2]->setEnabled(on);
}

void ParserForm::refreshRootCaption() {
    RootButt.SetCaption(tfParamValueText(kFolderKind, ParGet(psParSS, "root_id")));
}

void ParserForm::refreshOutCaption() {
    outButt0.SetCaption(tfParamValueText(kMailFolderKind, ParGet(psParSS, "out_moveto")));
}

void ParserForm::showPage() {
    const std::string key = MainTab.SelectedKey();
    // The pages share one rectangle, so the others are hidden before the selected one is raised
    // above the tab strip.
    for (const TabRow& t : kAllTabs) SepPic[t.page].SetVisible(key == t.key);
    for (const TabRow& t : kAllTabs)
        if (key == t.key) SepPic[t.page].raise();
}

// ---- Commands.

void ParserForm::NewParser() {
    // Checked before the wizard opens, so that nobody fills it in only to have psAdd refuse the
    // result.
    if (ParserList.count >= kMaxParsers) {
        suMsgBox(txtGet(2085, 4), vbExclamation);
        return;
    }
    const std::string tag = psSourceTypeI == 0 ? txtGet(3795, 2) : std::string();
    if (suShowWizard(kNewParserWizard, std::to_string(psSourceTypeI), tag)) selectLast();
}

void ParserForm::CopyParser() {
    if (psEditI < 0) return;
    if (ParserList.count >= kMaxParsers) {
        suMsgBox(txtGet(2085, 4), vbExclamation);
        return;
    }
    // The copy is taken from the working copy and so includes edits not yet saved. psAdd gives it
    // a new id, and selectLast saves the original on the way to the copy.
    std::string copy = psParSS;
    ParSet(copy, "name", ParGet(psParSS, "name") + " " + txtGet(13, 0));
    if (!psAdd(psFormID, copy)) return;
    selectLast();
}

// Works on ParserList at once, so a later Cancel does not bring the parser back.
void ParserForm::DeleteParser() {
    if (psEditI < 0) return;
    if (suMsgBox(txtGet(2067, 2), vbYesNoCancel + vbExclamation) != vbYes) return;
    // Closes the gap by moving the later definitions down. With four parsers and psEditI 1, slot 2
    // goes to 1 and slot 3 to 2; slot 3 is then emptied and the count becomes 3.
    for (int32_t i = psEditI; i + 1 < ParserList.count; ++i) slotText(i) = slotText(i + 1);
    if (ParserList.count > 0) slotText(ParserList.count - 1).clear();
    ParserList.count -= 1;
    // The slot now holds the next parser; saving under the old index would overwrite it with the
    // deleted definition.
    psEditI = -1;
    Init(-1);
    // Hiding hands control back to psOpenEditor, which finds the list empty and goes round its
    // loop once more.
    if (PsCombo.ListCount() == 0) hide();
}

// After a run the question on OK ("Apply the parser to the sample text
// now?") is not asked: a yes would add the sample's records a second time.
void ParserForm::ParseNow() {
    VarFrame vars;
    if (psParseText(IncomeText.Text(), RecordNow, psParSS, vars)) AskUseOnOk = false;
}

void ParserForm::RunOnSource() {
    VarFrame vars;
    // A mail-folder run gives false also when it imported mails.
    const bool mails = ParGetNum(psParSS, "src_type") == 4;
    // psRun has to stand first: with mails in front, || would skip the run for a mail folder.
    if (psRun(vars, RecordNow, psParSS) || mails) AskUseOnOk = false;
}

// Fetches with the working copy, so source settings can be tried before they are saved. The text
// is put into the sample box but not parsed.
void ParserForm::TestImport() {
    VarFrame vars;
    const std::string text = psFetchSource(psParSS, RecordNow, vars);
    if (text.empty()) {
        // A document that could not be read has said so already.
        if (!(ParGetNum(psParSS, "src_type") == 3 && psDocumentFailureTold())) suMsgBox(txtGet(3720, 1), vbExclamation);
        return;
    }
    bool cut = false;
    IncomeText.SetText(psSampleOf(text, cut));
    // A sample cut to its start says so; runs read the whole source.
    std::string told = txtGet(3725, 0);
    // The limit is told in KB: 65536 / 1024 gives 64.
    if (cut) told += "\r\n" + glMsgArg(txtGet(kSampleCutText, 0), static_cast<int64_t>(kParserSampleLimit / 1024));
    suMsgBox(told, vbInformation);
}

// Collects the variable names of the rules, separated by blanks, and passes them to the script
// editor. Rules without a variable are skipped: "a", "" and "b" give "a b".
void ParserForm::EditActions() {
    std::string names;
    const auto n = static_cast<int32_t>(ParGetNum(psParSS, "field_n"));
    for (int32_t i = 0; i < n; ++i) {
        const std::string var = ParGet(psParSS, psRuleKey("field_var", i));
        if (var.empty()) continue;
        if (!names.empty()) names += " ";
        names += var;
    }
    const std::string script = suEditActionScript(ParGet(psParSS, "act_value"), names);
    ParSet(psParSS, "act_value", script);
}

void ParserForm::RootClick() {
    const auto current = static_cast<int32_t>(ccVal(ParGet(psParSS, "root_id")));
    const int32_t id = suSelectFolder(current, "", true, false, "");
    ParSet(psParSS, "root_id", std::to_string(id));
    refreshRootCaption();
}

void ParserForm::OutFolderClick() {
    // The picker takes both, but they are not read afterwards; the caption is worked out from the
    // stored value by refreshOutCaption.
    std::string context, label;
    const std::string current = ParGet(psParSS, "out_moveto");
    const std::string picked = paramPickHooks().pickParamValue(kMailFolderKind, current, "", context, label);
    ParSet(psParSS, "out_moveto", picked);
    refreshOutCaption();
}

void ParserForm::SourceFormulaClick() {
    const std::string text = suEditTextFormula(NewPSText0.Text(), -1, "");
    // Setting the box is enough, as its Change handler stores the text as src_url.
    NewPSText0.SetText(text);
}

void ParserForm::OkClick() {
    // What the window's boxes hold is stored: a letter the database lacks
    // is refused here, the box keeping what was typed.
    if (uiRefuseUnfitIn(*this)) return;
    // The question comes before saving, so Cancel returns to the open window with nothing stored.
    // Yes parses the sample with the working copy, and No goes straight on to saving.
    if (AskUseOnOk) {
        const int answer = suMsgBox(txtGet(3754, 0), vbYesNoCancel + vbQuestion);
        if (answer == vbCancel) return;
        if (answer == vbYes) ParseNow();
    }
    SaveChanges();
    AskUseOnOk = false;
    hide();
}

// Leaves psParSS unsaved, and the next Init resets psEditI so that it is never written back. Only
// edits to the parser now shown are dropped; those left earlier through the list were saved by
// SetParser.
void ParserForm::CancelClick() {
    AskUseOnOk = false;
    hide();
}

// Closing by the title bar keeps the edits, unlike Cancel, and does not ask about the sample. The
// event is ignored and the window only hidden, because formSlot goes on owning it for the next
// opening.
void ParserForm::closeEvent(QCloseEvent* event) {
    AskUseOnOk = false;
    SaveChanges();
    event->ignore();
    hide();
}

// ---- Layout (twips).

void ParserForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void ParserForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    layoutControls();
}

// Places everything in twips from the current window size. Later positions are read back from
// controls already moved, such as psButtPic.Left() or the page sizes, so the order of the blocks
// matters. nn keeps sizes from going negative in a small window.
void ParserForm::layoutControls() {
    auto nn = [](int v) { return std::max(0, v); };
    const int W = uiPxToTwips(width());
    const int H = uiPxToTwips(height());
    const int gap = uiPxToTwips(kGapPx);
    // Top row.
    genLab[2].Move(120, 150, 1200, 255);
    psButt[0]->Move(0, 0, 1500, 345);
    psButt[1]->Move(1560, 0, 420, 345);
    psButtPic.Move(nn(W - 2100), 90, 2100, 345);
    // The list fills the room up to the buttons: with W 11400, psButtPic starts at 9300 and the
    // list is 9300 - 120 - 1380 = 7800 wide.
    PsCombo.Move(1380, 90, nn(psButtPic.Left() - 120 - 1380), 315);
    // Left: the tab strip with its pages.
    constexpr int tabLeft = 120, tabTop = 570, tabWidth = 5100, sepH = 120;
    // The 200 is made up of 80 above the bottom line and 120 below the buttons. With H 7500 the
    // strip is 6235 high and ends at 6805, the line starts at 6885, and the buttons run from 7005
    // to 7380.
    MainTab.Move(tabLeft, tabTop, tabWidth, nn(H - kButtonH - 200 - sepH - tabTop));
    for (const TabRow& t : kAllTabs)
        SepPic[t.page].Move(tabLeft + 30, tabTop + 330, nn(tabWidth - 90), nn(MainTab.Height() - 395));
    VSepPic.Move(tabLeft + tabWidth + 45, tabTop, 30, MainTab.Height());
    // Right: the sample text.
    const int incomeLeft = tabLeft + tabWidth + 150;
    IncomeText.Move(incomeLeft, tabTop + 330, nn(W - incomeLeft - 120), nn(H - kButtonH - 200 - sepH - tabTop - 330));
    // The heading fills the strip of 330 above the sample, so the text starts level with the pages
    // on the left.
    SepPic[1].Move(incomeLeft, tabTop, nn(W - incomeLeft - 120), 285);
    // Bottom: the separator and the button row.
    SepPic[0].Move(120, MainTab.Top() + MainTab.Height() + 80, nn(W - 240), sepH);
    const int rowTop = SepPic[0].Top() + sepH;
    // The row is built from the right edge, each button reading the left side of the one before.
    // With W 11400 and a gap of 105 they start at 10080, 8760 and 7440.
    CancelButt.Move(nn(W - gap - kButtonW), rowTop, kButtonW, kButtonH);
    OkButt.Move(nn(CancelButt.Left() - gap - kButtonW), rowTop, kButtonW, kButtonH);
    HelpButt.Move(nn(OkButt.Left() - gap - kButtonW), rowTop, kButtonW, kButtonH);
    psButt[2]->Move(120, rowTop, 2400, kButtonH);

    // Page "main".
    const int pw = SepPic[kPageMain].Width();
    const int ph = SepPic[kPageMain].Height();
    const int boxLeft = 1680;
    const int boxW = nn(pw - boxLeft - 120);
    genLab[0].Move(120, 150, 1500, 255);
    NameText.Move(boxLeft, 120, boxW, 315);
    genLab[1].Move(120, 570, 1500, 255);
    BehCombo.Move(boxLeft, 540, boxW, 315);
    genLab[3].Move(120, 990, 1500, 255);
    FormCombo.Move(boxLeft, 960, boxW, 315);
    RootCheck.Move(120, 1410, 1500, 255);
    RootButt.Move(boxLeft, 1380, boxW, 315);
    SepCheck.Move(120, 1860, nn(pw - 240), 255);
    SepText.Move(360, 2190, nn(pw - 480), 315);
    SkipFirstCheck.Move(360, 2610, nn(pw - 480), 255);

    // Page "fields".
    FLab0.Move(120, 90, nn(pw - 240), 255);
    const int listTop = 390;
    // The list takes the height left by the two rows below it. With ph 5840 it gets 5840 - 390 -
    // 750 - 320 = 4380, the buttons start at 4870 and the check box at 5345.
    fieldsList.Move(120, listTop, nn(pw - 240), nn(ph - listTop - 2 * kButtonH - 320));
    const int buttonsTop = fieldsList.Top() + fieldsList.Height() + 100;
    // Buttons keep their usual width while three of them and two gaps of 90 fit. With pw 5010 each
    // could have 1530, so 1215 stands; on a narrower page they shrink.
    const int bw = std::min(kButtonW, nn((pw - 240 - 2 * 90) / 3));
    fieldAdd.Move(120, buttonsTop, bw, kButtonH);
    fieldEdit.Move(120 + bw + 90, buttonsTop, bw, kButtonH);
    fieldDel.Move(120 + 2 * (bw + 90), buttonsTop, bw, kButtonH);
    IndependentCheck.Move(120, buttonsTop + kButtonH + 100, nn(pw - 240), 255);

    // Page "keyw": two equal halves.
    const int half = nn((ph - 120) / 2);
    // With ph 5840 each half is 2860 high. The text box starts 810 below its top and is 1990 high,
    // which leaves 60 before the next heading.
    for (size_t i = 0; i < 2; ++i) {
        const int top = 60 + static_cast<int>(i) * half;
        kwPic[i]->Move(120, top, nn(pw - 240), 285);
        kwLab[i]->Move(120, top + 330, nn(pw - 240), 450);
        kwText[i]->Move(120, top + 810, nn(pw - 240), nn(half - 870));
    }

    // Page "src".
    NewPSLab1.Move(120, 120, nn(pw - 240), 255);
    NewPSOpt2[0]->Move(240, 480, nn(pw - 360), 285);
    NewPSOpt2[1]->Move(240, 840, nn(pw - 360), 285);
    // Leaves room for the formula button: with pw 5010 the box ends at 4410 and the button starts
    // at 4470.
    NewPSText0.Move(480, 1200, nn(pw - 480 - 120 - 480), 315);
    NewPsButt[0]->Move(nn(pw - 120 - 420), 1200, 420, 315);
    NewPsButt[1]->Move(480, 1680, 2700, kButtonH);

    // Page "outlook".
    outCheck[0]->Move(120, 120, nn(pw - 240), 285);
    outText0.Move(360, 450, nn(pw - 480), 315);
    outCheck[1]->Move(120, 930, nn(pw - 240), 285);
    outButt0.Move(360, 1260, nn(pw - 480), 345);
    outCheck[2]->Move(120, 1770, nn(pw - 240), 285);

    // Page "actions".
    actCheck1.Move(120, 120, nn(pw - 240), 285);
    ActButt0.Move(360, 480, 2400, kButtonH);

    // The separators are drawn at their laid-out widths: a drawing does not
    // grow with its box. The line above the buttons is too low for the
    // heading icon and goes without it.
    SetSeparator(SepPic[0], "", false, true, false, "arsel", -1);
    SetSeparator(SepPic[1], txtGet(2052, 0), false, false, false, "arsel", -1);
    for (size_t i = 0; i < 2; ++i)
        SetSeparator(*kwPic[i], txtGet(2056, static_cast<int16_t>(2 * i)), false, false, false, "arsel", -1);
}

// Opens the sample's own menu when the right button is released over the text. Returning true
// keeps that event from the text box; everything else goes on to QDialog.
bool ParserForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == IncomeText.viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            ShowPopup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The launcher.

void psOpenEditor(int16_t sourceType, int32_t parserId) {
    // The flag is cleared on a refusal too, or it would carry over to a later opening of another
    // parser.
    if (!neIsAdmin(true)) {
        askUseNext = false;
        return;
    }
    // One round is one showing of the window. The loop ends when parsers are left after it closes;
    // when the last one was deleted, it starts again with no id and offers to make a new one.
    for (;;) {
        ParserForm& form = parserForm();
        // Init chooses tabs, captions and listed parsers by this type, so it must be set first.
        form.psSourceTypeI = sourceType;
        form.Init(parserId);
        if (askUseNext) form.AskUseOnOk = true;
        askUseNext = false;
        // With nothing to edit, type 0 only shows a message, while the other types offer the
        // wizard for a new parser.
        if (form.PsCombo.ListCount() == 0) {
            if (sourceType == 0) {
                suMsgBox(txtGet(3755, 2), vbInformation);
                return;
            }
            const std::string question = glMsgArg(txtGet(3755, 0), txtGet(3700, sourceType));
            if (suMsgBox(question, vbYesNoCancel + vbQuestion) != vbYes) return;
            const bool made = suShowWizard(kNewParserWizard, std::to_string(sourceType), "");
            if (made) form.AskUseOnOk = true;
            // The list is read again to take in the new parser. Its id is seldom the one asked
            // for, and Init then selects the last entry, which is the new one.
            form.Init(parserId);
            // Still empty when the wizard made nothing, so the window is not shown.
            if (form.PsCombo.ListCount() == 0) return;
        }
        uiShowModal(form);
        if (form.PsCombo.ListCount() > 0) return;
        parserId = -1;
    }
}
