// The new-parser wizard's page (see newparserpage.h).
#include "parsers/newparserpage.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <string_view>

#include "actions/actionhooks.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/fieldpick.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "parsers/doctext.h"
#include "parsers/parseengine.h"
#include "parsers/parsechoice.h"
#include "parsers/parserdefs.h"
#include "parsers/parsesources.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "records/textexpand.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Pixels a list row keeps free at either side of its text.
constexpr int kRowTextMargin = 6;


// "The sample holds only the first [*] KB..." (a long text cut).
constexpr int16_t kSampleCutText = 8404;

// The first three values are wizard step numbers as well as indexes into NewPSFrame, since frameAt
// returns the frame at the step. kPanel continues the same array but is no step.
constexpr int kSourcePage = 0;
constexpr int kBehaviourPage = 1;
constexpr int kNamePage = 2;
constexpr int kPanel = 3;
constexpr int kPanelLeft = 60;  // twips: the panel's inset on the name page
constexpr int kFormCombo = 0;
constexpr int kColumnCombo = 1;
constexpr int kBlockCombo = 2;
constexpr int kBehaviours = 5;
constexpr int kMailSource = 4;
constexpr int kVariablesText = 3;  // the whole text into one variable
constexpr size_t kPreviewBlocks = 3;  // the blocks the column list shows

// The order carries meaning: finish writes one rule for each name in turn and lets only the last
// one read to [END], so "body", which can hold several lines, has to stay last.
constexpr std::array<const char*, 15> kMailFields = {
    "subject",  "from_name",     "to",      "bcc",        "cc",         "size",   "creation_time", "entry_id",
    "importance", "received_time", "recipients", "reply_recipients", "unread", "attachments", "body"};

std::string npUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

// Cuts a block at each separator; an empty separator leaves the block in one piece. A count of 0
// takes the columns as they come, any other count forces exactly that many: "a;b;c;d" with ";" and
// 3 gives "a", "b", "c;d", and with 5 gives the four pieces and an empty fifth.
std::vector<std::string> psSampleColumns(const std::string& block, const std::string& sep, size_t count) {
    std::vector<std::string> columns = sep.empty() ? std::vector<std::string>{block} : txtSplit(block, sep);
    if (count == 0) return columns;
    // The last column's rule reads to the end of the block.
    if (columns.size() > count) {
        for (size_t k = count; k < columns.size(); ++k) columns[count - 1] += sep + columns[k];
        columns.resize(count);
    }
    // Adds empty columns to a short block, so SetNewPSList can read every row of the first block
    // in the later ones too.
    columns.resize(count);
    return columns;
}

// Finds a leading label such as "Name: " in "  Name: Hanna Berg" and gives it without the blanks
// in front. The result is empty when the column is blank, has no colon followed by a blank, starts
// with that colon, has more than kPsLabelMax characters before it, or has no letter there: "12:
// 30" has no label, nor has "10:30".
std::string psColumnLabel(const std::string& column) {
    const size_t start = column.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const size_t colon = column.find(": ", start);
    if (colon == std::string::npos || colon == start || colon - start > kPsLabelMax) return {};
    const std::string_view words(column.data() + start, colon - start);
    // Bytes above 127 are the letters of the code page beyond ASCII.
    const bool letter = std::any_of(words.begin(), words.end(), [](char ch) {
        // std::isalpha is undefined for most negative values, and char may be signed, so the byte
        // is made unsigned first.
        const auto u = static_cast<unsigned char>(ch);
        return std::isalpha(u) || u >= 0x80;
    });
    if (!letter) return {};
    return std::string(words) + ": ";
}

// Counts each candidate in the text and takes the most frequent. In "a;b,c;d" the comma occurs
// once and the semicolon twice, so ";" wins. With no candidates the answer is ";".
std::string psDetectColumnSeparator(const std::string& text, const std::vector<std::string>& candidates) {
    if (candidates.empty()) return ";";
    int32_t best = -1;
    std::string chosen = candidates.front();
    for (const std::string& c : candidates) {
        const int32_t n = suCountOf(text, c);
        // Strictly greater, so on a tie the earlier candidate stays; starting from -1, the first
        // candidate is also the answer when none occurs in the text.
        if (n > best) {
            best = n;
            chosen = c;
        }
    }
    return chosen;
}

// Builds the controls; setUp later fills them for a request. NewPsCombo's maker looks up its
// parent in NewPSFrame, so the frames have to be constructed first.
NewParserPage::NewParserPage(WizardHost& host)
    : NewPSFrame(&host.pageArea(),
                 [](QWidget* p, int i) {
                     auto* f = new PicBox(p);
                     f->setObjectName(QStringLiteral("NewPSFrame%1").arg(i));
                     f->SetBorderStyle(0);
                     return f;
                 }),
      NewPSLab(nullptr), NewPSOpt2(nullptr), newPSOpt(nullptr), NewPsButt(nullptr),
      NewPsCombo(nullptr,
                 [this](QWidget*, int k) {
                     QWidget* parent = k == kFormCombo ? static_cast<QWidget*>(&NewPSFrame[kNamePage])
                                                       : static_cast<QWidget*>(&NewPSFrame[kPanel]);
                     auto* c = new ComboBox(parent, k != kFormCombo);
                     c->setObjectName(QStringLiteral("NewPsCombo%1").arg(k));
                     return c;
                 }),
      host_(host) {
    for (int k = 0; k < 3; ++k) {
        PicBox& f = NewPSFrame[k];
        f.Move(0, 0, 5295, 3735);
        SetSeparator(f, "", false, true, true, "arsel", 0);
        f.hide();
    }
    PicBox& source = NewPSFrame[kSourcePage];
    PicBox& behaviour = NewPSFrame[kBehaviourPage];
    PicBox& names = NewPSFrame[kNamePage];
    PicBox& panel = NewPSFrame[kPanel];
    // As a child of the name page the panel shows and hides with it, and BehaviourChosen can still
    // hide it alone. Qt hides a widget when its parent changes, so it has to be shown again
    // afterwards, as do the controls given a parent below.
    panel.setParent(&names);
    // Inside the page's frame lines (4 px in at the left and bottom, 3 px at
    // the right), which an opaque panel over the whole width would cover;
    // its controls keep the page's columns (120 and 2700 twips from the page).
    panel.Move(kPanelLeft, 1200, 5295 - kPanelLeft - 45, 2535 - kPanelLeft);
    panel.SetVisible(true);

    auto label = [this](int i, QWidget& parent, int left, int top, int width) {
        Label& l = NewPSLab[i];
        l.setParent(&parent);
        l.setObjectName(QStringLiteral("NewPSLab%1").arg(i));
        l.Move(left, top, width, 255);
        l.SetVisible(true);
        return &l;
    };
    // Step 0: the source and its sample.
    label(1, source, 120, 300, 5040);
    for (int k = 0; k < 2; ++k) {
        OptionButton& o = NewPSOpt2[k];
        o.setParent(&source);
        o.setObjectName(QStringLiteral("NewPSOpt2%1").arg(k));
        o.Move(240, 600 + k * 300, 4920, 285);
        o.SetVisible(true);
        connect(&o, &OptionButton::Click, this, [this] {
            // The sample came from the other source, so it is thrown away; nextChecks then asks
            // for a new one. The formula box and its button serve the second choice alone.
            NewPSText1.SetText("");
            const bool fixed = NewPSOpt2[1].Value();
            NewPSText0.SetEnabled(fixed);
            NewPsButt[0].SetEnabled(fixed);
        });
    }
    NewPSOpt2[0].SetValue(true);
    NewPSText0.setParent(&source);
    NewPSText0.setObjectName(QStringLiteral("NewPSText0"));
    NewPSText0.Move(480, 1230, 4200, 315);
    NewPSText0.SetVisible(true);
    NewPSText0.SetEnabled(false);
    connect(&NewPSText0, &TextBox::Change, this, [this] { NewPSText1.SetText(""); });
    for (int k = 0; k < 2; ++k) {
        CommandButton& b = NewPsButt[k];
        b.setParent(&source);
        b.setObjectName(QStringLiteral("NewPsButt%1").arg(k));
        b.setAutoDefault(false);
        b.SetVisible(true);
    }
    NewPsButt[0].SetCaption("...");
    NewPsButt[0].Move(4740, 1230, 420, 315);
    NewPsButt[0].SetEnabled(false);
    NewPsButt[1].Move(480, 1620, 2700, 375);
    connect(&NewPsButt[0], &CommandButton::Click, this,
            [this] { NewPSText0.SetText(suEditTextFormula(NewPSText0.Text(), -1, "")); });
    connect(&NewPsButt[1], &CommandButton::Click, this, [this] { TestFetch(); });
    label(2, source, 120, 2025, 5040);
    NewPSText1.setParent(&source);
    NewPSText1.setObjectName(QStringLiteral("NewPSText1"));
    // A sample may be separated by tabs: Tab types a tab.
    NewPSText1.setTabChangesFocus(false);
    NewPSText1.SetFont(FontRec{"Courier New", 9, false, false});
    NewPSText1.setLineWrapMode(QPlainTextEdit::NoWrap);
    NewPSText1.SetVisible(true);
    connect(&NewPSText1, &TextBoxM::Change, this, [this] { DetectSeparators(); });

    // Step 1: the behaviour.
    label(0, behaviour, 120, 300, 5040);
    for (int i = 0; i < kBehaviours; ++i) {
        OptionButton& o = newPSOpt[i];
        o.setParent(&behaviour);
        o.setObjectName(QStringLiteral("newPSOpt%1").arg(i));
        o.Move(240, 660 + i * 300, 4920, 285);
        o.SetVisible(true);
        connect(&o, &OptionButton::Click, this, [this, i] { BehaviourChosen(i); });
    }
    psPic.setParent(&behaviour);
    psPic.setObjectName(QStringLiteral("psPic"));
    psPic.SetBorderStyle(0);
    psPic.Move(3360, 2250, 1800, 1440);
    psPic.SetVisible(true);

    // Step 2: the name, the form and the columns.
    label(3, names, 120, 390, 1560);
    NewPSText2.setParent(&names);
    NewPSText2.setObjectName(QStringLiteral("NewPSText2"));
    NewPSText2.Move(1740, 360, 3420, 315);
    NewPSText2.SetVisible(true);
    label(4, names, 120, 810, 1560);
    label(5, panel, 120 - kPanelLeft, 30, 5040);
    label(6, panel, 120 - kPanelLeft, 750, 5040);
    NewPsCombo[kFormCombo].Move(1740, 780, 3420, 315);
    NewPsCombo[kBlockCombo].Move(120 - kPanelLeft, 330, 2460, 315);
    NewPsCombo[kColumnCombo].Move(2700 - kPanelLeft, 330, 2460, 315);
    NewPsCombo[kBlockCombo].AddItem("[BR]");
    NewPsCombo[kBlockCombo].SetText("[BR]");
    // DetectSeparators takes its candidates from this list, so an entry added here is also tried
    // on samples, and the order settles ties: the comma wins over the semicolon.
    for (const char* s : {",", ";", ".", "\t"}) NewPsCombo[kColumnCombo].AddItem(s);
    NewPsCombo[kColumnCombo].SetText(" ");
    for (int k = 0; k < 3; ++k) {
        ComboBox& c = NewPsCombo[k];
        c.SetVisible(true);
        connect(&c, &ComboBox::Click, this, [this, k] {
            // A separator chosen from the list starts the columns afresh; the
            // list closed on the separator the columns were made with (Escape,
            // or the same entry again) keeps the fields given to them.
            if (k == kFormCombo || NewPsCombo[k].Text() != listedSeparators_[k == kBlockCombo ? 0 : 1])
                NewPsFieldsParSS.clear();
            SetNewPSList();
        });
        if (k != kFormCombo) connect(&c, &ComboBox::Change, this, [this] { SetNewPSList(); });
    }
    NewPSList0.setParent(&panel);
    NewPSList0.setObjectName(QStringLiteral("NewPSList0"));
    NewPSList0.Move(120 - kPanelLeft, 1035, 5040, 1080);
    NewPsLabelCheck.setParent(&panel);
    NewPsLabelCheck.setObjectName(QStringLiteral("NewPsLabelCheck"));
    NewPsLabelCheck.Move(120 - kPanelLeft, 2145, 5040, 285);
    NewPsLabelCheck.SetValue(1);
    NewPsLabelCheck.SetVisible(false);
    connect(&NewPsLabelCheck, &CheckBox::Click, this, [this] { SetNewPSList(); });
    NewPSList0.SetVisible(true);
    // In a Qt list the mouse events arrive at the viewport, not at the list itself, so eventFilter
    // has to watch the viewport to see a right click.
    NewPSList0.viewport()->installEventFilter(this);
    connect(&NewPSList0, &QListWidget::itemDoubleClicked, this, [this] { AssignColumn(NewPSList0.ListIndex()); });

    // The captions without the source type.
    NewPSLab[0].SetCaption(txtGet(3730, 0));
    for (int16_t i = 0; i < kBehaviours; ++i) newPSOpt[i].SetCaption(txtGet(3740, i));
    NewPsButt[1].SetCaption(txtGet(3720, 4));
    NewPSLab[2].SetCaption(txtGet(3720, 3));
    NewPSLab[3].SetCaption(txtGet(3750, 0));
    NewPSLab[4].SetCaption(txtGet(3750, 1));
    NewPSLab[6].SetCaption(txtGet(3753, 2));
}

QWidget* NewParserPage::frameAt(int16_t step) {
    if (step < 0 || step > kNamePage) return nullptr;
    return &NewPSFrame[step];
}

// Resets the page for a new request. The source type comes first because captions and mail
// handling depend on it; the sample comes last, so that its separators are detected with the
// behaviour already chosen.
void NewParserPage::setUp() {
    psSourceTypeI = host_.request().psSourceTypeI;
    const std::string kind = txtGet(3710, psSourceTypeI);
    NewPSLab[1].SetCaption(glMsgArg(txtGet(3715, 0), kind));
    NewPSOpt2[0].SetCaption(glMsgArg(txtGet(3715, 1), kind));
    NewPSOpt2[1].SetCaption(glMsgArg(txtGet(3715, 2), kind));
    NewPSText0.SetText("");
    NewPSText1.SetText("");
    newPSOpt[0].SetValue(true);
    BehaviourChosen(0);
    ComboBox& forms = NewPsCombo[kFormCombo];
    forms.Clear();
    glFillFormList(forms, actionHooks().recordNow().formId, false);
    NewPsFieldsParSS.clear();
    NewPSText2.SetText(txtGet(3745, 0) + " " + std::to_string(ParserList.count + 1));
    const bool mail = psSourceTypeI == kMailSource;
    // For mail only behaviours 1 and 4 stay open, so behaviour 1 replaces the 0 chosen above.
    for (int i : {0, 2, 3}) newPSOpt[i].SetEnabled(!mail);
    if (mail) {
        newPSOpt[1].SetValue(true);
        BehaviourChosen(1);
    }
    NewPSText1.SetText(host_.request().tag);
    if (!NewPSText1.Text().empty()) {
        // A text handed over with the request needs no source, so the wizard starts at the
        // behaviour. Should the user go back, the box spans 600 to 3525 twips and covers the
        // source choices.
        host_.setStep(kBehaviourPage);
        NewPSText1.Move(120, 600, 5040, 2925);
        NewPSLab[2].SetVisible(false);  // under the box
    } else {
        NewPSText1.Move(120, 2280, 5040, 1245);
        NewPSLab[2].SetVisible(true);
    }
    NewPSText1.raise();
}

// Runs with the step being left. It returns nothing, so setting the host back to the source page
// is what stops a user without a sample from going on.
void NewParserPage::nextChecks(int16_t oldStep) {
    if (oldStep == kSourcePage && NewPSText1.Text().empty()) {
        suMsgBox(txtGet(3720, 2), vbExclamation);
        host_.setStep(kSourcePage);
    }
}

// Gives TestFetch the same three source keys, with the same values, that finish stores, so the
// sample is fetched as the finished parser describes it.
std::string NewParserPage::sourceKeys() {
    std::string keys;
    ParSet(keys, "src_ask", NewPSOpt2[0].Value() ? "1" : "0");
    ParSet(keys, "src_url", NewPSText0.Text());
    ParSet(keys, "src_type", std::to_string(psSourceTypeI));
    return keys;
}

void NewParserPage::TestFetch() {
    VarFrame vars;
    const std::string text = psFetchSource(sourceKeys(), RecordNow, vars);
    bool cut = false;
    NewPSText1.SetText(psSampleOf(text, cut));
    if (cut) suMsgBox(glMsgArg(txtGet(kSampleCutText, 0), static_cast<int64_t>(kParserSampleLimit / 1024)), vbInformation);
    // A document that could not be read has said so already.
    if (text.empty() && !(psSourceTypeI == 3 && psDocumentFailureTold())) suMsgBox(txtGet(3720, 1), vbExclamation);
}

// Reads back the number BehaviourChosen stored in the first option's tag, so it is right only
// after that has run; setUp sees to it.
int NewParserPage::Behaviour() {
    return static_cast<int>(ccVal(newPSOpt[0].Tag));
}

// Stores the behaviour and shows what it needs: the form choice for 0 to 2, the panel with
// separators and columns for 0 alone. Called by the option's Click and directly by setUp.
void NewParserPage::BehaviourChosen(int i) {
    newPSOpt[0].Tag = std::to_string(i);
    psPic.SetPicture(QImage(suProgramFolder() + QStringLiteral("icons/misc/ps%1.gif").arg(i)));
    NewPSFrame[kPanel].SetVisible(i == 0);
    NewPSLab[4].SetVisible(i < 3);
    NewPsCombo[kFormCombo].SetVisible(i < 3);
    NewPsCombo[kColumnCombo].SetVisible(i != kVariablesText);
    NewPsCombo[kBlockCombo].SetVisible(i == 0);
    if (i < 2) NewPSLab[4].SetCaption(txtGet(3750, 1));
    if (i == 2) NewPSLab[4].SetCaption(txtGet(3750, 2));
    NewPSLab[5].SetCaption(txtGet(3753, i == 0 ? 0 : 1));
    NewPSLab[6].SetCaption(txtGet(3753, 2));
    DetectSeparators();
    // DetectSeparators returns early without a sample, so this second call is needed to empty the
    // list then.
    SetNewPSList();
}

// Sets the block separator back to [BR] and picks the column separator that occurs most often in
// the sample. The column fields are cleared, as their keys are column numbers and a new cut can
// put other data under the same number.
void NewParserPage::DetectSeparators() {
    const std::string sample = NewPSText1.Text();
    if (sample.empty()) return;
    NewPsCombo[kBlockCombo].SetText("[BR]");
    ComboBox& columns = NewPsCombo[kColumnCombo];
    std::vector<std::string> candidates;
    for (int k = 0; k < columns.ListCount(); ++k) candidates.push_back(columns.List(k));
    columns.SetText(psDetectColumnSeparator(sample, candidates));
    NewPsFieldsParSS.clear();
    SetNewPSList();
}

int32_t NewParserPage::chosenFormId() {
    const ComboBox& forms = NewPsCombo[kFormCombo];
    return forms.ListIndex() < 0 ? 0 : forms.ItemData(forms.ListIndex());
}

// Rebuilds the column list from nothing on each call: cuts the sample into blocks, the first block
// into columns, then adds one row for each column. With ";" between columns, blocks "A;1" and
// "B;2" give the rows "A | B" and "1 | 2". finish relies on the row count and columnLabels_ left
// by the latest call.
void NewParserPage::SetNewPSList() {
    NewPSList0.Clear();
    // Kept before the early return, so the Click handler can tell a new choice from the same one
    // even without a sample.
    listedSeparators_ = {NewPsCombo[kBlockCombo].Text(), NewPsCombo[kColumnCombo].Text()};
    columnLabels_.clear();
    NewPsLabelCheck.SetVisible(false);
    const std::string sample = NewPSText1.Text();
    if (sample.empty()) return;
    // For several records the sample's blocks as a run cuts them: the rows
    // are the first block's columns, each followed by the same column of the
    // next blocks, so that the user sees every block read alike.
    std::vector<std::string> blocks{sample};
    if (newPSOpt[0].Value()) {
        // The combo holds the separator in its written form, such as [BR]; the sample has to be
        // searched for the expanded text. Without a match the whole sample stays one block.
        const std::string block = toExpandWithDefaults(NewPsCombo[kBlockCombo].Text());
        if (!block.empty() && sample.find(block) != std::string::npos) {
            PsBlocks split = psSplitBlocks(sample, block);
            // split.first is where the blocks to read begin; held to the number of blocks, the
            // start iterator cannot pass the end.
            blocks.assign(split.blocks.begin() + static_cast<std::ptrdiff_t>(std::min(split.first, split.blocks.size())),
                          split.blocks.end());
            // blocks.front() is read below, so one empty block stands in when nothing is left.
            if (blocks.empty()) blocks.emplace_back();
        }
    }
    const std::string sep = toExpandWithDefaults(NewPsCombo[kColumnCombo].Text());
    const std::vector<std::string> columns = psSampleColumns(blocks.front(), sep, 0);
    std::vector<std::vector<std::string>> further;
    // At most two further blocks, each forced to the first block's column count, which keeps
    // other[j] below in range.
    for (size_t b = 1; b < blocks.size() && b < kPreviewBlocks; ++b)
        further.push_back(psSampleColumns(blocks[b], sep, columns.size()));
    const int32_t formId = chosenFormId();
    // Labels before the values ("Name: Hanna Berg"): offered to be left out,
    // and the rows show what is then stored.
    std::string firstLabel;
    for (const std::string& column : columns) {
        // Empty labels are stored too, so that index and column number stay the same for finish.
        columnLabels_.push_back(psColumnLabel(column));
        if (firstLabel.empty()) firstLabel = columnLabels_.back();
    }
    const bool labels = !firstLabel.empty() && newPSOpt[0].Value();
    if (labels) {
        NewPsLabelCheck.SetCaption(glMsgArg(txtGet(3753, 3), firstLabel.substr(0, firstLabel.size() - 1)));
        NewPsLabelCheck.SetVisible(true);
    }
    const bool dropLabels = labels && NewPsLabelCheck.Value() == 1;
    auto shown = [dropLabels](const std::string& cell) {
        const std::string label = dropLabels ? psColumnLabel(cell) : std::string();
        // Searches for the label rather than cutting from 0, because psColumnLabel leaves out
        // leading blanks: "  Name: Hanna" has 2 blanks and a label of 6, so the cut is at 8 and
        // "Hanna" remains.
        return label.empty() ? cell : cell.substr(cell.find(label) + label.size());
    };
    for (size_t j = 0; j < columns.size(); ++j) {
        std::string row = shown(columns[j]);
        for (const std::vector<std::string>& other : further) row += " | " + shown(other[j]);
        const auto a = static_cast<int32_t>(ParGetNum(NewPsFieldsParSS, std::to_string(j)));
        const std::string name = frElName(a, formId);
        if (name == "???") {
            NewPSList0.AddItem(row);
            continue;
        }
        // The field a column goes to stays in view: a long sample is cut
        // (with "...") so that " -> Name" fits the list's width.
        const QString arrow = uiToWidget(" -> " + name);
        const QFontMetrics fm(NewPSList0.font());
        // The room is what margins and arrow leave: in a viewport 300 pixels wide with an 80-pixel
        // arrow, 300 - 12 - 80 = 208. A long field name could push it below zero, hence the
        // minimum of four average characters.
        const int room = NewPSList0.viewport()->width() - 2 * kRowTextMargin - fm.horizontalAdvance(arrow);
        const QString shown = fm.elidedText(uiToWidget(row), Qt::ElideRight, std::max(room, fm.averageCharWidth() * 4));
        NewPSList0.AddItem(uiFromWidget(shown + arrow));
        NewPSList0.item(NewPSList0.count() - 1)->setToolTip(uiToWidget(row) + arrow);
    }
}

// Asks for the field of a column and stores it under the row number. A pick of -1 keeps the
// current field. The rebuild empties the list, so the row is selected again afterwards.
void NewParserPage::AssignColumn(int row) {
    if (row < 0) return;
    const auto current = static_cast<int32_t>(ParGetNum(NewPsFieldsParSS, std::to_string(row)));
    int32_t chosen = suPickField(chosenFormId(), current, "", "", "", 0);
    if (chosen == -1) chosen = current;
    ParSet(NewPsFieldsParSS, std::to_string(row), std::to_string(chosen));
    SetNewPSList();
    NewPSList0.SetListIndex(row);
}

void NewParserPage::ClearColumn(int row) {
    if (row < 0) return;
    ParSet(NewPsFieldsParSS, std::to_string(row), "0");
    SetNewPSList();
    NewPSList0.SetListIndex(row);
}

// Clears the list's current row on a right-button release; the mouse position is not looked at.
// The event is passed on, so the list still handles it itself.
bool NewParserPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NewPSList0.viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        ClearColumn(NewPSList0.ListIndex());
    return QObject::eventFilter(watched, event);
}

// Creates the parser from the page. The checks run before psAdd, so a false result from them
// leaves ParserList as it was; after it, the new parser's text is filled in place.
bool NewParserPage::finish() {
    const int behaviour = Behaviour();
    const int32_t formId = chosenFormId();
    // The records of behaviours 0 to 2 need a form; the others use none.
    if (behaviour < 3 && NewPsCombo[kFormCombo].ListIndex() < 0) {
        suMsgBox(txtGet(3750, 3), vbExclamation);
        return false;
    }
    if (ParserList.count >= kMaxParsers) {
        suMsgBox(txtGet(2085, 4), vbExclamation);
        return false;
    }
    if (!psAdd(behaviour < 3 ? formId : 0, "")) return false;
    // A reference into the list, not a copy: each ParSet on it changes the stored parser. It must
    // not be used across adding or removing a parser.
    std::string& def = ParserList.texts[static_cast<size_t>(ParserList.count - 1)];
    ParSet(def, "src_ask", NewPSOpt2[0].Value() ? "1" : "0");
    ParSet(def, "src_url", NewPSText0.Text());
    ParSet(def, "src_type", std::to_string(psSourceTypeI));
    ParSet(def, "name", NewPSText2.Text());
    ParSet(def, "text", NewPSText1.Text());
    // new_rec is 1 for behaviours 0 and 1, 0 for 2, and 2 for 3 and 4, which need no form; sep is
    // set for 0 alone, the one whose sample is cut into blocks.
    switch (behaviour) {
    case 0:
        ParSet(def, "new_rec", "1");
        ParSet(def, "sep", "1");
        break;
    case 1:
        ParSet(def, "new_rec", "1");
        break;
    case 2:
        ParSet(def, "new_rec", "0");
        break;
    case 3:
        ParSet(def, "new_rec", "2");
        ParSet(def, "field_n", "1");
        ParSet(def, "field_bl0", "[BEGIN]");
        ParSet(def, "field_br0", "[END]");
        ParSet(def, "field_var0", "txt");
        break;
    default:
        ParSet(def, "new_rec", "2");
        break;
    }
    if (psSourceTypeI == kMailSource) {
        ParSet(def, "out_subject", "*");
        ParSet(def, "field_n", std::to_string(kMailFields.size()));
        for (size_t k = 0; k < kMailFields.size(); ++k) {
            const auto i = static_cast<int32_t>(k);
            // For k = 1 the rule reads from "#FROM_NAME: " to [BR] into the variable from_name.
            ParSet(def, psRuleKey("field_bl", i), "#" + npUpper(kMailFields[k]) + ": ");
            ParSet(def, psRuleKey("field_br", i), k + 1 == kMailFields.size() ? "[END]" : "[BR]");
            ParSet(def, psRuleKey("field_var", i), kMailFields[k]);
        }
        return true;
    }
    if (behaviour != 0) return true;
    ParSet(def, "sep_text", NewPsCombo[kBlockCombo].Text());
    ParSet(def, "parse_depend", "1");
    const int rows = NewPSList0.ListCount();
    bool any = false;
    // Without a single field no column rules are written. With at least one, every row gets a
    // rule, those without a field with field_id 0, so rule r stays column r.
    for (int r = 0; r < rows; ++r) any = any || ParGetNum(NewPsFieldsParSS, std::to_string(r)) > 0;
    if (!any) return true;
    ParSet(def, "field_n", std::to_string(rows));
    // With the labels left out, each rule starts after its column's label.
    const bool dropLabels = NewPsLabelCheck.isVisibleTo(&NewPSFrame[kPanel]) && NewPsLabelCheck.Value() == 1;
    // Three columns cut at ";" give the right bounds ";", ";" and "", the last reading to the end
    // of the block. The left bound is empty unless labels are left out; then it is the column's
    // label from the first block, such as "Name: ".
    for (int r = 0; r < rows; ++r) {
        const auto at = static_cast<size_t>(r);
        ParSet(def, psRuleKey("field_bl", r), dropLabels && at < columnLabels_.size() ? columnLabels_[at] : "");
        ParSet(def, psRuleKey("field_br", r), r + 1 == rows ? "" : NewPsCombo[kColumnCombo].Text());
        ParSet(def, psRuleKey("field_id", r),
               std::to_string(static_cast<int32_t>(ParGetNum(NewPsFieldsParSS, std::to_string(r)))));
    }
    return true;
}

std::unique_ptr<WizardPage> psNewParserPage(WizardHost& host) { return std::make_unique<NewParserPage>(host); }
