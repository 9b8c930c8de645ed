// The results window: one general window that other parts of the program
// fill and show. InitPrint shows records through a report (one page
// without margins, one continuous report, the summary area alone, or a
// slide of pages), InitTotals a totals text in a fixed-pitch box, InitRTF a
// rich text with the rich-text tool bar for editing. It also answers the
// query popup menu of the result grids.
//
// The window is placed in twips without Qt layouts; its controls lie on a
// client widget below the menu bar. OK and Cancel only hide it, so the
// caller reads OutRTFSS and CancelButt's Tag afterwards; the menu's Close
// and the close box unload it.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/richtextbox.h"
#include "ui/textboxm.h"

class DrawSurface;
class RichTextToolbar;

inline constexpr char kSlideFormObjectName[] = "SlideForm";

// Scroll step of the output picture and the most steps it scrolls.
inline constexpr int32_t kSlideScrollStep = 600;
inline constexpr int32_t kSlideScrollMax = 100;

class SlideForm : public QDialog {
    Q_OBJECT
public:
    explicit SlideForm(QWidget* parent = nullptr);
    ~SlideForm() override;

    // Shows the records of recGroup through report tmpId in showType
    // ("report", "summary", "print" or "slide"). An empty caption is filled
    // in by the kind of record set. False (text 558 for a report that no
    // longer exists) when nothing is shown; the caller then shows the window
    // modally.
    bool InitPrint(int32_t tmpId, const std::string& showType, const std::string& recGroup, std::string& caption);
    // Shows text in the totals box (text 6110 as caption); a window already
    // shown keeps its place and size.
    void InitTotals(const std::string& text);
    // Shows a rich text (plain text, Chr(8), RTF, or plain text alone) for
    // editing; OutRTFSS starts as the given text and CancelButt's Tag "1".
    bool InitRTF(const std::string& rtf, const std::string& caption);

    void HideAllParts();
    // Collects, prepares, paginates and sizes the output picture; false
    // (text 558) when the report is gone.
    bool PrepareReport(bool fit);
    // Prepares and draws page (or the summary, or the whole report).
    bool ShowReportPage(int32_t page, bool fit);
    // Title, every record with every band, summary, one below the other
    // from (x, y); nothing paginates.
    void DrawWholeReport(DrawSurface& surface, double y, double x);
    // Places the parts by the window's kind (on every resize).
    void Layout();

    // Commands of the window's menu.
    void mnuPrint_Click();
    void mnuRefresh_Click();
    void mnuRename_Click();
    void mnuClose_Click();

    // The window's state.
    std::string SlideFormTypeSS;
    std::string OutRTFSS;
    std::string ShowTypeNow, RecGroupNow;
    int32_t TmpIdNow = 0;
    int32_t RepIndexNow = -1;
    int32_t FormIdNow = 0;
    std::vector<int32_t> CachedIds;
    int32_t FrameExtraWidth = 0, FrameExtraHeight = 0;
    int32_t OutPicWidth = 0, OutPicHeight = 0;

    QMenuBar MenuBar{this};
    QMenu mnuSummary{this};
    QAction* mnuRename = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuClose = nullptr;
    QWidget Client{this};
    PicBox OutPic{&Client};
    ScrollBar VScroll1{Qt::Vertical, &Client};
    TextBoxM TotalsText{&Client};
    RichTextBox SomeRTF{&Client};
    PicBox ButtonsPic{&Client};
    CommandButton OkButt{&ButtonsPic};
    CommandButton CancelButt{&ButtonsPic};
    // The query popup of the result grids (texts 4650 lines 0 to 2); its
    // Tag is the chosen item's index as text.
    QMenu mnuQueryPopupMenu{this};
    MenuArray mnuQueryPopupMenu2{mnuQueryPopupMenu};
    std::string QueryPopupTag;
    // The rich-text tool bar (its RTBox), made with the first InitRTF.
    std::unique_ptr<RichTextToolbar> Bar;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Client size in twips (whole pixels).
    int32_t clientWidth() const;
    int32_t clientHeight() const;
    void placeWindow(int32_t left, int32_t top, int32_t width, int32_t height);
    void drawSummary(DrawSurface& surface, double x, double y);

    RecordRec callerRecord_;
};

// The program's results window, made on first use; null after it was
// unloaded.
SlideForm* slideFormIfLoaded();
SlideForm& slideForm();
// Unloads the window (menu Close, the close box, tests).
void slideFormUnload();

// Registers the window where the lower layers open it: the action
// "summary" (the report preview of report p1 on the records of the record
// set p0, in the mode of the show kind p2, shown modally when prepared), the
// rich-text editing and column totals of the element menus.
void repInstallResultsWindow();

// The variables of the action that opened the report preview; the report
// run reads them.
extern VarFrame PrintVarFrame;

// The preview mode a show kind selects by its first three letters: "rep"
// "report", "prn" "print", anything else "summary".
std::string repSummaryMode(std::string_view showKind);
// The query popup of the result grids at the pointer: the chosen item's
// index (0 .. 2), -1 when none was chosen. The main window sets it as its
// surface's queryPopupMenu.
int repQueryPopupMenu();
