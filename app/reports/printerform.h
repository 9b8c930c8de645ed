// The print and preview window: the user picks which records, which of
// their forms and which report style, sees the prepared pages in a preview
// pane (five zoom levels, paging, scroll bars) and prints all pages or the
// page shown on the program's printer. Print-time text fields let the user
// type the texts of a report style's special items of kind 0 for this one
// printout.
//
// One window for the whole program (printerForm(), made on first use).
// Cancel only hides it; the close box unloads it. When the job is over (the
// modal showing returned, or a printout made without showing it) the
// opener unloads the hidden window with its preview pages and lets the
// run's state go (repEndPrintJob); the next opening loads it again at the
// zoom, place and size Cancel left. The window holds none of the print
// run's state: every choice runs the run of repprint.h, repvalues.h and
// reppages.h again, and the window shows its pages.
//
// The opener (suShowPrintWindow through dialogTargets().printWindow) sets
// WhereCombo's Tag (the records text), TmpCombo's Tag (the report style to
// select, "-1" none) and PrintButt's Tag ("1" print at once), then calls
// Initialise and, unless printing at once, shows the window modally.
//
// Controls are placed in twips without Qt layouts (designed positions; the
// right side and the text fields follow the window's size, Form_Resize).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

class ImageSurface;

inline constexpr char kPrinterFormObjectName[] = "PrinterForm";

// Zoom levels 0..4 show the page at (level + 1) / 5 of its size.
inline constexpr int16_t kPrnZoomMax = 4;
// The room left between the two zoom buttons of the tool bar (twips).
inline constexpr int32_t kPrnZoomGap = 60;
// Scroll step of the preview and the slack its ranges allow (twips).
inline constexpr int32_t kPrnScrollStep = 500;
inline constexpr int32_t kPrnScrollSlack = 1500;
// Print-time text fields: row pitch (twips) and the most fields shown.
inline constexpr int32_t kPrnFieldPitch = 600;
inline constexpr int32_t kPrnMaxFields = 256;

class PrinterForm : public QDialog {
    Q_OBJECT
public:
    explicit PrinterForm(QWidget* parent = nullptr);
    ~PrinterForm() override;

    // ---- Opening and the choice cascade (printerform.cpp) ----
    // The initialisation of one opening (the opener's tags set before).
    void Initialise();
    void WhereCombo_Click();
    void FormCombo_Click();
    void FillTmpCombo();
    void TmpCombo_Click();
    void SetGroupButt();
    void GroupButt_Click();
    void PrinterButt_Click();
    void arEditButt_Click();
    void addTmpButt_Click();
    // True when the printer answers; otherwise text 767 and false.
    bool TestPrinter();
    void PrintButt_Click();
    void CancelButt_Click();
    void HelpButt_Click();
    // Draws the printer's name into prnInfoPic.
    void DrawPrinterPanel();

    // ---- Preview and layout (prnpreview.cpp) ----
    void ShowPreview(bool flag);
    void DrawPage();
    void SetPageButts();
    void SetZoom();
    void SetScrolls();
    void PlacePage();
    void PlaceShadows();
    void Form_Resize();
    void PageButt_Click(int which);  // 1 first, 2 previous, 3 next, 4 last
    void ScMinusButt_Click();
    void ScPlusButt_Click();

    // ---- Print-time text fields (prnfields.cpp) ----
    void BuildTextFields();
    void LayoutTextFields();
    void addText_Change(int index);
    void addUpdateButt_Click();

    // True while the progress panel shows (a run is busy in the window).
    bool Busy() const { return !PWPic.isHidden(); }
    // The page as drawn at full size (null before the first DrawPage).
    const QImage& PagePicture() const;
    // Width and height of PagePic in twips.
    int32_t PagePicWidth = 0, PagePicHeight = 0;

    // ---- Working state ----
    std::string prnRecordSetVarSS;
    bool HideFrame1 = false;
    int32_t RepIdNow = -1;
    // The left column's width and the preview pane's left edge (twips): the
    // column widens so the records list shows its longest entry whole.
    int32_t ColumnWidth = 3735, PaneLeft = 3960;
    void FitColumn();
    int16_t ZoomNow = 2;
    // Set when the close box closed the window (it is unloaded; the next
    // opening starts at the middle zoom).
    bool ClosedByBox = false;
    std::array<bool, 257> FormListed{};

    // ---- Controls (the designed names) ----
    PicBox Frame1{this};
    Label Label7{&Frame1}, Label6{&Frame1}, Label5{&Frame1};
    ComboBox WhereCombo{&Frame1}, FormCombo{&Frame1}, TmpCombo{&Frame1};
    CommandButton addTmpButt{&Frame1};

    PicBox Frame2{this};
    PicBox prnInfoPic{&Frame2};
    QRadioButton PrintOpt0{&Frame2}, PrintOpt1{&Frame2};
    CommandButton arEditButt{&Frame2}, PrinterButt{&Frame2};
    CommandButton PrintButt{&Frame2}, HelpButt{&Frame2}, CancelButt{&Frame2};

    PicBox Frame3{this};
    PicBox Fr3Pic{&Frame3};
    ScrollBar addScroll{Qt::Vertical, &Frame3};
    ControlArray<Label> addLab;
    ControlArray<TextBox> addText;
    CommandButton addUpdateButt{&Fr3Pic};

    PicBox Frame4{this};
    CommandButton PageButt1{&Frame4}, PageButt2{&Frame4}, PageButt3{&Frame4}, PageButt4{&Frame4};
    Label PageLab{&Frame4};
    CommandButton ScPlusButt{&Frame4}, ScMinusButt{&Frame4}, GroupButt{&Frame4};

    PicBox BackPic{this};
    ImageCtl PageImage{&BackPic};
    PicBox ShadowX{&BackPic}, ShadowY{&BackPic};
    ScrollBar HScroll1{Qt::Horizontal, &BackPic}, VScroll1{Qt::Vertical, &BackPic};
    Label AlertLab{&BackPic};

    PicBox PWPic{this};
    QProgressBar PWBar{&PWPic};
    Label PWLab{&PWPic}, PWLab2{&PWPic};
    // Shown while the pages are printed: asks the printing to stop.
    CommandButton PWCancel{&PWPic};
    // Set by PWCancel, Escape or the close box while the pages are printed;
    // the printing stops before its next page.
    bool PrintStopAsked = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void placeDesigned();
    void showProgress(int16_t percent);
    // Twips of the client area.
    int32_t clientWidth() const;
    int32_t clientHeight() const;

    std::unique_ptr<ImageSurface> pagePic_;
    QPointer<QWidget> focusBefore_;
};

// The program's print window, made on first use; null once unloaded.
PrinterForm* printerFormIfLoaded();
PrinterForm& printerForm();
// Unloads the window (the close box, tests).
void printerFormUnload();

// Registers the window where the lower layers open it: whether a printer
// is available (repCheckPrinter) and the print window of the print
// requests.
void repInstallPrintWindow();
// Hides the choice panel (form, report and records choosers) the next time
// the print window opens; that opening shows it again for the one after.
void repHidePrintChoicePanel();
