// The table-sheet editor window's frame: its controls and captions, Init,
// the pages and their tabs, the group field lists, the first activation,
// the caption, OK, Cancel, the close box and help.
#include "sheets/tseditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLocale>

#include <cmath>
#include <memory>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/paramtexts.h"
#include "sheets/tablesheet.h"
#include "ui/ctlutil.h"
#include "ui/storedbox.h"
#include "ui/panels.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// Gives each hook a callable default, so the editor calls them without testing for empty ones. The
// defaults act like a cancelled dialog or an unchanged value.
TsEditorHooks defaultHooks() {
    TsEditorHooks h;
    h.pickColor = [](int32_t colour, bool& cancelled) {
        // colourClick then returns before it paints the button or writes to the sheet.
        cancelled = true;
        return colour;
    };
    h.chooseFont = [](const FontRec& font, bool& cancelled) {
        cancelled = true;
        return font;
    };
    h.listSheetColumns = [](const std::string&, std::vector<std::string>& keys,
                            std::vector<std::string>& texts) {
        // Empty lists make SetList add no rows.
        keys.clear();
        texts.clear();
    };
    h.editColorRules = [](std::string&, const std::string&, int32_t) { return false; };
    h.editSortKeys = [](const std::string& sortText, int32_t) { return sortText; };
    h.groupTotalsWizard = [](std::string&, int) { return false; };
    h.pickPicture = [](const std::string& code) { return code; };
    h.showHelp = [](const std::string&) {};
    h.beep = [] { QApplication::beep(); };
    return h;
}

// The page of each tab: key, caption text line of 851 (or text 4350/0 for
// the background), panel item.
struct PageDef {
    // The tab's key. showPage compares it with the selected tab's key to find the page to show.
    const char* key;
    int16_t text;
    int16_t line;
    // Index into TS_Frame. It does not follow the order of the tabs.
    int frame;
};
constexpr PageDef kPages[] = {
    {"ts_cols", 851, 0, 1},
    {"ts_rows", 851, 1, 2},
    {"ts_header", 851, 3, 6},
    {"ts_back", 4350, 0, 5},
    {"ts_sort", 851, 2, 4},
};

// Geometry, twips: the tab strip and its pages, the preview beside them.
constexpr int kTabLeft = 120, kTabTop = 120, kTabWidth = 6000, kTabHeight = 6300;
// 120 twips lie between the strip and the preview (120 + 6000 + 120 = 6240) and again right of it
// (6240 + 4200 + 120 = 10560), so a change of one width shifts the others.
constexpr int kPreviewLeft = 6240, kPreviewWidth = 4200;
// The buttons start 120 twips below the strip: 120 + 6300 + 120.
constexpr int kButtonTop = 6540, kWindowWidth = 10560, kWindowHeight = 7140;
// The captions of the four sheet buttons (rename, copy, paste, delete) and
// their width.
constexpr int16_t kSheetButtonTexts = 9783;
// Four buttons at a step of 1230 end at 4950, clear of the OK button at 6600.
constexpr int kSheetButtonWidth = 1140;

// A local static, so nothing is built at program start; Qt allows no widget before the application
// object exists. The slot owns the window.
std::unique_ptr<tsForm>& windowSlot() {
    static std::unique_ptr<tsForm> window;
    return window;
}

}  // namespace

TsEditorHooks& tsEditorHooks() {
    static TsEditorHooks hooks = defaultHooks();
    return hooks;
}

void tsEditorHooksReset() { tsEditorHooks() = defaultHooks(); }

// Builds the window at the first call. OK and Cancel merely hide it, so a later call returns the
// same window with its old contents, and Init has to run before it is shown again. The reference
// holds until tsUnloadEditorWindow.
tsForm& tsEditorWindow() {
    auto& w = windowSlot();
    if (!w) w = std::make_unique<tsForm>();
    return *w;
}

// Destroys the window and its controls; references from tsEditorWindow are invalid afterwards.
// Without a window this does nothing.
void tsUnloadEditorWindow() { windowSlot().reset(); }

// Answers without creating the window, which tsEditorWindow would do.
bool tsEditorWindowLoaded() { return windowSlot() != nullptr; }

// ---------------------------------------------------------------- building

tsForm::tsForm()
    : TS_Frame(this),
      tsBuffButt(this),
      ts_Cols(pageOf(1)),
      tsColSep(pageOf(1)),
      ts_Lab(this, [this](QWidget*, int i) {
          // The page a label is a child of, by label number: label 6 lies on page 5. The table
          // must agree with the page under which buildControls places the label, or it would
          // appear among the wrong controls.
          static constexpr int page[15] = {6, 1, 2, 2, 1, 6, 5, 1, 4, 1, 1, 2, 5, 5, 5};
          return new Label(pageOf(i >= 0 && i < 15 ? page[i] : 1));
      }),
      AlignCombo(pageOf(1)),
      TS_ColCol(this, [this](QWidget*, int i) {
          // Same numbering as the colour keys of colourClick: 0 and 1 on the columns page, 2 and 3
          // on the header page, 4 to 6 on the rows page, 7 and 8 on the background page.
          static constexpr int page[9] = {1, 1, 6, 6, 2, 2, 2, 5, 5};
          return new PicBox(pageOf(i >= 0 && i < 9 ? page[i] : 1));
      }),
      TS_Butt(this, [this](QWidget*, int i) { return new CommandButton(pageOf(i == 2 ? 6 : 1)); }),
      ts_ColText(pageOf(1)),
      ts_LockCheck(pageOf(1)),
      tsMoveButt(pageOf(1)),
      tsRSep(this, [this](QWidget*, int i) { return new PicBox(pageOf(i == 0 ? 6 : i == 1 ? 5 : 2)); }),
      tsSelHide(pageOf(2)),
      tsSelGradCheck(pageOf(2)),
      ts_FitLastCheck(pageOf(2)),
      TS_RowHeightCombo(pageOf(2)),
      ts_RecIntCheck(pageOf(2)),
      ts_RecIntText(pageOf(2)),
      ts_HeaderCheck(pageOf(6)),
      ts_Check(this, [this](QWidget*, int i) { return new CheckBox(pageOf(i == 2 ? 2 : 5)); }),
      ts_GridCheck(pageOf(5)),
      tsGrid3DCheck(pageOf(5)),
      ts_RowsTransp(pageOf(5)),
      ts_BackPic(pageOf(5)),
      tsSortSep(pageOf(4)),
      SortButt(pageOf(4)),
      ts_GrCombo(pageOf(4)),
      ts_grLab(pageOf(4)),
      ts_grHFFont(pageOf(4)),
      ts_grHFBackCol(pageOf(4)),
      ts_grHFForeCol(pageOf(4)),
      ts_grSumButt(pageOf(4)),
      ts_GroupCollapse(pageOf(4)) {
    setObjectName(QLatin1String(kTsFormObjectName));
    setModal(true);
    // Laid out for this size: the window keeps it.
    setFixedSize(uiTwipsToPx(kWindowWidth), uiTwipsToPx(kWindowHeight));
    buildControls();
    loadCaptions();
}

tsForm::~tsForm() = default;

// Called while the members are being constructed. C++ initialises members in the order of their
// declaration, so TS_Frame must be declared before the controls that are built on a page.
QWidget* tsForm::pageOf(int frameItem) { return &TS_Frame[frameItem]; }

// Places the controls in twips, fills the fixed lists and then connects the events. The sheet
// plays no part here; its values come in with Init, which may run many times for one construction.
void tsForm::buildControls() {
    MainTab.Move(kTabLeft, kTabTop, kTabWidth, kTabHeight);
    MainTab.SetVisible(true);
    MainTab.setObjectName(QStringLiteral("MainTab"));
    // The pages lie inside the tab strip's frame, one shown at a time.
    for (const PageDef& p : kPages) {
        // Pages are reached by their frame number, the same index pageOf takes, so the controls
        // below land on the panel framed here.
        PicBox& panel = TS_Frame[p.frame];
        glFramePanel(panel, MainTab);
        panel.setObjectName(QStringLiteral("TsPage"));
    }
    TS_Grid.Move(kPreviewLeft, kTabTop + 330, kPreviewWidth, kTabHeight - 395);
    // The sheet buttons say what they do in words (their tooltips say it
    // in full).
    for (int i = 0; i <= 3; ++i) {
        tsBuffButt[i].Move(kTabLeft + i * (kSheetButtonWidth + 90), kButtonTop, kSheetButtonWidth, 375);
        tsBuffButt[i].SetCaption(txtGet(kSheetButtonTexts, static_cast<int16_t>(i)));
        tsBuffButt[i].SetVisible(true);
    }
    // The three buttons step by 1320 from the right edge: 6600, 7920 and 9240. The last one ends
    // at 10440, leaving 120 twips.
    OkButt.Move(kWindowWidth - 3 * 1320, kButtonTop, 1200, 375);
    CancelButt.Move(kWindowWidth - 2 * 1320, kButtonTop, 1200, 375);
    HelpButt.Move(kWindowWidth - 1320, kButtonTop, 1200, 375);
    for (QPushButton* b : {static_cast<QPushButton*>(&OkButt), static_cast<QPushButton*>(&CancelButt),
                           static_cast<QPushButton*>(&HelpButt)}) {
        // In a QDialog, push buttons are auto-default and Enter would press one. Here Enter has to
        // reach the column list, where it toggles the row.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Places a control of a page and shows it (the page's visibility then
    // decides).
    auto put = [](Control& c, int left, int top, int width, int height) {
        c.Move(left, top, width, height);
        c.SetVisible(true);
    };
    // The list ends at 60 + 2400 = 2460 and 120 twips follow. The panel's width of 3240 takes it
    // to 5820, inside the page's 6000.
    const int R = 2580;  // left of the column panel beside the list
    // Columns page.
    put(ts_Cols, 60, 60, 2400, 5700);
    put(tsColSep[4], R, 60, 3240, 300);
    put(ts_Lab[9], R, 420, 1200, 255);
    put(ts_ColText, R + 1260, 390, 1980, 315);
    put(ts_LockCheck, R, 780, 3240, 285);
    // Takes the same place as ts_LockCheck, so no more than one of the two may be visible.
    put(TS_Butt[1], R, 750, 3240, 345);
    TS_Butt[1].SetVisible(false);  // shown instead of the lock box (ShowCurCol)
    put(tsMoveButt[0], R, 1170, 1560, 345);
    put(tsMoveButt[1], R + 1680, 1170, 1560, 345);
    put(ts_Lab[1], R, 1620, 1800, 255);
    put(TS_ColCol[0], R + 1860, 1590, 1380, 315);
    put(ts_Lab[4], R, 1980, 1800, 255);
    put(TS_ColCol[1], R + 1860, 1950, 1380, 315);
    put(ts_Lab[7], R, 2340, 1800, 255);
    put(AlignCombo, R + 1860, 2310, 1380, 315);
    put(TS_Butt[0], R, 2730, 3240, 345);
    put(TS_Butt[3], R, 3150, 3240, 345);
    put(ts_Lab[10], R, 3600, 3240, 900);
    // Rows page: selection, rows, print interval.
    put(tsRSep[4], 60, 60, 5790, 300);
    put(tsSelHide, 120, 420, 5600, 285);
    put(tsSelGradCheck, 120, 750, 5600, 285);
    put(ts_Lab[3], 120, 1110, 2200, 255);
    // The order on screen is 5, 6, 4: ts_sel_colb, ts_sel_colf, ts_sel_colb2. The index decides
    // which key a button writes, not its place.
    put(TS_ColCol[5], 2400, 1080, 900, 315);
    put(TS_ColCol[6], 3360, 1080, 900, 315);
    put(TS_ColCol[4], 4320, 1080, 900, 315);
    put(tsRSep[2], 60, 1560, 5790, 300);
    put(ts_FitLastCheck, 120, 1920, 5600, 285);
    put(ts_Check[2], 120, 2250, 5600, 285);
    put(ts_Lab[2], 120, 2610, 2200, 255);
    put(TS_RowHeightCombo, 2400, 2580, 1800, 315);
    put(tsRSep[3], 60, 3060, 5790, 300);
    put(ts_RecIntCheck, 120, 3420, 5600, 285);
    put(ts_Lab[11], 120, 3780, 2200, 255);
    put(ts_RecIntText[0], 2400, 3750, 1200, 315);
    put(ts_RecIntText[1], 3720, 3750, 1200, 315);
    // Header page.
    put(tsRSep[0], 60, 60, 5790, 300);
    put(ts_HeaderCheck[0], 120, 420, 5600, 285);
    put(ts_HeaderCheck[1], 120, 750, 5600, 285);
    put(ts_Lab[0], 120, 1110, 2200, 255);
    // Item 3 holds the header's back colour and item 2 its text colour, so the numbers run against
    // the order on the page.
    put(TS_ColCol[3], 2400, 1080, 900, 315);
    put(ts_Lab[5], 120, 1470, 2200, 255);
    put(TS_ColCol[2], 2400, 1440, 900, 315);
    put(TS_Butt[2], 120, 1860, 3000, 345);
    // Background page.
    put(tsRSep[1], 60, 60, 5790, 300);
    put(ts_GridCheck, 120, 420, 5600, 285);
    put(ts_Lab[6], 120, 780, 2200, 255);
    put(TS_ColCol[7], 2400, 750, 900, 315);
    put(tsGrid3DCheck, 120, 1140, 5600, 285);
    put(ts_Lab[14], 120, 1500, 2200, 255);
    put(ts_RowsTransp, 2400, 1470, 1200, 315);
    put(ts_Check[0], 120, 1860, 2200, 285);
    put(TS_ColCol[8], 2400, 1830, 900, 315);
    put(ts_Check[1], 120, 2220, 2200, 285);
    put(ts_BackPic, 2400, 2190, 1800, 345);
    put(ts_Lab[12], 120, 2700, 5600, 255);
    put(ts_Lab[13], 120, 3000, 5600, 255);
    // Sort and grouping page.
    put(tsSortSep[0], 60, 60, 5790, 300);
    put(ts_Lab[8], 120, 420, 1300, 255);
    put(SortButt, 1500, 390, 4200, 345);
    put(tsSortSep[1], 60, 900, 5790, 300);
    for (int level = 0; level <= 1; ++level) {
        // Two blocks with one line per group level, 360 twips apart: the fields at 1260 and 1620,
        // the group header styles at 2340 and 2700.
        const int y = 1260 + level * 360;
        put(ts_grLab[level], 120, y + 30, 1300, 255);
        put(ts_GrCombo[level], 1500, y, 2400, 315);
        put(ts_grSumButt[level], 4020, y, 1680, 345);
        const int yy = 2340 + level * 360;
        // Labels 3 and 4 name the levels of the second block; labels 5 and 6 are the headings over
        // its two colour columns.
        put(ts_grLab[3 + level], 120, yy + 30, 1300, 255);
        put(ts_grHFFont[level], 1500, yy, 1200, 345);
        put(ts_grHFBackCol[level], 2820, yy + 15, 900, 315);
        put(ts_grHFForeCol[level], 3840, yy + 15, 900, 315);
    }
    put(ts_grLab[5], 2820, 2040, 900, 255);
    put(ts_grLab[6], 3840, 2040, 900, 255);
    put(ts_GroupCollapse, 120, 3120, 5600, 285);

    // Separators.
    for (int i = 0; i <= 4; ++i) SetSeparator(tsRSep[i], txtGet(869, static_cast<int16_t>(i)), false, false, false, "arsel", -1);
    for (int i = 0; i <= 1; ++i)
        SetSeparator(tsSortSep[i], txtGet(868, static_cast<int16_t>(i)), false, false, false, "arsel", -1);
    SetSeparator(tsColSep[4], "", false, false, false, "arsel", -1);

    // The lists of fixed items.
    TS_RowHeightCombo.Clear();
    // The lists are filled before their events are connected further down, so adding items here
    // cannot reach a handler and write to a sheet.
    TS_RowHeightCombo.AddItem(txtGet(864, 0));
    const QString point = QLocale().decimalPoint();
    // i counts halves of the normal height: 3 gives "1", the locale's decimal point and "5", 4
    // gives "2", 10 gives "5". The entry for i sits at position i - 2, for which tsRowHeightPixels
    // computes i x 10 pixels. Both must change together.
    for (int i = 3; i <= 10; ++i) {
        std::string factor = std::to_string(i / 2);
        if (i % 2 == 1) factor += point.toStdString() + "5";
        TS_RowHeightCombo.AddItem(factor + " " + txtGet(864, 1));
    }
    glFillComboNumbers(ts_RowsTransp, 0, 95, 5, "%");
    AlignCombo.Clear();
    for (int16_t line = 1; line <= 3; ++line) AlignCombo.AddItem(txtGet(175, line));

    // The preview and the column list.
    TS_Grid.SetVisible(true);
    ts_Cols.SetMultiSelect(true);
    // Puts the tab strip at the bottom of the stacking order, so it cannot cover sibling widgets
    // that lie within its area.
    MainTab.lower();

    // Events.
    connect(&MainTab, &TabStrip::Click, this, [this] { showPage(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { okClick(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { cancelClick(); });
    // The hook is looked up at the click, so one registered after the window was built is used.
    connect(&HelpButt, &CommandButton::Click, this, [] { tsEditorHooks().showHelp("ts_editor.htm"); });
    for (int i = 0; i <= 3; ++i)
        connect(&tsBuffButt[i], &CommandButton::Click, this, [this, i] { buffClick(i); });

    connect(&ts_Cols, &Grid::KeyPress, this, [this](int& ascii) { colsKeyPress(ascii); });
    // Enter is no character for the grid: it toggles through its key code.
    connect(&ts_Cols, &Grid::KeyDown, this, [this](int& code, int) {
        // code is handed on by reference. colsKeyPress sets it to 0 after a toggle, which marks
        // the key as used up.
        if (code == 13) colsKeyPress(code);
    });
    connect(&ts_Cols, &Grid::MouseUp, this, [this](int, int, int, int) { colsMouseUp(); });
    connect(&ts_Cols, &Grid::RowChanged, this, [this] { colsRowChanged(); });
    connect(&AlignCombo, &ComboBox::Click, this, [this] { alignClick(); });
    for (int i = 0; i <= 8; ++i) connect(&TS_ColCol[i], &PicBox::Click, this, [this, i] { colourClick(i); });
    for (int i = 0; i <= 3; ++i) connect(&TS_Butt[i], &CommandButton::Click, this, [this, i] { buttClick(i); });
    for (int i = 0; i <= 2; ++i) connect(&ts_Check[i], &CheckBox::Click, this, [this] { checkClick(); });
    connect(&ts_BackPic, &CommandButton::Click, this, [this] { backPicClick(); });

    connect(&TS_Grid, &Grid::HeaderClick, this, [this](int col, int, int, int, int) { previewHeaderClick(col); });
    // cancel goes through by reference: the handler decides whether the preview's row may change.
    connect(&TS_Grid, &Grid::BeforeRowChange, this,
            [this](int32_t, int32_t, bool& cancel) { previewBeforeRowChange(cancel); });
    connect(&TS_Grid, &Grid::MouseUp, this, [this](int, int, int, int) { previewMouseUp(); });
    connect(&TS_Grid, &Grid::BeforeColumnMove, this,
            [this](int col, int position, bool& cancel) { previewColumnMove(col, position, cancel); });
    // A width dragged in the preview is taken over at once; okClick syncs once more before the
    // window closes.
    connect(&TS_Grid, &Grid::AfterColumnResize, this, [this](int) { SyncPreviewCols(); });
    for (int i = 0; i <= 1; ++i) connect(&tsMoveButt[i], &CommandButton::Click, this, [this, i] { moveClick(i); });
    connect(&ts_ColText, &TextBox::Change, this, [this] { colTextChange(); });
    connect(&ts_LockCheck, &CheckBox::Click, this, [this] { lockClick(); });

    connect(&SortButt, &CommandButton::Click, this, [this] { sortClick(); });
    for (int i = 0; i <= 1; ++i) {
        connect(&ts_GrCombo[i], &ComboBox::Click, this, [this, i] { groupComboClick(i); });
        connect(&ts_grHFBackCol[i], &PicBox::Click, this, [this, i] { groupColourClick(true, i); });
        connect(&ts_grHFForeCol[i], &PicBox::Click, this, [this, i] { groupColourClick(false, i); });
        connect(&ts_grHFFont[i], &CommandButton::Click, this, [this, i] { groupFontClick(i); });
        connect(&ts_grSumButt[i], &CommandButton::Click, this, [this, i] { groupSumClick(i); });
    }
    connect(&ts_GroupCollapse, &CheckBox::Click, this, [this] { groupCollapseClick(); });

    connect(&tsSelGradCheck, &CheckBox::Click, this,
            [this] { plainOptionClick("ts_sel_gradient", tsSelGradCheck.Value()); });
    connect(&tsSelHide, &CheckBox::Click, this, [this] { plainOptionClick("ts_sel_hide", tsSelHide.Value()); });
    connect(&tsGrid3DCheck, &CheckBox::Click, this,
            [this] { plainOptionClick("ts_grid3d", tsGrid3DCheck.Value()); });
    // The box and the key have opposite senses: a ticked box (1) is passed on as 0, a cleared one
    // as 1. Init turns the value back the same way.
    connect(&ts_FitLastCheck, &CheckBox::Click, this,
            [this] { plainOptionClick("ts_nofitlastcol", 1 - ts_FitLastCheck.Value()); });
    connect(&TS_RowHeightCombo, &ComboBox::Click, this, [this] { rowHeightClick(); });
    connect(&ts_RowsTransp, &ComboBox::Click, this, [this] { rowsTranspClick(); });
    for (int i = 0; i <= 1; ++i) {
        connect(&ts_HeaderCheck[i], &CheckBox::Click, this, [this] { headerCheckClick(); });
        connect(&ts_RecIntText[i], &TextBox::Change, this, [this, i] { recIntTextChange(i); });
    }
    connect(&ts_GridCheck, &CheckBox::Click, this, [this] { gridCheckClick(); });
    connect(&ts_RecIntCheck, &CheckBox::Click, this, [this] { recIntCheckClick(); });
}

void tsForm::loadCaptions() {
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    HelpButt.SetCaption(txtGet(5, 0));
    // Same order as the button captions of text 9783, so line i must describe button i in both
    // texts.
    for (int i = 0; i <= 3; ++i) tsBuffButt[i].setToolTip(uiToWidget(txtGet(2940, static_cast<int16_t>(i))));
    TS_Butt[3].setToolTip(uiToWidget(txtGet(3230, 3)));
    struct Caption {
        QWidget* control;
        int16_t text;
        int16_t line;
    };
    const Caption captions[] = {
        {&ts_Lab[7], 175, 0},       {&ts_Lab[1], 860, 1},        {&ts_Lab[4], 860, 2},
        {&ts_Lab[9], 860, 6},       {&TS_Butt[1], 860, 4},       {&TS_Butt[0], 860, 5},
        {&TS_Butt[2], 860, 5},      {&ts_grHFFont[0], 860, 5},   {&ts_grHFFont[1], 860, 5},
        {&ts_LockCheck, 860, 7},    {&ts_Lab[8], 861, 0},        {&ts_Lab[0], 862, 0},
        {&ts_Lab[5], 862, 1},       {&ts_HeaderCheck[0], 862, 2}, {&ts_HeaderCheck[1], 862, 4},
        {&ts_FitLastCheck, 862, 3}, {&ts_Lab[2], 863, 0},        {&ts_Lab[3], 863, 1},
        {&ts_Lab[6], 863, 2},       {&ts_GridCheck, 863, 3},     {&tsGrid3DCheck, 863, 4},
        {&ts_Lab[10], 866, 2},      {&tsMoveButt[0], 867, 0},    {&tsMoveButt[1], 867, 1},
        {&ts_grLab[0], 870, 0},     {&ts_grLab[1], 870, 1},      {&tsSelGradCheck, 871, 0},
        {&tsSelHide, 871, 1},       {&ts_RecIntCheck, 875, 0},   {&ts_Lab[11], 875, 1},
        {&ts_Lab[12], 884, 0},      {&ts_Lab[13], 884, 1},       {&ts_GroupCollapse, 885, 0},
        {&ts_grSumButt[0], 885, 1}, {&ts_grSumButt[1], 885, 1},  {&ts_grLab[3], 886, 0},
        {&ts_grLab[4], 886, 1},     {&ts_grLab[5], 886, 2},      {&ts_grLab[6], 886, 2},
        {&ts_Check[0], 4360, 0},    {&ts_Check[1], 4360, 1},     {&ts_Lab[14], 4360, 2},
        {&ts_Check[2], 4520, 0},
    };
    for (const Caption& c : captions) glSetCaption(c.control, txtGet(c.text, c.line));
    ts_BackPic.SetCaption("...");
}

// ---------------------------------------------------------------- Init

void tsForm::setSectionVisible(int section, bool visible) {
    // The section number is that of its separator in tsRSep. For a number other than 2, 3 or 4 the
    // list stays empty and nothing changes.
    std::vector<Control*> controls;
    switch (section) {
    case 2:
        controls = {&tsRSep[2], &ts_FitLastCheck, &ts_Check[2], &ts_Lab[2], &TS_RowHeightCombo};
        break;
    case 3:
        controls = {&tsRSep[3], &ts_RecIntCheck, &ts_Lab[11], &ts_RecIntText[0], &ts_RecIntText[1]};
        break;
    case 4:
        // The section's label and three colour buttons go along with its check boxes; a control
        // added to the section has to be listed here too, or it stays visible when the rest is
        // hidden.
        controls = {&tsRSep[4], &tsSelHide, &tsSelGradCheck, &ts_Lab[3], &TS_ColCol[4], &TS_ColCol[5],
                    &TS_ColCol[6]};
        break;
    default: break;
    }
    for (Control* c : controls) c->SetVisible(visible);
}

void tsForm::paintColourButton(PicBox& box, int32_t colour) {
    glDrawDropButton(box, colour, true);
    // Keeps the colour with the button as a decimal number; white is "16777215".
    box.Tag = std::to_string(colour);
}

// Prepares the window for one opening from the sheet in tsParSS, which has to be in place before
// the call. It can change that sheet: columns are repaired, group defaults added and, for
// printing, background options reset. The preview is left to firstActivation.
void tsForm::Init(bool showSort, bool showGroup, bool forPrint) {
    // 1. Flags, the cancel signal, events off until the first activation.
    ShowSort = showSort;
    ShowGroup = showGroup;
    ForPrint = forPrint;
    // cancelClick sets this to "1". A mark left from the previous opening would make an OK look
    // like a Cancel.
    CancelButt.Tag.clear();
    // Arms the next showing: showEvent or changeEvent then runs firstActivation once for this
    // Init.
    FirstActivation = true;
    // Stays on until firstActivation, so that checkClick does not write half-filled boxes back
    // into the sheet.
    EventsOff = true;
    // Each opening starts with no current column and no selection.
    CurColID = 0;
    SelColIDs.clear();
    SelColN = 0;
    MultiSel = false;
    pendingCellCol_ = 0;

    // 2. Columns of deleted elements leave the sheet.
    tsCheckColumns(tsParSS);

    // 3. and 4. The options the print flag decides.
    setSectionVisible(2, !ForPrint);
    // Selection colours, like the row options before them, are for the screen; the interval
    // section takes their place when printing.
    setSectionVisible(4, !ForPrint);
    setSectionVisible(3, ForPrint);
    for (Control* c : std::initializer_list<Control*>{&tsGrid3DCheck, &ts_BackPic, &ts_Check[0], &ts_Check[1],
                                                      &TS_ColCol[8], &ts_Lab[14], &ts_RowsTransp})
        c->SetVisible(!ForPrint);
    if (ForPrint) {
        // The controls for these options are hidden when printing, so the sheet itself is reset.
        // This must precede step 7, which fills the boxes from the same keys.
        ParSet(tsParSS, "ts_back_col_u", "");
        ParSet(tsParSS, "ts_back_pic_u", "");
        ParSet(tsParSS, "ts_back_rows_transp", "0");
    }

    // 5. The sheet's form.
    const int32_t formIndex = frFormIndex(ParGetNum(tsParSS, "ts_form_id"));
    // -1 stands for an unknown form. Form positions start at 1, and code that indexes FormsTable
    // with SheetFormI first tests it for 1 or more.
    SheetFormI = formIndex >= 1 && static_cast<size_t>(formIndex) < FormsTable.size() ? formIndex : -1;

    // 6. The tabs; the first is selected.
    MainTab.ClearTabs();
    for (const PageDef& p : kPages) {
        // The string_view makes this a comparison of texts; comparing the const char* directly
        // would compare addresses. The tab is dropped when neither sorting nor grouping is wanted;
        // with one of them it stays, the other's controls disabled.
        if (std::string_view(p.key) == "ts_sort" && !showGroup && !showSort) continue;
        MainTab.AddTab(p.key, txtGet(p.text, p.line));
    }

    // 7. Editing and background options.
    ts_Check[2].SetValue(ParGetNum(tsParSS, "ts_edit_allow") != 0 ? 1 : 0);
    ts_Check[0].SetValue(ParGetNum(tsParSS, "ts_back_col_u") != 0 ? 1 : 0);
    ts_Check[1].SetValue(ParGetNum(tsParSS, "ts_back_pic_u") != 0 ? 1 : 0);
    paintColourButton(TS_ColCol[8], ParGetNum(tsParSS, "ts_back_col"));
    glSelectComboNumber(ts_RowsTransp, ParGetNum(tsParSS, "ts_back_rows_transp"));

    // 8. The column list.
    SetList(false);

    // 9. and 10. Sorting and grouping.
    ts_Lab[8].SetEnabled(ShowSort);
    SortButt.SetEnabled(ShowSort);
    // Reads a key as a whole number, halves rounded away from zero.
    auto number = [this](const char* key) { return static_cast<int>(std::lround(ccVal(ParGet(tsParSS, key)))); };
    ts_GroupCollapse.SetValue(number("ts_collapse") != 0 ? 1 : 0);
    for (int level = 0; level <= 1; ++level) {
        ts_GrCombo[level].SetEnabled(showGroup);
        ts_grLab[level].SetEnabled(showGroup);
        ts_grSumButt[level].SetEnabled(showGroup);
    }
    ts_GroupCollapse.SetEnabled(showGroup);
    // Without grouping the lists are emptied, but ts_group_id0 and ts_group_id1 stay in the sheet
    // as they are.
    if (!showGroup) {
        ts_GrCombo[0].Clear();
        ts_GrCombo[1].Clear();
    } else {
        // Starting at level 0 fills both lists, since the loop there runs on to level 1.
        FillGroupCombo(0);
    }

    // 11. Group defaults.
    if (ParGet(tsParSS, "ts_gr_font0").empty()) {
        // An empty ts_gr_font0 stands for a sheet without group styles, and the four keys are then
        // written together. It has to happen before step 12 paints the buttons from them. The back
        // colours are RGB(230,230,230) for level 0 and RGB(255,255,220) for level 1.
        const std::string headerFont = ParGet(tsParSS, "ts_header_font");
        ParSet(tsParSS, "ts_gr_font0", headerFont);
        ParSet(tsParSS, "ts_gr_font1", headerFont);
        ParSet(tsParSS, "ts_gr_backcol0", std::to_string(230 + 230 * 256 + 230 * 65536));
        ParSet(tsParSS, "ts_gr_backcol1", std::to_string(255 + 255 * 256 + 220 * 65536));
    }

    // 12. The remaining controls.
    SortButt.SetCaption(tfParamValueText(130, ParGet(tsParSS, "ts_sort")));
    paintColourButton(TS_ColCol[3], number("ts_header_colb"));
    paintColourButton(TS_ColCol[2], number("ts_header_colf"));
    paintColourButton(TS_ColCol[5], number("ts_sel_colb"));
    paintColourButton(TS_ColCol[6], number("ts_sel_colf"));
    paintColourButton(TS_ColCol[4], number("ts_sel_colb2"));
    paintColourButton(TS_ColCol[7], number("ts_grid_col"));
    for (int i = 0; i <= 1; ++i) {
        const std::string n = std::to_string(i);
        // The joined key is a temporary that lives until the end of the full expression, so the
        // pointer from c_str() is valid throughout the call.
        paintColourButton(ts_grHFBackCol[i], number(("ts_gr_backcol" + n).c_str()));
        paintColourButton(ts_grHFForeCol[i], number(("ts_gr_forecol" + n).c_str()));
    }
    // The sheet stores the list position itself, 0 to 8 for the nine entries made in
    // buildControls.
    TS_RowHeightCombo.SetListIndex(number("ts_row_height"));
    ts_HeaderCheck[0].SetValue(number("ts_header") != 0 ? 1 : 0);
    ts_HeaderCheck[1].SetValue(number("ts_header_hide") != 0 ? 1 : 0);
    ts_GridCheck.SetValue(number("ts_grid") != 0 ? 1 : 0);
    tsGrid3DCheck.SetValue(number("ts_grid3d") != 0 ? 1 : 0);
    tsSelGradCheck.SetValue(number("ts_sel_gradient") != 0 ? 1 : 0);
    tsSelHide.SetValue(ParGetNum(tsParSS, "ts_sel_hide") != 0 ? 1 : 0);
    // Reads as (1 - number) != 0: a stored 0 ticks the box and a stored 1 clears it.
    ts_FitLastCheck.SetValue(1 - number("ts_nofitlastcol") != 0 ? 1 : 0);
    ts_RecIntCheck.SetValue(number("ts_recint") != 0 ? 1 : 0);
    ts_RecIntText[0].SetText(ParGet(tsParSS, "ts_recint0"));
    ts_RecIntText[1].SetText(ParGet(tsParSS, "ts_recint1"));
    // The interval boxes take part only while the interval is switched on.
    for (Control* c : std::initializer_list<Control*>{&ts_Lab[11], &ts_RecIntText[0], &ts_RecIntText[1]})
        c->SetEnabled(ts_RecIntCheck.Value() == 1);

    // 13. The first list row, the page of the selected tab, the buffer
    // buttons.
    if (ts_Cols.Model().DataRows() > 0) {
        // Comes after SetList has filled the rows. A row change raised here reaches
        // colsRowChanged, which takes the current column and the selection from the list.
        ts_Cols.SetRow(1);
        ts_Cols.EnsureVisible(ts_Cols.RowIndex());
    }
    // Needs the tabs of step 6, as the page shown is that of the selected tab.
    showPage();
    updateTSBuffButts();
}

void tsForm::FillGroupCombo(int level) {
    // Goes on to the deeper level, because whether level 1 is open depends on what level 0 holds.
    // Calling it for level 1 leaves level 0 alone.
    for (int lv = level; lv <= 1; ++lv) {
        const std::string key = "ts_group_id" + std::to_string(lv);
        const int32_t cur = static_cast<int32_t>(std::lround(ccVal(ParGet(tsParSS, key))));
        ComboBox& combo = ts_GrCombo[lv];
        combo.Clear();
        // Level 0 is open in any case; level 1 needs a field id above 0 at level 0.
        const bool open =
            lv == 0 || std::lround(ccVal(ParGet(tsParSS, "ts_group_id" + std::to_string(lv - 1)))) > 0;
        // The fields of the form after one empty item (no grouping).
        if (open && SheetFormI >= 1)
            glFillFieldList(combo, FormsTable[static_cast<size_t>(SheetFormI)].id, true, false, cur, false, false);
        // Put in at position 0 after the fields, which moves them down by one. The selection is
        // therefore searched for afterwards by item data, where 0 means no grouping.
        combo.AddItem("", 0);
        combo.SetItemData(0, 0);
        if (open) {
            // A stored field that is not in the list falls back to the empty item on screen; the
            // key itself is not rewritten here.
            int selected = 0;
            for (int i = 0; i < combo.ListCount(); ++i)
                if (combo.ItemData(i) == cur) selected = i;
            combo.SetListIndex(selected);
            combo.SetEnabled(true);
        } else {
            combo.SetEnabled(false);
            // A closed level must not keep a field: with ts_group_id0 at 0 and ts_group_id1 at 12,
            // the second becomes 0.
            ParSet(tsParSS, key, "0");
        }
    }
}

// ---------------------------------------------------------------- pages

void tsForm::showPage() {
    const std::string selected = MainTab.SelectedKey();
    // Keys differ from page to page, so at most one page is visible; with no tab selected they are
    // all hidden.
    for (const PageDef& p : kPages) TS_Frame[p.frame].SetVisible(selected == p.key);
}

// ---------------------------------------------------------------- activation

void tsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing and activating the window can both come here; the flag lets the first of them do the
    // work.
    if (FirstActivation) firstActivation();
}

void tsForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange is sent when the window loses activation too, hence the test for
    // isActiveWindow.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FirstActivation) firstActivation();
}

void tsForm::firstActivation() {
    // Cleared before the work starts, so an event caused by the calls below cannot start it a
    // second time.
    FirstActivation = false;
    // Init has filled the boxes by now, so from here on clicks are the user's and may write to the
    // sheet.
    EventsOff = false;
    RefreshPreview();
    // Set after the preview has been built once and kept on for the three calls that follow; it
    // must be off again before the user can work in the window.
    PreviewFrozen = true;
    ShowCurCol(true);
    // Init set these boxes while EventsOff was on, so their handlers are run by hand once the
    // window is up.
    headerCheckClick();
    gridCheckClick();
    TS_Grid.raise();
    PreviewFrozen = false;
    SetEditorCaption();
}

void tsForm::SetEditorCaption() {
    setWindowTitle(uiToWidget(txtGet(850, 0) + " - " + ParGet(tsParSS, "ts_name")));
}

// ---------------------------------------------------------------- closing

void tsForm::okClick() {
    // What the window's boxes hold is stored: a letter the database lacks
    // is refused here, the box keeping what was typed.
    if (uiRefuseUnfitIn(*this)) return;
    // Runs after the check above, so a refused text leaves the window open before anything more is
    // taken over. CancelButt.Tag stays empty, which tells this way out from Cancel.
    SyncPreviewCols();
    hide();
}

void tsForm::cancelClick() {
    // Set before hide(), because hiding a modal dialog ends its exec() and the caller may look at
    // the mark at once. Changes made so far are still in tsParSS; nothing is put back here, so
    // dropping them is up to whoever reads the mark.
    CancelButt.Tag = "1";
    hide();
}

void tsForm::closeEvent(QCloseEvent* event) {
    // The close box is Cancel; the window stays loaded (the end of the run
    // destroys it without closing).
    event->ignore();
    // Leaves the same mark as the Cancel button, so the caller need not know which way the window
    // was closed.
    cancelClick();
}

// QDialog calls this for the Escape key. Without the override the dialog would close with
// CancelButt.Tag empty, as after OK.
void tsForm::reject() { cancelClick(); }
