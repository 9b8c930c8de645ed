// The find window: opening, the find and replace layouts, the search run
// with its Stop, replacing, copying to the query-results pane and the
// result grid's events.
#include "queries/findform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "core/counted.h"
#include "core/longwork.h"
#include "core/memtrim.h"
#include "core/codec.h"
#include "core/storedtext.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/help.h"
#include "dialogs/menuicons.h"
#include "dialogs/recwindows.h"
#include "dialogs/sheeteditor.h"
#include "dialogs/targets.h"
#include "dialogs/timersfind.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/recwrite.h"
#include "persist/records.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/recevents.h"
#include "records/runstate.h"
#include "sheets/gridevents.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "ui/geometry.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "views/resultpanes.h"

namespace {

// The counter of a search the user stopped: "Stopped after [*] of [*] records."
constexpr int16_t kFindStoppedText = 8119;

// The most rows a search lists.
constexpr int32_t kFindRowLimit = 1000;
// Geometry (twips).
constexpr int kMargin = 120;
constexpr int kLineHeight = 315;
constexpr int kFrameHeight = 1860;
constexpr int kFrame2Width = 2900;
constexpr int kButtonHeight = 375;
constexpr int kFieldLeft = 1300;
// Rows of several lines: at most this tall.
constexpr int kMaxRowHeight = 3000;
constexpr int kEnterKey = 13;

std::unique_ptr<FindForm>& findFormSlot() {
    static std::unique_ptr<FindForm> form;
    return form;
}

// The search results sheet; the defaults of one when the database lacks it.
std::string resultsSheet() {
    const TextList& list = TableSheetList;
    for (int32_t i = 0; i < list.count && static_cast<size_t>(i) < list.texts.size(); ++i)
        if (ParGetNum(list.texts[static_cast<size_t>(i)], "ts_id") == kFindResultsSheetId)
            return list.texts[static_cast<size_t>(i)];
    return {};
}

void storeResultsSheet(const std::string& sheet) {
    TextList& list = TableSheetList;
    for (int32_t i = 0; i < list.count && static_cast<size_t>(i) < list.texts.size(); ++i)
        if (ParGetNum(list.texts[static_cast<size_t>(i)], "ts_id") == kFindResultsSheetId) {
            list.texts[static_cast<size_t>(i)] = sheet;
            neSaveForms();
            return;
        }
}

void setLabel(Label& label, int left, int top, int width, const std::string& caption) {
    label.SetCaption(caption);
    label.Move(left, top + 30, width, 255);
}

}  // namespace

FindForm::FindForm() {
    setObjectName("FindForm");
    build();
}

FindForm::~FindForm() = default;

void FindForm::build() {
    setWindowTitle(codecToQString(txtGet(450, 0)));
    resize(uiTwipsToPx(9600), uiTwipsToPx(7800));
    for (size_t i = 0; i < FindLab.size(); ++i) {
        FindLab[i] = new Label(this);
        FindLab[i]->setObjectName(QStringLiteral("FindLab%1").arg(i));
    }
    setLabel(*FindLab[0], kMargin, 120, kFieldLeft - kMargin, txtGet(450, 1));
    setLabel(*FindLab[1], kMargin, 540, kFieldLeft - kMargin, txtGet(452, 1));
    WhatText.Move(kFieldLeft, 120, 5000, kLineHeight);
    ReplaceText.Move(kFieldLeft, 540, 5000, kLineHeight);
    AndOrButt.SetCaption("AND / OR");
    AndOrButt.AddItem("and", "AND");
    AndOrButt.AddItem("or", "OR");
    AndOrButt.Move(6500, 120, 1300, kLineHeight);
    ReplaceButt.SetCaption(txtGet(452, 0) + "...");
    ReplaceButt.AddItem("all", txtGet(452, 2));
    ReplaceButt.AddItem("sel", txtGet(452, 3));

    // The panel of where to search.
    FindFrame1.Move(kMargin, 600, 6000, kFrameHeight);
    setLabel(FolderLab, kMargin, 420, kFieldLeft - kMargin, txtGet(455, 4));
    FolderButt.Move(kFieldLeft, 400, 3000, kLineHeight + 30);
    FolderButt2.SetCaption(txtGet(456, 0));
    FolderButt2.Move(4400, 400, 900, kLineHeight + 30);
    SubDirCheck.SetCaption(txtGet(455, 5));
    SubDirCheck.Move(kFieldLeft, 780, 3500, 285);
    setLabel(FindLab2, kMargin, 1110, kFieldLeft - kMargin, txtGet(455, 1));
    FormsCombo.Move(kFieldLeft, 1110, 3000, kLineHeight);
    setLabel(FindLab4, kMargin, 1470, kFieldLeft - kMargin, txtGet(455, 3));
    FieldsCombo.Move(kFieldLeft, 1470, 3000, kLineHeight);

    // The panel of how to search.
    FindFrame2.Move(6300, 600, kFrame2Width, kFrameHeight);
    WholeCheck.SetCaption(txtGet(450, 3));
    WholeCheck.Move(kMargin, 420, kFrame2Width - 2 * kMargin, 285);
    CaseCheck.SetCaption(txtGet(450, 4));
    CaseCheck.Move(kMargin, 780, kFrame2Width - 2 * kMargin, 285);
    ReplaceCheck.SetCaption(txtGet(452, 0));
    ReplaceCheck.Move(kMargin, 1140, kFrame2Width - 2 * kMargin, 285);

    FindILab.SetCaption(txtGet(469, 1));
    FindILab.Move(kMargin, 2700, 3000, 255);
    FindNLab.Move(5000, 2700, 4000, 255);
    FindNLab.SetAlignment(1);
    FindGrid.Move(kMargin, 2955, 9000, 3000);
    FindGrid.SetMultiSelect(true);

    StartButt.SetCaption(txtGet(465, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    HelpButt.SetCaption(txtGet(5, 0));
    ReportButt.SetCaption(txtGet(459, 0));
    for (CommandButton* b : {&StartButt, &CancelButt, &HelpButt}) b->Move(0, 0, 1200, kButtonHeight);
    ReplaceButt.Move(0, 0, 1500, kButtonHeight);
    ReportButt.Move(0, 0, 2700, kButtonHeight);
    ReportButt.SetEnabled(false);
    StartButt.setDefault(false);
    StartButt.setAutoDefault(false);
    for (CommandButton* b : {&CancelButt, &HelpButt, &ReportButt, &FolderButt, &FolderButt2}) b->setAutoDefault(false);

    connect(&StartButt, &CommandButton::Click, this, [this] { StartClick(); });
    connect(&WhatText, &QLineEdit::returnPressed, this, [this] { StartClick(); });
    connect(&AndOrButt, &ButtonPlus::MenuClick, this, [this](const std::string& key) { insertConnector(key); });
    connect(&ReplaceButt, &ButtonPlus::MenuClick, this, [this](const std::string& key) { ReplaceChosen(key); });
    connect(&ReplaceCheck, &CheckBox::Click, this, [this] { SetElements(); });
    connect(&FormsCombo, &ComboBox::Click, this, [this] { FillFields(); });
    connect(&FolderButt, &CommandButton::Click, this, [this] { chooseFolder(); });
    connect(&FolderButt2, &CommandButton::Click, this, [this] { mainFolder(); });
    connect(&ReportButt, &CommandButton::Click, this, [this] { ReportClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { hide(); });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp("records_find.htm"); });
    connect(&FindGrid, &Grid::DblClick, this, [this] { OpenCurrentRecord(); });
    connect(&FindGrid, &Grid::KeyDown, this, [this](int& key, int shift) { gridKeyDown(key, shift); });
    connect(&FindGrid, &Grid::MouseUp, this, [this](int button, int, int, int) { gridMouseUp(button); });
}

// ---------------------------------------------------------------- opening

void FindForm::Open(const FindRequest& request) {
    ReplaceCheck.SetVisible(request.replaceAllowed);
    if (!request.replaceAllowed) ReplaceCheck.SetValue(0);
    FolderButt.Tag = std::to_string(request.folderId);
    FolderButt.SetCaption(glCaptionText(request.folderCaption));
    if (!request.keepText) WhatText.SetText(request.searchText);
    FormsCombo.Clear();
    for (size_t i = 0; i < request.formTexts.size(); ++i) {
        FormsCombo.AddItem(request.formTexts[i]);
        FormsCombo.SetItemData(static_cast<int>(i), i < request.formIds.size() ? request.formIds[i] : 0);
    }
    setCounter("");
    FormsCombo.SetListIndex(std::min<int>(request.selected, FormsCombo.ListCount() - 1));
    FillFields();
    SetElements();
    NotActivated = -1;
    resize(width() + uiTwipsToPx(request.widenTwips), height());
    // Owned by the main window: it stays above it.
    if (QWidget* owner = mainSurface().mainWindow; owner && owner->windowHandle()) {
        winId();
        if (windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
    }
    show();
    raise();
    activateWindow();
    if (NotActivated != 0) firstActivation();
}

void FindForm::SetElements() {
    if (suCountListedForms() < 2) {
        if (FormsCombo.ListCount() > 1) FormsCombo.SetListIndex(1);
        FormsCombo.SetEnabled(false);
    } else {
        FormsCombo.SetListIndex(0);
        FormsCombo.SetEnabled(true);
    }
    const bool replace = ReplaceCheck.Value() == 1 && ReplaceCheck.Visible();
    ReplaceText.SetVisible(replace);
    FindLab[1]->SetVisible(replace);
    ReplaceButt.SetVisible(replace);
    const int bottom = replace ? ReplaceText.Top() + ReplaceText.Height() : WhatText.Top() + WhatText.Height();
    FindFrame1.SetTop(bottom + 100);
    FindFrame2.SetTop(FindFrame1.Top());
    FindGrid.SetTop(FindFrame1.Top() + FindFrame1.Height() + 290);
    FindNLab.SetTop(FindGrid.Top() - FindNLab.Height());
    FindILab.SetTop(FindGrid.Top() - FindILab.Height());
    FindLab4.SetTop(FieldsCombo.Top() + 30);
    ResizeLayout();
}

void FindForm::FillFields() {
    FieldsCombo.Clear();
    FieldsCombo.AddItem(txtGet(460, 0));
    FieldsCombo.SetItemData(0, -1);
    const int entry = FormsCombo.ListIndex();
    if (entry <= 0) {
        FieldsCombo.SetEnabled(false);
        FieldsCombo.SetListIndex(0);
        return;
    }
    FieldsCombo.SetEnabled(true);
    glFillFieldList(FieldsCombo, FormsCombo.ItemData(entry), true, true, 0, false, true);
    // The list holds the form's fields first and the entry meaning all last.
    FieldsCombo.SetListIndex(FieldsCombo.ListCount() - 1);
}

void FindForm::ResizeLayout() {
    const int W = uiPxToTwips(width());
    const int H = uiPxToTwips(height());
    const auto nonNegative = [](int v) { return std::max(v, 0); };
    int top = H - HelpButt.Height() - 80;
    top = std::max(top, FindGrid.Top());
    for (Control* b : std::initializer_list<Control*>{&CancelButt, &HelpButt, &StartButt, &ReplaceButt}) b->SetTop(top);
    CancelButt.SetLeft(W - 120 - CancelButt.Width());
    HelpButt.SetLeft(CancelButt.Left() - 120 - HelpButt.Width());
    StartButt.SetLeft(HelpButt.Left() - 120 - StartButt.Width());
    ReplaceButt.SetLeft(StartButt.Left() - 120 - ReplaceButt.Width());
    ReportButt.Move(FindGrid.Left(), top);
    FindFrame2.SetLeft(W - FindFrame2.Width() - 120);
    FindGrid.SetHeight(nonNegative(top - FindGrid.Top() - 80));
    WhatText.SetWidth(nonNegative(W - WhatText.Left() - AndOrButt.Width() - 200));
    AndOrButt.SetLeft(WhatText.Left() + WhatText.Width() + 100);
    ReplaceText.SetWidth(WhatText.Width());
    FindFrame1.SetWidth(nonNegative(W - 120 - FindFrame1.Left() - FindFrame2.Width() - 100));
    FindGrid.SetWidth(nonNegative(W - 120 - FindGrid.Left()));
    FolderButt.SetWidth(nonNegative(FindFrame1.Width() - FolderButt.Left() - FolderButt2.Width() - 300));
    FolderButt2.Move(FolderButt.Left() + FolderButt.Width() + 140, FolderButt.Top(), -1, FolderButt.Height());
    FormsCombo.SetWidth(nonNegative(FolderButt2.Left() + FolderButt2.Width() - FormsCombo.Left()));
    FieldsCombo.SetWidth(FormsCombo.Width());
    // The counter takes the room from the end of the "Records found:" words
    // to the list's right edge, so that a stopped search's two sentences
    // (where it stopped, what it found) read whole on their line.
    const int wordsEnd =
        FindILab.Left() + uiPxToTwips(FindILab.fontMetrics().horizontalAdvance(FindILab.text())) + 120;
    FindILab.SetWidth(wordsEnd - FindILab.Left());
    const int counterLeft = wordsEnd + 120;
    FindNLab.SetLeft(counterLeft);
    FindNLab.SetWidth(nonNegative(FindGrid.Left() + FindGrid.Width() - 100 - counterLeft));
    suEnsureMenuIcon("arsel");  // the panels' icon, from the database's icons
    SetSeparator(FindFrame2, txtGet(450, 2), false, false, false, "arsel", -1);
    SetSeparator(FindFrame1, txtGet(455, 0), false, false, false, "arsel", -1);
}

void FindForm::setCounter(const std::string& text) {
    // An empty counter is not shown.
    FindNLab.SetCaption(text);
    FindNLab.SetVisible(!text.empty());
}

void FindForm::firstActivation() {
    tsSet(FindGrid, resultsSheet());
    NotActivated = 0;
    WhatText.setFocus();
}

void FindForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (NotActivated != 0) firstActivation();
}

void FindForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ResizeLayout();
}

void FindForm::closeEvent(QCloseEvent* event) {
    // Closing by the user hides the window; it is reused by the next opening.
    event->ignore();
    hide();
}

// ---------------------------------------------------------------- controls

void FindForm::insertConnector(const std::string& key) {
    const std::string word = key == "and" ? "AND" : "OR";
    WhatText.insert(codecToQString(" " + word + " "));
    WhatText.setFocus();
}

void FindForm::setFolder(int32_t folderId) {
    FolderButt.Tag = std::to_string(folderId);
    FolderButt.SetCaption(glCaptionText(adShownFolderPath(folderId)));
}

void FindForm::chooseFolder() {
    const int32_t current = static_cast<int32_t>(ccVal(FolderButt.Tag));
    const int32_t chosen = suSelectFolder(current, "", true, false, "");
    if (SelectRootCancelTag.empty() && chosen > 0) setFolder(chosen);
}

void FindForm::mainFolder() {
    setFolder(kMainFolderId);
    SubDirCheck.SetValue(1);
}

// ---------------------------------------------------------------- search

void FindForm::takeSettings() {
    settings_ = FindSettings{};
    settings_.terms = fdSplitTerms(WhatText.Text(), codecCodePage());
    settings_.options.matchCase = CaseCheck.Value() == 1;
    settings_.options.wholeWord = WholeCheck.Value() == 1;
    settings_.options.codePage = codecCodePage();
    settings_.folderId = static_cast<int32_t>(ccVal(FolderButt.Tag));
    settings_.subfolders = SubDirCheck.Value() == 1;
    const int formEntry = FormsCombo.ListIndex();
    settings_.formIndex = formEntry <= 0 ? -1 : frFormIndex(FormsCombo.ItemData(formEntry));
    const int fieldEntry = FieldsCombo.ListIndex();
    settings_.fieldId = fieldEntry < 0 ? -1 : FieldsCombo.ItemData(fieldEntry);
}

void FindForm::prepareGridRows() {
    FindGrid.Model().SetDataRows(0);
    FindGrid.SetMultiLineText(true);
}

void FindForm::fitRowHeight(int32_t recordId, const std::string& hitText) {
    const int32_t number = grRowOfRecord(FindGrid, recordId);
    if (number <= 0) return;
    const int lines = 1 + static_cast<int>(std::count(hitText.begin(), hitText.end(), '\n'));
    if (lines < 2) return;
    const int line = std::max(FindGrid.Model().DefaultRowHeight(), 240);
    FindGrid.Model().SetRowHeight(number, std::min(kMaxRowHeight, lines * line));
}

void FindForm::StartClick() {
    if (StartButt.Caption() == txtGet(465, 1)) {
        // The running search sees the caption and ends.
        StartButt.SetCaption(txtGet(465, 0));
        return;
    }
    if (WhatText.Text().empty()) return;
    // Letters the database cannot hold would be searched as "?".
    if (const QString unfit = codecUnfit(WhatText.text()); !unfit.isEmpty()) {
        stTellUnfit(unfit);
        return;
    }
    runSearch();
}

void FindForm::runSearch() {
    takeSettings();
    if (settings_.terms.terms.empty()) return;
    if (NotActivated != 0) firstActivation();
    prepareGridRows();
    RunNow.findMatchTexts.clear();
    setCounter("");
    const std::string stopCaption = txtGet(465, 1);
    StartButt.SetCaption(stopCaption);
    // The grid keeps painting: each hit shows in the list as it is found.
    ReportButt.SetEnabled(false);
    searching_ = true;
    // The search is long work: the panel shows at once with its Cancel,
    // the windows go on painting (each hit shows as it is found) and the
    // window's Stop or the panel's Cancel is heard between two records.
    std::optional<LongWork> work;
    work.emplace(std::string());

    // "Records searched: 388,416": the window's counter and the panel say
    // what the number counts.
    const QLocale locale;
    const std::string counterText = txtGet(469, 2);
    auto searchedText = [&](int64_t n) {
        return counterText + locale.toString(static_cast<qlonglong>(n)).toStdString();
    };
    // A record with hits joins the list; false once the list is full.
    auto listHit = [this](const RecordRec& record, const std::string& hitText) {
        fdAppendHitText(RunNow.findMatchTexts, record.id, hitText);
        grAddRecordRow(FindGrid, record.id);
        grRefreshRecordRow(FindGrid, record, -1);
        fitRowHeight(record.id, hitText);
        if (FindGrid.Model().DataRows() < kFindRowLimit) return true;
        suMsgBox(glMsgArg(txtGet(467, 0), std::to_string(kFindRowLimit)), vbExclamation);
        StartButt.SetCaption(txtGet(465, 0));
        return false;
    };
    auto stopAsked = [this, &stopCaption, &work] {
        return !isVisible() || StartButt.Caption() != stopCaption || work->stopAsked();
    };
    FindCounts counts;
    // A client asks its server to search (a record at a time over the
    // network would take minutes for a large folder); the hits come back
    // as the server finds them.
    bool searched = false;
    if (neNetMode() == kNetClient && fdElsewhere()) {
        FindElsewhere there;
        there.hit = [&listHit](int32_t id, const std::string& hitText, const RecordRec* sent) {
            if (sent) return listHit(*sent, hitText);
            RecordRec record;
            neLoadRecordOnce(id, record, false);
            if (RecordLoadFailed || record.id != id) return true;
            return listHit(record, hitText);
        };
        there.progress = [&](const FindCounts& c) {
            setCounter(searchedText(c.visited));
            const double percent =
                c.total <= 0 ? 0.0 : std::min(99.0, 100.0 * static_cast<double>(c.visited) / static_cast<double>(c.total));
            mwProgress(percent, searchedText(c.visited));
        };
        there.stopAsked = stopAsked;
        searched = fdElsewhere()(settings_, kFindRowLimit, there, counts);
    }
    if (!searched) {
        FindWalk walk(settings_);
        RecordRec record;
        std::string hitText;
        // The counter follows the walk as often as the panel repaints (a
        // label set per record cost more than the search).
        auto shownAt = std::chrono::steady_clock::time_point{};
        while (!stopAsked()) {
            if (!walk.next(record, hitText)) break;
            if (!hitText.empty() && !listHit(record, hitText)) break;
            const std::string searched = searchedText(walk.visited);
            if (const auto now = std::chrono::steady_clock::now();
                now - shownAt >= std::chrono::milliseconds(kLongWorkPumpMs)) {
                shownAt = now;
                setCounter(searched);
            }
            // The share of the records searched; the panel stays up to the end.
            const double percent = std::min(walk.percentDone(), 99.0);
            mwProgress(percent, searched + " - " + walk.folder().name);
            work->step(percent);
        }
        counts.hits = walk.hits;
        counts.hitRecords = walk.hitRecords;
        counts.visited = walk.visited;
        counts.total = walk.total;
    }
    searching_ = false;
    // A search the user stopped says where it stopped: how many of the
    // records it had to search it searched, then what it found in them.
    // The panel's Cancel stops it as the window's Stop does.
    const bool stopped = StartButt.Caption() != stopCaption || work->stopAsked();
    work.reset();
    const std::string found = txtGet(462, 0) + " " + std::to_string(counts.hits) + " " +
                              glCountForm(txtGet(462, 1), counts.hits) + " " + std::to_string(counts.hitRecords) +
                              " " + glCountForm(txtGet(462, 2), counts.hitRecords);
    if (stopped && counts.total > 0 && counts.visited < counts.total) {
        setCounter(glMsgArgs(glCountForm(txtGetOr(kFindStoppedText, 0, "Stopped after [*] of [*] records."), counts.total),
                             {locale.toString(static_cast<qlonglong>(counts.visited)).toStdString(),
                              locale.toString(static_cast<qlonglong>(counts.total)).toStdString()}) +
                   " " + found);
    } else {
        setCounter(found);
    }
    StartButt.SetCaption(txtGet(465, 0));
    ReportButt.SetEnabled(FindGrid.Model().DataRows() > 0);
    grRefreshRows(FindGrid, false);
    coReleaseJobMemory();
}

// ---------------------------------------------------------------- replace

void FindForm::ReplaceChosen(const std::string& key) {
    if (settings_.terms.terms.empty()) return;
    // A replacement with letters the database's code page cannot hold is
    // refused before anything is asked or changed.
    if (const QString unfit = codecUnfit(ReplaceText.text()); !unfit.isEmpty()) {
        stTellUnfit(unfit);
        return;
    }
    const std::string replacement = ReplaceText.Text();
    const std::vector<int32_t> chosen =
        key == "sel" ? grSelectedRecordIds(FindGrid, false) : grListedRecordIds(FindGrid, false);
    // Only records the user may change are replaced in: without that right
    // on any of them nothing is asked, and the message names the right.
    const std::vector<int32_t> ids = fdChangeableRecords(chosen);
    if (ids.empty() && !chosen.empty()) {
        suMsgBox(txtGet(kReplaceTexts, kReplaceRefusedLine), vbExclamation);
        return;
    }
    std::string question = glCountForm(txtGet(kReplaceTexts, 0), static_cast<int64_t>(ids.size()));
    question = glReplaceAll(question, "[*1]", settings_.terms.terms[0]);
    question = glReplaceAll(question, "[*2]", replacement);
    question = glReplaceAll(question, "[*3]", std::to_string(ids.size()));
    if (ids.size() < chosen.size())
        question += "\r\n" + glMsgCount(txtGet(kReplaceTexts, kReplaceReadOnlyLine),
                                          static_cast<int64_t>(chosen.size() - ids.size()));
    if (suMsgBox(question, vbYesNoCancel + vbQuestion) != vbYes) return;
    // The main window's current record is saved first (its pending edits
    // taken over, its edit copy released), so that the replace writes the
    // stored record and nothing writes the old text back over it. A record
    // that may not be saved (a check refused it) stops the replace: its
    // message has told the user why.
    const int32_t shownId = RecordNow.id;
    const bool shownAmong = shownId > 0 && std::find(ids.begin(), ids.end(), shownId) != ids.end();
    if (shownAmong && frSaveRecordNow(0, 0) == 0) return;
    const std::string replacedText = txtGet(kReplaceTexts, 1);
    const int32_t changed = fdReplaceRecords(ids, settings_, replacement, [this, &replacedText](const RecordRec& record) {
        ParSet(RunNow.findMatchTexts, std::to_string(record.id), replacedText);
        grRefreshRecordRow(FindGrid, record, -1);
    });
    // The save let the shown record go: it is loaded again as stored, so
    // that the form shows the replaced values and the user's next edit goes
    // into a record that is held for editing. A copy held without an edit
    // slot (the list alone shows) is read again the same way.
    if (shownAmong) {
        if (RecordNow.id == shownId && RecordNow.editSlot == -1) neLoadAdRec(shownId, RecordNow, false, false);
        int32_t id = shownId;
        frSetRecord(id, 0, 0, 0);
    }    suMsgBox(glMsgArg(txtGet(kReplaceDoneText, 0), changed), vbInformation);
}

// ---------------------------------------------------------------- results

void FindForm::ReportClick() {
    const std::vector<int32_t> ids = grListedRecordIds(FindGrid, false);
    int16_t show = -1;
    int16_t noArrange = 0;
    frSetReport(show, noArrange);
    std::string title = txtGet(469, 3);
    std::string kind = "find";
    frSetResultTitle(0, title, kind);
    if (Grid* list = mainSurface().ReportList) {
        tsSet(*list, resultsSheet());
        grFillRecords(*list, ids, true);
    }
    adUpdateResultMenu();
}

void FindForm::OpenCurrentRecord() {
    int32_t id = grCurrentRecordId(FindGrid);
    if (id <= 0) return;
    if (ParGetNum(Head.props, "find_records_action") != 0) {
        std::string size;
        suEditRecords(dialogTargets().currentHostForm(), {id}, 1, id, size);
    } else {
        frSetRecord(id, 0, 0, 0);
    }
}

void FindForm::gridKeyDown(int& keyCode, int) {
    if (keyCode != kEnterKey) return;
    bool cancel = false;
    grOnSelectRecord(FindGrid, cancel, false, true, false);
}

void FindForm::gridMouseUp(int button) {
    if (button == 2) editResultsSheet();
}

void FindForm::editResultsSheet() {
    const std::string edited = suEditTableSheet(resultsSheet(), false, false, false, false, 1);
    if (SheetEditCancelFlag || edited == "delete") return;
    storeResultsSheet(edited);
    // The rows of the last search come back under the new layout.
    const std::vector<int32_t> listed = grListedRecordIds(FindGrid, false);
    tsSet(FindGrid, edited);
    FindGrid.SetMultiLineText(true);
    grFillRecords(FindGrid, listed, true);
    for (const int32_t id : listed) fitRowHeight(id, ParGet(RunNow.findMatchTexts, std::to_string(id)));
}

// ---------------------------------------------------------------- the run's window

FindForm& qrFindForm() {
    auto& slot = findFormSlot();
    if (!slot) slot = std::make_unique<FindForm>();
    return *slot;
}

bool qrFindFormShown() { return findFormSlot() && findFormSlot()->isVisible(); }

void qrShowFind(const FindRequest& request) { qrFindForm().Open(request); }

void qrUnloadFindForm() {
    auto& slot = findFormSlot();
    if (!slot) return;
    slot->hide();
    if (slot->Searching()) {
        // The search sees the hidden window and ends; the window stays
        // until then.
        slot->StartButt.SetCaption(txtGet(465, 0));
        return;
    }
    slot.reset();
}
